/*
 * Builds and drives the occurrence report's selection form: a radio choice of RGM, série or turma,
 * a check that reads the rows, and a preview. choose() records the choice, empties the série,
 * turma and RGM boxes and focuses the one that choice needs. check() refuses a typed text that is
 * no item, reads the rows into rows_ and only then shows the print button. preview() hides the
 * button again and shows the document built from rows_, so each further preview needs a new check.
 */
#include "academic/occurrencereportform.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "academic/gradescreens.h"
#include "core/courses.h"
#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "core/print/show.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::academic {

Trel_ocor::Trel_ocor(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("rel_ocor"));
  setWindowTitle(QStringLiteral("Relatório de ocorrências"));
  auto* top = new QVBoxLayout(this);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel);
  auto named = [](auto* w, const QString& name) {
    w->setObjectName(name);
    return w;
  };
  QStringList years;
  // The year box lists 1998 to 2005 but opens on the scope's year and, unlike série and turma, is
  // not limited to its items.
  for (int y = 1998; y <= 2005; ++y) years << QString::number(y);
  cbano_ = named(new QComboBox(panel), QStringLiteral("CBANO"));
  cbano_->setEditable(true);
  cbano_->addItems(years);
  cbano_->setEditText(this->scope().year);
  cbser_ = named(new QComboBox(panel), QStringLiteral("CBSER"));
  cbser_->setEditable(true);
  using uxa::core::Course;
  // The série items: M1, three Infantil séries, eight regular séries and the Normal course's
  // séries.
  cbser_->addItems(QStringList{QStringLiteral("M1")} + uxa::core::courseSeries(Course::Infantil, 3) +
                   uxa::core::regularSeries(8) + uxa::core::courseSeries(Course::Normal));
  cbtur_ = named(new QComboBox(panel), QStringLiteral("CBTUR"));
  cbtur_->setEditable(true);
  cbtur_->addItems({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"});
  // The série and turma are typed for speed, but only their items are taken.
  for (QComboBox* box : {cbser_, cbtur_}) uxa::core::acceptOnlyItems(box);
  ergm_ = named(new QLineEdit(panel), QStringLiteral("ERGM"));
  // Five digits, with blanks shown as underscores.
  ergm_->setInputMask(QStringLiteral("99999;_"));
  ergm_->setFixedWidth(70);
  const char* options[] = {"RGM", "SÉRIE", "TURMA"};
  auto* radios = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    // Named R1 to R3 in the order Rgm, Serie, Turma, which matches OccurrenceChoice, so
    // r_[int(choice)] finds the right button.
    r_[i] = named(new QRadioButton(QString::fromUtf8(options[i]), panel), QStringLiteral("R%1").arg(i + 1));
    radios->addWidget(r_[i]);
  }
  grid->addLayout(radios, 0, 0, 1, 4);
  const QStringList captions = {"Ano", "Série", "Turma", "RGM"};
  const QList<QWidget*> boxes = {cbano_, cbser_, cbtur_, ergm_};
  for (int i = 0; i < boxes.size(); ++i) {
    grid->addWidget(caption(captions[i], boxes[i], panel), 1, i);
    grid->addWidget(boxes[i], 2, i);
  }
  grid->setColumnStretch(4, 1);
  top->addWidget(panel);
  auto* buttons = new QHBoxLayout;
  auto* checa = named(new QPushButton(QStringLiteral("Consultar"), this), QStringLiteral("CHECA"));
  printa_ = named(new QPushButton(QStringLiteral("Imprimir"), this), QStringLiteral("PRINTA"));
  auto* sair = named(new QPushButton(QStringLiteral("Sair"), this), QStringLiteral("fbtn_sair"));
  // None of these buttons becomes the dialog's default, so Enter in a box does not press one.
  for (QPushButton* b : {checa, printa_, sair}) b->setAutoDefault(false);
  buttons->addWidget(checa);
  buttons->addWidget(printa_);
  buttons->addStretch();
  buttons->addWidget(sair);
  top->addLayout(buttons);
  top->addStretch(1);
  // Printing stays hidden until a check succeeds, and Turma is checked to match choice_'s initial
  // value.
  printa_->hide();
  r_[2]->setChecked(true);

  const OccurrenceChoice choices[] = {OccurrenceChoice::Rgm, OccurrenceChoice::Serie, OccurrenceChoice::Turma};
  for (int i = 0; i < 3; ++i)
    connect(r_[i], &QRadioButton::clicked, this, [this, c = choices[i]] { choose(c); });
  connect(checa, &QPushButton::clicked, this, &Trel_ocor::check);
  connect(printa_, &QPushButton::clicked, this, &Trel_ocor::preview);
  connect(sair, &QPushButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this);
}

void Trel_ocor::choose(OccurrenceChoice choice) {
  choice_ = choice;
  // Checked here too, so a direct call keeps the radio buttons in step with choice_.
  r_[int(choice)]->setChecked(true);
  cbser_->setEditText(QString());
  cbtur_->setEditText(QString());
  ergm_->clear();
  // Indexed by the enum, so the order must stay Rgm, Serie, Turma.
  QWidget* focus[] = {ergm_, cbser_, cbtur_};
  focus[int(choice)]->setFocus();
}

bool Trel_ocor::check() {
  // Nothing is read while the série or turma box shows text that is no item.
  if (!uxa::core::refuseTypedChoices(this)) return false;
  OccurrenceReportSelection sel;
  sel.choice = choice_;
  sel.year = cbano_->currentText();
  sel.serie = cbser_->currentText();
  sel.turma = cbtur_->currentText();
  sel.rgm = ergm_->text();
  QString error;
  // readOccurrenceReport clears rows_ first, so a failed read leaves no earlier rows for a
  // preview.
  if (!readOccurrenceReport(scope(), sel, &rows_, &error)) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  // The print button appears only after a read has succeeded.
  printa_->show();
  return true;
}

bool Trel_ocor::preview() {
  printa_->hide();
  // A date set through setPrintDate wins; otherwise the report is dated with the scope's today.
  const QDate date = printDate_.isValid() ? printDate_ : scope().today;
  return uxa::core::print::showDocument(occurrenceReportDocument(rows_, date), uxa::core::print::ShowMode::Preview,
                                        this);
}

}  // namespace uxa::academic
