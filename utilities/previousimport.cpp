#include "utilities/previousimport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <map>
#include <memory>
#include <optional>

#include "core/numbers.h"
#include "core/textfiles.h"
#include "platform/db/detach.h"
#include "platform/db/errors.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/dbase/dbase.h"
#include "platform/files/files.h"

namespace uxa::utilities {

namespace {

const QString kUnit = QStringLiteral("01");

// What a column of the school's table takes.
struct ColumnFormat {
  int type = QMetaType::QString;
  int length = 0;  // characters of a text column
};

QHash<QString, ColumnFormat> columnFormats(QSqlDatabase db, const QString& table) {
  QHash<QString, ColumnFormat> formats;
  const QSqlRecord record = uxa::db::tableRecord(db, table);
  for (int i = 0; i < record.count(); ++i) formats.insert(record.fieldName(i).toUpper(), {record.field(i).metaType().id(), 0});
  uxa::db::forEachRow(
      db,
      QStringLiteral("SELECT RF.RDB$FIELD_NAME, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF "
                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ?"),
      {table}, [&](const uxa::db::RowReader& r) {
        const QString name = r.text(0).trimmed().toUpper();
        if (formats.contains(name)) formats[name].length = int(r.integer(QStringLiteral("RDB$CHARACTER_LENGTH")));
      });
  return formats;
}

// `value` as the column takes it; nothing when it cannot (the column is then
// left as it was).
std::optional<QVariant> fit(const QVariant& value, const ColumnFormat& format) {
  if (!value.isValid() || value.isNull()) return QVariant(QMetaType(format.type));
  switch (format.type) {
    case QMetaType::Double:
    case QMetaType::Float: {
      if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? std::optional<QVariant>(d) : std::nullopt;
      }
      bool ok = false;
      const double d = value.toDouble(&ok);
      return ok ? std::optional<QVariant>(d) : std::nullopt;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
      if (value.typeId() == QMetaType::Double) return std::nullopt;
      const auto n = uxa::core::parseInteger(sourceText(value));
      return n ? std::optional<QVariant>(*n) : std::nullopt;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
      QDate d = value.typeId() == QMetaType::QDate       ? value.toDate()
                : value.typeId() == QMetaType::QDateTime ? value.toDateTime().date()
                                                          : uxa::core::parseDate(value.toString());
      return d.isValid() ? std::optional<QVariant>(QDateTime(d, QTime(0, 0))) : std::nullopt;
    }
    default: {
      const QString text = value.typeId() == QMetaType::QString ? value.toString() : sourceText(value);
      if (format.length > 0 && text.size() > format.length) return std::nullopt;
      if (!uxa::core::firstUnstorableCharacter(text).isEmpty()) return std::nullopt;
      return text;
    }
  }
}

using Columns = uxa::db::ColumnValues;

// The columns that take their value (see fit); the others go to `unset`.
Columns fitting(const Columns& wanted, const QHash<QString, ColumnFormat>& formats, UnsetValues& unset) {
  Columns out;
  for (const auto& [name, value] : wanted) {
    const auto v = fit(value, formats.value(name));
    if (v) {
      out.append({name, *v});
    } else {
      unset.columns << name;
      unset.values << sourceText(value);
    }
  }
  return out;
}

// The statements of one run, each prepared once for the set of columns it
// writes and run for every row that writes the same ones (rows whose values
// all fit share one). A statement the database refused is prepared afresh.
class Statements {
 public:
  explicit Statements(QSqlDatabase db) : db_(db) {}

  bool insert(const QString& table, const Columns& columns, QString* error) {
    QStringList names, marks;
    QVariantList values;
    for (const auto& [name, value] : columns) {
      names << name;
      marks << QStringLiteral("?");
      values << value;
    }
    return run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values, error);
  }

  bool update(const QString& table, const Columns& columns, const QString& where, const QVariantList& keys,
              QString* error) {
    if (columns.isEmpty()) return true;
    QStringList sets;
    QVariantList values;
    for (const auto& [name, value] : columns) {
      sets << name + QStringLiteral(" = ?");
      values << value;
    }
    return run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where),
               values + keys, error);
  }

 private:
  bool run(const QString& sql, const QVariantList& values, QString* error) {
    auto& batch = batches_[sql];
    if (!batch) batch = std::make_unique<uxa::db::Batch>(db_, sql);
    if (batch->add(values, error)) return true;
    batches_.erase(sql);
    return false;
  }

  QSqlDatabase db_;
  std::map<QString, std::unique_ptr<uxa::db::Batch>> batches_;
};

// "850" or "Windows-1252", as the secretary knows them.
QString codePageCaption(const QString& codePage) {
  return codePage == QLatin1String("IBM850") ? QStringLiteral("850") : QStringLiteral("Windows-1252");
}

using uxa::dbase::FieldType;

// A field a step reads, and the types it reads it as: a text column takes a
// text or the digits of a number, a number or date column only its own type.
struct ReadField {
  const char* name;
  QList<FieldType> types;
};
const QList<FieldType> kTextual = {FieldType::Text, FieldType::Number};

const QList<ReadField>& familyFields() {
  static const QList<ReadField> fields = {
      {"codfam_fam", kTextual}, {"nompai_fam", kTextual}, {"rampai_fam", kTextual}, {"telpai_fam", kTextual},
      {"nommae_fam", kTextual}, {"telmae_fam", kTextual}, {"lograx_fam", kTextual}, {"nroxxx_fam", kTextual},
      {"bairro_fam", kTextual}, {"cidade_fam", kTextual}, {"estxxx_fam", kTextual}, {"telres_fam", kTextual},
      {"cepxxx_fam", kTextual}, {"comple_fam", kTextual},
  };
  return fields;
}

const QList<ReadField>& instalmentFields() {
  static const QList<ReadField> fields = {
      {"codigo_prc", kTextual},
      {"mesref_prc", kTextual},
      {"tipcar_prc", kTextual},
      {"seculo_prc", kTextual},
      {"valnor_prc", {FieldType::Number}},
      {"valdes_prc", {FieldType::Number}},
      {"valpag_prc", {FieldType::Number}},
      {"dtvenc_prc", {FieldType::Date}},
      {"dtpgto_prc", {FieldType::Date}},
  };
  return fields;
}

QString typeCaption(FieldType type) {
  switch (type) {
    case FieldType::Text:
      return QStringLiteral("texto");
    case FieldType::Number:
      return QStringLiteral("número");
    case FieldType::Date:
      return QStringLiteral("data");
    case FieldType::Logical:
      return QStringLiteral("lógico");
    case FieldType::Other:
      break;
  }
  return QStringLiteral("outro");
}

// Why a table cannot give the fields a step reads; empty when it can. A
// missing field would write nothing over a stored column of every row, and a
// memo's field holds a block number, not its text.
QString fieldsProblem(const QList<uxa::dbase::Field>& fields, const QList<ReadField>& wanted) {
  for (const ReadField& w : wanted) {
    const QString name = QString::fromLatin1(w.name).toUpper();
    const int at = uxa::dbase::fieldIndex(fields, name);
    if (at < 0) return QStringLiteral("falta o campo %1, que a importação lê").arg(name);
    const uxa::dbase::Field& f = fields[at];
    if (!w.types.contains(f.type)) {
      QStringList read;
      for (FieldType t : w.types) read << typeCaption(t);
      const QString stored = f.type == FieldType::Other ? QStringLiteral("\"%1\"").arg(QLatin1Char(f.code))
                                                         : typeCaption(f.type);
      return QStringLiteral("o campo %1 é do tipo %2, e a importação o lê como %3")
          .arg(name, stored, read.join(QStringLiteral(" ou ")));
    }
  }
  return QString();
}

// A table of the previous system read a record at a time, its fields found by
// name whatever their case; its first rows are kept for the grid. A table
// that lacks a field the step reads, or gives it in a type the step does not
// read as such, is refused before any row is read.
class SourceRows {
 public:
  SourceRows(const QString& folder, const QString& name, const QString& codePage, const QList<ReadField>& reads)
      : name_(name) {
    const QString path = uxa::findFileIgnoringCase(QDir(folder).filePath(name + QStringLiteral(".dbf")));
    if (path.isEmpty()) {
      error_ = QStringLiteral("Tabela %1 não encontrada em %2").arg(name, folder);
      return;
    }
    reader_ = std::make_unique<uxa::dbase::TableReader>(path, codePage);
    if (!reader_->ok()) {
      error_ = reader_->error();
      return;
    }
    const QString problem = fieldsProblem(reader_->fields(), reads);
    if (!problem.isEmpty()) {
      error_ = QStringLiteral("%1: a tabela não pode ser lida: %2").arg(reader_->path(), problem);
      return;
    }
    for (int i = 0; i < reader_->fields().size(); ++i) {
      shown_.fields << reader_->fields()[i].name;
      positions_.insert(reader_->fields()[i].name.toLower(), i);
    }
  }

  // The fields and first rows read so far, for the grid.
  const SourceTable& shown() const { return shown_; }

  bool ok() const { return error_.isEmpty(); }
  QString error() const { return error_; }

  // The next row; false at the end of the table or when a record cannot be
  // read (error() then says which).
  bool next() {
    if (!ok()) return false;
    if (reader_->next(row_)) {
      if (shown_.rows.size() < kShownRows) shown_.rows << row_;
      return true;
    }
    if (!reader_->ok()) error_ = reader_->error();
    return false;
  }
  // The value of `field` in the row read (a field the step reads is there).
  QVariant value(const char* field) const { return row_.value(positions_.value(QLatin1String(field), -1)); }
  int record() const { return reader_->recordNumber(); }
  int records() const { return reader_->records(); }
  // How the table was read when it names no code page; empty when it names one.
  QString note() const {
    if (reader_->codePageMarked()) return QString();
    const QString note = QStringLiteral("%1 não indica o código de página: lida como %2.").arg(fileName(), page());
    const uxa::dbase::CodePageDoubt& doubt = reader_->codePageDoubt();
    if (!doubt.doubtful()) return note;
    return note + QStringLiteral(" A outra leitura, %1, daria \"%2\" em vez de \"%3\".")
                      .arg(otherPage(), doubt.other, doubt.read);
  }
  // The question asked before anything of a table is written when both code
  // pages read it as Portuguese; empty when there is no doubt.
  QString doubtQuestion() const {
    const uxa::dbase::CodePageDoubt& doubt = reader_->codePageDoubt();
    if (!doubt.doubtful()) return QString();
    return QStringLiteral("%1 não indica o código de página e pode ser lida de duas formas:\n"
                          "como %2: \"%3\"\ncomo %4: \"%5\"\n"
                          "A importação vai usar %2. Continuar?\n"
                          "(Para a outra leitura, responda Não e escolha %4 em \"Página de código\".)")
        .arg(fileName(), page(), doubt.read, otherPage(), doubt.other);
  }
  // Notes the values of the row read that were left unset.
  void report(UnsetValues unset, const QString& key, ImportCounts& counts, PreviousImportResult& result) const {
    if (unset.columns.isEmpty()) return;
    counts.unset += int(unset.columns.size());
    unset.table = name_;
    unset.record = record();
    unset.key = key;
    result.unset.add(unset);
  }

 private:
  QString fileName() const { return QFileInfo(reader_->path()).fileName(); }
  QString page() const { return codePageCaption(reader_->codePage()); }
  QString otherPage() const {
    return codePageCaption(reader_->codePage() == QLatin1String("IBM850") ? QStringLiteral("windows-1252")
                                                                           : QStringLiteral("IBM850"));
  }

  QString name_, error_;
  SourceTable shown_;
  std::unique_ptr<uxa::dbase::TableReader> reader_;
  QHash<QString, int> positions_;
  QVariantList row_;
};

QString bookletKey(const QString& year, const QString& rgm, const QString& parcela, const QVariant& tipo) {
  return QStringList{year, rgm, parcela, tipo.isNull() ? QStringLiteral("\x01") : tipo.toString()}.join(QChar(0x1f));
}

}  // namespace

QString importSourceFolder(const QString& workDir, QString* error) {
  const QDir dir(workDir);
  QString folder = workDir;
  const QString origem = uxa::findFileIgnoringCase(dir.filePath(QStringLiteral("origem.TXT")));
  if (!origem.isEmpty()) {
    const QString line = uxa::core::decodeText(uxa::readFirstLine(origem)).trimmed();
    if (!line.isEmpty()) folder = dir.filePath(QDir::fromNativeSeparators(line));
  }
  if (!QFileInfo(folder).isDir()) {
    if (error) *error = QStringLiteral("Pasta dos dados de origem não encontrada: ") + folder;
    return QString();
  }
  return folder;
}

QString sourceText(const QVariant& value) { return backupValue(value); }

QString guardianCodeOf(const QString& codfam) { return codfam.mid(1, 5); }

QString rgmOfStudentCode(const QString& codigo) {
  if (codigo.size() <= 4) return codigo;
  const auto n = uxa::core::parseInteger(QStringView(codigo).right(4));
  if (!n || *n < 0 || codigo.right(4).contains(QLatin1Char(' ')) || codigo.right(4).contains(QLatin1Char('-')))
    return QString();
  return QStringLiteral("%1").arg(*n, 5, 10, QLatin1Char('0'));
}

BookletType bookletTypeOf(const QString& tipcar) {
  static const QHash<QString, std::pair<QString, int>> table = {
      {QStringLiteral("N"), {QStringLiteral("P"), -1}},  {QStringLiteral("10"), {QStringLiteral("M"), 0}},
      {QStringLiteral("11"), {QStringLiteral("E"), 1}},  {QStringLiteral("AT"), {QStringLiteral("E"), 8}},
      {QStringLiteral("DD"), {QStringLiteral("E"), 9}},  {QStringLiteral("1U"), {QStringLiteral("E"), 10}},
      {QStringLiteral("2U"), {QStringLiteral("E"), 11}},
  };
  BookletType out{QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::Int))};
  const auto it = table.constFind(tipcar);
  if (it == table.constEnd()) return out;
  out.tipo = it->first;
  if (it->second >= 0) out.evento = it->second;
  return out;
}

double bookletValue(const QVariant& nominal, const QVariant& discount, const QVariant& due, const QVariant& paid) {
  bool okN = false, okD = false;
  const double n = nominal.isNull() ? 0 : nominal.toDouble(&okN);
  const double d = discount.isNull() ? 0 : discount.toDouble(&okD);
  double value = okN && okD ? n - d : 0;
  const QDate paidOn = paid.toDate();
  // A missing due date counts as the earliest day, as the old engine read it.
  if (paidOn.isValid() && paidOn > QDate(1950, 1, 10) && (!due.toDate().isValid() || paidOn > due.toDate()) && okN)
    value = n;
  return value;
}

QString PreviousImportResult::summary(bool guardiansRan, bool bookletsRan) const {
  QStringList lines{QStringLiteral("Importação concluída.")};
  if (guardiansRan)
    lines << QStringLiteral("Responsáveis: %1 lidos, %2 gravados, %3 recusados.")
                 .arg(guardians.read)
                 .arg(guardians.written)
                 .arg(guardians.refused);
  if (bookletsRan)
    lines << QStringLiteral("Carnês: %1 lidos, %2 gravados, %3 de outros anos ignorados, %4 recusados.")
                 .arg(booklets.read)
                 .arg(booklets.written)
                 .arg(booklets.skipped)
                 .arg(booklets.refused);
  lines << notes << unset.lines();
  return lines.join(QLatin1Char('\n'));
}

namespace {

// One step of the import, inside the import's transaction: false when it
// stops (result.error says why, or result.cancelled).
using StepGoOn = std::function<bool(int step, int done, int total)>;

// False, with the reason, when a source table cannot be read.
bool readable(const SourceRows& source, PreviousImportResult& result) {
  if (source.ok()) return true;
  result.error = source.error();
  return false;
}

// A source table opened for a step: readable, how it is read noted, and,
// when both code pages read it as Portuguese, the user asked (a "no" cancels
// the import). Every table is opened before the import's transaction starts:
// while a question waits for the secretary, the database holds nothing of
// this run, and another desktop saves the same guardians freely.
bool opened(const SourceRows& source, const TransferMonitor& monitor, PreviousImportResult& result) {
  if (!readable(source, result)) return false;
  const QString note = source.note();
  if (!note.isEmpty()) result.notes << note;
  const QString question = source.doubtQuestion();
  if (!question.isEmpty() && monitor.ask && !monitor.ask(question)) {
    result.cancelled = true;
    return false;
  }
  return true;
}

// The columns of a guardian that a family sets, for a new guardian and an
// existing one alike, so that a second run over the same table changes no
// row.
Columns guardianColumns(const std::function<QVariant(const char*)>& v) {
  return {
      {QStringLiteral("RESNOMPAI"), v("nompai_fam")},
      {QStringLiteral("RESNACPAI"), QStringLiteral("BRASILEIRA")},
      {QStringLiteral("RESPAIRAM"), v("rampai_fam")},
      {QStringLiteral("RESTELPAI"), sourceText(v("telpai_fam"))},
      {QStringLiteral("RESNOMMAE"), v("nommae_fam")},
      {QStringLiteral("RESNACMAE"), QStringLiteral("BRASILEIRA")},
      {QStringLiteral("RESTELMAE"), sourceText(v("telmae_fam"))},
      {QStringLiteral("RESDESEND"),
       sourceText(v("lograx_fam")).trimmed() + QLatin1Char(' ') + sourceText(v("nroxxx_fam"))},
      {QStringLiteral("RESDESBAI"), v("bairro_fam")},
      {QStringLiteral("RESDESCID"), v("cidade_fam")},
      {QStringLiteral("RESDESUFE"), v("estxxx_fam")},
      {QStringLiteral("RESNUMTEL"), v("telres_fam")},
      {QStringLiteral("RESNUMCEP"), v("cepxxx_fam")},
      {QStringLiteral("RESCOMPLE"), v("comple_fam")},
  };
}

// What the import was writing when the database refused, said first; the
// engine's text last.
QString guardianNotWritten(const QString& code, const QString& error) {
  return uxa::db::errorMessage(QStringLiteral("Responsável %1 não foi gravado.").arg(code), error);
}

// The families of "cadfam" into the guardians of unit 01.
bool importGuardians(QSqlDatabase db, SourceRows& cadfam, const StepGoOn& goOn, Statements& statements,
                     PreviousImportResult& result) {
  QSet<QString> codes;
  if (!uxa::db::forEachRow(db, QStringLiteral("SELECT RESNUMCOD FROM UXADRES WHERE RESNUMUNI = ?"), {kUnit},
                           [&](const uxa::db::RowReader& r) { codes.insert(r.text(0)); }, &result.error))
    return false;
  const auto formats = columnFormats(db, QStringLiteral("UXADRES"));
  while (cadfam.next()) {
    const auto v = [&](const char* field) { return cadfam.value(field); };
    ++result.guardians.read;
    const QString codfam = sourceText(v("codfam_fam"));
    const QString code = guardianCodeOf(codfam);
    UnsetValues unset;
    if (code.isEmpty()) {
      ++result.guardians.refused;  // a family without a code has no guardian to write
    } else if (codes.contains(code)) {
      if (!statements.update(QStringLiteral("UXADRES"), fitting(guardianColumns(v), formats, unset),
                             QStringLiteral("RESNUMUNI = ? AND RESNUMCOD = ?"), {kUnit, code}, &result.error)) {
        result.error = guardianNotWritten(code, result.error);
        return false;
      }
      ++result.guardians.written;
    } else {
      const Columns keys = {{QStringLiteral("RESNUMUNI"), kUnit}, {QStringLiteral("RESNUMCOD"), code}};
      if (!statements.insert(QStringLiteral("UXADRES"), keys + fitting(guardianColumns(v), formats, unset),
                             &result.error)) {
        result.error = guardianNotWritten(code, result.error);
        return false;
      }
      codes.insert(code);
      ++result.guardians.written;
    }
    cadfam.report(unset, codfam, result.guardians, result);
    if (!goOn(1, cadfam.record(), cadfam.records())) return false;
  }
  return readable(cadfam, result);
}

// The instalments of "parcel" into the payment booklets of unit 01; the
// table is read (for the grid) even when nothing is to be written.
bool importBooklets(QSqlDatabase db, SourceRows& parcel, bool write, const StepGoOn& goOn, Statements& statements,
                    PreviousImportResult& result) {
  QSet<QString> keys;
  if (write && !uxa::db::forEachRow(
          db, QStringLiteral("SELECT CARANOLET, CARNUMMAT, CARNUMPAR, CARTIPPAG FROM UXADCAR WHERE CARNUMUNI = ?"),
          {kUnit},
          [&](const uxa::db::RowReader& r) { keys.insert(bookletKey(r.text(0), r.text(1), r.text(2), r.value(3))); },
          &result.error))
    return false;
  if (!write) {
    // Only the grid's rows are wanted.
    for (int i = 0; i < kShownRows && parcel.next(); ++i) continue;
    return readable(parcel, result);
  }
  const auto formats = columnFormats(db, QStringLiteral("UXADCAR"));
  while (parcel.next()) {
    auto v = [&](const char* field) { return parcel.value(field); };
    ++result.booklets.read;
    const QString codigo = sourceText(v("codigo_prc"));
    const QString rgm = rgmOfStudentCode(codigo);
    const QString mesref = sourceText(v("mesref_prc"));
    const QString parcela = mesref.mid(2, 2);
    const BookletType type = bookletTypeOf(sourceText(v("tipcar_prc")));
    const QString year = sourceText(v("seculo_prc")) + mesref.left(2);
    const QVariantList key{kUnit, year, rgm, parcela, type.tipo};
    const QString where = QStringLiteral(
        "CARNUMUNI = ? AND CARANOLET = ? AND CARNUMMAT = ? AND CARNUMPAR = ? AND CARTIPPAG IS NOT DISTINCT FROM ?");
    const QVariant value = bookletValue(v("valnor_prc"), v("valdes_prc"), v("dtvenc_prc"), v("dtpgto_prc"));
    UnsetValues unset;
    QString rowError;
    if (rgm.isEmpty()) {
      ++result.booklets.refused;  // a student code that names no student number
    } else if (keys.contains(bookletKey(year, rgm, parcela, type.tipo))) {
      const Columns wanted = {
          {QStringLiteral("CARVALCAR"), value},
          {QStringLiteral("CARDATVEN"), v("dtvenc_prc")},
          {QStringLiteral("CARVALPAG"), v("valpag_prc")},
          {QStringLiteral("CARDATPAG"), v("dtpgto_prc")},
      };
      if (statements.update(QStringLiteral("UXADCAR"), fitting(wanted, formats, unset), where, key, &rowError))
        ++result.booklets.written;
      else
        ++result.booklets.refused;
    } else if (year != QLatin1String("2010")) {
      ++result.booklets.skipped;
    } else {
      const Columns wanted = {
          {QStringLiteral("CARNUMUNI"), kUnit},
          {QStringLiteral("CARANOLET"), year},
          {QStringLiteral("CARNUMMAT"), rgm},
          {QStringLiteral("CARNUMPAR"), parcela},
          {QStringLiteral("CARTIPPAG"), type.tipo},
          {QStringLiteral("CARCODEVE"), type.evento},
          {QStringLiteral("CARVALCAR"), value},
          {QStringLiteral("CARDATVEN"), v("dtvenc_prc")},
          {QStringLiteral("CARVALPAG"), v("valpag_prc")},
          {QStringLiteral("CARDATPAG"), v("dtpgto_prc")},
      };
      if (statements.insert(QStringLiteral("UXADCAR"), fitting(wanted, formats, unset), &rowError)) {
        keys.insert(bookletKey(year, rgm, parcela, type.tipo));
        ++result.booklets.written;
      } else {
        ++result.booklets.refused;
      }
    }
    if (rowError.isEmpty()) parcel.report(unset, codigo + QLatin1Char(' ') + mesref, result.booklets, result);
    if (!goOn(2, parcel.record(), parcel.records())) return false;
  }
  return readable(parcel, result);
}

// The connection the import writes through: one of its own beside the
// program's, holding the import's one transaction. A run that stops does not
// wait for the undo of what it wrote, which takes seconds for tens of
// thousands of rows:
//   - when the program is ending, the transaction is left unfinished and the
//     connection dropped: the engine marks an unfinished transaction dead as
//     the process ends, or at the next open when the process ended without
//     it, and a dead transaction's rows are never read (nothing was
//     committed, so nothing is half-written);
//   - on "Cancelar" (the program goes on), a thread of its own rolls it back
//     and closes the connection while the window answers.
// The program's connection stays free for what the end of the program still
// writes (the run log).
class WritingConnection {
 public:
  explicit WritingConnection(QSqlDatabase main)
      : name_(QStringLiteral("previous-import-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    db_ = QSqlDatabase::cloneDatabase(main, name_);
    // The attach goes to the program's server, under the watch of the
    // program's connection; the round trips after it are watched on this
    // connection's own, so that a silent server cuts this one.
    const QString server = uxa::db::watchedServer(main);
    const bool opened = uxa::db::roundTrip(server.isEmpty() ? db_.driver() : main.driver(), [this] { return db_.open(); });
    if (opened && !server.isEmpty()) uxa::db::watchServer(db_, server);
    if (!opened || !uxa::db::roundTrip(db_.driver(), [this] { return db_.transaction(); }))
      error_ = uxa::db::engineText(db_.lastError(), db_.driver());
    else
      started_ = true;
  }
  ~WritingConnection() {
    if (started_ && !finished_) {
      if (leaving_ == Leave::Ending) {
        // The engine refuses to detach a connection with an open transaction:
        // it stays behind, and the program's end leaves it to the next open.
        uxa::db::leaveTransactionBehind();
        close();
      } else if (leaving_ == Leave::Cancelled) {
        uxa::db::forgetServer(db_);
        db_ = QSqlDatabase();
        uxa::db::rollBackAside(name_);
        return;
      } else {
        uxa::db::roundTrip(db_.driver(), [this] { return db_.rollback(); });
      }
    }
    close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  WritingConnection(const WritingConnection&) = delete;
  WritingConnection& operator=(const WritingConnection&) = delete;

  QSqlDatabase db() const { return db_; }
  // Why the connection or its transaction could not start; empty when it did.
  QString error() const { return error_; }
  bool commit(QString* error) {
    finished_ = true;
    if (uxa::db::roundTrip(db_.driver(), [this] { return db_.commit(); })) return true;
    *error = uxa::db::engineText(db_.lastError(), db_.driver());
    uxa::db::roundTrip(db_.driver(), [this] { return db_.rollback(); });
    return false;
  }
  // How the transaction ends when it is not committed (see above).
  enum class Leave { RollBack, Cancelled, Ending };
  void leave(Leave how) { leaving_ = how; }

 private:
  // The detach waits for the server's answer too.
  void close() {
    if (db_.isOpen())
      uxa::db::roundTrip(db_.driver(), [this] {
        db_.close();
        return true;
      });
    uxa::db::forgetServer(db_);
  }

  QString name_, error_;
  QSqlDatabase db_;
  bool started_ = false, finished_ = false;
  Leave leaving_ = Leave::RollBack;
};

}  // namespace

PreviousImportResult runPreviousImport(QSqlDatabase db, const QString& folder, const PreviousImportOptions& options,
                                       const TransferMonitor& monitor,
                                       const std::function<void(int step, int done, int total)>& stepProgress) {
  PreviousImportResult result;
  // Read and decide first: every table opened and every question answered
  // before the transaction that writes.
  std::optional<SourceRows> cadfam;
  if (options.guardians) {
    cadfam.emplace(folder, QStringLiteral("cadfam"), options.codePage, familyFields());
    if (!opened(*cadfam, monitor, result)) return result;
  }
  SourceRows parcel(folder, QStringLiteral("parcel"), options.codePage,
                    options.booklets ? instalmentFields() : QList<ReadField>());
  if (!opened(parcel, options.booklets ? monitor : TransferMonitor(), result)) {
    if (cadfam) result.shown = cadfam->shown();
    return result;
  }
  if (cadfam && monitor.message) monitor.message(QStringLiteral("legal"));
  const StepGoOn goOn = [&](int step, int done, int total) {
    if (stepProgress) stepProgress(step, done, total);
    if (monitor.progress && !monitor.progress(total > 0 ? double(done) / total : 1.0)) {
      result.cancelled = true;
      return false;
    }
    return true;
  };
  // A stop asked for while the questions were open.
  if (monitor.progress && !monitor.progress(0)) {
    result.cancelled = true;
    return result;
  }

  WritingConnection writing(db);
  if (!writing.error().isEmpty()) {
    // Why the engine would not start it (a lost connection, most likely).
    result.error = writing.error();
    return result;
  }
  // A run stopped leaves its transaction as the stop asks (see WritingConnection).
  const auto stopped = [&] {
    if (result.cancelled)
      writing.leave(options.ending && options.ending() ? WritingConnection::Leave::Ending
                                                       : WritingConnection::Leave::Cancelled);
    return result;
  };
  Statements statements(writing.db());
  // The grid shows the table last read, however its step ended.
  if (cadfam) {
    const bool done = importGuardians(writing.db(), *cadfam, goOn, statements, result);
    result.shown = cadfam->shown();
    if (!done) return stopped();
  }
  const bool done = importBooklets(writing.db(), parcel, options.booklets, goOn, statements, result);
  result.shown = parcel.shown();
  if (!done) return stopped();
  if (!writing.commit(&result.error)) return result;
  result.ok = true;
  return result;
}

}  // namespace uxa::utilities
