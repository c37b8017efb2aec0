#pragma once
// Program 97: the run logs (UXADLOG) of one user of the current unit over a
// range of days, shown and printed.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/scope.h"
#include "core/shell/programs.h"
#include "platform/textprint/textdocument.h"

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

namespace uxa::core {

// The names of the unit's users other than the supervisors, in the order the
// database returns them.
QStringList runLogUsers(QSqlDatabase db, const QString& unit, QString* error = nullptr);

// The memo lines of the runs of `user` (trimmed) in the unit whose moment lies
// on a day from `from` to `to` (the whole final day): each run's log text,
// line by line, then a line of 55 "-". Runs in order of user and moment.
bool runLogLines(QSqlDatabase db, const QString& unit, const QString& user, const QDate& from,
                 const QDate& to, QStringList* lines, QString* error = nullptr);

// The same for the scope's unit.
bool runLogLines(const Scope& scope, const QString& user, const QDate& from, const QDate& to, QStringList* lines,
                 QString* error = nullptr);

// The printed run log: each line cut to 78 characters at column 1, from line
// 1 of the first page; after line 60 a new page, continued from its line 2.
textprint::TextDocument runLogDocument(const QStringList& lines);

class Tfrm_cons_log : public ProgramForm {
  Q_OBJECT
 public:
  explicit Tfrm_cons_log(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  // The consult and print buttons.
  bool consultar();
  bool imprimir();

 private:
  QString unit_;
  QComboBox* usuarios_;
  QDateEdit* inicial_;
  QDateEdit* final_;
  QPlainTextEdit* memo_;
  QPushButton* imprimir_;
};

}  // namespace uxa::core
