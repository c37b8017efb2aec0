/*
 * Builds the three selection forms that print individual and transfer records and edit their
 * observations, and registers them with the form registry. Each form runs its Selection through
 * checkSelection, reads its records, and rejects an empty result or a class without a grid. For an
 * RGM search it also shows the pupil's name and class; buildDocument then renders the records read
 * last. The two Ujo forms keep their observations in UXADFIC through the observations module,
 * while the standard transfer form prints the frame's observation text captured at search time.
 */
#include "reportcards/obsrecordforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "core/print/layouts.h"
#include "core/school/unit.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"
#include "reportcards/observations.h"

namespace uxa::reportcards {

using uxa::core::FrameConfig;
using uxa::core::Scope;
using uxa::core::SelectionFrame;
using uxa::core::print::Choice;
using uxa::core::print::Printable;
using uxa::core::print::Selection;

namespace {

// Empty items are dropped: "A,,B," gives A and B.
QStringList letters(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts); }

// Offers classes A, B and C, and reads a typed RGM as a number that also selects the pupil's
// class.
FrameConfig indUjoConfig() {
  FrameConfig c;
  c.classLetters = letters("A,B,C");
  c.rgmReading = uxa::core::print::RgmReading::AsNumber;
  c.rgmCopiesClass = true;
  c.observation = false;  // the observation is kept in the database, never in a file
  c.leaveButton = QStringLiteral("SpeedButton4");
  return c;
}

// A fixed list of fifteen séries, with RGM as the choice the form opens on.
FrameConfig indtConfig() {
  FrameConfig c;
  c.fixedSeries = letters("1S,2S,3S,4S,5S,6S,7S,8S,1C,2C,3C,1M,2M,3M,4M");
  c.defaultChoice = Choice::Rgm;
  c.rgmReading = uxa::core::print::RgmReading::AsNumber;
  c.rgmCopiesClass = true;
  c.leaveButton = QStringLiteral("FlatButton4");
  return c;
}

// Starts from the standard transfer setup, so it keeps RGM as the default choice and its leave
// button. It then swaps the fixed séries for classes A to C and turns the frame's observation off,
// because this form's memo holds it.
FrameConfig tranUjoConfig() {
  FrameConfig c = indtConfig();
  c.fixedSeries.clear();
  c.classLetters = letters("A,B,C");
  c.observation = false;
  return c;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Auto-default off, so focusing the button does not make it the dialog's default.
  b->setAutoDefault(false);
  return b;
}

QLabel* nameLabel(QWidget* parent, const QString& name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  return l;
}

// The observation memo under its caption, with the form's buttons beside it.
QPlainTextEdit* addObservationBox(QWidget* form, QVBoxLayout* layout, const QList<QPushButton*>& buttons) {
  auto* caption = new QLabel(QStringLiteral("OBSERVAÇÕES:"), form);
  layout->addWidget(caption);
  auto* mobs = new QPlainTextEdit(form);
  mobs->setObjectName(QStringLiteral("MOBS"));
  caption->setBuddy(mobs);  // messages name the memo by its caption
  layout->addWidget(mobs, 1);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : buttons) row->addWidget(b);
  row->addStretch(1);
  layout->addLayout(row);
  return mobs;
}

// The RGM box is found by its object name "Edit1"; a form without it yields an empty text, which
// observationRgm rejects.
QString typedRgm(const QWidget* form) {
  const auto* edit = form->findChild<QLineEdit*>(QStringLiteral("Edit1"));
  return edit ? edit->text() : QString();
}

// What every search of these forms checks before it reads: a choice, a
// bimester from 1 to 5 and, for "RGM", a number.
bool checkSelection(const QWidget* form, const Selection& selection, int* box, QString* error) {
  if (selection.choice == Choice::None) {
    *error = QStringLiteral("Escolha SÉRIE, TURMA ou RGM.");
    return false;
  }
  bool ok = false;
  *box = selection.bimestre.trimmed().toInt(&ok);
  if (!ok || *box < 1 || *box > 5) {
    *error = QStringLiteral("Escolha o bimestre (1 a 5).");
    return false;
  }
  if (selection.choice == Choice::Rgm && observationRgm(typedRgm(form)).isEmpty()) {
    *error = QStringLiteral("RGM inválido: digite o número do aluno.");
    return false;
  }
  return true;
}

// A search whose pupils include a class without a grid prints nothing:
// false with the message naming those classes.
template <class Record>
bool everyClassHasAGrid(const QList<Record>& records, QString* error) {
  QStringList classes;
  for (const Record& r : records) {
    // Each class is named "série turma" and listed once, however many of its pupils lack a grid.
    const QString name = r.pupil.serie + QLatin1Char(' ') + r.pupil.turma;
    if (r.noGrid && !classes.contains(name)) classes << name;
  }
  if (classes.isEmpty()) return true;
  *error = QStringLiteral("Sem grade curricular no ano letivo: %1. Nada foi impresso.")
               .arg(classes.join(QStringLiteral(", ")));
  return false;
}

QString nobodyMessage() { return QStringLiteral("Nenhum aluno encontrado para esta seleção no ano letivo."); }

// After an "RGM" search: the série and class boxes show the pupil's.
void showPupilClass(QWidget* form, const RecordPupil& pupil) {
  if (auto* s = form->findChild<QComboBox*>(QStringLiteral("serbox"))) s->setCurrentText(pupil.serie);
  if (auto* t = form->findChild<QComboBox*>(QStringLiteral("TURBOX"))) t->setCurrentText(pupil.turma);
}

// Saves a memo as a pupil's observation; the memo empties only once saved.
// A character the column cannot store is refused first, naming the box.
bool saveFromMemo(const Scope& scope, ObservationKind kind, QWidget* form, QPlainTextEdit* mobs) {
  // A refused text saves nothing and leaves the memo untouched.
  if (!uxa::core::refuseUnstorableText(form)) return false;
  const ObservationSaveResult r = saveObservation(scope, kind, typedRgm(form), mobs->toPlainText());
  // On failure the memo keeps its text so the user can correct and retry.
  if (!r.ok) {
    uxa::showError(r.message);
    return false;
  }
  uxa::showInfo(r.message);
  mobs->clear();
  return true;
}

void warnLeftOut(const QList<TransferRecord>& records) {
  const QStringList names = leftOutSubjects(records);
  if (!names.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(names));
}

}  // namespace

// ---------------------------------------------------------------------------
// Individual record, Ujo layout

TREL_IND_UJO::TREL_IND_UJO(const Scope& scope, QWidget* owner) : SelectionFrame(scope, indUjoConfig(), owner) {
  setObjectName(QStringLiteral("REL_IND_UJO"));
  setWindowTitle(QStringLiteral("FICHA INDIVIDUAL"));
  setPrintDate(this->scope().today);  // the date line carries the day the form opened
  auto* layout = new QVBoxLayout(panel());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* checks = new QHBoxLayout;
  cbac_ = new QCheckBox(QStringLiteral("APROV. CONSELHO"), panel());
  cbac_->setObjectName(QStringLiteral("CBAC"));
  cbap_ = new QCheckBox(QStringLiteral("Com Aprov parcial"), panel());
  cbap_->setObjectName(QStringLiteral("cbap"));
  checks->addWidget(cbac_);
  checks->addWidget(cbap_);
  checks->addStretch(1);
  layout->addLayout(checks);
  lblNome_ = nameLabel(panel(), QStringLiteral("lblNome"), QStringLiteral("NOME:"));
  layout->addWidget(lblNome_);
  QPushButton* load = button(panel(), QStringLiteral("SpeedButton2"), QStringLiteral("Ler observação"));
  QPushButton* save = button(panel(), QStringLiteral("SpeedButton1"), QStringLiteral("Gravar observação"));
  mobs_ = addObservationBox(panel(), layout, {load, save});
  // Both buttons act on the RGM in Edit1 at click time, not on the last search's pupil.
  connect(load, &QPushButton::clicked, this, [this] { loadStoredObservation(); });
  connect(save, &QPushButton::clicked, this, [this] { saveStoredObservation(); });
}

void TREL_IND_UJO::loadStoredObservation() {
  const QString rgm = observationRgm(typedRgm(this));
  QString text;
  // A number that is no pupil's, or a failed read, leaves the memo as it is.
  if (rgm.isEmpty() || !uxa::reportcards::loadObservation(scope(), ObservationKind::IndividualRecord, rgm, &text))
    return;
  mobs_->setPlainText(text);
}

bool TREL_IND_UJO::saveStoredObservation() {
  return saveFromMemo(scope(), ObservationKind::IndividualRecord, this, mobs_);
}

bool TREL_IND_UJO::readDocument(const Selection& selection, QString* error) {
  records_.clear();
  // Emptied on every search, so a later save never carries the previous pupil's text.
  mobs_->clear();
  int box = 0;
  if (!checkSelection(this, selection, &box, error)) return false;
  UjoOptions options;
  options.box = box;
  // Both checkboxes are read at search time; changing them afterwards takes effect only after a
  // new search.
  options.council = cbac_->isChecked();
  options.partial = cbap_->isChecked();
  if (!readUjoRecords(scope(), selection, options, &records_, error)) return false;
  if (records_.isEmpty()) {
    *error = nobodyMessage();
    return false;
  }
  if (!everyClassHasAGrid(records_, error)) return false;
  if (selection.choice == Choice::Rgm) {
    lblNome_->setText(QStringLiteral("NOME: ") + records_.first().pupil.nome);
    showPupilClass(this, records_.first().pupil);
  }
  return true;
}

Printable TREL_IND_UJO::buildDocument(const Selection&, const QString&, const QDate& printDate) {
  // The observations print as stored when the preview or print starts.
  QHash<QString, QString> texts;
  // If the read fails, the records keep the observacao they had; on success, a pupil without
  // stored text gets an empty one.
  if (loadObservations(scope(), ObservationKind::IndividualRecord, &texts))
    for (UjoRecord& r : records_) r.observacao = texts.value(r.pupil.rgm);
  return ujoRecordDocument(records_, scope().unitName, uxa::core::unitCity(scope()), printDate);
}

// ---------------------------------------------------------------------------
// Transfer record

TREL_INDT::TREL_INDT(const Scope& scope, QWidget* owner) : SelectionFrame(scope, indtConfig(), owner) {
  setObjectName(QStringLiteral("REL_INDT"));
  setWindowTitle(QStringLiteral("FICHA TRANSFERÊNCIA"));
  auto* layout = new QHBoxLayout(panel());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Ano letivo"), panel()));
  year_ = new QComboBox(panel());
  year_->setObjectName(QStringLiteral("ComboBox1"));
  year_->setEditable(true);
  for (int y = 1996; y <= 2004; ++y) year_->addItem(QString::number(y));
  // Being editable, the box shows the scope's year even when it is not among the listed items.
  year_->setCurrentText(scope.year);
  layout->addWidget(year_);
  lnome_ = nameLabel(panel(), QStringLiteral("lnome"), QString());
  layout->addWidget(lnome_, 1);
}

bool TREL_INDT::readDocument(const Selection& selection, QString* error) {
  records_.clear();
  lnome_->clear();
  int box = 0;
  if (!checkSelection(this, selection, &box, error)) return false;
  const QString year = year_->currentText().trimmed();
  bool ok = false;
  const int y = year.toInt(&ok);
  // The year must be four digits and at least 1900: "2003" passes, while "03" and "1899" fail.
  if (!ok || year.size() != 4 || y < 1900) {
    *error = QStringLiteral("Ano letivo inválido: %1").arg(year);
    return false;
  }
  // The records are read with the scope moved to the chosen year, not the form's own year.
  if (!readTransferRecords(scope().withYear(year), selection, box, TransferLayout::Standard, &records_, error))
    return false;
  if (records_.isEmpty()) {
    *error = nobodyMessage();
    return false;
  }
  if (!everyClassHasAGrid(records_, error)) return false;
  if (selection.choice == Choice::Rgm) {
    lnome_->setText(records_.first().pupil.nome);
    showPupilClass(this, records_.first().pupil);
  }
  observation_ = observation();  // the text at the search prints on every record
  // Subjects that did not fit are warned about only after a successful search.
  warnLeftOut(records_);
  return true;
}

Printable TREL_INDT::buildDocument(const Selection&, const QString&, const QDate& printDate) {
  // Prints the observation captured at the last search, so edits made to the box afterwards do not
  // appear.
  return transferRecordDocument(records_, TransferLayout::Standard, observation_, scope().unitName, printDate);
}

// ---------------------------------------------------------------------------
// Transfer record, Ujo layout

TREL_fic_tran_ujo::TREL_fic_tran_ujo(const Scope& scope, QWidget* owner)
    : SelectionFrame(scope, tranUjoConfig(), owner) {
  setObjectName(QStringLiteral("REL_fic_tran_ujo"));
  setWindowTitle(QStringLiteral("FICHA  TRANSFERÊNCIA"));
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  auto* layout = new QVBoxLayout(panel());
  layout->setContentsMargins(0, 0, 0, 0);
  lnome_ = nameLabel(panel(), QStringLiteral("lnome"), QString());
  layout->addWidget(lnome_);
  QPushButton* save = button(panel(), QStringLiteral("FlatButton3"), QStringLiteral("Gravar"));
  mobs_ = addObservationBox(panel(), layout, {save});
  connect(save, &QPushButton::clicked, this, [this] { saveStoredObservation(); });
}

bool TREL_fic_tran_ujo::saveStoredObservation() {
  return saveFromMemo(scope(), ObservationKind::TransferRecord, this, mobs_);
}

bool TREL_fic_tran_ujo::readDocument(const Selection& selection, QString* error) {
  records_.clear();
  lnome_->clear();
  int box = 0;
  if (!checkSelection(this, selection, &box, error)) return false;
  if (!readTransferRecords(scope(), selection, box, TransferLayout::Ujo, &records_, error)) return false;
  if (records_.isEmpty()) {
    *error = nobodyMessage();
    return false;
  }
  if (!everyClassHasAGrid(records_, error)) return false;
  if (selection.choice == Choice::Rgm) {
    lnome_->setText(records_.first().pupil.nome);
    showPupilClass(this, records_.first().pupil);
    // This pupil's stored text, or an empty memo: never the previous pupil's.
    QString text;
    // A failed read fails the search with the database's error instead of leaving an older memo on
    // screen.
    if (!uxa::reportcards::loadObservation(scope(), ObservationKind::TransferRecord, records_.first().pupil.rgm,
                                           &text, error))
      return false;
    mobs_->setPlainText(text);
  }
  warnLeftOut(records_);
  return true;
}

Printable TREL_fic_tran_ujo::buildDocument(const Selection&, const QString&, const QDate& printDate) {
  // The memo's text when the preview or print starts.
  return transferRecordDocument(records_, TransferLayout::Ujo, mobs_->toPlainText(), QString(), printDate);
}

// ---------------------------------------------------------------------------

void registerObservationRecordForms() {
  // Each entry pairs a class name with the form's object name and a factory that builds the form
  // for its owner and scope.
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("TREL_IND_UJO"), QStringLiteral("REL_IND_UJO"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_IND_UJO(scope, owner); });
  reg.add(QStringLiteral("TREL_INDT"), QStringLiteral("REL_INDT"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_INDT(scope, owner); });
  reg.add(QStringLiteral("TREL_fic_tran_ujo"), QStringLiteral("REL_fic_tran_ujo"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_fic_tran_ujo(scope, owner); });
}

}  // namespace uxa::reportcards
