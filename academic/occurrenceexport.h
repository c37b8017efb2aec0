#pragma once
// The export of a school year's dated occurrences for the school's web site:
// one row per occurrence code of each dated row of UXADALOC, for the pupil
// who holds the seat, into the work table OCORREN (emptied first, every unit
// included: it is a work table) and into the file "ocorren.xml" in the
// working directory, a data packet whose field list is OCORREN's six string
// columns.
//
// The file is written in Windows-1252, like every file of the working
// directory, with that encoding declared, all at once (a failed write leaves
// the former file whole). The table rows are written in one transaction.
//
// No control character is ever written raw: tab and line ends go into the
// file as character references, and any other control character (XML 1.0
// cannot hold one, even as a reference) becomes a blank, in the table too;
// a character Windows-1252 lacks goes into the file as a reference. The
// export reports success only once its file reads back as well-formed XML;
// a packet that would not is written neither to the table nor to the file.
#include <QByteArray>
#include <QList>
#include <QString>

#include "core/scope.h"

namespace uxa::academic {

struct OcorrenRow {
  QString unidade;  // not filled by the export
  QString ano;
  QString rgm;
  QString data;     // "yyyy/mm/dd"
  QString descri;   // "Dia dd/mm/yyyy: <type>[ <subject>]"
  QString mes;      // "01".."12"
};

// The OCORREN rows of the scope's year: pupils in série, turma and roll
// order, each seat's dated rows in subject and date order, the three codes in
// order. A code that is not among the unit's occurrence types gives a row
// with an empty description and month. A control character stored in a
// description or RGM comes back as a blank (tab and line ends stay).
bool readOccurrenceExport(const uxa::core::Scope& scope, QList<OcorrenRow>* rows, QString* error = nullptr);

// The data packet of `rows` (Windows-1252 bytes), well-formed whatever the
// rows hold (see above).
QByteArray occurrenceDataPacket(const QList<OcorrenRow>& rows);

struct ExportResult {
  bool ok = false;
  int rows = 0;
  QString message;  // "arq. já está gerado", or what failed
  QString error;
};

// Reads the rows, rebuilds OCORREN and writes "ocorren.xml".
ExportResult exportOccurrences(const uxa::core::Scope& scope);

}  // namespace uxa::academic
