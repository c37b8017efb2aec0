#pragma once
// What every entry form says when typed data cannot be kept, and the
// question before leaving with unsaved changes.
//
// A message names the box by its caption: the text of the label that stands
// for the control (its buddy, or its row in a form layout), without the
// trailing ":" and blanks; a control without a label is named by its object
// name.
#include <QString>

#include "core/fieldmessages.h"
#include "core/forms/programform.h"  // unsavedChangesQuestion, asked by ProgramForm

class QComboBox;
class QWidget;

namespace uxa::core {

// The caption of a control, as described above.
QString fieldCaption(const QWidget* control);


// Typed text that cannot be stored is refused before a save: the first box
// under `form` (line edits, editable drop-down boxes, text memos, typed grid
// cells; read-only boxes skipped) that holds a character Windows-1252 lacks
// or a control character gets unstorableCharacterMessage naming the box and
// the character, takes the focus, and false returns. Memos may hold line ends.
// A box whose property "uxaAnyCharacter" is true keeps any character its own
// way (a letterhead written as RTF escapes them) and is skipped.
bool refuseUnstorableText(QWidget* form);

// How typed text names an item of a drop-down box: the whole item (any
// case), or also its code alone, the item's text before its first "-"
// ("001" names "001-PORTUGUES" and "001 - PORTUGUES"), as a secretary types it.
enum class TypedChoice { WholeItem, WholeItemOrCode };

// A drop-down box whose text must be one of its items. An editable box keeps
// its typing (search by code) but text that names no item (`typed`) is
// refused naming the box (invalidChoiceMessage) when the box is left, and the
// box goes back to the item it held; text that names one shows that item. The
// current index always names the item shown. A box whose text is wiped
// chooses nothing (index -1), and passes the checks.
void acceptOnlyItems(QComboBox* box, TypedChoice typed = TypedChoice::WholeItem);
// True when every such box under `form` shows one of its items (or is
// empty with nothing typed); otherwise the message naming the first one, the
// focus on it, and false. Call before a save or a load that reads the boxes.
bool refuseTypedChoices(QWidget* form);

}  // namespace uxa::core
