#include "platform/dbase/dbase.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdio>
#include <shapefil.h>

#include "platform/files/files.h"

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

// A text field's bytes without the padding.
QByteArray unpadded(const char* bytes, int size) {
  while (size > 0 && (bytes[size - 1] == ' ' || bytes[size - 1] == '\0')) --size;
  return QByteArray::fromRawData(bytes, size);
}

QVariant valueOf(const Field& field, const char* bytes, int size, QStringDecoder& decoder) {
  // Leading blanks are part of a text; the trailing ones are padding.
  if (field.type == FieldType::Text || field.type == FieldType::Other)
    return QString(decoder.decode(unpadded(bytes, size)));
  const QByteArray trimmed = QByteArray::fromRawData(bytes, size).trimmed();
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
    default: {
      const char c = trimmed.isEmpty() ? ' ' : trimmed[0];
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return true;
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return false;
      return QVariant(QMetaType(QMetaType::Bool));
    }
  }
}

bool hasHighBytes(const QByteArray& raw) {
  for (char c : raw)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Characters beyond ASCII that a Brazilian school's texts hold: a code page
// that reads others (box-drawing signs, "ß", "¾", an upper-case letter after
// a small one as in "AndrÚ") is the wrong one.
long long oddCharacters(const QString& text) {
  static const QString letters = QStringLiteral("ÁÀÂÃÉÊÍÓÔÕÚÜÇáàâãéêíóôõúüçºª°");
  long long odd = 0;
  QChar previous;
  for (const QChar c : text) {
    if (c.unicode() >= 0x80 && (!letters.contains(c) || (c.isUpper() && previous.isLower()))) ++odd;
    previous = c;
  }
  return odd;
}

// The table's file as the reader's hooks hold it. shapelib seeks before every
// record it reads; reading in file order, the file is already there, and
// skipping that seek lets the stream's buffer serve many records per read.
struct ReadFile {
  FILE* file = nullptr;
  SAOffset at = 0;
};

ReadFile* readFile(SAFile file) { return reinterpret_cast<ReadFile*>(file); }

// shapelib opens the table as "<name>.dbf" or "<name>.DBF" and its code page
// as "<name>.cpg" or "<name>.CPG": any other letter case is found here.
SAFile openIgnoringCase(const char* name, const char* access) {
  FILE* f = std::fopen(name, access);
  if (!f) {
    const QString found = uxa::findFileIgnoringCase(QFile::decodeName(name));
    if (!found.isEmpty()) f = std::fopen(QFile::encodeName(found).constData(), access);
  }
  if (!f) return nullptr;
  std::setvbuf(f, nullptr, _IOFBF, 64 * 1024);
  return reinterpret_cast<SAFile>(new ReadFile{f, 0});
}

SAOffset readFrom(void* p, SAOffset size, SAOffset count, SAFile file) {
  const SAOffset n = std::fread(p, size, count, readFile(file)->file);
  readFile(file)->at += n * size;
  return n;
}

SAOffset writeTo(void* p, SAOffset size, SAOffset count, SAFile file) {
  const SAOffset n = std::fwrite(p, size, count, readFile(file)->file);
  readFile(file)->at += n * size;
  return n;
}

SAOffset seekTo(SAFile file, SAOffset offset, int whence) {
  ReadFile* f = readFile(file);
  if (whence == SEEK_SET && offset == f->at) return 0;
  if (fseeko(f->file, off_t(offset), whence) != 0) return SAOffset(-1);
  f->at = SAOffset(ftello(f->file));
  return 0;
}

SAOffset tellOf(SAFile file) { return readFile(file)->at; }

int flushOf(SAFile file) { return std::fflush(readFile(file)->file); }

int closeOf(SAFile file) {
  const int result = std::fclose(readFile(file)->file);
  delete readFile(file);
  return result;
}

SAHooks readHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);
  hooks.FOpen = openIgnoringCase;
  hooks.FRead = readFrom;
  hooks.FWrite = writeTo;
  hooks.FSeek = seekTo;
  hooks.FTell = tellOf;
  hooks.FFlush = flushOf;
  hooks.FClose = closeOf;
  return hooks;
}

}  // namespace

int fieldIndex(const QList<Field>& fields, const QString& name) {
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


void CodePageGuess::add(const QByteArray& raw) {
  odd1252_ += oddCharacters(from1252_.decode(raw));
  odd850_ += oddCharacters(from850_.decode(raw));
}

QString CodePageGuess::best() const {
  return odd1252_ < odd850_ ? QStringLiteral("windows-1252") : QStringLiteral("IBM850");
}

struct TableReader::Handle {
  DBFHandle dbf = nullptr;
  QStringDecoder decoder;
  ~Handle() {
    if (dbf) DBFClose(dbf);
  }
};

TableReader::TableReader(const QString& path, const QString& unmarkedCodePage) : h_(new Handle), path_(path) {
  const QString found = uxa::findFileIgnoringCase(path);
  if (found.isEmpty()) {
    error_ = path + QStringLiteral(": arquivo não encontrado");
    return;
  }
  path_ = found;
  SAHooks hooks = readHooks();
  DBFHandle h = h_->dbf = DBFOpenLL(QFile::encodeName(found).constData(), "rb", &hooks);
  if (!h) {
    error_ = found + QStringLiteral(": não é uma tabela dBASE legível");
    return;
  }
  // A damaged header may claim any number of records: trust it only as far
  // as the file's length goes.
  const qint64 size = QFileInfo(found).size();
  const qint64 room = std::max<qint64>(0, (size - h->nHeaderLength) / std::max(h->nRecordLength, 1));
  if (h->nRecords < 0 || h->nRecords > room) {
    error_ = QStringLiteral("%1: o cabeçalho anuncia %2 registros, mas o arquivo só comporta %3 "
                            "(arquivo incompleto ou danificado)")
                 .arg(found)
                 .arg(h->nRecords)
                 .arg(room);
    return;
  }
  const int count = DBFGetFieldCount(h);
  for (int i = 0; i < count; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(h, i, name, &width, &decimals);
    fields_ << Field{QString::fromLatin1(name), typeOf(DBFGetNativeFieldType(h, i)), width, decimals};
  }
  const char* cp = DBFGetCodePage(h);
  codePage_ = codePageName(cp ? QString::fromLatin1(cp) : QString());
  marked_ = !codePage_.isEmpty();
  if (!marked_) codePage_ = unmarkedCodePage.isEmpty() ? guessCodePage() : unmarkedCodePage;
  h_->decoder = QStringDecoder(codePage_.toLatin1().constData());
  if (!h_->decoder.isValid()) h_->decoder = QStringDecoder("windows-1252");
}

TableReader::~TableReader() = default;

int TableReader::records() const { return h_->dbf ? h_->dbf->nRecords : 0; }

QString TableReader::guessCodePage() const {
  // One pass over the texts that hold anything beyond ASCII; an unreadable
  // record ends it here and is reported when the rows are read.
  DBFHandle h = h_->dbf;
  CodePageGuess guess;
  for (int r = 0; r < h->nRecords; ++r) {
    const char* tuple = DBFReadTuple(h, r);
    if (!tuple) break;
    if (tuple[0] == '*') continue;
    for (int i = 0; i < fields_.size(); ++i) {
      if (fields_[i].type != FieldType::Text) continue;
      const QByteArray raw = unpadded(tuple + h->panFieldOffset[i], h->panFieldSize[i]);
      if (hasHighBytes(raw)) guess.add(raw);
    }
  }
  return guess.best();
}

bool TableReader::next(QVariantList& row) {
  if (!ok()) return false;
  DBFHandle h = h_->dbf;
  while (record_ < h->nRecords) {
    // The record as stored: the deletion flag, then each field's bytes.
    const char* tuple = DBFReadTuple(h, record_++);
    if (!tuple) {
      error_ = path_ + QStringLiteral(": registro %1 ilegível").arg(record_);
      return false;
    }
    if (tuple[0] == '*') {
      ++deleted_;
      continue;
    }
    row.clear();
    row.reserve(fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
      row << valueOf(fields_[i], tuple + h->panFieldOffset[i], h->panFieldSize[i], h_->decoder);
    return true;
  }
  return false;
}

std::optional<Table> readTable(const QString& path, QString* error, const QString& unmarkedCodePage) {
  TableReader reader(path, unmarkedCodePage);
  Table table;
  QVariantList row;
  while (reader.next(row)) table.rows << row;
  if (!reader.ok()) {
    setError(error, reader.error());
    return std::nullopt;
  }
  table.fields = reader.fields();
  table.deleted = reader.deleted();
  table.codePage = reader.codePage();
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
