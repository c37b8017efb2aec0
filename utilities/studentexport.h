#pragma once
// The export of the students and their guardians (program 94), for the
// school's other programs: files of the working directory, Windows-1252,
// CR LF after every line, written whole or not at all.
//
//   "aludados.txt": a fixed header, then one line per enrolled student of the
//     unit and year (optionally one série and/or turma) with twenty values
//     joined by ";", each line passed through ftiravazio;
//   "Resp" + série + turma + ".txt": "RGM ; RESPONSAVEL ; EMAIL", then one
//     line per student: RGM, name and e-mail of the pedagogical guardian,
//     joined by ",".
//
// Rows come in the order of year, série, turma and roll number. Values are
// the stored texts (null as nothing, dates "dd/mm/yyyy"); a separator of the
// file (";" in the student file, "," in the guardian file), a carriage
// return or a line feed inside a value is written as a blank, so each row
// stays one row with its fields in place.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/scope.h"
#include "utilities/backup.h"

namespace uxa::utilities {

// The empty-field marking of the student lines: an empty field between two
// values (";;") becomes ";-;", pairs replaced from the left without overlap
// (";;;" gives ";-;;"); an empty first or last field is not marked. The whole
// line is marked, however long.
QString ftiravazio(const QString& line);

// Small letters for A to Z only; every other character stays as it is.
QString lowerAsciiLetters(const QString& text);

// "aludados.txt"'s header line.
QString studentExportHeader();
// "RGM ; RESPONSAVEL ; EMAIL"
QString guardianExportHeader();
// The guardian file's name for the boxes as typed: "Resp" + série + turma +
// ".txt", the typed parts made safe for one file name (path separators, ".."
// and characters invalid in file names become "_"; blanks stay).
QString guardianExportFileName(const QString& serie, const QString& turma);

// One row of the guardian file by the pedagogical guardian `respeda` ("P" or
// "A": the father; "M": the mother; anything else: an empty line).
struct GuardianExportRow {
  QString rgm, respeda, nomePai, nomeMae, emailPai, emailMae, email;
};
QString guardianExportLine(const GuardianExportRow& row);

struct StudentExportResult {
  bool ok = false;
  bool cancelled = false;
  QString error;
  QString fileName;    // the file written, in the working directory
  QStringList lines;   // the file's lines, as written
};

enum class StudentExportKind { Students, Guardians };

// Writes the file of `kind` for the scope's unit and year; `serie` and
// `turma` as typed in their boxes (an empty box exports every série or turma;
// a box of blanks matches none). `row` is told "RGM-NAME" of each row.
StudentExportResult exportStudents(const uxa::core::Scope& scope, StudentExportKind kind, const QString& serie,
                                   const QString& turma, const TransferMonitor& monitor = {},
                                   const std::function<void(const QString& row)>& row = {});

}  // namespace uxa::utilities
