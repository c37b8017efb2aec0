#include "platform/dbase/dbase.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <shapefil.h>

namespace uxa::dbase {

namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

FieldType typeOf(char native) {
  switch (native) {
    case 'C':
      return FieldType::Text;
    case 'N':
    case 'F':
      return FieldType::Number;
    case 'D':
      return FieldType::Date;
    case 'L':
      return FieldType::Logical;
    default:
      return FieldType::Other;
  }
}

QVariant valueOf(const Field& field, const QByteArray& raw, QStringDecoder& decoder) {
  const QByteArray trimmed = raw.trimmed();
  switch (field.type) {
    case FieldType::Number: {
      if (trimmed.isEmpty() || trimmed.startsWith('*')) return QVariant(QMetaType(QMetaType::Double));
      bool ok = false;
      if (field.decimals == 0) {
        const qlonglong n = trimmed.toLongLong(&ok);
        if (ok) return n;
      }
      const double d = trimmed.toDouble(&ok);
      return ok ? QVariant(d) : QVariant(QMetaType(QMetaType::Double));
    }
    case FieldType::Date: {
      const QDate date = QDate::fromString(QString::fromLatin1(trimmed), QStringLiteral("yyyyMMdd"));
      return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
    }
    case FieldType::Logical: {
      const char c = trimmed.isEmpty() ? ' ' : trimmed[0];
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return true;
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return false;
      return QVariant(QMetaType(QMetaType::Bool));
    }
    default: {
      // Leading blanks are part of the value; the trailing ones are padding.
      qsizetype end = raw.size();
      while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0')) --end;
      return QString(decoder.decode(raw.left(end)));
    }
  }
}

}  // namespace

int Table::fieldIndex(const QString& name) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString codePageName(const QString& shapelibCodePage) {
  QString cp = shapelibCodePage.trimmed().toUpper();
  if (cp.startsWith(QLatin1String("LDID/"))) {
    switch (cp.mid(5).toInt()) {
      case 1:
        return QStringLiteral("IBM437");
      case 2:
        return QStringLiteral("IBM850");
      case 3:
      case 87:
        return QStringLiteral("windows-1252");
      case 0x64:
        return QStringLiteral("IBM852");
      case 0x66:
        return QStringLiteral("IBM865");
      case 0x24:
        return QStringLiteral("IBM860");
      default:
        return QString();
    }
  }
  if (cp.startsWith(QLatin1String("CP"))) cp = cp.mid(2);
  if (cp.startsWith(QLatin1String("ANSI_"))) cp = cp.mid(5);
  if (cp == QLatin1String("1252")) return QStringLiteral("windows-1252");
  if (cp == QLatin1String("437") || cp == QLatin1String("850") || cp == QLatin1String("852") ||
      cp == QLatin1String("860") || cp == QLatin1String("865"))
    return QStringLiteral("IBM") + cp;
  return QString();
}

std::optional<Table> readTable(const QString& path, QString* error, const QString& fallbackCodePage) {
  if (!QFile::exists(path)) {
    setError(error, path + QStringLiteral(": arquivo não encontrado"));
    return std::nullopt;
  }
  DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
  if (!h) {
    setError(error, path + QStringLiteral(": não é uma tabela dBASE legível"));
    return std::nullopt;
  }
  Table table;
  const char* cp = DBFGetCodePage(h);
  table.codePage = codePageName(cp ? QString::fromLatin1(cp) : QString());
  if (table.codePage.isEmpty()) table.codePage = fallbackCodePage;
  QStringDecoder decoder(table.codePage.toLatin1().constData());
  if (!decoder.isValid()) decoder = QStringDecoder("windows-1252");

  const int fields = DBFGetFieldCount(h);
  for (int i = 0; i < fields; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(h, i, name, &width, &decimals);
    table.fields << Field{QString::fromLatin1(name), typeOf(DBFGetNativeFieldType(h, i)), width, decimals};
  }
  const int records = DBFGetRecordCount(h);
  for (int r = 0; r < records; ++r) {
    if (DBFIsRecordDeleted(h, r)) {
      ++table.deleted;
      continue;
    }
    // The record as stored: the deletion flag, then each field's bytes.
    const char* tuple = DBFReadTuple(h, r);
    if (!tuple) {
      setError(error, path + QStringLiteral(": registro %1 ilegível").arg(r + 1));
      DBFClose(h);
      return std::nullopt;
    }
    QVariantList row;
    for (int i = 0; i < fields; ++i) {
      const QByteArray raw(tuple + h->panFieldOffset[i], h->panFieldSize[i]);
      row << valueOf(table.fields[i], raw, decoder);
    }
    table.rows << row;
  }
  DBFClose(h);
  return table;
}

bool writeTable(const QString& path, const QList<Field>& fields, const QList<QVariantList>& rows,
                const QString& codePage, const QList<int>& deletedRows, QString* error) {
  DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), codePage.toLatin1().constData());
  if (!h) {
    setError(error, path + QStringLiteral(": não foi possível criar a tabela"));
    return false;
  }
  QString name = codePageName(codePage);
  if (name.isEmpty()) name = QStringLiteral("windows-1252");
  QStringEncoder encoder(name.toLatin1().constData());
  bool ok = true;
  for (const Field& f : fields) {
    char type = 'C';
    if (f.type == FieldType::Number) type = 'N';
    if (f.type == FieldType::Date) type = 'D';
    if (f.type == FieldType::Logical) type = 'L';
    const int width = f.type == FieldType::Date ? 8 : f.type == FieldType::Logical ? 1 : f.width;
    ok = ok && DBFAddNativeFieldType(h, f.name.toLatin1().constData(), type, width, f.decimals) >= 0;
  }
  for (int r = 0; ok && r < rows.size(); ++r) {
    for (int i = 0; ok && i < fields.size(); ++i) {
      const QVariant v = rows[r].value(i);
      if (!v.isValid() || v.isNull()) {
        ok = DBFWriteNULLAttribute(h, r, i);
      } else if (fields[i].type == FieldType::Number) {
        ok = DBFWriteDoubleAttribute(h, r, i, v.toDouble());
      } else if (fields[i].type == FieldType::Date) {
        // As stored, "YYYYMMDD" (the string writer would take it for a number).
        QByteArray date = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
        ok = DBFWriteAttributeDirectly(h, r, i, date.data());
      } else if (fields[i].type == FieldType::Logical) {
        ok = DBFWriteLogicalAttribute(h, r, i, v.toBool() ? 'T' : 'F');
      } else {
        const QByteArray bytes = encoder.encode(v.toString());
        ok = DBFWriteStringAttribute(h, r, i, bytes.constData());
      }
    }
  }
  for (int r : deletedRows) ok = ok && DBFMarkRecordDeleted(h, r, 1);
  DBFClose(h);
  if (!ok) setError(error, path + QStringLiteral(": não foi possível gravar a tabela"));
  return ok;
}

}  // namespace uxa::dbase
