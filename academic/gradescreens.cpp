#include "academic/gradescreens.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "core/forms/keynavigation.h"
#include "platform/db/sql.h"

namespace uxa::academic {

using uxa::core::ClassKey;
using uxa::core::Scope;

QString invalidSubjectMessage() { return QStringLiteral("DISCIPLINA INVÁLIDA "); }
QString invalidPeriodMessage() { return QStringLiteral("BIMESTRE INVÁLIDO "); }
QString notInGridMessage() { return QStringLiteral("Disciplina não consta na grade "); }
QString noPupilsMessage() { return QStringLiteral("Nenhum aluno matriculado nesta turma."); }

ClassKey chosenClass(const Scope& scope, const QString& serieText, const QString& turmaText) {
  return scope.classKey(serieText.trimmed().left(2), turmaText.trimmed().left(1));
}

bool readGradeSeries(const Scope& scope, QStringList* series, QString* error) {
  series->clear();
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT CLACODSER FROM UXADCLA WHERE CLANUMUNI = ? AND "
                     "CLACODGRA <> '0' AND CLACODGRA <> 'P' ORDER BY CLANUMSEQ, CLACODSER"),
      {scope.unit}, [&](const db::RowReader& r) { *series << r.text(0); }, error);
}

bool readTurmas(const Scope& scope, const QString& serie, QStringList* turmas, QString* error) {
  turmas->clear();
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT SESTIPTUR FROM UXADSES WHERE SESNUMUNI = ? AND SESNUMSER = ? ORDER BY SESTIPTUR"),
      {scope.unit, serie.trimmed().left(2).toUpper()}, [&](const db::RowReader& r) { *turmas << r.text(0); },
      error);
}

bool readClassSubjects(const Scope& scope, const ClassKey& k, QList<SubjectItem>* subjects, QString* error) {
  subjects->clear();
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT DISTINCT M.MATCODMAT, M.MATDESMAT FROM UXADGRD G "
                     "JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
                     "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? AND G.GRDNUMSER = ? AND G.GRDTIPTUR = ? "
                     "ORDER BY M.MATCODMAT"),
      {k.unit, k.year, k.serie, k.turma},
      [&](const db::RowReader& r) { subjects->append({r.text(0), r.text(1)}); }, error);
}

bool readUnitSubjects(const Scope& scope, QList<SubjectItem>* subjects, QString* error) {
  subjects->clear();
  return db::forEachRow(scope.db(),
                        QStringLiteral("SELECT MATCODMAT, MATDESMAT FROM UXADMAT WHERE MATNUMUNI = ? ORDER BY MATCODMAT"),
                        {scope.unit}, [&](const db::RowReader& r) { subjects->append({r.text(0), r.text(1)}); },
                        error);
}

bool gridHasSubject(const Scope& scope, const ClassKey& k, const QString& subject, bool* has, QString* error) {
  *has = false;
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT FIRST 1 GRDCODMAT FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ? AND "
                     "GRDNUMSER = ? AND GRDTIPTUR = ? AND GRDCODMAT = ?"),
      {k.unit, k.year, k.serie, k.turma, subject.trimmed()}, [&](const db::RowReader&) { *has = true; }, error);
}

bool readSeatsWithoutPupil(const Scope& scope, const ClassKey& k, QStringList* chamadas, QString* error) {
  chamadas->clear();
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT H.HISNUMCHA FROM UXADHIS H WHERE H.HISNUMUNI = ? AND H.HISANOLET = ? AND "
                     "H.HISNUMSER = ? AND H.HISTIPTUR = ? AND NOT EXISTS (SELECT 1 FROM UXADALU A "
                     "WHERE A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT) ORDER BY H.HISNUMCHA"),
      {k.unit, k.year, k.serie, k.turma},
      [&](const db::RowReader& r) { *chamadas << uxa::core::Seat::normalRoll(r.text(0)); }, error);
}

QString seatsWithoutPupilMessage(const QStringList& chamadas) {
  if (chamadas.isEmpty()) return QString();
  return QStringLiteral("Nº %1: matrícula sem cadastro do aluno; a linha não é listada nem gravada.")
      .arg(chamadas.join(QStringLiteral(", ")));
}

namespace {

bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// Moves the focus on when Enter is pressed in a watched box.
class EnterFilter : public QObject {
 public:
  explicit EnterFilter(QWidget* form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event))) return false;
    uxa::core::moveFocus(form_, true);
    return true;
  }

 private:
  QWidget* form_;
};

}  // namespace

void enterMovesOn(QWidget* form, const QList<QWidget*>& boxes) {
  auto* filter = new EnterFilter(form);
  for (QWidget* box : boxes) box->installEventFilter(filter);
}

EscapeCloses::EscapeCloses(QWidget* form, bool onlyWithoutFocus)
    : QObject(form), form_(form), onlyWithoutFocus_(onlyWithoutFocus) {
  qApp->installEventFilter(this);
}

EscapeCloses::~EscapeCloses() {
  if (qApp) qApp->removeEventFilter(this);
}

bool EscapeCloses::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !form_) return false;
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != form_) return false;
  if (w == form_) {
    form_->close();
    return true;
  }
  // Only the control that has the focus, not the parents a key travels on to.
  if (w != QApplication::focusWidget()) return false;
  if (onlyWithoutFocus_) return true;  // a control has the focus: Escape does nothing
  form_->close();
  return true;
}

}  // namespace uxa::academic
