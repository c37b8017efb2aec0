#pragma once
// What the grade entry screens share: the class they work on read once from
// their selection boxes (whose lists are in classlists.h), the pupils a class
// lists without a register row, and their keys.
//
// Every query is bound to the scope's unit and year.
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "academic/classlists.h"
#include "core/scope.h"
#include "core/values.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

namespace uxa::academic {

// The load messages of the class grade screens.
QString invalidSubjectMessage();  // "DISCIPLINA INVÁLIDA "
QString invalidPeriodMessage();   // "BIMESTRE INVÁLIDO "
QString noPupilsMessage();        // a class without a pupil to list

// The class of the séries and turma boxes, each read once in the form the
// tables hold: the série's first two characters, the turma's first one,
// trimmed, in capitals. The same key loads and saves.
uxa::core::ClassKey chosenClass(const uxa::core::Scope& scope, const QString& serieText, const QString& turmaText);

// Roll numbers of the class whose enrolment names a student number that has
// no student row of the unit: such a seat cannot be listed nor saved.
bool readSeatsWithoutPupil(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey,
                           QStringList* chamadas, QString* error = nullptr);
// The message that names them ("" when there are none).
QString seatsWithoutPupilMessage(const QStringList& chamadas);

// Shows the warning of each roll number of the class two enrolments share
// (`shared`, readSharedSeats in academic/grademove.h): the screen takes
// nothing on those numbers.
void warnSharedSeats(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey,
                     const QMap<QString, QStringList>& shared);

// A text button of the screens' headers and pages, named for its role.
QToolButton* button(const QString& name, const QString& text, QWidget* parent);

// A push button that Enter does not press unless it has the focus.
QPushButton* pushButton(const QString& name, const QString& caption, QWidget* parent);

// A screen's heading: bold, three points over the form's font.
QLabel* heading(const QString& text, QWidget* parent);

// The turma letters "A" to `last`.
QStringList turmaLetters(QChar last);

// The class as a série and a turma box give it: the série's first two
// characters, the turma's first one, trimmed, as typed; the same key for the
// load and the save.
uxa::core::ClassKey boxesClass(const uxa::core::Scope& scope, const QComboBox* serie, const QComboBox* turma);

// Names `w` as its layout names it.
template <class W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// A label that names `box` in messages (its buddy), as the form shows it.
QLabel* caption(const QString& text, QWidget* box, QWidget* parent);

// Puts `items` into a selection box read afresh, keeping what it shows: the
// item that text names is chosen (any case, blanks around it ignored);
// other text stays as typed, to be refused before it is used.
void refillKeepingText(QComboBox* box, const QStringList& items);

// True when a cell of `grid` is being typed into with a text other than the
// cell's own: typed, not yet in the grid, and lost if the form went away.
bool typingInCell(const QTableWidget* grid);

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
