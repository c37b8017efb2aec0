/*
 * Builds the selection dialogs for the declaration, certificate, enrolment register, request and
 * record papers, and registers them with the form registry. PaperForm extends SelectionFrame: it
 * hides the bimester box, lays extra controls row by row on a grid over the panel, reads rows
 * through the declarationDocuments() entry named by its document id, and builds the printable from
 * the rows kept by the last read, so readDocument must run before buildDocument. Each subclass
 * turns its own controls into DocumentOptions through options(), which readDocument extends with
 * "geral" and "anoLetivo". Each factory starts from paperConfig and then sets buttons, fixed
 * séries and flags before creating its form.
 */
#include "documents/declarationforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/courses.h"
#include "core/forms/keynavigation.h"
#include "core/shell/programs.h"
#include "documents/declarations.h"

namespace uxa::documents {

using uxa::core::FrameConfig;
using uxa::core::Scope;
using uxa::core::print::Choice;
using uxa::core::print::DocumentOptions;
using uxa::core::print::Printable;
using uxa::core::print::Selection;

namespace {

// Gives one single-letter string per class from 'A' through `last` inclusive, so 'C' yields A, B,
// C; a `last` below 'A' yields an empty list, and `blank` appends a single space as one more
// choice.
QStringList letters(char last, bool blank = false) {
  QStringList l;
  for (char c = 'A'; c <= last; ++c) l << QString(QLatin1Char(c));
  if (blank) l << QStringLiteral(" ");
  return l;
}

// The papers' frame: the student number read as a number, no observation.
FrameConfig paperConfig(char lastLetter, Choice start, const QString& leave) {
  FrameConfig c;
  c.classLetters = letters(lastLetter);
  c.defaultChoice = start;
  c.rgmReading = uxa::core::print::RgmReading::AsNumber;
  c.observation = false;
  c.leaveButton = leave;
  return c;
}

}  // namespace

// The document id is kept so that both readDocument and buildDocument look up the same entry in
// declarationDocuments().
PaperForm::PaperForm(const Scope& scope, const FrameConfig& config, const QString& documentId, QWidget* owner)
    : SelectionFrame(scope, config, owner), documentId_(documentId) {
  // The papers print for the whole year: no bimester to choose.
  if (auto* bimbox = findChild<QComboBox*>(QStringLiteral("BIMBOX"))) {
    // The labels whose buddy is the bimester box are hidden with it, so no caption is left without
    // its box.
    bimbox->hide();
    for (QLabel* l : findChildren<QLabel*>())
      if (l->buddy() == bimbox) l->hide();
  }
  // The grid is the panel's layout; addYearBox, addCheck and addEdit place their controls in rows
  // on it, advancing row_.
  grid_ = new QGridLayout(panel());
  grid_->setContentsMargins(0, 0, 0, 0);
}

// Meant to be called after construction; if no button carries the configured print name, no filter
// is installed and nothing changes.
void PaperForm::previewOnly() {
  // The print button stays hidden: the preview prints.
  hiddenPrint_ = findChild<QPushButton*>(config().printButton);
  if (hiddenPrint_) hiddenPrint_->installEventFilter(this);
}

bool PaperForm::eventFilter(QObject* watched, QEvent* event) {
  // Whenever the print button is shown, from anywhere, it is hidden again at once; the event still
  // goes on to the base filter, so this filter blocks nothing.
  if (watched == hiddenPrint_ && event->type() == QEvent::Show) hiddenPrint_->hide();
  return SelectionFrame::eventFilter(watched, event);
}

void PaperForm::searchOnChanges() {
  // Without a student number box named "Edit1" none of the connections below are made.
  auto* edit = findChild<QLineEdit*>(QStringLiteral("Edit1"));
  if (!edit) return;
  // Enter in the student number searches.
  connect(edit, &QLineEdit::returnPressed, this, [this] { search(); });
  // Another série, class or number needs a new search before printing.
  const auto hideOutput = [this] {
    // Hiding both output buttons forces a new search, so the rows printed always match the série,
    // class or number shown.
    for (const QString& name : {config().previewButton, config().printButton})
      if (auto* b = findChild<QPushButton*>(name)) b->hide();
  };
  connect(edit, &QLineEdit::textEdited, this, hideOutput);
  // QComboBox::activated fires only on a choice by the user, so filling or setting the boxes in
  // code does not hide the buttons.
  for (const char* box : {"serbox", "TURBOX"})
    if (auto* b = findChild<QComboBox*>(QLatin1String(box))) connect(b, &QComboBox::activated, this, hideOutput);
}

// Hides the student number's radio button ("R3") and box ("Edit1"), together with the label whose
// buddy is that box.
void PaperForm::hideStudentNumber() {
  for (const char* name : {"R3", "Edit1"})
    if (auto* w = findChild<QWidget*>(QLatin1String(name))) w->hide();
  if (auto* edit = findChild<QWidget*>(QStringLiteral("Edit1")))
    for (QLabel* l : findChildren<QLabel*>())
      if (l->buddy() == edit) l->hide();
}

// With a year box, its typed text trimmed (" 2001 " reads "2001"); without one, the scope's own
// year.
QString PaperForm::searchYear() const { return yearBox_ ? yearBox_->currentText().trimmed() : scope().year; }

bool PaperForm::readDocument(const Selection& selection, QString* error) {
  // The selection is kept before the entry is looked up, so it is recorded even when the read
  // fails.
  searched_ = selection;
  const uxa::core::print::DocumentEntry* entry = declarationDocuments().find(documentId_);
  // An unknown document id fails without writing a message into `error`.
  if (!entry) return false;
  DocumentOptions given = options();
  // "anoLetivo" always carries the scope's year, while the read runs on the scope moved to the
  // searched year: with the scope at 2003 and 1998 typed in the box, the rows are read for 1998
  // and "anoLetivo" is "2003".
  if (wholeYear()) given.insert(QStringLiteral("geral"), true);
  given.insert(QStringLiteral("anoLetivo"), scope().year);
  // Each read replaces the rows of the previous one; after a failed read rows_ is not ok, so
  // buildDocument gives an empty Printable instead of printing older rows.
  rows_ = entry->read(scope().withYear(searchYear()), selection, given);
  if (!rows_.ok()) {
    *error = rows_.error();
    return false;
  }
  return true;
}

Printable PaperForm::buildDocument(const Selection&, const QString&, const QDate& printDate) {
  const uxa::core::print::DocumentEntry* entry = declarationDocuments().find(documentId_);
  // The selection and title arguments are not used: the page comes only from the rows of the last
  // read and the print date.
  return entry && rows_.ok() ? entry->build(rows_, printDate) : Printable();
}

// Lists the years from `from` through `to` inclusive; the box is editable and starts on the
// scope's year even when it lies outside that range (a scope in 2010 with 1996–2004 still shows
// 2010), and searchYear() reads whatever text is there.
QComboBox* PaperForm::addYearBox(const QString& name, int from, int to) {
  yearBox_ = new QComboBox(panel());
  yearBox_->setObjectName(name);
  yearBox_->setEditable(true);
  for (int y = from; y <= to; ++y) yearBox_->addItem(QString::number(y));
  yearBox_->setEditText(scope().year);
  auto* label = new QLabel(QStringLiteral("Ano"), panel());
  label->setBuddy(yearBox_);
  grid_->addWidget(label, row_, 0);
  grid_->addWidget(yearBox_, row_++, 1);
  return yearBox_;
}

// The check box spans both grid columns, as it has no separate label.
QCheckBox* PaperForm::addCheck(const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, panel());
  box->setObjectName(name);
  grid_->addWidget(box, row_++, 0, 1, 2);
  return box;
}

QLineEdit* PaperForm::addEdit(const QString& name, const QString& caption, const QString& text, const QString& mask) {
  auto* edit = new QLineEdit(panel());
  edit->setObjectName(name);
  // An empty mask leaves the box free of any input mask.
  if (!mask.isEmpty()) edit->setInputMask(mask);
  edit->setText(text);
  auto* label = new QLabel(caption, panel());
  label->setBuddy(edit);
  grid_->addWidget(label, row_, 0);
  grid_->addWidget(edit, row_++, 1);
  return edit;
}

QRadioButton* PaperForm::addRadio(const QString& name, const QString& caption, QWidget* group) {
  // The radio goes into the group's own layout, not the panel's grid, so the group must already
  // have a layout and row_ is not advanced.
  auto* r = new QRadioButton(caption, group);
  r->setObjectName(name);
  group->layout()->addWidget(r);
  return r;
}

namespace {

// --- declarations --------------------------------------------------------------------------

class DeclarationForm : public PaperForm {
 public:
  // A year box (1996–2004) comes with Enter moving between boxes; `anoAtual` adds the "Ano atual"
  // check that options() reports.
  DeclarationForm(const Scope& scope, const FrameConfig& config, const QString& id, bool yearBox, bool anoAtual,
                  QWidget* owner)
      : PaperForm(scope, config, id, owner) {
    if (yearBox) {
      addYearBox(QStringLiteral("ComboBox1"), 1996, 2004);
      // The Ujo forms move on with Enter, as with Tab.
      new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
    }
    if (anoAtual) anoAtual_ = addCheck(QStringLiteral("cbano"), QStringLiteral("Ano atual"));
  }
  DocumentOptions options() const override {
    // A form built without the check always reports "anoAtual" as false.
    return {{QStringLiteral("anoAtual"), anoAtual_ && anoAtual_->isChecked()}};
  }

 private:
  QCheckBox* anoAtual_ = nullptr;
};

// Every declaration reads the student number as a number, with no observation; `copiesClass` is
// passed on as rgmCopiesClass.
QDialog* declarationForm(QWidget* owner, const Scope& scope, const char* title, const char* id, char lastLetter,
                         Choice start, const char* leave, bool yearBox, bool anoAtual, bool copiesClass) {
  FrameConfig c = paperConfig(lastLetter, start, QLatin1String(leave));
  c.rgmCopiesClass = copiesClass;
  // One wrong digit would print another child's declaration.
  c.rgmShowsPupil = true;
  auto* form = new DeclarationForm(scope, c, QLatin1String(id), yearBox, anoAtual, owner);
  form->setWindowTitle(QString::fromUtf8(title));
  return form;
}

// --- certificate -------------------------------------------------------------------------------

class CertificateForm : public PaperForm {
 public:
  // The standard model reads "certificado" and gets a year box (1995–2005); the tavro model reads
  // "certificado-tavro" with no year box, so searchYear() gives the scope's year.
  CertificateForm(const Scope& scope, const FrameConfig& config, bool tavro, QWidget* owner)
      : PaperForm(scope, config, tavro ? QStringLiteral("certificado-tavro") : QStringLiteral("certificado"), owner) {
    setWindowTitle(QStringLiteral("Certificado"));
    if (!tavro) addYearBox(QStringLiteral("anobox"), 1995, 2005);
    auto* pages = new QGroupBox(QStringLiteral("Páginas"), panel());
    pages->setObjectName(QStringLiteral("GroupBox1"));
    pages->setLayout(new QHBoxLayout);
    page1_ = addRadio(QStringLiteral("rbp1"), QStringLiteral("Pág. 1"), pages);
    addRadio(QStringLiteral("rbp2"), QStringLiteral("Pag. 2"), pages);
    page1_->setChecked(true);
    // The group is placed at rowCount(), below every row already on the grid, including the year
    // box's.
    grid()->addWidget(pages, grid()->rowCount(), 0, 1, 2);
    auto* back = new QGroupBox(QStringLiteral("Detalhes da pág. 2"), panel());
    auto* front = new QGroupBox(QStringLiteral("Detalhes da pág. 1"), panel());
    auto* backGrid = new QGridLayout(back);
    auto* frontGrid = new QGridLayout(front);
    const auto edit = [](QGroupBox* group, QGridLayout* g, const char* name, const char* caption,
                         const QString& text = QString(), const QString& mask = QString()) {
      auto* e = new QLineEdit(group);
      e->setObjectName(QLatin1String(name));
      if (!mask.isEmpty()) e->setInputMask(mask);
      e->setText(text);
      auto* l = new QLabel(QString::fromUtf8(caption), group);
      l->setBuddy(e);
      const int r = g->rowCount();
      g->addWidget(l, r, 0);
      g->addWidget(e, r, 1);
      return e;
    };
    // The blank character of the mask is a space, so an untouched date box reads "  /  /    ",
    // which options() turns into an empty date.
    const QString dateMask = QStringLiteral("99/99/0000; ");
    enumero_ = edit(back, backGrid, "Enum", "TERMO Nº:");
    livro_ = edit(back, backGrid, "Elivro", "LIVRO Nº:");
    folha_ = edit(back, backGrid, "Epagi", "PÁG. Nº:");
    dataTermo_ = edit(back, backGrid, "mkdt", "DATA::", QString(), dateMask);
    expedido_ = edit(front, frontGrid, "mkdtexp", "RG EXPEDIDO EM:", QString(), dateMask);
    orgao1_ = edit(front, frontGrid, "Eoremi1", "ÓRGÃO EMISSOR:", QStringLiteral("Secretaria de Segurança Pública"));
    orgao2_ = edit(front, frontGrid, "eoremi2", "", QStringLiteral("Estado de São Paulo"));
    dataLinha_ = edit(front, frontGrid, "eData", "DATA:");
    grid()->addWidget(back, grid()->rowCount(), 0, 1, 2);
    grid()->addWidget(front, grid()->rowCount(), 0, 1, 2);
    // Choosing a page moves to the details it prints.
    connect(page1_, &QRadioButton::clicked, expedido_, qOverload<>(&QWidget::setFocus));
    // The second radio's pointer is not kept by addRadio's caller, so it is found again by its
    // object name.
    connect(findChild<QRadioButton*>(QStringLiteral("rbp2")), &QRadioButton::clicked, enumero_,
            qOverload<>(&QWidget::setFocus));
    new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  }

  DocumentOptions options() const override {
    // A date box left blank prints as typed: nothing.
    const auto typedDate = [](const QLineEdit* e) {
      // Removing the slashes and trimming tells a box left untouched from a typed date: "  /  /
      // " becomes an empty QString, while "05/03/2001" is passed as typed, slashes included.
      return e->text().remove(QLatin1Char('/')).trimmed().isEmpty() ? QString() : e->text();
    };
    // The checked radio gives page 1; otherwise page 2, as one of the two is always checked once
    // page1_ starts checked.
    return {{QStringLiteral("pagina"), page1_->isChecked() ? 1 : 2},
            {QStringLiteral("termo"), enumero_->text()},
            {QStringLiteral("livro"), livro_->text()},
            {QStringLiteral("folha"), folha_->text()},
            {QStringLiteral("dataTermo"), typedDate(dataTermo_)},
            {QStringLiteral("expedido"), typedDate(expedido_)},
            {QStringLiteral("orgao1"), orgao1_->text()},
            {QStringLiteral("orgao2"), orgao2_->text()},
            {QStringLiteral("dataLinha"), dataLinha_->text()}};
  }

 private:
  QRadioButton* page1_ = nullptr;
  QLineEdit *enumero_ = nullptr, *livro_ = nullptr, *folha_ = nullptr, *dataTermo_ = nullptr;
  QLineEdit *expedido_ = nullptr, *orgao1_ = nullptr, *orgao2_ = nullptr, *dataLinha_ = nullptr;
};

// Classes A–J with no starting choice; the séries shown are fixed to those of courseSeries for
// Infantil with 4 followed by regularSeries(8), and a student number copies the pupil's class
// (rgmCopiesClass).
QDialog* certificateForm(QWidget* owner, const Scope& scope, bool tavro) {
  FrameConfig c = paperConfig('J', Choice::None, QStringLiteral("SpeedButton3"));
  c.fixedSeries = uxa::core::courseSeries(uxa::core::Course::Infantil, 4) + uxa::core::regularSeries(8);
  c.previewButton = QStringLiteral("visua");
  c.printButton = QStringLiteral("PRINTA");
  c.rgmCopiesClass = true;
  return new CertificateForm(scope, c, tavro, owner);
}


// --- enrolment register and requests ---------------------------------------------------------

QStringList layoutSeries(std::initializer_list<const char*> codes) {
  // Turns the given codes into the série list as written, in the order given.
  QStringList l;
  for (const char* c : codes) l << QLatin1String(c);
  return l;
}

// The register has classes A–L; it hides the student number, prints through its preview only, and
// asks for a new search after every change of série, class or number.
QDialog* registerForm(QWidget* owner, const Scope& scope) {
  FrameConfig c = paperConfig('L', Choice::None, QStringLiteral("FlatButton3"));
  // The register's own infantil codes, which no unit registers today.
  c.fixedSeries = layoutSeries({"P1", "P2", "P3", "JD", "PR"}) + uxa::core::regularSeries(8);
  c.previewButton = QStringLiteral("printa");
  c.wholeYearCaption = QStringLiteral("Geral");
  auto* form = new PaperForm(scope, c, QStringLiteral("livro-matriculas"), owner);
  form->setWindowTitle(QStringLiteral("Livro de registro de matricula"));
  form->hideStudentNumber();
  form->previewOnly();
  form->searchOnChanges();
  form->addYearBox(QStringLiteral("ComboBox1"), 1996, 2003);
  return form;
}

QDialog* requestForm(QWidget* owner, const Scope& scope) {
  // Classes A–Z plus a blank choice, starting on the class choice; like the register it prints
  // through the preview only.
  FrameConfig c = paperConfig('Z', Choice::Turma, QStringLiteral("fbtn_sair"));
  c.classLetters << QStringLiteral(" ");
  c.previewButton = QStringLiteral("printa");
  c.wholeYearCaption = QStringLiteral("GERAL");
  auto* form = new PaperForm(scope, c, QStringLiteral("requerimento-matricula"), owner);
  form->setWindowTitle(QStringLiteral("Requerimento de matricula"));
  form->previewOnly();
  form->searchOnChanges();
  // The year box shows the year the request is read for.
  form->addYearBox(QStringLiteral("CBANO"), scope.year.toInt(), scope.year.toInt())->setEnabled(false);
  return form;
}

// Unlike the other request form, this one keeps its print button and offers years 1995–2005 in its
// editable box.
QDialog* requestLetterForm(QWidget* owner, const Scope& scope) {
  FrameConfig c = paperConfig('J', Choice::None, QStringLiteral("SpeedButton3"));
  c.previewButton = QStringLiteral("visua");
  c.printButton = QStringLiteral("PRINTA");
  auto* form = new PaperForm(scope, c, QStringLiteral("requerimento-matricula-carta"), owner);
  form->setWindowTitle(QStringLiteral("Requerimento de matricula"));
  form->addYearBox(QStringLiteral("anobox"), 1995, 2005);
  return form;
}


// --- enrolment and medical records -----------------------------------------------------------------

class EnrolmentRecordForm : public PaperForm {
 public:
  // The "Proximo ano" check is the only option this form adds, reported as "proximoAno".
  EnrolmentRecordForm(const Scope& scope, const FrameConfig& config, QWidget* owner)
      : PaperForm(scope, config, QStringLiteral("ficha-matricula"), owner) {
    setWindowTitle(QStringLiteral("Ficha de matricula"));
    nextYear_ = addCheck(QStringLiteral("CBano"), QStringLiteral("Proximo ano"));
    previewOnly();
    searchOnChanges();
  }
  DocumentOptions options() const override { return {{QStringLiteral("proximoAno"), nextYear_->isChecked()}}; }

 private:
  QCheckBox* nextYear_ = nullptr;
};

QDialog* enrolmentRecordForm(QWidget* owner, const Scope& scope) {
  FrameConfig c = paperConfig('Z', Choice::None, QStringLiteral("fbtn_sair"));
  c.classLetters << QStringLiteral(" ");
  c.previewButton = QStringLiteral("printa");
  return new EnrolmentRecordForm(scope, c, owner);
}

class MedicalRecordForm : public PaperForm {
 public:
  // Two page radios, "PAG. 1" and "PAG. 2", feed the "pagina" option as 1 or 2, starting on page
  // 1.
  MedicalRecordForm(const Scope& scope, const FrameConfig& config, QWidget* owner)
      : PaperForm(scope, config, QStringLiteral("ficha-medica"), owner) {
    setWindowTitle(QStringLiteral("Impressão da Ficha medica"));
    auto* pages = new QGroupBox(panel());
    pages->setObjectName(QStringLiteral("GroupBox1"));
    pages->setLayout(new QHBoxLayout);
    page1_ = addRadio(QStringLiteral("R4"), QStringLiteral("PAG. 1"), pages);
    addRadio(QStringLiteral("R5"), QStringLiteral("PAG. 2"), pages);
    page1_->setChecked(true);
    grid()->addWidget(pages, grid()->rowCount(), 0, 1, 2);
  }
  DocumentOptions options() const override { return {{QStringLiteral("pagina"), page1_->isChecked() ? 1 : 2}}; }

 private:
  QRadioButton* page1_ = nullptr;
};

QDialog* medicalRecordForm(QWidget* owner, const Scope& scope) {
  // Classes A–H, starting on the class choice; the séries are those of courseSeries for Infantil
  // with 3, regularSeries(8) and the Normal course.
  FrameConfig c = paperConfig('H', Choice::Turma, QStringLiteral("fbtn_sair"));
  c.fixedSeries = uxa::core::courseSeries(uxa::core::Course::Infantil, 3) + uxa::core::regularSeries(8) +
                  uxa::core::courseSeries(uxa::core::Course::Normal);
  return new MedicalRecordForm(scope, c, owner);
}

}  // namespace

// Each entry pairs two names with a factory. The declaration forms differ in document id, last
// class letter, starting choice, leave button and three flags: the year box, the "Ano atual" check
// and copying the class from the student number. For example, TREL_DTRAN_ujo offers classes A–C,
// leaves by "Button1" and turns on all three flags, while only the attendance declaration starts
// on the student number choice.
void registerDeclarationForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("TREL_DFRE"), QStringLiteral("REL_DFRE"), [](QWidget* owner, const Scope& scope) {
    return declarationForm(owner, scope, "Declaração de Frequência", "declaracao-frequencia", 'H', Choice::Rgm,
                           "FlatButton4", false, false, false);
  });
  reg.add(QStringLiteral("TREL_DFRE_ujo"), QStringLiteral("REL_DFRE_ujo"), [](QWidget* owner, const Scope& scope) {
    return declarationForm(owner, scope, "Declaração de Frequência", "declaracao-frequencia-ujo", 'H', Choice::None,
                           "FlatButton4", true, false, false);
  });
  reg.add(QStringLiteral("TREL_DTRAN"), QStringLiteral("REL_DTRAN"), [](QWidget* owner, const Scope& scope) {
    return declarationForm(owner, scope, "Declaração de Transferência", "declaracao-transferencia", 'H',
                           Choice::None, "FlatButton4", false, true, false);
  });
  reg.add(QStringLiteral("TREL_DTRAN_ujo"), QStringLiteral("REL_DTRAN_ujo"), [](QWidget* owner, const Scope& scope) {
    return declarationForm(owner, scope, "Declaração de Transferência", "declaracao-transferencia-ujo", 'C',
                           Choice::None, "Button1", true, true, true);
  });
  reg.add(QStringLiteral("TREL_Dconclusao"), QStringLiteral("REL_Dconclusao"), [](QWidget* owner, const Scope& scope) {
    return declarationForm(owner, scope, "Declaração de Conclusão", "declaracao-conclusao", 'H', Choice::None,
                           "FlatButton4", false, false, false);
  });
  reg.add(QStringLiteral("TREL_CERT"), QStringLiteral("REL_CERT"),
          [](QWidget* owner, const Scope& scope) { return certificateForm(owner, scope, false); });
  reg.add(QStringLiteral("TREL_CERT_tavro"), QStringLiteral("REL_CERT_tavro"),
          [](QWidget* owner, const Scope& scope) { return certificateForm(owner, scope, true); });
  reg.add(QStringLiteral("TREL_LIVRO"), QStringLiteral("REL_LIVRO"), registerForm);
  reg.add(QStringLiteral("TREL_REQ"), QStringLiteral("REL_REQ"), requestForm);
  reg.add(QStringLiteral("TREL_REQMAT"), QStringLiteral("REL_REQMAT"), requestLetterForm);
  reg.add(QStringLiteral("TREL_fic_mat_ujo"), QStringLiteral("REL_fic_mat_ujo"), enrolmentRecordForm);
  reg.add(QStringLiteral("Trel_ficha_medica"), QStringLiteral("rel_ficha_medica"), medicalRecordForm);
}

}  // namespace uxa::documents
