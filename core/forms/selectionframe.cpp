/*
 * Lets the user pick a group of students (a série, a class, one RGM, or, when configured, the
 * whole year) and a bimestre, reads their roster, and previews or prints a document built from it,
 * optionally with an observation text kept in .BOL files. The constructor builds the controls and
 * fills the série and class boxes. The radio buttons route through choose or chooseWholeYear,
 * which enable the boxes. "Consultar" runs search, which snapshots the boxes into searched_, reads
 * students_ and shows the output buttons. "Visualizar" and "Imprimir" then render from that
 * snapshot, not from the boxes as they stand, and hide the output buttons again.
 */
#include "core/forms/selectionframe.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/forms/formrules.h"
#include "core/textfiles.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::core {

using print::Choice;

namespace {

// A function-local static: one asker shared by every frame, empty until setFileAsker installs one.
SelectionFrame::FileAsker& fileAsker() {
  static SelectionFrame::FileAsker asker;
  return asker;
}

QString askFile(QWidget* parent, bool save, const QString& folder) {
  // An installed asker replaces both file dialogs and receives only whether a file is being saved
  // and the starting folder.
  if (fileAsker()) return fileAsker()(save, folder);
  if (save)
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Gravar"), folder, QStringLiteral("*.OBS (*.BOL)"),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
  return QFileDialog::getOpenFileName(parent, QStringLiteral("Abrir"), folder, QStringLiteral("*.BOL (*.BOL)"));
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// A button that hides keeps its place, so the buttons beside it stay under
// the mouse.
void keepPlaceWhenHidden(QWidget* w) {
  QSizePolicy policy = w->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  w->setSizePolicy(policy);
}

// The text of an observation file of at most kObservationFileLimit bytes,
// its lines joined by '\n'; nothing (and the message in `error`) for a file
// that cannot be read or is larger. Only the limit and one byte more are
// ever read, whatever the file's size.
std::optional<QString> readObservationFile(const QString& path, QString* error) {
  // The observation file is read as raw bytes and decoded as Windows-1252, the encoding
  // saveObservation writes.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Não foi possível abrir o arquivo ") + path;
    return std::nullopt;
  }
  // Reading one byte past the limit tells a file of exactly the limit from a larger one without
  // reading the rest.
  const QByteArray bytes = file.read(kObservationFileLimit + 1);
  if (bytes.size() > kObservationFileLimit) {
    *error = observationFileTooLargeMessage(path);
    return std::nullopt;
  }
  // A read error is checked only after the size test, so an oversized file gets the size message
  // even if the read also failed.
  if (file.error() != QFileDevice::NoError) {
    *error = QStringLiteral("Não foi possível abrir o arquivo ") + path;
    return std::nullopt;
  }
  QString text = decodeWindows1252(bytes);
  // CRLF becomes LF, and one trailing LF is dropped: "A\r\nB\r\n" loads as "A\nB", which
  // saveObservation splits back into the two lines A and B.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // a final line end adds no empty line
  return text;
}

}  // namespace

QString observationFileTooLargeMessage(const QString& path) {
  return QStringLiteral("O arquivo \"%1\" é grande demais (mais de 1 MB).").arg(QFileInfo(path).fileName());
}

void SelectionFrame::setFileAsker(FileAsker asker) { fileAsker() = std::move(asker); }

SelectionFrame::SelectionFrame(const Scope& scope, const FrameConfig& config, QWidget* owner)
    : ProgramForm(scope, owner), config_(config) {
  buildControls();
  QStringList series = config_.fixedSeries;
  // Configured fixed séries skip the database. A failed read is reported, but the frame is still
  // built, with an empty série box.
  if (series.isEmpty()) {
    QString error;
    if (!print::readSeries(this->scope(), config_.serieList, &series, &error))
      showError(uxa::db::errorMessage(QString(), error));
  }
  serbox_->addItems(series);
  turbox_->addItems(config_.classLetters);
  // With no default choice, every box stays enabled and search asks the user to choose first.
  if (config_.defaultChoice != Choice::None) choose(config_.defaultChoice);
}

void SelectionFrame::buildControls() {
  auto* layout = new QVBoxLayout(this);
  auto* choices = new QHBoxLayout;
  r1_ = new QRadioButton(QStringLiteral("SÉRIE"), this);
  r1_->setObjectName(QStringLiteral("R1"));
  r2_ = new QRadioButton(QStringLiteral("TURMA"), this);
  r2_->setObjectName(QStringLiteral("R2"));
  r3_ = new QRadioButton(QStringLiteral("RGM"), this);
  r3_->setObjectName(QStringLiteral("R3"));
  auto* group = new QButtonGroup(this);
  for (QRadioButton* r : {r1_, r2_, r3_}) {
    group->addButton(r);
    choices->addWidget(r);
  }
  // The whole-year button exists only when a caption is configured; rAll_ stays null otherwise,
  // which chooseWholeYear checks.
  if (!config_.wholeYearCaption.isEmpty()) {
    rAll_ = new QRadioButton(config_.wholeYearCaption, this);
    rAll_->setObjectName(config_.wholeYearButton);
    group->addButton(rAll_);
    choices->addWidget(rAll_);
    connect(rAll_, &QRadioButton::clicked, this, [this] { chooseWholeYear(); });
  }
  choices->addStretch(1);
  layout->addLayout(choices);
  connect(r1_, &QRadioButton::clicked, this, [this] { choose(Choice::Serie); });
  connect(r2_, &QRadioButton::clicked, this, [this] { choose(Choice::Turma); });
  connect(r3_, &QRadioButton::clicked, this, [this] { choose(Choice::Rgm); });

  auto* boxes = new QGridLayout;
  serbox_ = new QComboBox(this);
  serbox_->setObjectName(QStringLiteral("serbox"));
  turbox_ = new QComboBox(this);
  turbox_->setObjectName(QStringLiteral("TURBOX"));
  bimbox_ = new QComboBox(this);
  bimbox_->setObjectName(QStringLiteral("BIMBOX"));
  bimbox_->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                     QStringLiteral("5")});
  edit1_ = new QLineEdit(this);
  edit1_->setObjectName(QStringLiteral("Edit1"));
  // The boxes offer their items only: a typed série or class that is no item
  // would search for nobody.
  for (QComboBox* box : {serbox_, turbox_, bimbox_}) {
    box->setEditable(false);
    acceptOnlyItems(box);
  }
  const struct {
    const char* caption;
    QWidget* box;
  } rows[] = {{"Série", serbox_}, {"Turma", turbox_}, {"Bimestre", bimbox_}, {"RGM", edit1_}};
  int column = 0;
  // Each caption goes in grid row 0 above its box in row 1, one column per box, so the pupil name
  // lands in row 1 after the RGM box.
  for (const auto& row : rows) {
    // The label is the box's buddy: messages name the box by it.
    auto* label = new QLabel(QString::fromUtf8(row.caption), this);
    label->setBuddy(row.box);
    boxes->addWidget(label, 0, column);
    boxes->addWidget(row.box, 1, column++);
  }
  if (config_.rgmShowsPupil) {
    pupilName_ = new QLabel(this);
    pupilName_->setObjectName(QStringLiteral("lblNomeAluno"));
    pupilName_->setMinimumWidth(240);
    boxes->addWidget(pupilName_, 1, column);
    // A name beside a number it was not found for would mislead.
    connect(edit1_, &QLineEdit::textChanged, pupilName_, &QLabel::clear);
  }
  layout->addLayout(boxes);

  auto* buttons = new QHBoxLayout;
  QPushButton* checa = button(this, QStringLiteral("CHECA"), QStringLiteral("Consultar"));
  printa_ = button(this, config_.previewButton, QStringLiteral("Visualizar"));
  verpri_ = button(this, config_.printButton, QStringLiteral("Imprimir"));
  QPushButton* sair = button(this, config_.leaveButton, QStringLiteral("Sair"));
  for (QPushButton* b : {checa, printa_, verpri_, sair}) buttons->addWidget(b);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // "Sair" stays where it is when a preview closes and the buttons hide.
  keepPlaceWhenHidden(printa_);
  keepPlaceWhenHidden(verpri_);
  // The output buttons start hidden and appear only after a search succeeds.
  printa_->hide();
  verpri_->hide();
  connect(checa, &QPushButton::clicked, this, [this] { search(); });
  connect(printa_, &QPushButton::clicked, this, [this] { previewDocument(); });
  connect(verpri_, &QPushButton::clicked, this, [this] { printDocument(); });
  connect(sair, &QPushButton::clicked, this, [this] { close(); });

  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("framePanel"));
  layout->addWidget(panel_);

  if (config_.observation) {
    mobs_ = new QPlainTextEdit(this);
    mobs_->setObjectName(QStringLiteral("MOBS"));
    auto* caption = new QLabel(QStringLiteral("OBSERVAÇÕES:"), this);
    caption->setBuddy(mobs_);
    layout->addWidget(caption);
    layout->addWidget(mobs_, 1);
    auto* obsButtons = new QHBoxLayout;
    QPushButton* novo = button(this, QStringLiteral("FlatButton1"), QStringLiteral("Novo"));
    QPushButton* abrir = button(this, QStringLiteral("fbtn_abrir"), QStringLiteral("Abrir"));
    QPushButton* gravar = button(this, QStringLiteral("fbtn_gravar"), QStringLiteral("Gravar"));
    for (QPushButton* b : {novo, abrir, gravar}) obsButtons->addWidget(b);
    obsButtons->addStretch(1);
    layout->addLayout(obsButtons);
    connect(novo, &QPushButton::clicked, this, [this] { newObservation(); });
    // A cancelled dialog gives no name: nothing is read or written.
    connect(abrir, &QPushButton::clicked, this, [this] {
      const QString path = askFile(this, false, scope().workDir);
      if (!path.isEmpty()) loadObservation(path);
    });
    connect(gravar, &QPushButton::clicked, this, [this] {
      // Refused before a file is chosen: the file could not keep the text.
      if (!refuseUnstorableText(this)) return;
      // The chosen name passes through confirmedSavePath with the BOL suffix; an empty result,
      // from a cancelled dialog or a declined confirmation, writes nothing.
      const QString path = confirmedSavePath(askFile(this, true, scope().workDir), QStringLiteral("BOL"));
      if (!path.isEmpty()) saveObservation(path);
    });
  } else {
    layout->addStretch(1);
  }
}

// Whole year clears the série, class and RGM and disables their boxes. The bimestre box keeps
// whatever enabled state it had, and choice_ becomes None, so selection() reports no choice.
void SelectionFrame::chooseWholeYear() {
  if (!rAll_) return;
  choice_ = Choice::None;
  wholeYear_ = true;
  rAll_->setChecked(true);
  serbox_->setCurrentIndex(-1);
  turbox_->setCurrentIndex(-1);
  edit1_->clear();
  serbox_->setEnabled(false);
  turbox_->setEnabled(false);
  edit1_->setEnabled(false);
}

void SelectionFrame::choose(Choice choice) {
  choice_ = choice;
  wholeYear_ = false;
  // Which boxes each choice clears and enables; the others are disabled.
  struct Row {
    Choice choice;
    QRadioButton* radio;
    bool clearSerie, clearTurma;
    bool serie, turma, rgm;
    QWidget* focus;
  };
  // Example: choosing Turma keeps both the série and the class, enables those two boxes and
  // focuses the class box. Choosing RGM blanks both, leaves only the RGM box enabled and focuses
  // the bimestre box.
  const Row table[] = {
      {Choice::Serie, r1_, false, true, true, false, false, serbox_},
      {Choice::Turma, r2_, false, false, true, true, false, turbox_},
      {Choice::Rgm, r3_, true, true, false, false, true, bimbox_},
  };
  for (const Row& row : table) {
    if (row.choice != choice) continue;
    row.radio->setChecked(true);
    if (row.clearSerie) serbox_->setCurrentIndex(-1);
    if (row.clearTurma) turbox_->setCurrentIndex(-1);
    // The RGM box is emptied on every choice, even when switching to RGM itself.
    edit1_->clear();
    serbox_->setEnabled(row.serie);
    turbox_->setEnabled(row.turma);
    edit1_->setEnabled(row.rgm);
    // The bimestre applies to every choice, so it is always re-enabled here.
    bimbox_->setEnabled(true);
    row.focus->setFocus();
  }
}

print::Selection SelectionFrame::selection() const {
  print::Selection s;
  s.choice = choice_;
  s.serie = serbox_->currentText();
  s.turma = turbox_->currentText();
  s.bimestre = bimbox_->currentText();
  // The typed RGM is normalised by selectionRgm under the configured reading, so the selection can
  // differ from the text in the box.
  s.rgm = print::selectionRgm(edit1_->text(), config_.rgmReading);
  return s;
}

bool SelectionFrame::search() {
  // Nothing chosen yet: no statement runs, the user is asked to choose.
  if (choice_ == Choice::None && !wholeYear_) {
    showInfo(QStringLiteral("Escolha SÉRIE, TURMA ou RGM."));
    return false;
  }
  // Order matters: the typed entries are checked before the RGM length, and both checks run before
  // the output buttons hide, so a refused search leaves the earlier result still printable.
  if (!refuseTypedChoices(this)) return false;
  if (choice_ == Choice::Rgm && !print::rgmFits(edit1_->text(), config_.rgmReading)) {
    showError(print::rgmTooLongMessage(fieldCaption(edit1_), edit1_->text()));
    edit1_->setFocus();
    return false;
  }
  // What a failed search leaves is nothing to print.
  hideOutputButtons();
  // The snapshot taken here is what the output uses; later changes to the boxes do not affect a
  // preview until the next search.
  searched_ = selection();
  if (pupilName_) {
    pupilName_->clear();
    // The RGM box is rewritten with the normalised number. This fires textChanged, which clears
    // the name, so the name is set only further down, after the roster is read.
    if (searched_.choice == Choice::Rgm) edit1_->setText(searched_.rgm);
  }
  roster::RosterQuery query;
  query.selection = searched_;
  query.excludedTypes = config_.filter.excludedTypes;
  query.extraColumns = config_.extraColumns;
  query.order = config_.order;
  QString error;
  const bool read = wholeYear_ ? roster::readYearRoster(scope(), query, &students_, &error)
                               : roster::readRoster(scope(), query, &students_, &error);
  if (!read) {
    showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  // With rgmCopiesClass, the first student's série and class fill both the boxes and the snapshot,
  // so the document names the pupil's class.
  if (searched_.choice == Choice::Rgm && config_.rgmCopiesClass && !students_.isEmpty()) {
    serbox_->setCurrentText(students_.first().serie);
    turbox_->setCurrentText(students_.first().turma);
    searched_.serie = students_.first().serie;
    searched_.turma = students_.first().turma;
  }
  // readDocument runs after the roster and any class copying, so it sees the final snapshot. Its
  // failure leaves the output buttons hidden.
  if (!readDocument(searched_, &error)) {
    showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  if (pupilName_ && searched_.choice == Choice::Rgm && !students_.isEmpty())
    pupilName_->setText(students_.first().nome);
  printa_->show();
  verpri_->show();
  return true;
}

// The default reads nothing further and always succeeds.
bool SelectionFrame::readDocument(const print::Selection&, QString*) { return true; }

void SelectionFrame::hideOutputButtons() {
  printa_->hide();
  verpri_->hide();
}

bool SelectionFrame::showOutput(print::ShowMode mode) {
  // Each preview or print hides the output buttons again, so another output needs a new
  // "Consultar".
  hideOutputButtons();
  print::Printable doc = buildDocument(searched_, observation(), printDate());
  // A whole série has no class of its own to name.
  doc.setClassOf(searched_.serie, searched_.choice == Choice::Serie ? QString() : searched_.turma);
  return print::showDocument(doc, mode, this);
}

bool SelectionFrame::previewDocument() { return showOutput(print::ShowMode::Preview); }
bool SelectionFrame::printDocument() { return showOutput(print::ShowMode::Print); }

void SelectionFrame::newObservation() {
  if (mobs_) mobs_->clear();
}

QString SelectionFrame::observation() const { return mobs_ ? mobs_->toPlainText() : QString(); }

bool SelectionFrame::loadObservation(const QString& path) {
  QString error;
  const std::optional<QString> text = readObservationFile(path, &error);
  if (!text) {
    showError(error);
    return false;
  }
  // Without an observation box, the file is still read and checked, but its text goes nowhere and
  // the call reports success.
  if (mobs_) mobs_->setPlainText(*text);
  return true;
}

bool SelectionFrame::saveObservation(const QString& path) {
  // Checked again here because saveObservation can be called without the button's own check
  // running first.
  if (!refuseUnstorableText(this)) return false;
  QString target = path;
  // Only a name with no suffix gets ".BOL"; a name with any other suffix is written as given.
  if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".BOL");
  const QString text = observation();
  // Empty text writes no lines rather than one empty line. Otherwise splitting on '\n' reverses
  // the join done when loading.
  const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  QString error;
  if (!writeTextFile(target, lines, "windows-1252", &error)) {
    showError(error);
    return false;
  }
  return true;
}

}  // namespace uxa::core
