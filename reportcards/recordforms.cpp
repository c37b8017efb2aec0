/*
 * Builds the individual-record forms on the selection frame. The constructor lays out the
 * Tavro-only title-year box, the date line, the Resultado Final choice and a memo capped at 230
 * characters. readDocument checks the selected box, reads the pupils' pages into run_, rewrites
 * the date line and warns about left-out subjects. buildDocument then takes rules() from the boxes
 * as they stand and passes the memo and date line to the Tavro or default builder, so the
 * selection kept at the last read lets document() rebuild it at any time.
 */
#include "reportcards/recordforms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include "core/courses.h"
#include "core/print/layouts.h"
#include "core/school/unit.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"
#include "reportcards/tavrorecord.h"

namespace uxa::reportcards {

using uxa::core::print::Choice;

namespace {

// Matches the printed observation box; the memo's textChanged handler cuts longer text to this
// length.
constexpr int kObservationLength = 230;

uxa::core::FrameConfig recordConfig(RecordLayout layout) {
  uxa::core::FrameConfig c;
  const bool tavro = layout == RecordLayout::Tavro;
  // Tavro offers 8 regular series and starts with no choice selected; every other layout offers 9
  // and starts on Turma.
  c.fixedSeries = uxa::core::regularSeries(tavro ? 8 : 9);
  c.defaultChoice = tavro ? Choice::None : Choice::Turma;
  c.rgmReading = uxa::core::print::RgmReading::AsNumber;
  c.rgmCopiesClass = true;
  // The frame's own observation is off; this form's memo supplies the observation text instead.
  c.observation = false;
  c.leaveButton = QStringLiteral("SpeedButton6");
  return c;
}

}  // namespace

QString recordChoiceMessage() { return QStringLiteral("Escolha SÉRIE, TURMA ou RGM."); }
QString recordSerieMessage() { return QStringLiteral("Escolha a série."); }
QString recordTurmaMessage() { return QStringLiteral("Escolha a turma."); }
QString recordRgmMessage() { return QStringLiteral("Informe o RGM do aluno."); }
QString recordNobodyMessage() { return QStringLiteral("Nenhum aluno encontrado para a seleção."); }

IndividualRecordForm::IndividualRecordForm(const uxa::core::Scope& scope, RecordLayout layout, QWidget* owner)
    : SelectionFrame(scope, recordConfig(layout), owner), layout_(layout) {
  setWindowTitle(QStringLiteral("RELATÓRIO INDIVIDUAL"));
  auto* grid = new QGridLayout(panel());
  grid->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  if (layout_ == RecordLayout::Tavro) {
    titleYear_ = new QComboBox(panel());
    titleYear_->setObjectName(QStringLiteral("ComboBox1"));
    titleYear_->setEditable(true);
    // The list covers 1996 to 2004, but the box is editable, so any typed text is accepted here
    // and checked only by tavroTitleYear when a search runs.
    for (int y = 1996; y <= 2004; ++y) titleYear_->addItem(QString::number(y));
    titleYear_->setEditText(scope.year);
    grid->addWidget(new QLabel(QStringLiteral("ANO LETIVO:"), panel()), row, 0);
    grid->addWidget(titleYear_, row++, 1);
  }
  grid->addWidget(new QLabel(QStringLiteral("DATA"), panel()), row, 0);
  dateLine_ = new QLineEdit(panel());
  dateLine_->setObjectName(QStringLiteral("EDITDIAMESANOEXTENSO"));
  grid->addWidget(dateLine_, row++, 1);
  auto* rg1 = new QGroupBox(QStringLiteral("Resultado Final"), panel());
  rg1->setObjectName(QStringLiteral("RG1"));
  auto* rgLayout = new QHBoxLayout(rg1);
  sim_ = new QRadioButton(QStringLiteral("Sim"), rg1);
  sim_->setObjectName(QStringLiteral("RG1Sim"));
  auto* nao = new QRadioButton(QStringLiteral("Não"), rg1);
  nao->setObjectName(QStringLiteral("RG1Nao"));
  rgLayout->addWidget(sim_);
  rgLayout->addWidget(nao);
  // Only Tavro preselects Sim; in the default layout the choice is ignored by rules().
  if (layout_ == RecordLayout::Tavro) sim_->setChecked(true);
  grid->addWidget(rg1, row++, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Observação:"), panel()), row++, 0, 1, 2);
  memo_ = new QPlainTextEdit(panel());
  memo_->setObjectName(QStringLiteral("Memo1"));
  grid->addWidget(memo_, row++, 0, 1, 2);
  // The memo holds at most 230 characters, as the printed box.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = memo_->toPlainText();
    if (t.size() <= kObservationLength) return;
    // The blocker stops setPlainText from re-entering this handler; the cursor is then moved to
    // the end because replacing the text resets it.
    QSignalBlocker block(memo_);
    memo_->setPlainText(t.left(kObservationLength));
    QTextCursor c = memo_->textCursor();
    c.movePosition(QTextCursor::End);
    memo_->setTextCursor(c);
  });
}

RecordRules IndividualRecordForm::rules() const {
  RecordRules r;
  r.layout = layout_;
  // The bimestre of the last search, with 1 passed as parseInteger's fallback.
  r.bimestre = int(uxa::core::parseInteger(lastSelection_.bimestre.trimmed(), 1));
  r.year = scope().year;
  // Only the Tavro form has the title-year box; the default layout titles with the scope's year.
  r.titleYear = titleYear_ ? titleYear_->currentText().trimmed() : scope().year;
  // The default record has no choice: its result prints.
  r.showResult = layout_ != RecordLayout::Tavro || sim_->isChecked();
  return r;
}

bool IndividualRecordForm::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  lastSelection_ = selection;
  // The previous run is cleared first, so a refused search leaves no stale pages for document().
  run_ = RecordRun();
  // Boxes that cannot give a record are refused before anything is read.
  switch (selection.choice) {
    case Choice::None:
      *error = recordChoiceMessage();
      return false;
    case Choice::Turma:
      if (selection.turma.trimmed().isEmpty()) {
        *error = selection.serie.trimmed().isEmpty() ? recordSerieMessage() : recordTurmaMessage();
        return false;
      }
      // A filled class still goes through the serie check of the Serie case.
      [[fallthrough]];
    case Choice::Serie:
      if (selection.serie.trimmed().isEmpty()) {
        *error = recordSerieMessage();
        return false;
      }
      break;
    case Choice::Rgm:
      if (selection.rgm == QLatin1String("00000")) {
        *error = recordRgmMessage();
        return false;
      }
      break;
  }
  // The Tavro title year is validated before any reading, so a bad year stops the search with its
  // own message.
  if (titleYear_ && !tavroTitleYear(titleYear_->currentText(), error)) return false;
  if (!readIndividualRecords(scope(), selection, layout_, &run_, error)) return false;
  if (run_.pages.isEmpty()) {
    *error = recordNobodyMessage();
    return false;
  }
  // Each search writes the place and date line anew.
  dateLine_->setText(recordDateLine(uxa::core::unitCity(scope()), printDate(), scope().year));
  // Left-out subjects only warn; the search still succeeds.
  if (!run_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(run_.leftOut));
  return true;
}

uxa::core::print::Printable IndividualRecordForm::buildDocument(const uxa::core::print::Selection&, const QString&,
                                                                const QDate& printDate) {
  const RecordRules r = rules();
  // The memo and date line are read at build time, so edits made after the search reach the
  // preview and the print.
  if (layout_ == RecordLayout::Tavro)
    return tavroRecordDocument(run_, r, memo_->toPlainText(), dateLine_->text(), printDate);
  return individualRecordDocument(run_, r, memo_->toPlainText(), dateLine_->text(), printDate);
}

void registerIndividualRecordForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  // Each form class is registered under two names with a factory that takes the owner and the
  // scope.
  reg.add(QStringLiteral("TREL_IND5"), QStringLiteral("REL_IND5"), [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_IND5(scope, owner); });
  reg.add(QStringLiteral("TREL_IND_tavro"), QStringLiteral("REL_IND_tavro"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_IND_tavro(scope, owner); });
}

}  // namespace uxa::reportcards
