#pragma once
// The numbered lists of the list window: each list's number (also its
// position in the user's rights string), its node in the window's tree, its
// document in the document table, the boxes that narrow it and its page of
// options; and the read and build of every list by number.
#include <QDate>
#include <QList>
#include <QString>

#include "core/print/printable.h"
#include "core/print/registry.h"
#include "lists/listrows.h"

namespace uxa::lists {

enum ListBox : unsigned {
  SerieBox = 1u << 0,
  TurmaBox = 1u << 1,
  BimestreBox = 1u << 2,
  ChamadaBox = 1u << 3,
};

// The option pages of the window.
enum class OptionPage { None = 0, ClassRoll = 1, Cards = 2, Documents = 3, GradeCheck = 4, Birthdays = 5, Parents = 6 };

struct ListInfo {
  int number = 0;
  QString node;   // "43 - Classes"
  QString group;  // "Listas", "Etiquetas", "Cadastros"
  QString id;     // in the document table
  QString title;
  unsigned boxes = SerieBox | TurmaBox;
  OptionPage page = OptionPage::None;
  // A list of pupils: finding nobody is said before anything is prepared.
  bool ofPupils = true;
};

// Every list in the order of the tree.
const QList<ListInfo>& listCatalog();
// The list of a number, or null.
const ListInfo* listInfo(int number);
// The tree's groups in order.
QStringList listGroups();

// The rows of list `number` for the selection (série, turma, bimester) and
// the options of the window; false with the reason.
bool readListRows(int number, const core::Scope& scope, const core::print::Selection& selection,
                  const core::print::DocumentOptions& options, ListRows* rows, QString* error = nullptr);
// The pages of list `number`.
core::print::Printable buildListRows(int number, const ListRows& rows, const QDate& printDate);
// Whether a list's rows hold anything to print (the pupils of a pupil list).
bool hasListRows(int number, const ListRows& rows);
// "Nenhum registro encontrado."
QString noRecordsMessage();

}  // namespace uxa::lists
