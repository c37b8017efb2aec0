/*
 * Provides the six grade-sheet report forms on the shared selection frame. frameConfig and caption
 * shape the frame by kind and model. The constructor fixes the choice to one turma and adds the
 * panel widgets that the kind calls for, and options reads them back, with false or default for
 * widgets that are absent. A search stores the sheet in rows_ through readDocument; buildDocument
 * prints a copy of it, updated with the date line and "Usar Traço" as they stand at that moment.
 * registerGradeSheetForms maps each class name to a factory that has the kind and model built in.
 */
#include "documents/gradesheetforms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/courses.h"
#include "core/forms/keynavigation.h"
#include "core/print/layouts.h"
#include "core/shell/programs.h"
#include "core/school/calendar.h"
#include "core/school/unit.h"
#include "core/textroutines.h"
#include "platform/messages/messages.h"

namespace uxa::documents {

using uxa::core::FrameConfig;

namespace {

// Only the nine-year Grades form of a school that is not model 6 lists 9 séries; Recoveries,
// Absences and every model-6 form list 8.
FrameConfig frameConfig(SheetKind kind, bool model6) {
  FrameConfig config;
  // The grades sheet offers the nine-year course's 9S; the others stop at 8S.
  config.fixedSeries = uxa::core::regularSeries(kind == SheetKind::Grades && !model6 ? 9 : 8);
  config.defaultChoice = uxa::core::print::Choice::Turma;
  config.observation = false;
  config.leaveButton = QStringLiteral("FlatButton4");
  return config;
}

// The model-6 absences form is also titled "Ata de notas"; only the other absences form says "Ata
// de Faltas".
QString caption(SheetKind kind, bool model6) {
  return kind == SheetKind::Absences && !model6 ? QStringLiteral("Ata de Faltas") : QStringLiteral("Ata de notas");
}

}  // namespace

GradeSheetForm::GradeSheetForm(const uxa::core::Scope& scope, SheetKind kind, bool model6, QWidget* owner)
    : SelectionFrame(scope, frameConfig(kind, model6), owner), kind_(kind), model6_(model6) {
  setWindowTitle(caption(kind, model6));
  // A sheet always covers one turma of one série: the choice of pupils is
  // fixed and not shown.
  keepOnlyTheTurma(this, false);
  findChild<QPushButton*>(QStringLiteral("CHECA"))->setObjectName(QStringLiteral("checa"));

  auto* row = new QHBoxLayout(panel());
  row->setContentsMargins(0, 0, 0, 0);
  // Grades and Recoveries get the footer's date line, prefilled with the unit's city and today's
  // date in words.
  if (kind != SheetKind::Absences) {
    auto* label = new QLabel(QStringLiteral("Data:"), panel());
    editData_ = new QLineEdit(uxa::core::dataExtenso(uxa::core::unitCity(this->scope()), this->scope().today), panel());
    editData_->setObjectName(QStringLiteral("editData"));
    editData_->setMinimumWidth(260);
    label->setBuddy(editData_);
    row->addWidget(label);
    row->addWidget(editData_);
  }
  if (kind == SheetKind::Grades) {
    auto* group = new QGroupBox(QStringLiteral("Resultados"), panel());
    group->setObjectName(QStringLiteral("GroupResultados"));
    auto* box = new QVBoxLayout(group);
    auto* bimestres = new QRadioButton(QStringLiteral("Bimestres"), group);
    bimestres->setObjectName(QStringLiteral("RBb"));
    // Bimestres starts checked, so finalRecovery stays false until the user picks "Recuperação
    // Final".
    bimestres->setChecked(true);
    finalRecovery_ = new QRadioButton(QStringLiteral("Recuperação Final"), group);
    finalRecovery_->setObjectName(QStringLiteral("RBc1"));
    auto* buttons = new QButtonGroup(group);
    buttons->addButton(bimestres);
    buttons->addButton(finalRecovery_);
    box->addWidget(bimestres);
    box->addWidget(finalRecovery_);
    box->addWidget(new QLabel(QStringLiteral("Selecionar o 5º BIM para os conselhos."), group));
    row->addWidget(group);
  }
  if (model6 && kind != SheetKind::Absences) {
    usarTraco_ = new QCheckBox(QStringLiteral("Usar Traço"), panel());
    usarTraco_->setObjectName(QStringLiteral("CBtra"));
    row->addWidget(usarTraco_);
  }
  row->addStretch(1);
  // Enter in a box moves on to the next, as Tab does.
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
}

SheetOptions GradeSheetForm::options() const {
  SheetOptions o;
  o.kind = kind_;
  o.model6 = model6_;
  // A widget this kind never created is null, which reads as false here, or leaves the default
  // date line.
  o.finalRecovery = finalRecovery_ && finalRecovery_->isChecked();
  o.usarTraco = usarTraco_ && usarTraco_->isChecked();
  if (editData_) o.dateLine = editData_->text();
  return o;
}

bool GradeSheetForm::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  if (!readGradeSheet(scope(), selection, options(), &rows_, error)) return false;
  // Subjects left without a column only raise a warning; the search still succeeds with the
  // columns that fit.
  if (!rows_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(rows_.leftOut));
  return true;
}

uxa::core::print::Printable GradeSheetForm::buildDocument(const uxa::core::print::Selection&, const QString&,
                                                          const QDate& printDate) {
  // The date line is read when the sheet prints: the user may have changed it.
  GradeSheetRows rows = rows_;
  if (editData_) rows.options.dateLine = editData_->text();
  // Only cells that hold exactly "-" or " " are swapped, so grades and other texts are never
  // touched; with the box absent or unchanged, the cells stay as they were read.
  if (usarTraco_ && rows.options.usarTraco != usarTraco_->isChecked()) {
    // "Usar Traço" changed after the search: the cells follow it.
    rows.options.usarTraco = usarTraco_->isChecked();
    for (SheetPupil& p : rows.pupils)
      for (SheetCell& c : p.cells)
        if (c.text == QLatin1String("-") || c.text == QLatin1String(" "))
          c.text = rows.options.usarTraco ? QStringLiteral("-") : QStringLiteral(" ");
  }
  return gradeSheetDocument(rows, printDate);
}

void keepOnlyTheTurma(QWidget* form, bool showTurma) {
  // R2, the turma button, is hidden as well unless `showTurma`; labels are matched on the exact
  // text "RGM".
  for (const char* name : {"R1", "R3", "Edit1"}) form->findChild<QWidget*>(QLatin1String(name))->hide();
  if (!showTurma) form->findChild<QWidget*>(QStringLiteral("R2"))->hide();
  for (QLabel* label : form->findChildren<QLabel*>())
    if (label->text() == QLatin1String("RGM")) label->hide();
}

void registerGradeSheetForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  // Each entry pairs a form class and its variable name with the sheet kind and the model-6 flag
  // its factory passes on.
  const struct {
    const char* className;
    const char* variable;
    SheetKind kind;
    bool model6;
  } forms[] = {
      {"Trel_lenco", "rel_lenco", SheetKind::Grades, false},
      {"Trel_lenco_mod2", "rel_lenco_mod2", SheetKind::Recoveries, false},
      {"Trel_lencoFaltas", "rel_lencoFaltas", SheetKind::Absences, false},
      {"Trel_lenco_tavro", "rel_lenco_tavro", SheetKind::Grades, true},
      {"Trel_lenco2_tavro", "rel_lenco2_tavro", SheetKind::Recoveries, true},
      {"Trel_lenco_Faltas_tavro", "rel_lenco_Faltas_tavro", SheetKind::Absences, true},
  };
  for (const auto& f : forms) {
    // Copied out so that each lambda captures its own entry's values.
    const SheetKind kind = f.kind;
    const bool model6 = f.model6;
    reg.add(QLatin1String(f.className), QLatin1String(f.variable),
            [kind, model6](QWidget* owner, const uxa::core::Scope& scope) {
              return new GradeSheetForm(scope, kind, model6, owner);
            });
  }
}

}  // namespace uxa::documents
