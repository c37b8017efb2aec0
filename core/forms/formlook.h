#pragma once
// What keeps every form legible, in one place: grids whose columns fit their
// contents, the one date box of all forms, and panels that disable their
// inputs but keep their captions readable.
#include <QString>

class QLineEdit;
class QTableView;
class QWidget;

namespace uxa::core {

// The grid's columns fit what they show: each column is at least as wide as
// its header and its widest cell (a name is never wrapped or cut), widened
// again whenever the model is reset (a grid filled cell by cell calls
// fitColumnsNow after filling); a column never shrinks below the width it
// was given. Cells are not wrapped.
void fitColumnsToContents(QTableView* grid);
// Widens the columns of `grid` to their contents once (the rows just changed).
void fitColumnsNow(QTableView* grid);

// The date box of every form: "dd/mm/yyyy" with the mask "99/99/9999", the
// blanks shown as "_", as wide as a whole date.
QLineEdit* newDateBox(const QString& name, QWidget* parent);
// Gives an existing line edit the date box's mask and width.
void makeDateBox(QLineEdit* box);

// A text box at least as wide as `length` typed characters (its maximum
// length when 0): the longest text its column holds shows whole, whatever
// room the layout would give it. A box without a length, or one of more than
// 60 characters (a note), is left as it is.
void widenForLength(QLineEdit* box, int length = 0);

// Brings `control` into view: the pages of tab widgets that hold it become
// current and scroll areas scroll to it (a refused box on another page).
void revealControl(QWidget* control);

// Before a save: a drop-down under `area` showing text that is none of its
// items, or a box holding a character that cannot be stored, is refused
// with the message naming it (formrules.h) and brought into view with the
// focus; true when there is none.
bool refuseTypedEntry(QWidget* area);

// Enables or disables the inputs of `panel` (boxes, drop-downs, buttons,
// lists), leaving the panel, its captions and group titles enabled, so that
// a locked panel stays readable. An input that was already disabled when the
// panel was locked stays disabled when it is unlocked.
void setInputsEnabled(QWidget* panel, bool enabled);
// False while `panel` is locked by setInputsEnabled.
bool inputsEnabled(const QWidget* panel);

}  // namespace uxa::core
