#pragma once
// What the grade entry screens share: the lists of their selection headers,
// the class they work on read once from those boxes, the pupils a class
// lists without a register row, and their keys.
//
// Every query is bound to the scope's unit (and year where the table has
// one); the subjects of a class are joined to the subject register of the
// same unit, so another unit's rows never show.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/scope.h"
#include "core/values.h"

class QWidget;

namespace uxa::academic {

// A subject as the selection boxes offer it.
struct SubjectItem {
  QString code;  // "001"
  QString name;
  // "001 - MATEMÁTICA"
  QString label() const { return code + QStringLiteral(" - ") + name; }
};

// The load messages of the class grade screens.
QString invalidSubjectMessage();  // "DISCIPLINA INVÁLIDA "
QString invalidPeriodMessage();   // "BIMESTRE INVÁLIDO "
QString notInGridMessage();       // "Disciplina não consta na grade "
QString noPupilsMessage();        // a class without a pupil to list

// The class of the séries and turma boxes, each read once in the form the
// tables hold: the série's first two characters, the turma's first one,
// trimmed, in capitals. The same key loads and saves.
uxa::core::ClassKey chosenClass(const uxa::core::Scope& scope, const QString& serieText, const QString& turmaText);

// The séries of the unit that take grades (levels "0" and "P" left out), in
// their display order (UXADCLA).
bool readGradeSeries(const uxa::core::Scope& scope, QStringList* series, QString* error = nullptr);
// The turmas of a série of the unit (UXADSES), in letter order.
bool readTurmas(const uxa::core::Scope& scope, const QString& serie, QStringList* turmas, QString* error = nullptr);
// The subjects of a class's curriculum grid (UXADGRD with UXADMAT of the same
// unit), in code order.
bool readClassSubjects(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey,
                       QList<SubjectItem>* subjects, QString* error = nullptr);
// Every subject of the unit (UXADMAT), in code order.
bool readUnitSubjects(const uxa::core::Scope& scope, QList<SubjectItem>* subjects, QString* error = nullptr);
// Whether the class's grid holds the subject.
bool gridHasSubject(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey, const QString& subject,
                    bool* has, QString* error = nullptr);

// Roll numbers of the class whose enrolment names a student number that has
// no student row of the unit: such a seat cannot be listed nor saved.
bool readSeatsWithoutPupil(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey,
                           QStringList* chamadas, QString* error = nullptr);
// The message that names them ("" when there are none).
QString seatsWithoutPupilMessage(const QStringList& chamadas);

// Enter in each of `boxes` moves the focus on as Tab does.
void enterMovesOn(QWidget* form, const QList<QWidget*>& boxes);

// Escape closes `form` whatever control of it has the focus (the form sees
// the keys first), or, with `onlyWithoutFocus`, only while none of its
// controls has the focus.
class EscapeCloses : public QObject {
  Q_OBJECT
 public:
  EscapeCloses(QWidget* form, bool onlyWithoutFocus);
  ~EscapeCloses() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> form_;
  bool onlyWithoutFocus_;
};

}  // namespace uxa::academic
