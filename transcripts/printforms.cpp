/*
 * A dialog for each of the four transcript courses: the course picks the widgets, their object
 * names and captions, and how a typed student number is read. A look-up by number (loadPupil)
 * stores the found number in rgm_ and the signature boxes as they stand in signatures_, then shows
 * the output buttons. Preview and print (output) build the page from those two and the live boxes
 * through readTranscriptPage, and hand transcriptDocument to showDocument. Remark and letterhead
 * files go through askFile, which a shared FileAsker can answer instead of a dialog.
 * registerTranscriptPrintForms adds one factory per course to the form registry.
 */
#include "transcripts/printforms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include "core/forms/formrules.h"
#include "core/numbers.h"
#include "core/print/layouts.h"
#include "core/roster/pupilsearch.h"
#include "core/school/unit.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"
#include "transcripts/rgm.h"

namespace uxa::transcripts {

namespace print = uxa::core::print;

QString rgmMissingMessage() { return QStringLiteral("RGM NÃO EXISTE"); }
QString nineYearRgmMissingMessage() {
  return QStringLiteral("RGM NÃO EXISTE") + QLatin1Char('\r') + QStringLiteral(" OU NÃO É DO CURSO DE 9 ANOS.");
}
QString rgmBlankMessage() { return QStringLiteral("RGM em branco"); }

namespace {

// askFile picks the default suffix by whether the filter contains "txt", so this filter yields
// "HIS" and the letterhead filter "txt"; the two captions are the same.
const QString kRemarkFilter = QStringLiteral("(HISTORICO) (*.HIS)");
const QString kLetterheadFilter = QStringLiteral("(HISTORICO) (*.txt)");

// A function-local static, so every form shares one asker, created empty on first use; while it is
// empty askFile shows a real dialog.
TranscriptForm::FileAsker& fileAsker() {
  static TranscriptForm::FileAsker asker;
  return asker;
}

// Per-course names: the form's object name, which registerTranscriptPrintForms also hands to the
// registry, its window title, the object names of its preview, print and close buttons, and the
// remark limit.
struct FormNames {
  const char* objectName;  // the form variable
  const char* caption;
  const char* preview;
  const char* print;
  const char* close;
  // Characters the remark box accepts: 230 on the eight-year form, 600 on the others.
  int remarkLength;
};

// Every course has a case; a value outside the enum gets null names and a zero limit.
FormNames namesOf(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::EightYear:
      return {"rel_hist_mod4", "HISTÓRICO ESCOLAR", "B2", "B3", "SpeedButton6", 230};
    case TranscriptCourse::Secondary:
      return {"REL_HISMED_mod4", "RELATÓRIO HISTORICO DO ENSINO MÉDIO", "B2", "B3", "SpeedButton6", 600};
    case TranscriptCourse::NineYear:
      return {"rel_hisFUN_9", "HISTORICO DO FUNDAMENTAL 9 anos", "b2", "b3", "FlatButton4", 600};
    case TranscriptCourse::Normal:
      return {"rel_his_normal_ujo", "RELATÓRIO HISTORICO DO CURSO NORMAL", "b2", "b3", "FlatButton4", 600};
  }
  return {};
}

// Auto-default is off so that Enter in the number or name box, which have their own handlers, does
// not also click a button of the dialog.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = QString()) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}

// A memo that holds at most `limit` characters.
QPlainTextEdit* memo(QWidget* parent, const QString& name, int limit) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(name);
  // The memo is the connection's context, so the handler goes away with the memo.
  QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, limit] {
    const QString t = m->toPlainText();
    if (t.size() <= limit) return;
    // Blocks textChanged while the text is cut, so setPlainText does not run this handler again.
    QSignalBlocker block(m);
    // A paste of 250 characters into a 230-character memo keeps the first 230; the cursor is then
    // put at the end so typing goes on after the kept text.
    m->setPlainText(t.left(limit));
    QTextCursor c = m->textCursor();
    c.movePosition(QTextCursor::End);
    m->setTextCursor(c);
  });
  return m;
}

// The name box turns what is typed into capitals.
void upperCaseTyping(QComboBox* box) {
  // textEdited fires only for the user's typing, not for setText, so the setText below does not
  // call this handler again.
  QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, [box](const QString& t) {
    const QString upper = t.toUpper();
    // Text already in capitals is left alone, so the cursor is not disturbed.
    if (upper == t) return;
    // setText puts the cursor at the end; the position is saved and restored so typing in the
    // middle of a name stays where it was.
    const int pos = box->lineEdit()->cursorPosition();
    box->lineEdit()->setText(upper);
    box->lineEdit()->setCursorPosition(pos);
  });
}

}  // namespace

// Replaces the asker for every form, open or yet to open; an empty function brings the file dialog
// back.
void TranscriptForm::setFileAsker(FileAsker asker) { fileAsker() = std::move(asker); }

// The widgets must exist before the output buttons are hidden and before the working files fill
// the memos; only the teacher-training form has the letterhead box that loadWorkingFiles writes
// to.
TranscriptForm::TranscriptForm(const uxa::core::Scope& scope, TranscriptCourse course, QWidget* owner)
    : ProgramForm(scope, owner), course_(course) {
  const FormNames n = namesOf(course);
  setObjectName(QLatin1String(n.objectName));
  setWindowTitle(QString::fromUtf8(n.caption));
  buildUi();
  setOutputVisible(false);
  if (course_ == TranscriptCourse::Normal) loadWorkingFiles();
  edit1_->setFocus();
}

// The boxes going away move the focus: nothing is checked any more.
TranscriptForm::~TranscriptForm() { disconnect(numberBoxWatch_); }

// Rows are handed through the builders by reference, each one adding the rows it uses. The
// teacher-training form alone gets a title row, a back-side button, and a preview of the front
// only; the other forms preview both sides.
void TranscriptForm::buildUi() {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  int row = 0;
  if (course_ == TranscriptCourse::Normal) {
    auto* t1 = new QLabel(QStringLiteral("HISTÓRICO ESCOLAR"), this);
    t1->setObjectName(QStringLiteral("Label6"));
    auto* t2 = new QLabel(QStringLiteral("CURSO NORMAL"), this);
    t2->setObjectName(QStringLiteral("Label15"));
    for (QLabel* l : {t1, t2}) l->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    grid->addWidget(t1, row, 0, 1, 2);
    // Only the second title advances the row, so both titles share it.
    grid->addWidget(t2, row++, 2, 1, 2);
  }
  buildSearch(grid, row);
  buildSignatures(grid, row);
  buildRemark(grid, row);

  const FormNames n = namesOf(course_);
  auto* buttons = new QHBoxLayout();
  const bool normal = course_ == TranscriptCourse::Normal;
  preview_ = button(this, QLatin1String(n.preview), QStringLiteral("Visualizar"));
  print_ = button(this, QLatin1String(n.print), QStringLiteral("Imprimir"));
  buttons->addWidget(preview_);
  if (normal) {
    back_ = button(this, QStringLiteral("FlatButton2"), QStringLiteral("Verso"));
    buttons->addWidget(back_);
    connect(back_, &QPushButton::clicked, this, [this] { preview(TranscriptSides::Back); });
  }
  buttons->addWidget(print_);
  buttons->addStretch(1);
  auto* close = button(this, QLatin1String(n.close), QStringLiteral("Sair"));
  buttons->addWidget(close);
  grid->addLayout(buttons, row++, 0, 1, 4);
  connect(preview_, &QPushButton::clicked, this,
          [this, normal] { preview(normal ? TranscriptSides::Front : TranscriptSides::Both); });
  connect(print_, &QPushButton::clicked, this, [this] { print(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The teacher-training form fills a fixed list ("name-number") at once from a search with an empty
// filter; the others have an editable box that lists only after a search ("name - number"). In
// both, choosing an item copies its last five characters into the number box without loading
// anyone.
void TranscriptForm::buildSearch(QGridLayout* grid, int& row) {
  const bool normal = course_ == TranscriptCourse::Normal;
  names_ = new QComboBox(this);
  names_->setEditable(!normal);
  names_->setObjectName(normal ? QStringLiteral("cbalu") : QStringLiteral("cbnom"));
  // NoInsert keeps Enter from adding the typed text as an item; the returnPressed handler below
  // decides what Enter does.
  names_->setInsertPolicy(QComboBox::NoInsert);
  names_->setMinimumWidth(380);
  auto* caption = new QLabel(normal ? QStringLiteral("Pesquisa pelo nome do aluno:") : QStringLiteral("Nome:"), this);
  if (normal) caption->setObjectName(QStringLiteral("Label16"));
  grid->addWidget(caption, row, 0);
  grid->addWidget(names_, row, 1, 1, 2);
  if (normal) {
    QList<uxa::roster::PupilName> pupils;
    QString error;
    // On a failed search the error is shown and the list is filled from whatever pupils holds.
    if (!uxa::roster::searchPupilNames(scope(), {}, &pupils, &error))
      uxa::showError(uxa::db::errorMessage(QString(), error));
    for (const uxa::roster::PupilName& p : pupils) names_->addItem(p.name + QStringLiteral("-") + p.rgm);
    // No item starts chosen; activated fires only on the user's choice, so nothing is copied until
    // he picks one.
    names_->setCurrentIndex(-1);
    connect(names_, &QComboBox::activated, this, [this](int i) { choosePupil(names_->itemText(i)); });
  } else {
    upperCaseTyping(names_);
    localizar_ = button(this, QStringLiteral("BtnLocalizar"), QStringLiteral("Localizar"));
    localizar_->setToolTip(QStringLiteral("Localizar..."));
    grid->addWidget(localizar_, row, 3);
    connect(localizar_, &QPushButton::clicked, this, &TranscriptForm::searchNames);
    connect(names_, &QComboBox::activated, this, [this](int i) { choosePupil(names_->itemText(i)); });
    // Enter in the name box: a listed pupil is chosen, any other text is searched.
    connect(names_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
      const QString t = names_->currentText();
      // findText matches exactly, so only text identical to a listed item counts as a choice; a
      // partial name starts a new search.
      if (names_->findText(t) >= 0)
        choosePupil(t);
      else
        searchNames();
    });
  }
  ++row;
  auto* rgmCaption = new QLabel(QStringLiteral("RGM:"), this);
  grid->addWidget(rgmCaption, row, 0);
  edit1_ = edit(this, QStringLiteral("Edit1"));
  rgmCaption->setBuddy(edit1_);
  // Five characters at most, so the first-five reading of typedRgm never has to cut this box's
  // text.
  if (course_ == TranscriptCourse::NineYear) edit1_->setMaxLength(5);
  grid->addWidget(edit1_, row, 1);
  b1_ = button(this, QStringLiteral("b1"), normal ? QStringLiteral("Consultar") : QStringLiteral("Buscar"));
  grid->addWidget(b1_, row, 2);
  connect(b1_, &QPushButton::clicked, this, [this] { loadPupil(); });
  // editingFinished fires on Enter and when the box loses the focus; numberBoxLeft then pads the
  // number.
  connect(edit1_, &QLineEdit::editingFinished, this, &TranscriptForm::numberBoxLeft);
  if (course_ == TranscriptCourse::Secondary)
    numberBoxWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
      if (old == edit1_) refuseTextNoNumber(now);
    });
  connect(edit1_, &QLineEdit::returnPressed, this, [this] { loadPupil(); });
  // The pupil found shows beside his number, so a wrong digit shows before
  // anything prints; a name beside a number it was not found for would mislead.
  pupilName_ = new QLabel(this);
  pupilName_->setObjectName(QStringLiteral("lblNomeAluno"));
  pupilName_->setAlignment(Qt::AlignCenter);
  grid->addWidget(pupilName_, row, 3);
  // Any change of the number, typed or set by code, clears the name shown.
  connect(edit1_, &QLineEdit::textChanged, pupilName_, &QLabel::clear);
  ++row;
}

// The eight-year and secondary forms get the RG date and issuer, the signature boxes, a date box
// and the check box that puts the remark in the sentence's place; the nine-year form gets the
// signature boxes, a free-text date line and the equivalence check box; the teacher-training form
// gets none, and later code checks these pointers for null before use.
void TranscriptForm::buildSignatures(QGridLayout* grid, int& row) {
  // row is captured by reference, so each call places its pair on the row as it stands then.
  auto add = [&](const QString& caption, QWidget* w, int column) {
    grid->addWidget(new QLabel(caption, this), row, column);
    grid->addWidget(w, row, column + 1);
  };
  switch (course_) {
    case TranscriptCourse::EightYear:
    case TranscriptCourse::Secondary:
      rgDate_ = edit(this, QStringLiteral("datarg"));
      // Digits only, with underscores marking the blanks on screen.
      rgDate_->setInputMask(QStringLiteral("99/99/9999;_"));
      rgIssuer_ = edit(this, QStringLiteral("orexp"), QStringLiteral("SSP - SP"));
      add(QStringLiteral("Data de exp. do RG:"), rgDate_, 0);
      add(QStringLiteral("Orgão Expedidor:"), rgIssuer_, 2);
      ++row;
      secretary_ = edit(this, QStringLiteral("secret"));
      secretaryRg_ = edit(this, QStringLiteral("rgsec"));
      add(QStringLiteral("Secretária:"), secretary_, 0);
      add(QStringLiteral("RG:"), secretaryRg_, 2);
      ++row;
      director_ = edit(this, QStringLiteral("diret"));
      directorRg_ = edit(this, QStringLiteral("rgdir"));
      add(QStringLiteral("Diretora:"), director_, 0);
      add(QStringLiteral("RG:"), directorRg_, 2);
      ++row;
      // The scope's date when it has one, else the system date.
      date_ = new QDateEdit(scope().today.isValid() ? scope().today : QDate::currentDate(), this);
      date_->setObjectName(QStringLiteral("Ed_DataEmissao"));
      date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
      date_->setCalendarPopup(true);
      add(QStringLiteral("Data:"), date_, 0);
      remarkForSentence_ = new QCheckBox(QStringLiteral("Cancelar Observação padrão"), this);
      remarkForSentence_->setObjectName(QStringLiteral("r1obs"));
      grid->addWidget(remarkForSentence_, row, 2, 1, 2);
      ++row;
      break;
    case TranscriptCourse::NineYear:
      secretary_ = edit(this, QStringLiteral("ensec"));
      secretaryRg_ = edit(this, QStringLiteral("ergsec"));
      add(QStringLiteral("Secretária:"), secretary_, 0);
      add(QStringLiteral("RG:"), secretaryRg_, 2);
      ++row;
      director_ = edit(this, QStringLiteral("endir"));
      directorRg_ = edit(this, QStringLiteral("ergdir"));
      add(QStringLiteral("Diretora:"), director_, 0);
      add(QStringLiteral("RG:"), directorRg_, 2);
      ++row;
      // Prefilled with the unit's city line and printed as typed, unlike the date box of the other
      // two forms.
      dateLine_ = edit(this, QStringLiteral("Eddate"), issueDateLine(uxa::core::unitCity(scope())));
      add(QStringLiteral("Data:"), dateLine_, 0);
      equivalence_ = new QCheckBox(QStringLiteral("Equivalencia das series"), this);
      equivalence_->setObjectName(QStringLiteral("cb_eq"));
      grid->addWidget(equivalence_, row, 2, 1, 2);
      ++row;
      break;
    case TranscriptCourse::Normal:
      break;
  }
}

// The remark box is limited per course (namesOf). Every form but the eight-year one gets new, open
// and save buttons; the teacher-training form proposes normal.his in the working directory, the
// others the working directory itself. The teacher-training form also gets the letterhead box with
// its own save button.
void TranscriptForm::buildRemark(QGridLayout* grid, int& row) {
  const bool normal = course_ == TranscriptCourse::Normal;
  grid->addWidget(new QLabel(normal ? QStringLiteral("Obs.:") : QStringLiteral("Obs:"), this), row, 0, Qt::AlignTop);
  memo_ = memo(this, QStringLiteral("Memo1"), namesOf(course_).remarkLength);
  grid->addWidget(memo_, row, 1, 1, 2);
  if (course_ != TranscriptCourse::EightYear) {
    struct Names {
      const char *clear, *open, *save;
    };
    const Names names = course_ == TranscriptCourse::Secondary ? Names{"SpeedButton1", "SpeedButton2", "SpeedButton4"}
                        : normal                               ? Names{"FlatButton5", "FlatButton6", "FlatButton7"}
                                                               : Names{"FlatButton1", "FlatButton2", "FlatButton3"};
    auto* column = new QVBoxLayout();
    auto* clear = button(this, QLatin1String(names.clear), QStringLiteral("Novo"));
    auto* open = button(this, QLatin1String(names.open), QStringLiteral("Abrir"));
    auto* save = button(this, QLatin1String(names.save), QStringLiteral("Gravar"));
    for (QPushButton* b : {clear, open, save}) column->addWidget(b);
    column->addStretch(1);
    grid->addLayout(column, row, 3);
    // The proposal is copied into both handlers, so it stays as it was when the form was built.
    const QString proposed = normal ? scope().filePath(QStringLiteral("normal.his")) : scope().workDir;
    connect(clear, &QPushButton::clicked, this, &TranscriptForm::newRemark);
    connect(open, &QPushButton::clicked, this, [this, proposed] {
      const QString path = askFile(false, proposed, kRemarkFilter);
      if (!path.isEmpty()) loadRemark(path);
    });
    connect(save, &QPushButton::clicked, this, [this, proposed] {
      const QString path = askFile(true, proposed, kRemarkFilter);
      if (!path.isEmpty()) saveRemark(path);
    });
  }
  ++row;
  if (normal) {
    grid->addWidget(new QLabel(QStringLiteral("Cabeçalho:"), this), row, 0, Qt::AlignTop);
    // 600 characters, as the remark box of most courses.
    letterhead_ = memo(this, QStringLiteral("Memo2"), 600);
    grid->addWidget(letterhead_, row, 1, 1, 2);
    auto* save = button(this, QStringLiteral("FlatButton1"), QStringLiteral("Gravar Cab"));
    grid->addWidget(save, row, 3, Qt::AlignTop);
    connect(save, &QPushButton::clicked, this, [this] {
      // Proposes medio.txt in the working directory; saveLetterhead adds the suffix when the
      // answer has none.
      const QString path = askFile(true, scope().filePath(QStringLiteral("medio.txt")), kLetterheadFilter);
      if (!path.isEmpty()) saveLetterhead(path);
    });
    ++row;
  }
}

// The teacher-training form opens with the general remark and the letterhead
// kept in the working directory; a file that is missing keeps the layout's
// text.
void TranscriptForm::loadWorkingFiles() {
  QString text, error;
  // A failed read, for any reason, falls back to the default general remark, its lines joined with
  // line feeds; the error text is not shown.
  memo_->setPlainText(readRemarkFile(scope().filePath(QStringLiteral("normal.his")), &text, &error)
                          ? text
                          : normalDefaultRemark().join(QLatin1Char('\n')));
  if (readRemarkFile(scope().filePath(QStringLiteral("normal.txt")), &text, &error)) letterhead_->setPlainText(text);
}

// An installed asker answers without a dialog. Otherwise a modal file dialog opens: saving accepts
// any name, opening only an existing file. Cancelling, or accepting with nothing selected, gives
// an empty path, which callers take as a cancel.
QString TranscriptForm::askFile(bool save, const QString& proposed, const QString& filter) {
  if (fileAsker()) return fileAsker()(save, proposed, filter);
  QFileDialog dialog(this, save ? QStringLiteral("Gravar") : QStringLiteral("Abrir"), proposed, filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The dialog appends this suffix to a name typed without one; answers from an installed asker
  // get theirs in saveRemark and saveLetterhead instead.
  dialog.setDefaultSuffix(filter.contains(QLatin1String("txt")) ? QStringLiteral("txt") : QStringLiteral("HIS"));
  // A proposal with a suffix, such as normal.his, is preselected; one without, such as the working
  // directory, only sets where the dialog starts.
  if (QFileInfo(proposed).suffix().size() > 0) dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

// Looks up the pupils whose names match the trimmed text of the name box and refills the list with
// "name - number" items. The button is off while the query runs. A failed query shows the error
// and keeps the old list.
void TranscriptForm::searchNames() {
  localizar_->setEnabled(false);
  QList<uxa::roster::PupilName> pupils;
  QString error;
  const bool ok = uxa::roster::searchPupilNames(scope(), {names_->currentText().trimmed()}, &pupils, &error);
  localizar_->setEnabled(true);
  if (!ok) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  const QString typed = names_->currentText();
  // The typed text is put back after the list is refilled, untrimmed as the user left it.
  names_->clear();
  for (const uxa::roster::PupilName& p : pupils) names_->addItem(p.name + QStringLiteral(" - ") + p.rgm);
  names_->setEditText(typed);
  if (!pupils.isEmpty()) names_->showPopup();
}

// The last five characters of the item are taken as the number: "NAME - 00042" gives "00042".
// Blank items are ignored; the pupil is loaded only by b1 or Enter in the number box.
void TranscriptForm::choosePupil(const QString& item) {
  const QString t = item.trimmed();
  if (t.isEmpty()) return;
  edit1_->setText(t.right(5));
}

namespace {

// The pupil's number in the number box: a whole number, not negative.
std::optional<qint64> boxNumber(const QLineEdit* box) {
  const auto n = uxa::core::parseInteger(box->text().trimmed());
  // "42" gives 42; "-3", "4a" and an empty text give none.
  return n && *n >= 0 ? n : std::nullopt;
}

}  // namespace

// Pads the number when the box is left. The eight-year and nine-year boxes turn "42" into "00042"
// and empty any text that is no number; a longer number keeps its digits, so on the eight-year
// form "123456" stays so and then finds no pupil (typedRgm). The teacher-training box is left as
// typed.
void TranscriptForm::numberBoxLeft() {
  const auto n = boxNumber(edit1_);
  switch (course_) {
    case TranscriptCourse::EightYear:
    case TranscriptCourse::NineYear:
      edit1_->setText(n ? uxa::core::formatNumber(*n, u"00000") : QString());
      break;
    case TranscriptCourse::Secondary:
      // Text that is no number stays as typed (refuseTextNoNumber).
      if (n) edit1_->setText(uxa::core::formatNumber(*n, u"00000"));
      break;
    case TranscriptCourse::Normal:
      break;
  }
}

// The secondary form's number box holding text that is no number: moving on
// to another control of the form (every time, edited or not) says so and
// brings the focus back. A message or another window taking the focus is no
// leaving, nor is Enter, which looks the text up.
void TranscriptForm::refuseTextNoNumber(const QWidget* now) {
  // The window lost the focus, or the form is closing.
  if (!now || now->window() != window() || !edit1_->isVisible()) return;
  // An empty box or a number passes; only other text is refused.
  if (edit1_->text().trimmed().isEmpty() || boxNumber(edit1_)) return;
  uxa::showError(uxa::core::invalidChoiceMessage(uxa::core::fieldCaption(edit1_), edit1_->text()));
  edit1_->setFocus();
}

// Eight-year and secondary: "  7 " gives "00007" and "1234567" gives an empty number;
// teacher-training and nine-year: "1234567" gives "12345".
QString TranscriptForm::typedRgm() const {
  const bool firstFive = course_ == TranscriptCourse::Normal || course_ == TranscriptCourse::NineYear;
  return completaRgm(edit1_->text(), firstFive ? RgmReading::FirstFive : RgmReading::LongerGivesEmpty);
}

// The back button exists only on the teacher-training form, hence the null check.
void TranscriptForm::setOutputVisible(bool visible) {
  for (QPushButton* b : {preview_, back_, print_})
    if (b) b->setVisible(visible);
}

// Reads the pupil and his transcript for the typed number. rgm_ is emptied and the output buttons
// hidden first, so a failed look-up leaves nothing to print; only success sets rgm_, writes back
// the padded number, shows the name, fills the eight-year or secondary remark and takes the
// signatures.
bool TranscriptForm::loadPupil() {
  const bool normal = course_ == TranscriptCourse::Normal;
  pupilName_->clear();
  // The blank message does not stop the look-up: an empty box pads to "00000", which is then
  // looked up and, if no pupil has it, draws the missing-number message too.
  if (normal && edit1_->text().trimmed().isEmpty()) uxa::showError(rgmBlankMessage());
  const QString rgm = typedRgm();
  rgm_.clear();
  setOutputVisible(false);
  PupilParticulars pupil;
  Transcript transcript;
  QString error;
  // An empty number comes only from a longer text on the eight-year and secondary forms; nothing
  // is read and pupil.found stays false, giving the missing-number message.
  if (!rgm.isEmpty()) {
    if (!readPupilParticulars(scope(), rgm, &pupil, &error) ||
        (pupil.found && !readTranscript(scope(), rgm, &transcript, &error))) {
      uxa::showError(uxa::db::errorMessage(QString(), error));
      return false;
    }
  }
  // The eight-year and secondary remark is cleared even when no pupil is found; the other two
  // forms keep what was typed.
  if (course_ != TranscriptCourse::NineYear && !normal) memo_->clear();
  if (!pupil.found) {
    uxa::showError(course_ == TranscriptCourse::NineYear ? nineYearRgmMissingMessage() : rgmMissingMessage());
    edit1_->setFocus();
    return false;
  }
  rgm_ = rgm;
  // The number is written before the name, since writing it clears the name label.
  edit1_->setText(rgm);
  pupilName_->setText(pupil.name);
  switch (course_) {
    case TranscriptCourse::EightYear:
    case TranscriptCourse::Secondary:
      rgDate_->setText(uxa::core::formatDate(pupil.rgDate));
      // The stored remark of level "1" for eight-year and "2" for secondary, the same keys levelOf
      // uses when the page is composed.
      memo_->setPlainText(transcript.remark(course_ == TranscriptCourse::EightYear ? QStringLiteral("1")
                                                                                    : QStringLiteral("2")));
      break;
    case TranscriptCourse::Normal:
    case TranscriptCourse::NineYear:
      break;
  }
  // The signatures printed are the ones typed when the pupil was looked up.
  if (secretary_) {
    // Only forms with signature boxes take them; the teacher-training form keeps empty signatures.
    signatures_.secretary = secretary_->text();
    signatures_.secretaryRg = secretaryRg_->text();
    signatures_.director = director_->text();
    signatures_.directorRg = directorRg_->text();
  }
  setOutputVisible(true);
  return true;
}

// The nine-year and teacher-training forms have no date box and use the scope's date.
QDate TranscriptForm::issueDate() const { return date_ ? date_->date() : scope().today; }

// Starts from the signatures taken at look-up, adds the live boxes of the course, and reads the
// page for rgm_. The remark is always set from the box, even when empty. Fields whose boxes the
// course lacks stay unset, so the reader fills the RG date from the pupil's record and the date
// line from the unit's city. On failure the error is set if asked for and the page returned is a
// default one.
TranscriptPage TranscriptForm::currentPage(QString* error) const {
  TranscriptInputs in = signatures_;
  if (course_ == TranscriptCourse::EightYear) {
    // The eight-year page takes the signature boxes as they are at print time.
    in.secretary = secretary_->text();
    in.secretaryRg = secretaryRg_->text();
    in.director = director_->text();
    in.directorRg = directorRg_->text();
  }
  if (rgDate_) {
    // An untouched masked box reads "//" and becomes empty, so the reader puts the pupil's stored
    // RG date in its place.
    in.rgDate = rgDate_->text().remove(QLatin1Char('_'));
    if (in.rgDate.trimmed() == QLatin1String("//")) in.rgDate = QString();
    in.rgIssuer = rgIssuer_->text();
    in.remarkForSentence = remarkForSentence_->isChecked();
  }
  in.remark = memo_->toPlainText();
  if (dateLine_) in.dateLine = dateLine_->text();
  if (equivalence_) in.equivalence = equivalence_->isChecked();
  // The letterhead is split on line feeds, blank lines kept.
  if (letterhead_) in.letterhead = letterhead_->toPlainText().split(QLatin1Char('\n'));
  TranscriptPage page;
  QString err;
  if (!readTranscriptPage(scope(), course_, rgm_, in, &page, &err) && error) *error = err;
  return page;
}

// Nothing happens without a found pupil. The page is read afresh, so the output shows the boxes as
// they are now; a read error stops it, while subjects left out of the grid only warn. Afterwards
// the focus returns to the number box for the next pupil.
bool TranscriptForm::output(print::ShowMode mode, TranscriptSides sides) {
  if (rgm_.isEmpty()) return false;
  // Every output of the eight-year, secondary and nine-year forms follows its
  // own look-up; the teacher-training form keeps its buttons.
  if (course_ != TranscriptCourse::Normal) setOutputVisible(false);
  QString error;
  const TranscriptPage page = currentPage(&error);
  if (!error.isEmpty()) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  if (!page.grid.leftOut.isEmpty()) uxa::showWarning(print::leftOutMessage(page.grid.leftOut));
  // Eight-year and secondary print the date box; the other two the scope's date.
  const QDate date = course_ == TranscriptCourse::EightYear || course_ == TranscriptCourse::Secondary
                         ? issueDate()
                         : scope().today;
  const bool shown = print::showDocument(transcriptDocument(page, date, sides), mode, this);
  if (edit1_) edit1_->setFocus();
  return shown;
}

bool TranscriptForm::preview(TranscriptSides sides) { return output(print::ShowMode::Preview, sides); }

// Print always sends both sides, on every course.
bool TranscriptForm::print() { return output(print::ShowMode::Print, TranscriptSides::Both); }

// Only the box is emptied; no file is touched.
void TranscriptForm::newRemark() { memo_->clear(); }

// On failure the error of readRemarkFile is shown and the box keeps its text.
bool TranscriptForm::loadRemark(const QString& path) {
  QString text, error;
  if (!readRemarkFile(path, &text, &error)) {
    uxa::showError(error);
    return false;
  }
  memo_->setPlainText(text);
  return true;
}

namespace {

// "obs" becomes "obs.HIS"; a path with any suffix, such as "obs.txt", is kept as it is.
QString withSuffix(const QString& path, const QString& suffix) {
  return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

// Shows the write error and answers false; true when written.
bool writeMemo(const QString& path, const QPlainTextEdit* memo) {
  QString error;
  if (writeRemarkFile(path, memo->toPlainText(), &error)) return true;
  uxa::showError(error);
  return false;
}

}  // namespace

bool TranscriptForm::saveRemark(const QString& path) { return writeMemo(withSuffix(path, QStringLiteral("HIS")), memo_); }

// Forms without a letterhead box answer false without a message.
bool TranscriptForm::saveLetterhead(const QString& path) {
  return letterhead_ && writeMemo(withSuffix(path, QStringLiteral("txt")), letterhead_);
}

// One entry per course: the class name, the object name from namesOf, and a factory that builds
// the form for that course.
void registerTranscriptPrintForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  struct Form {
    const char* className;
    TranscriptCourse course;
  } forms[] = {{"Trel_hist_mod4", TranscriptCourse::EightYear},
               {"TREL_HISMED_mod4", TranscriptCourse::Secondary},
               {"Trel_hisFUN_9", TranscriptCourse::NineYear},
               {"Trel_his_normal_ujo", TranscriptCourse::Normal}};
  for (const Form& f : forms) {
    // The course is copied into the factory, which outlives the local array it came from.
    const TranscriptCourse course = f.course;
    reg.add(QLatin1String(f.className), QLatin1String(namesOf(course).objectName),
            [course](QWidget* owner, const uxa::core::Scope& scope) { return new TranscriptForm(scope, course, owner); });
  }
}

}  // namespace uxa::transcripts
