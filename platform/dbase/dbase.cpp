#include "platform/dbase/dbase.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSet>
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

const QString& portugueseLetters() {
  static const QString letters = QStringLiteral("ÁÀÂÃÉÊÍÓÔÕÚÜÇáàâãéêíóôõúüçºª°");
  return letters;
}

bool isVowel(QChar c) {
  static const QString vowels = QStringLiteral("aeiouáàâãéêíóôõúü");
  return vowels.contains(c.toLower());
}

// Whether Portuguese spells "ç" and "ã" where they stand: "ç" comes after a
// vowel, "n", "r" or "l" and before "a", "o", "u", "ã", "õ", "ú" (FRANÇA,
// GONÇALVES, AÇÚCAR); "ã" ends a word or comes before "o", "e", "s" (JOÃO,
// MÃE, IRMÃS), and never after an "n" inside a word. This tells apart the one
// byte that both code pages read as a letter of a name (Ç in Windows-1252,
// Ã in 850): "GONÃALVES", "ADÇO".
bool spelledRight(QChar c, QChar twoBefore, QChar before, QChar after) {
  const QChar lower = c.toLower();
  const QChar next = after.toLower(), previous = before.toLower();
  if (lower == QChar(0xe7)) {  // ç
    const bool goodBefore = before.isLetter() && (isVowel(before) || QStringLiteral("nrl").contains(previous));
    return goodBefore && QStringLiteral("aouãõú").contains(next) && after.isLetter();
  }
  if (lower == QChar(0xe3)) {  // ã
    if (previous == QLatin1Char('n') && twoBefore.isLetter()) return false;
    return !after.isLetter() || QStringLiteral("oes").contains(next);
  }
  return true;
}

// Characters beyond ASCII that a Brazilian school's texts would not hold
// where they stand: signs that are no letter of Portuguese (box-drawing
// signs, "ß", "¾"), a capital after a small letter ("AndrÚ"), a small letter
// inside a word of capitals ("ANTâNIO"), a "ç" or "ã" Portuguese does not
// spell so. A code page that reads more of them is the wrong one.
long long oddCharacters(const QString& text) {
  long long odd = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() < 0x80) continue;
    const QChar twoBefore = i > 1 ? text[i - 2] : QChar();
    const QChar before = i > 0 ? text[i - 1] : QChar();
    const QChar after = i + 1 < text.size() ? text[i + 1] : QChar();
    if (!portugueseLetters().contains(c) || (c.isUpper() && before.isLower()) ||
        (c.isLower() && before.isUpper() && (after.isUpper() || twoBefore.isUpper())) ||
        !spelledRight(c, twoBefore, before, after))
      ++odd;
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

// What a table's header says about the layout of the file.
struct Layout {
  qint64 records = 0;
  int headerLength = 0, recordLength = 0;
  QList<QPair<QString, int>> fields;  // name and width, as the descriptors give them
  int descriptorsEnd = 0;             // the header's bytes up to its 0x0D terminator, included
};

// Visual FoxPro tables (version bytes 0x30 to 0x32) carry a 263-byte link
// to their database container after the terminator.
bool carriesBacklink(quint8 version) { return version >= 0x30 && version <= 0x32; }

// Why a field descriptor's name cannot be trusted; empty when it can. The
// name fills its 11 bytes up to a NUL: a name with none there runs into the
// type byte, and a table written so was not written as a dBASE table.
QString nameProblem(const QByteArray& descriptor, int number) {
  const QByteArray bytes = descriptor.left(11);
  const int end = bytes.indexOf('\0');
  if (end < 0)
    return QStringLiteral("o nome do campo %1 (\"%2\") não termina dentro dos seus 11 bytes")
        .arg(number)
        .arg(QString::fromLatin1(bytes));
  if (QString::fromLatin1(bytes.left(end)).trimmed().isEmpty())
    return QStringLiteral("o campo %1 não tem nome").arg(number);
  return QString();
}

QString fieldNameAt(const QByteArray& descriptor) {
  QByteArray name = descriptor.left(11);
  const int end = name.indexOf('\0');
  if (end >= 0) name.truncate(end);
  return QString::fromLatin1(name).trimmed();
}

// Why the file at `path` cannot be read as the table its header describes;
// empty when the header adds up. What is read is what old programs wrote: a
// terminator right after the field list, then only what the table's version
// says follows it (Visual FoxPro's back-link; the one NUL dBASE III+ may
// leave), an end-of-file mark or none after the records. Everything else
// would have every record read from the wrong bytes, or fields taken for
// others: a header longer or shorter than its field list, a field of no
// width, fields that do not fill the record, records that do not fill the
// file, a field name that does not end within its bytes, two fields of one
// name.
QString layoutProblem(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("não foi possível abrir o arquivo");
  const qint64 size = file.size();
  const QByteArray head = file.read(32);
  if (head.size() < 32) return QStringLiteral("o arquivo é menor que o cabeçalho de uma tabela");
  auto word = [&](int at) { return int(quint8(head[at])) | int(quint8(head[at + 1])) << 8; };
  const quint8 version = quint8(head[0]);
  Layout l;
  l.records = qint64(quint32(word(4)) | quint32(word(6)) << 16);
  l.headerLength = word(8);
  l.recordLength = word(10);
  // The field descriptors, 32 bytes each, up to the terminator.
  QSet<QString> names;
  for (;;) {
    const QByteArray d = file.read(32);
    if (d.isEmpty() || d[0] == '\r') {
      if (d.isEmpty()) return QStringLiteral("a lista de campos do cabeçalho não termina");
      break;
    }
    if (d.size() < 32 || l.fields.size() >= 2048) return QStringLiteral("a lista de campos do cabeçalho não termina");
    const QString problem = nameProblem(d, int(l.fields.size()) + 1);
    if (!problem.isEmpty()) return problem;
    const QString name = fieldNameAt(d);
    if (names.contains(name.toUpper())) return QStringLiteral("há dois campos de nome %1").arg(name);
    names.insert(name.toUpper());
    l.fields << qMakePair(name, int(quint8(d[16])));
  }
  l.descriptorsEnd = 32 * (int(l.fields.size()) + 1) + 1;
  if (l.fields.isEmpty()) return QStringLiteral("o cabeçalho não descreve nenhum campo");
  if (l.headerLength < l.descriptorsEnd)
    return QStringLiteral("o cabeçalho declara %1 bytes, mas a descrição dos seus %2 campos ocupa %3")
        .arg(l.headerLength)
        .arg(l.fields.size())
        .arg(l.descriptorsEnd);
  const int after = l.headerLength - l.descriptorsEnd;  // bytes between the terminator and the first record
  const bool carried = carriesBacklink(version) ? after == 263
                                                : after == 0 || (after == 1 && file.seek(l.descriptorsEnd) && file.read(1) == QByteArray(1, '\0'));
  if (!carried)
    return QStringLiteral("o cabeçalho declara %1 bytes, mas a descrição dos seus %2 campos ocupa %3%4")
        .arg(l.headerLength)
        .arg(l.fields.size())
        .arg(l.descriptorsEnd)
        .arg(carriesBacklink(version) ? QStringLiteral(" e o vínculo do Visual FoxPro mais 263") : QString());
  int widths = 1;  // the deletion flag
  for (const auto& [name, width] : l.fields) {
    if (width == 0) return QStringLiteral("o campo %1 tem largura 0").arg(name);
    widths += width;
  }
  if (widths != l.recordLength)
    return QStringLiteral("os campos somam %1 bytes por registro (com a marca de apagado), mas o cabeçalho declara %2")
        .arg(widths)
        .arg(l.recordLength);
  // The records fill the file, with or without an end-of-file mark.
  const qint64 expected = l.headerLength + l.records * l.recordLength;
  if (size == expected) return QString();
  if (size == expected + 1 && file.seek(size - 1) && file.read(1) == QByteArray(1, '\x1a')) return QString();
  qint64 body = size - l.headerLength;
  if (body > 0 && body % l.recordLength == 1 && file.seek(size - 1) && file.read(1) == QByteArray(1, '\x1a')) --body;
  if (body >= 0 && body % l.recordLength == 0)
    return QStringLiteral(
               "o cabeçalho anuncia %1 registros, mas o arquivo contém %2 (arquivo incompleto ou danificado)")
        .arg(l.records)
        .arg(body / l.recordLength);
  return QStringLiteral("o cabeçalho anuncia %1 registros de %2 bytes após %3 bytes de cabeçalho (%4 bytes), mas o "
                        "arquivo tem %5 bytes (arquivo incompleto ou danificado)")
      .arg(l.records)
      .arg(l.recordLength)
      .arg(l.headerLength)
      .arg(expected)
      .arg(size);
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
  const QString as1252 = from1252_.decode(raw), as850 = from850_.decode(raw);
  odd1252_ += oddCharacters(as1252);
  odd850_ += oddCharacters(as850);
  if (sample1252_.isEmpty() && as1252 != as850) {
    sample1252_ = as1252;
    sample850_ = as850;
  }
}

QString CodePageGuess::best() const {
  return odd1252_ < odd850_ ? QStringLiteral("windows-1252") : QStringLiteral("IBM850");
}

CodePageDoubt CodePageGuess::doubt() const {
  if (odd1252_ != odd850_ || sample1252_.isEmpty()) return {};
  return {sample850_, sample1252_};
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
  // Checked before shapelib reads it: shapelib trusts the header's numbers
  // and would read a table that lies about them as shifted garbage.
  const QString problem = layoutProblem(found);
  if (!problem.isEmpty()) {
    error_ = QStringLiteral("%1: a tabela não pode ser lida: %2").arg(found, problem);
    return;
  }
  SAHooks hooks = readHooks();
  DBFHandle h = h_->dbf = DBFOpenLL(QFile::encodeName(found).constData(), "rb", &hooks);
  if (!h) {
    error_ = found + QStringLiteral(": não é uma tabela dBASE legível");
    return;
  }
  const int count = DBFGetFieldCount(h);
  for (int i = 0; i < count; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    DBFGetFieldInfo(h, i, name, &width, &decimals);
    const char native = DBFGetNativeFieldType(h, i);
    fields_ << Field{QString::fromLatin1(name), typeOf(native), width, decimals, native};
  }
  const char* cp = DBFGetCodePage(h);
  codePage_ = codePageName(cp ? QString::fromLatin1(cp) : QString());
  marked_ = !codePage_.isEmpty();
  if (!marked_) codePage_ = unmarkedCodePage.isEmpty() ? guessCodePage(&doubt_) : unmarkedCodePage;
  h_->decoder = QStringDecoder(codePage_.toLatin1().constData());
  if (!h_->decoder.isValid()) h_->decoder = QStringDecoder("windows-1252");
}

TableReader::~TableReader() = default;

int TableReader::records() const { return h_->dbf ? h_->dbf->nRecords : 0; }

QString TableReader::guessCodePage(CodePageDoubt* doubt) const {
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
  *doubt = guess.doubt();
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
