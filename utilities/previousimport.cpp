#include "utilities/previousimport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlField>
#include <QSqlRecord>

#include "core/numbers.h"
#include "core/textfiles.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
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
  const QSqlRecord record = db.record(table);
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

// The columns that take their value (see fit).
Columns fitting(const Columns& wanted, const QHash<QString, ColumnFormat>& formats) {
  Columns out;
  for (const auto& [name, value] : wanted) {
    const auto v = fit(value, formats.value(name));
    if (v) out.append({name, *v});
  }
  return out;
}

bool insertRow(QSqlDatabase db, const QString& table, const Columns& columns, QString* error) {
  QStringList names, marks;
  QVariantList values;
  for (const auto& [name, value] : columns) {
    names << name;
    marks << QStringLiteral("?");
    values << value;
  }
  return uxa::db::execute(db,
                          QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          values, error);
}

bool updateRow(QSqlDatabase db, const QString& table, const Columns& columns, const QString& where,
               const QVariantList& keys, QString* error) {
  if (columns.isEmpty()) return true;
  QStringList sets;
  QVariantList values;
  for (const auto& [name, value] : columns) {
    sets << name + QStringLiteral(" = ?");
    values << value;
  }
  return uxa::db::execute(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where),
                          values + keys, error);
}

QString bookletKey(const QString& year, const QString& rgm, const QString& parcela, const QVariant& tipo) {
  return QStringList{year, rgm, parcela, tipo.isNull() ? QStringLiteral("\x01") : tipo.toString()}.join(QChar(0x1f));
}

}  // namespace

QVariant SourceTable::value(int row, const QString& field) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].compare(field, Qt::CaseInsensitive) == 0) return rows.value(row).value(i);
  return QVariant();
}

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

std::optional<SourceTable> readSourceTable(const QString& folder, const QString& name, QString* error) {
  const QString path = uxa::findFileIgnoringCase(QDir(folder).filePath(name + QStringLiteral(".dbf")));
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("Tabela %1 não encontrada em %2").arg(name, folder);
    return std::nullopt;
  }
  const auto table = uxa::dbase::readTable(path, error);
  if (!table) return std::nullopt;
  SourceTable out;
  for (const uxa::dbase::Field& f : table->fields) out.fields << f.name;
  out.rows = table->rows;
  return out;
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
  return lines.join(QLatin1Char('\n'));
}

namespace {

// One step of the import, inside the import's transaction: false when it
// stops (result.error says why, or result.cancelled).
using StepGoOn = std::function<bool(int step, int done, int total)>;

// The families of "cadfam" into the guardians of unit 01.
bool importGuardians(QSqlDatabase db, const QString& folder, const TransferMonitor& monitor, const StepGoOn& goOn,
                     PreviousImportResult& result) {
  const auto cadfam = readSourceTable(folder, QStringLiteral("cadfam"), &result.error);
  if (!cadfam) return false;
  result.shown = *cadfam;
  if (monitor.message) monitor.message(QStringLiteral("legal"));
  QSet<QString> codes;
  if (!uxa::db::forEachRow(db, QStringLiteral("SELECT RESNUMCOD FROM UXADRES WHERE RESNUMUNI = ?"), {kUnit},
                           [&](const uxa::db::RowReader& r) { codes.insert(r.text(0)); }, &result.error))
    return false;
  const auto formats = columnFormats(db, QStringLiteral("UXADRES"));
  const int total = cadfam->rows.size();
  for (int i = 0; i < total; ++i) {
    auto v = [&](const char* field) { return cadfam->value(i, QString::fromLatin1(field)); };
    ++result.guardians.read;
    const QString code = guardianCodeOf(sourceText(v("codfam_fam")));
    if (code.isEmpty()) {
      ++result.guardians.refused;  // a family without a code has no guardian to write
    } else if (codes.contains(code)) {
      const Columns wanted = {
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
      if (!updateRow(db, QStringLiteral("UXADRES"), fitting(wanted, formats),
                     QStringLiteral("RESNUMUNI = ? AND RESNUMCOD = ?"), {kUnit, code}, &result.error)) {
        result.error = QStringLiteral("Responsável %1: %2").arg(code, result.error);
        return false;
      }
      ++result.guardians.written;
    } else {
      const Columns wanted = {
          {QStringLiteral("RESNUMUNI"), kUnit},
          {QStringLiteral("RESNUMCOD"), code},
          {QStringLiteral("RESNOMPAI"), v("nompai_fam")},
          {QStringLiteral("RESTELPAI"), v("telpai_fam")},
          {QStringLiteral("RESNOMMAE"), v("nommae_fam")},
          {QStringLiteral("RESTELMAE"), v("telmae_fam")},
          {QStringLiteral("RESDESEND"), sourceText(v("lograx_fam")) + QLatin1Char(' ') + sourceText(v("nroxxx_fam"))},
          {QStringLiteral("RESDESBAI"), v("bairro_fam")},
          {QStringLiteral("RESDESCID"), v("cidade_fam")},
          {QStringLiteral("RESDESUFE"), v("estxxx_fam")},
          {QStringLiteral("RESNUMTEL"), v("telres_fam")},
          {QStringLiteral("RESNUMCEP"), v("cepxxx_fam")},
          {QStringLiteral("RESCOMPLE"), v("comple_fam")},
      };
      if (!insertRow(db, QStringLiteral("UXADRES"), fitting(wanted, formats), &result.error)) {
        result.error = QStringLiteral("Responsável %1: %2").arg(code, result.error);
        return false;
      }
      codes.insert(code);
      ++result.guardians.written;
    }
    if (!goOn(1, i + 1, total)) return false;
  }
  return true;
}

// The instalments of "parcel" into the payment booklets of unit 01; the
// table is read (for the grid) even when nothing is to be written.
bool importBooklets(QSqlDatabase db, const QString& folder, bool write, const StepGoOn& goOn,
                    PreviousImportResult& result) {
  QSet<QString> keys;
  if (!uxa::db::forEachRow(
          db, QStringLiteral("SELECT CARANOLET, CARNUMMAT, CARNUMPAR, CARTIPPAG FROM UXADCAR WHERE CARNUMUNI = ?"),
          {kUnit},
          [&](const uxa::db::RowReader& r) { keys.insert(bookletKey(r.text(0), r.text(1), r.text(2), r.value(3))); },
          &result.error))
    return false;
  const auto parcel = readSourceTable(folder, QStringLiteral("parcel"), &result.error);
  if (!parcel) return false;
  result.shown = *parcel;
  if (write) {
    const auto formats = columnFormats(db, QStringLiteral("UXADCAR"));
    const int total = parcel->rows.size();
    for (int i = 0; i < total; ++i) {
      auto v = [&](const char* field) { return parcel->value(i, QString::fromLatin1(field)); };
      ++result.booklets.read;
      const QString rgm = rgmOfStudentCode(sourceText(v("codigo_prc")));
      const QString mesref = sourceText(v("mesref_prc"));
      const QString parcela = mesref.mid(2, 2);
      const BookletType type = bookletTypeOf(sourceText(v("tipcar_prc")));
      const QString year = sourceText(v("seculo_prc")) + mesref.left(2);
      const QVariantList key{kUnit, year, rgm, parcela, type.tipo};
      const QString where = QStringLiteral(
          "CARNUMUNI = ? AND CARANOLET = ? AND CARNUMMAT = ? AND CARNUMPAR = ? AND CARTIPPAG IS NOT DISTINCT FROM ?");
      QString rowError;
      if (rgm.isEmpty()) {
        ++result.booklets.refused;  // a student code that names no student number
      } else if (keys.contains(bookletKey(year, rgm, parcela, type.tipo))) {
        Columns wanted = {
            {QStringLiteral("CARDATVEN"), v("dtvenc_prc")},
            {QStringLiteral("CARVALPAG"), v("valpag_prc")},
            {QStringLiteral("CARDATPAG"), v("dtpgto_prc")},
        };
        bool okN = false, okD = false;
        const double value = v("valnor_prc").toDouble(&okN) - v("valdes_prc").toDouble(&okD);
        if (okN && okD) wanted.prepend({QStringLiteral("CARVALCAR"), value});
        if (updateRow(db, QStringLiteral("UXADCAR"), fitting(wanted, formats), where, key, &rowError))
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
            {QStringLiteral("CARVALCAR"), bookletValue(v("valnor_prc"), v("valdes_prc"), v("dtvenc_prc"), v("dtpgto_prc"))},
            {QStringLiteral("CARDATVEN"), v("dtvenc_prc")},
            {QStringLiteral("CARVALPAG"), v("valpag_prc")},
            {QStringLiteral("CARDATPAG"), v("dtpgto_prc")},
        };
        if (insertRow(db, QStringLiteral("UXADCAR"), fitting(wanted, formats), &rowError)) {
          keys.insert(bookletKey(year, rgm, parcela, type.tipo));
          ++result.booklets.written;
        } else {
          ++result.booklets.refused;
        }
      }
      if (!goOn(2, i + 1, total)) return false;
    }
  }
  return true;
}

}  // namespace

PreviousImportResult runPreviousImport(QSqlDatabase db, const QString& folder, const PreviousImportOptions& options,
                                       const TransferMonitor& monitor,
                                       const std::function<void(int step, int done, int total)>& stepProgress) {
  PreviousImportResult result;
  uxa::db::Transaction transaction(db);
  if (!transaction.ok()) {
    result.error = QStringLiteral("Não foi possível iniciar a transação.");
    return result;
  }
  const StepGoOn goOn = [&](int step, int done, int total) {
    if (stepProgress) stepProgress(step, done, total);
    if (monitor.progress && !monitor.progress(total > 0 ? double(done) / total : 1.0)) {
      result.cancelled = true;
      return false;
    }
    return true;
  };
  if (options.guardians && !importGuardians(db, folder, monitor, goOn, result)) return result;
  if (!importBooklets(db, folder, options.booklets, goOn, result)) return result;
  if (!transaction.commit(&result.error)) return result;
  result.ok = true;
  return result;
}

}  // namespace uxa::utilities
