/*
 * Builds the occurrences export. It reads the unit's occurrence types, its subjects, and the dated
 * occurrence rows of the year, then matches them to the year's roster by série, turma and roll
 * number. Each non-empty occurrence code becomes one OcorrenRow. The rows are written as a
 * Windows-1252 XML data packet. exportOccurrences checks that the packet parses before touching
 * anything. It then replaces the OCORREN rows in one transaction, writes the file, and reads the
 * file back to check it again. The table is written before the file, so a file failure after the
 * commit leaves the table already rewritten.
 */
#include "academic/occurrenceexport.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringEncoder>
#include <QXmlStreamReader>

#include "academic/classgrades.h"
#include "core/textfiles.h"
#include "core/school/series.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/files/files.h"

namespace uxa::academic {

namespace {

struct Field {
  const char* name;
  int width;
};
// Field names and widths declared in the packet's METADATA. Their order matches the values listed
// for each row.
const Field kFields[] = {{"UNIDADE", 2}, {"ANO", 4}, {"RGM", 5}, {"DATA", 10}, {"DESCRI", 200}, {"MES", 2}};

struct DatedRow {
  QString subject;
  QDate date;
  QStringList codes;
};

struct OccurrenceType {
  QString description;
  bool subjectBound = false;
};

// Covers the C0 range, DEL and the C1 range.
bool isControl(char32_t u) { return u < 0x20 || (u >= 0x7F && u <= 0x9F); }

// A control character other than tab and line ends turned into a blank:
// XML 1.0 cannot hold one at all, not even as a reference, and rows stored
// before such characters were refused where they are typed still export.
QString blankControls(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (isControl(c.unicode()) && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
      c = QLatin1Char(' ');
  return out;
}

bool fitsWindows1252(char32_t u) {
  // ASCII always fits. Any other character fits when firstUnstorableCharacter finds nothing to
  // refuse in it.
  return u < 0x80 || uxa::core::firstUnstorableCharacter(QString::fromUcs4(&u, 1)).isEmpty();
}

// An attribute value: markup escaped, tab and line ends as references, a
// character Windows-1252 lacks as a reference (the file keeps it whole),
// other control characters and the non-characters XML refuses as blanks.
QString escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Reading by code point keeps a surrogate pair together as one character, so it becomes one
  // numeric reference.
  for (const char32_t u : text.toUcs4()) {
    switch (u) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      case '\r':
      case '\n':
      // For example, "\n" becomes "&#10;". A parser turns a literal line end inside an attribute
      // into a blank, but keeps the reference.
      case '\t': out += QStringLiteral("&#%1;").arg(uint(u)); break;
      default:
        // XML refuses U+FFFE and U+FFFF even as references, so they become blanks.
        if (isControl(u) || u == 0xFFFE || u == 0xFFFF)
          out += QLatin1Char(' ');
        else if (!fitsWindows1252(u))
          out += QStringLiteral("&#x%1;").arg(QString::number(uint(u), 16).toUpper());
        else
          out += QString::fromUcs4(&u, 1);
    }
  }
  return out;
}

// True when `bytes` read as well-formed XML; otherwise the reader's reason.
bool wellFormed(const QByteArray& bytes, QString* why) {
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) xml.readNext();
  if (!xml.hasError()) return true;
  *why = QStringLiteral("linha %1, coluna %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString());
  return false;
}

QString malformedMessage(const QString& path, const QString& why) {
  return QStringLiteral("Não foi possível gerar o arquivo \"%1\": o XML ficou mal formado (%2).").arg(path, why);
}

}  // namespace

bool readOccurrenceExport(const uxa::core::Scope& scope, QList<OcorrenRow>* rows, QString* error) {
  rows->clear();
  QHash<QString, OccurrenceType> types;
  QHash<QString, QString> subjects;
  // Dated rows by seat ("SERIE|TURMA|CHAMADA"), in subject and date order.
  QHash<QString, QList<DatedRow>> bySeat;
  const bool read =
      uxa::db::forEachRow(
          scope.db(), QStringLiteral("SELECT OCONUMCOD, OCODESOCO, OCODISOCO FROM UXADOCO WHERE UNIDADE = ?"),
          {scope.unit},
          [&](const uxa::db::RowReader& r) {
            // The type's third column holding "S" marks an occurrence that names its subject.
            types.insert(r.text(0), {r.text(1), r.text(2) == QLatin1String("S")});
          },
          error) &&
      uxa::db::forEachRow(
          scope.db(), QStringLiteral("SELECT MATCODMAT, MATDESMAT FROM UXADMAT WHERE MATNUMUNI = ?"), {scope.unit},
          [&](const uxa::db::RowReader& r) { subjects.insert(r.text(0), r.text(1)); }, error) &&
      // Count rows carry no date and are not exported.
      uxa::db::forEachRow(
          scope.db(),
          QStringLiteral("SELECT SERIE, TURMA, CHAMADA, CODMAT, DTOCOR, CODOCOR1, CODOCOR2, CODOCOR3 FROM UXADALOC "
                         "WHERE UNIDADE = ? AND ANO = ? AND DTOCOR IS NOT NULL "
                         "ORDER BY SERIE, TURMA, CHAMADA, CODMAT, DTOCOR"),
          {scope.unit, scope.year},
          [&](const uxa::db::RowReader& r) {
            // The key is built the same way as the roster key below, so a match needs the exact
            // same texts.
            bySeat[r.text(0) + QLatin1Char('|') + r.text(1) + QLatin1Char('|') + r.text(2)].append(
                {r.text(3), r.value(4).toDateTime().date(), {r.text(5), r.text(6), r.text(7)}});
          },
          error);
  // The && chain stops at the first failed read and returns that read's error.
  if (!read) return false;
  // Only the pupils of a série the unit registers are exported.
  uxa::core::SchoolSeries series;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::core::readSchoolSeries(scope, &series, error) ||
      !uxa::roster::readYearRoster(scope, uxa::roster::RosterQuery(), &pupils, error))
    return false;
  for (const uxa::roster::RosterPupil& p : pupils) {
    if (!series.contains(p.serie)) continue;
    const QString seat = p.serie + QLatin1Char('|') + p.turma + QLatin1Char('|') + p.chamada;
    for (const DatedRow& d : bySeat.value(seat)) {
      const QString day = d.date.toString(QStringLiteral("dd"));
      const QString month = d.date.toString(QStringLiteral("MM"));
      const QString year = d.date.toString(QStringLiteral("yyyy"));
      for (const QString& code : d.codes) {
        // Empty code slots are skipped, so one dated row gives at most three export rows.
        if (code.isEmpty()) continue;
        OcorrenRow row;
        row.ano = scope.year;
        row.rgm = blankControls(p.rgm);
        // The date is written year first. For example, day 5 of month 3 gives "<year>/03/05".
        row.data = year + QLatin1Char('/') + month + QLatin1Char('/') + day;
        const auto type = types.constFind(code);
        // An unknown code still gives a row. Its descri and mes stay empty and become null.
        if (type != types.constEnd()) {
          row.descri = QStringLiteral("Dia %1/%2/%3: ").arg(day, month, year) + type->description;
          if (type->subjectBound && subjects.contains(d.subject))
            row.descri += QLatin1Char(' ') + subjects.value(d.subject);
          // Cut to 200 characters, the width DESCRI declares.
          row.descri = blankControls(row.descri).left(200);
          row.mes = month;
        }
        rows->append(row);
      }
    }
  }
  return true;
}

QByteArray occurrenceDataPacket(const QList<OcorrenRow>& rows) {
  // The declared encoding matches the encoder used at the end.
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>\r\n");
  xml += QStringLiteral("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
  for (const Field& f : kFields)
    xml += QStringLiteral("<FIELD attrname=\"%1\" fieldtype=\"string\" WIDTH=\"%2\"/>")
               .arg(QLatin1String(f.name))
               .arg(f.width);
  xml += QStringLiteral("</FIELDS><PARAMS/></METADATA><ROWDATA>");
  for (const OcorrenRow& r : rows) {
    const QString values[] = {r.unidade, r.ano, r.rgm, r.data, r.descri, r.mes};
    xml += QStringLiteral("<ROW");
    // An empty field is a null one: the packet leaves it out of the row.
    for (int i = 0; i < 6; ++i)
      if (!values[i].isEmpty())
        xml += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(kFields[i].name), escaped(values[i]));
    xml += QStringLiteral("/>");
  }
  xml += QStringLiteral("</ROWDATA></DATAPACKET>\r\n");
  QStringEncoder encoder("windows-1252");
  // Characters escaped() found unstorable are already numeric references at this point.
  return encoder.encode(xml);
}

ExportResult exportOccurrences(const uxa::core::Scope& scope) {
  ExportResult result;
  QList<OcorrenRow> rows;
  if (!readOccurrenceExport(scope, &rows, &result.error)) {
    result.message = uxa::db::errorMessage(QStringLiteral("Erro ao ler as ocorrências."), result.error);
    return result;
  }
  // A packet that would not read back changes neither the table nor the file.
  const QString path = scope.filePath(QStringLiteral("ocorren.xml"));
  const QByteArray packet = occurrenceDataPacket(rows);
  QString why;
  // A packet that does not parse stops the export before the table or the file is touched.
  if (!wellFormed(packet, &why)) {
    result.error = why;
    result.message = malformedMessage(path, why);
    return result;
  }
  const bool stored = uxa::db::runInTransaction(
      scope.db(),
      [&](QString* err) {
        // Every OCORREN row is deleted, not only this unit's. Because this runs inside the
        // transaction, a failed insert undoes the delete.
        if (!uxa::db::execute(scope.db(), QStringLiteral("DELETE FROM OCORREN"), {}, err)) return false;
        for (const OcorrenRow& r : rows) {
          // Empty unidade, descri and mes are stored as null, matching their absence in the
          // packet.
          auto orNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
          if (!uxa::db::execute(scope.db(),
                                QStringLiteral("INSERT INTO OCORREN (UNIDADE, ANO, RGM, DATA, DESCRI, MES) "
                                               "VALUES (?, ?, ?, ?, ?, ?)"),
                                {orNull(r.unidade), r.ano, r.rgm, r.data, orNull(r.descri), orNull(r.mes)}, err))
            return false;
        }
        return true;
      },
      &result.error);
  if (!stored) {
    result.message = uxa::db::errorMessage(gradeSaveFailedMessage(), result.error);
    return result;
  }
  // This runs after the commit. A failure here leaves the table rewritten but the file not
  // written.
  if (!uxa::writeWholeFile(path, packet, &result.error)) {
    result.message = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path);
    return result;
  }
  // Success is reported for the file as the web site will read it.
  QFile written(path);
  if (!written.open(QIODevice::ReadOnly)) {
    result.error = written.errorString();
    result.message = QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(path);
    return result;
  }
  // The bytes read back from the disk are checked, not the packet held in memory.
  if (!wellFormed(written.readAll(), &why)) {
    result.error = why;
    result.message = malformedMessage(path, why);
    return result;
  }
  result.ok = true;
  // The count is the number of rows exported, not the number of pupils.
  result.rows = int(rows.size());
  result.message = QStringLiteral("arq. já está gerado");
  return result;
}

}  // namespace uxa::academic
