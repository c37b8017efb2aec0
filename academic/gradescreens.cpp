/*
 * Shared helpers for the grade entry screens: their fixed message texts, small widget factories,
 * reading a class key from série and turma text, finding enrolments that have no pupil row, and
 * keyboard handling through event filters. EnterFilter and EscapeCloses are parented to the form,
 * so they are deleted with it. EscapeCloses watches the whole application but acts only on Escape
 * presses aimed at its own form. chosenClass and boxesClass cut the texts the same way before the
 * scope builds the key, so a load and a later save name the same class.
 */
#include "academic/gradescreens.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QWidget>

#include "academic/grademove.h"
#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "core/roster/roster.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"

namespace uxa::academic {

using uxa::core::ClassKey;
using uxa::core::Scope;

QString invalidSubjectMessage() { return QStringLiteral("DISCIPLINA INVÁLIDA "); }
QString invalidPeriodMessage() { return QStringLiteral("BIMESTRE INVÁLIDO "); }
QString noPupilsMessage() { return QStringLiteral("Nenhum aluno matriculado nesta turma."); }

QToolButton* button(const QString& name, const QString& text, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumWidth(70);
  return b;
}

ClassKey chosenClass(const Scope& scope, const QString& serieText, const QString& turmaText) {
  // The text is trimmed before it is cut. For example, " 01 - Primeira" gives "01" and "B (manhã)"
  // gives "B".
  return scope.classKey(serieText.trimmed().left(2), turmaText.trimmed().left(1));
}

bool readSeatsWithoutPupil(const Scope& scope, const ClassKey& k, QStringList* chamadas, QString* error) {
  // The list is emptied first, so a failed read leaves it empty rather than holding an earlier
  // result.
  chamadas->clear();
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns({QStringLiteral("A.ALUNUMMAT")});
  // Enrolments without a student row are kept in the result. Their A.ALUNUMMAT comes back null,
  // and the loop below picks them out by that null.
  query.keepsEnrolmentsWithoutPupil = true;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readClassPupils(scope, k, query, &pupils, error)) return false;
  for (const uxa::roster::RosterPupil& p : pupils)
    if (p.value(QStringLiteral("A.ALUNUMMAT")).isNull()) *chamadas << uxa::core::Seat::normalRoll(p.chamada);
  return true;
}

QString seatsWithoutPupilMessage(const QStringList& chamadas) {
  // A null string means there is nothing to show, so callers can test it with isEmpty. For
  // example, {"03", "12"} gives "Nº 03, 12: …".
  if (chamadas.isEmpty()) return QString();
  return QStringLiteral("Nº %1: matrícula sem cadastro do aluno; a linha não é listada nem gravada.")
      .arg(chamadas.join(QStringLiteral(", ")));
}

void warnSharedSeats(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey,
                     const QMap<QString, QStringList>& shared) {
  QStringList warnings;
  QString error;
  // A failed read shows the database error. Any warnings already gathered are still shown after
  // it, one message each.
  if (!sharedSeatWarnings(scope.db(), classKey, shared, &warnings, &error))
    uxa::showError(uxa::db::errorMessage(QString(), error));
  for (const QString& w : warnings) uxa::showWarning(w);
}

namespace {

// Accepts both the main Return key and the keypad Enter key.
bool isEnter(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// Moves the focus on when Enter is pressed in a watched box.
class EnterFilter : public QObject {
 public:
  // A single filter serves every watched box. Its parent is the form, so it is deleted with the
  // form.
  explicit EnterFilter(QWidget* form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Events other than an Enter press go on to the box unchanged.
    if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event))) return false;
    uxa::core::moveFocus(form_, true);
    // The Enter press is consumed, so the box and the dialog do not act on it as well.
    return true;
  }

 private:
  QWidget* form_;
};

}  // namespace

QLabel* caption(const QString& text, QWidget* box, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(box);
  return label;
}

// box->clear() erases the edit text, so the text is saved here and put back at the end.
void refillKeepingText(QComboBox* box, const QStringList& items) {
  const QString typed = box->currentText();
  // Refilling is no choice of the user's: the box's own watchers stay quiet.
  const QSignalBlocker quiet(box);
  box->clear();
  box->addItems(items);
  // MatchFixedString ignores case. A blank text chooses no item.
  const int found = typed.trimmed().isEmpty() ? -1 : box->findText(typed.trimmed(), Qt::MatchFixedString);
  box->setCurrentIndex(found);
  // setCurrentIndex(-1) clears the edit text. For example, typed " 5a " matches item "5A" and
  // shows "5A", while "9Z" matches nothing and stays as typed.
  box->setEditText(found >= 0 ? box->itemText(found) : typed);
}

bool typingInCell(const QTableWidget* grid) {
  const QModelIndex at = grid->currentIndex();
  // A cell counts as being typed into only when a QLineEdit is set as the index widget of the
  // current cell.
  const auto* editor = qobject_cast<const QLineEdit*>(grid->indexWidget(at));
  return editor && editor->text() != at.data(Qt::EditRole).toString();
}

void enterMovesOn(QWidget* form, const QList<QWidget*>& boxes) {
  auto* filter = new EnterFilter(form);
  for (QWidget* box : boxes) box->installEventFilter(filter);
}

EscapeCloses::EscapeCloses(QWidget* form, bool onlyWithoutFocus)
    : QObject(form), form_(form), onlyWithoutFocus_(onlyWithoutFocus) {
  // An application-wide filter sees each key press before the target widget's own handler does.
  qApp->installEventFilter(this);
}

EscapeCloses::~EscapeCloses() {
  // qApp can already be gone while the application shuts down, so it is checked first.
  if (qApp) qApp->removeEventFilter(this);
}

bool EscapeCloses::eventFilter(QObject* watched, QEvent* event) {
  // form_ is a QPointer, so it becomes null once the form is destroyed and the filter then does
  // nothing.
  if (event->type() != QEvent::KeyPress || !form_) return false;
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // Keys meant for other windows are left alone.
  if (!w || uxa::core::formOf(w) != form_) return false;
  // A key delivered to the form itself means no control of the form took it, so it always closes
  // the form.
  if (w == form_) {
    form_->close();
    return true;
  }
  // Only the control that has the focus, not the parents a key travels on to.
  if (w != QApplication::focusWidget()) return false;
  // The key is still consumed, so the focused control does not handle Escape either.
  if (onlyWithoutFocus_) return true;  // a control has the focus: Escape does nothing
  form_->close();
  return true;
}

QPushButton* pushButton(const QString& name, const QString& caption, QWidget* parent) {
  auto* b = named(new QPushButton(caption, parent), name);
  // With auto-default off, the button never becomes the dialog's default button when it gets the
  // focus.
  b->setAutoDefault(false);
  return b;
}

QLabel* heading(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  // For example, a 9-point form font gives a 12-point heading.
  f.setPointSize(f.pointSize() + 3);
  l->setFont(f);
  return l;
}

QStringList turmaLetters(QChar last) {
  QStringList out;
  // The range includes `last`. For example, 'C' gives A, B and C, and a letter before 'A' gives an
  // empty list.
  for (QChar c = QLatin1Char('A'); c <= last; c = QChar(c.unicode() + 1)) out << QString(c);
  return out;
}

ClassKey boxesClass(const Scope& scope, const QComboBox* serie, const QComboBox* turma) {
  return scope.classKey(serie->currentText().trimmed().left(2), turma->currentText().trimmed().left(1));
}

}  // namespace uxa::academic
