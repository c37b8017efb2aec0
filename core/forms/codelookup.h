#pragma once
// The codes that the curriculum screens type (subjects, teachers) and their
// look-up in the unit's registers, without any widget.
//
// A code is stored in its three-digit form (core/codes.h). A code cell
// refuses "0" (it asks for the search instead) and a code that the register
// of the unit does not hold ("Não existe esse código!").
//
// The search finds the rows whose name begins with the typed text, ignoring
// case and accents (the WIN_PTBR collation); "%" and "_" are plain characters.
// Every value is bound.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "core/codes.h"

namespace uxa::core {

// A register that codes are looked up in.
struct CodeSource {
  QString table;        // "UXADMAT"
  QString unitColumn;   // "MATNUMUNI"
  QString codeColumn;   // "MATCODMAT"
  QString nameColumn;   // the column searched by name
  QString labelColumn;  // the description shown beside a code cell
  // The fields a search panel shows, caption and column, the code first.
  QList<std::pair<QString, QString>> fields;
  // The search panel's names and prompt.
  QString panelName;
  QString searchBoxName;
  QString closeButtonName;
  QString prompt;
};

// The unit's subjects (UXADMAT): name MATDESMAT, shown as MATDESMAT.
CodeSource subjectSource();
// The unit's teachers (UXADPRO): name PRONOMPRO, shown as the short name PRONOMRED.
CodeSource teacherSource();

// One row of a register: its code, its label and the search panel's fields.
struct CodeRow {
  QString code;
  QString label;
  QStringList fields;  // in the order of CodeSource::fields
};

// The row of `code` (three-digit form) in the unit, or nothing.
std::optional<CodeRow> findCode(QSqlDatabase db, const CodeSource& source, const QString& unit,
                                const QString& code, QString* error = nullptr);
// The unit's rows whose name begins with `prefix`, in code order.
QList<CodeRow> searchCodes(QSqlDatabase db, const CodeSource& source, const QString& unit,
                           const QString& prefix, QString* error = nullptr);

// What a code cell holds after Enter.
struct CodeCheck {
  enum class Outcome { Accepted, Empty, Search, Unknown, ReadFailed };
  Outcome outcome = Outcome::Empty;
  CodeRow row;      // Accepted: the row found
  QString message;  // Unknown: "Não existe esse código!"; ReadFailed: the reason
};
// Empty text: nothing; "0": the search is asked for; otherwise the code's row
// or the message of an unknown code. A register that could not be read is
// ReadFailed with the database's reason, never an unknown code.
CodeCheck checkCodeCell(QSqlDatabase db, const CodeSource& source, const QString& unit, const QString& typed);

QString unknownCodeMessage();  // "Não existe esse código!"

}  // namespace uxa::core
