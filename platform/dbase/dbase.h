#pragma once
// dBASE tables (.dbf), as the desktop database engines of old programs
// gave them:
//   - records marked deleted are not rows: a reader never sees them;
//   - a character field keeps its leading blanks and loses its trailing
//     ones (the padding), decoded from the table's code page;
//   - a numeric field (N, F) is a number (a whole number when it has no
//     decimals), a blank one null;
//   - a date field (D, "YYYYMMDD") is a date, a blank one null;
//   - a logical field (L) is true for "T", "t", "Y", "y", false for "F",
//     "f", "N", "n", null otherwise.
// A table is found whatever the letter case of its name and extension
// ("CadFam.Dbf"), and so is its .cpg file.
// The code page comes from the table's language driver byte or its .cpg
// file: 437, 850, 852, 860, 865 and 1252 are known. A table that carries no
// known mark (spreadsheets write none) is read with the code page the caller
// gives or, when the caller gives none, with the one of Windows-1252 and 850
// that reads its texts as the letters of Portuguese names rather than as
// box-drawing and other stray signs or misspelt letters (850 when both read
// alike, and codePageDoubt() then says so).
// Other field types (a memo's block number, a type this reader does not
// know) come as the text stored, of type Other: a caller that reads such a
// field refuses the table.
// Records are read one at a time: memory stays the same whatever the size of
// the file. A table whose header does not add up is refused at once, with
// what is wrong: read, it would give every later field shifted or one field
// taken for another. The header's length is exactly its field list and
// terminator (32 + 32 x fields + 1 bytes), plus only what the table's version
// carries (Visual FoxPro's 263-byte back-link; the one NUL byte dBASE III+
// may leave); the records then fill the file up to an end-of-file mark or
// none, never counting that mark as data; every field has a width, the
// widths make the record, and every field name ends with a NUL within its 11
// bytes and is the only one of its name.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <memory>
#include <optional>

namespace uxa::dbase {

enum class FieldType { Text, Number, Date, Logical, Other };

struct Field {
  QString name;  // as stored (dBASE names are upper case)
  FieldType type = FieldType::Text;
  int width = 0;
  int decimals = 0;
  char code = 0;  // the type letter as stored ('C', 'N', 'M' ...); 0 in a table to be written
};

// The position of a field in `fields`, its name compared without regard to
// case; -1 when there is none.
int fieldIndex(const QList<Field>& fields, const QString& name);

// The code page of a language driver byte or a .cpg text ("LDID/2",
// "1252", "CP850" ...); empty when it is not known.
QString codePageName(const QString& shapelibCodePage);

// A table whose texts read as Portuguese in both code pages ("JOÃO" in 850
// is "JOÇO" in Windows-1252): one of its texts as it was read, and as the
// other code page reads it. Both empty when there is no doubt.
struct CodePageDoubt {
  QString read, other;
  bool doubtful() const { return !read.isEmpty(); }
};

// Of Windows-1252 and 850, the code page that reads these raw texts as
// Portuguese rather than as stray signs or misspelt letters; "IBM850" when
// both read alike, and then doubt() says so when the two readings differ.
class CodePageGuess {
 public:
  void add(const QByteArray& raw);
  QString best() const;
  CodePageDoubt doubt() const;

 private:
  QStringDecoder from1252_{"windows-1252"}, from850_{"IBM850"};
  long long odd1252_ = 0, odd850_ = 0;
  QString sample1252_, sample850_;  // the first text the two read differently
};

// The records of one table, read in file order.
class TableReader {
 public:
  // Opens the table at `path` (see above for `unmarkedCodePage`); ok() tells
  // whether it can be read, error() why not.
  explicit TableReader(const QString& path, const QString& unmarkedCodePage = QString());
  ~TableReader();
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  bool ok() const { return error_.isEmpty(); }
  QString error() const { return error_; }
  QString path() const { return path_; }  // the file as found
  const QList<Field>& fields() const { return fields_; }
  QString codePage() const { return codePage_; }  // the code page the texts are decoded with
  bool codePageMarked() const { return marked_; }  // false: the table names none, the code page was chosen
  // The table names no code page, none was given, and both read its texts as
  // Portuguese: the one chosen (850) may be the wrong one.
  const CodePageDoubt& codePageDoubt() const { return doubt_; }
  int records() const;                             // in the file, the deleted ones included

  // The next record that is not deleted, one value per field; false at the
  // end of the table or when a record cannot be read (error() says which).
  bool next(QVariantList& row);
  int recordNumber() const { return record_; }  // of the record last read, from 1
  int deleted() const { return deleted_; }      // deleted records passed so far

 private:
  QString guessCodePage(CodePageDoubt* doubt) const;

  struct Handle;
  std::unique_ptr<Handle> h_;
  QString path_, error_, codePage_;
  bool marked_ = false;
  CodePageDoubt doubt_;
  QList<Field> fields_;
  int record_ = 0, deleted_ = 0;
};

// A whole table, for the small ones (a form's few rows, tests).
struct Table {
  QList<Field> fields;
  QList<QVariantList> rows;  // the records not deleted, in file order
  int deleted = 0;           // records skipped because they are deleted
  QString codePage;          // the code page the texts were decoded with
  int fieldIndex(const QString& name) const { return dbase::fieldIndex(fields, name); }
};

// Reads the whole table at `path`; nothing, with the reason, when it cannot
// be read as a dBASE table.
std::optional<Table> readTable(const QString& path, QString* error = nullptr,
                               const QString& unmarkedCodePage = QString());

// Writes a table (for the tables handed to other programs, and for tests):
// texts encoded in `codePage` (a language driver "LDID/n", "LDID/0" for no
// mark at all, or a name), each row one value per field (null for a blank
// field). `deletedRows` are written and then marked deleted.
bool writeTable(const QString& path, const QList<Field>& fields, const QList<QVariantList>& rows,
                const QString& codePage = QStringLiteral("LDID/87"), const QList<int>& deletedRows = {},
                QString* error = nullptr);

}  // namespace uxa::dbase
