// dBASE tables: raw texts, numbers, dates, code pages, deleted records, names
// in any letter case and damaged headers.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dbase/dbase.h"

using namespace uxa::dbase;

namespace {

// Six fields whose widths add to 7 + 20 + 10 + 4 + 8 + 1 = 50, so with the deletion flag each
// record takes 51 bytes, and the header takes 32 + 6 × 32 + 1 = 225 bytes. The header tests below
// patch offsets worked out from these numbers, so changing a field here moves every offset they
// use.
const QList<Field> kFields = {
    {"CODIGO", FieldType::Text, 7, 0},
    {"NOME", FieldType::Text, 20, 0},
    {"VALOR", FieldType::Number, 10, 2},
    {"QTDE", FieldType::Number, 4, 0},
    {"VENC", FieldType::Date, 8, 0},
    {"PAGO", FieldType::Logical, 1, 0},
};

// Rewrites bytes of a file in place (a language driver byte cleared, a
// record count spoilt), as other writers and damage leave them.
void patch(const QString& path, qint64 at, const QByteArray& bytes) {
  // Opened ReadWrite, not WriteOnly, so the rest of the file is kept and only the bytes at `at`
  // change. A failed ASSERT here returns from patch only, and the calling test then goes on with
  // an unpatched file.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(at));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A table written in `codePage` whose header then names none, as a
// spreadsheet writes it.
void writeUnmarked(const QString& path, const QStringList& names, const QString& codePage) {
  QList<QVariantList> rows;
  for (const QString& n : names) rows << QVariantList{n};
  // The one 40-byte text field holds each name as a row of its own, written in `codePage`.
  ASSERT_TRUE(writeTable(path, {{"NOMPAI_FAM", FieldType::Text, 40, 0}}, rows, codePage));
  // Byte 29 of a dBASE header is the language driver. Clearing it keeps the text bytes in
  // `codePage` while the header names no code page, so the reader must choose one itself.
  patch(path, 29, QByteArray(1, '\0'));
}

}  // namespace

TEST(DbaseTable, ReadsRawTextsTypedValuesAndSkipsDeletedRecords) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("parcel.dbf");
  // The second row is the one marked deleted by the {1} given to writeTable. The third has a value
  // only in CODIGO, so its typed fields are written empty.
  const QList<QVariantList> rows = {
      {" 1234", "JOÃO  ", 150.5, 3, QDate(2010, 1, 15), true},
      {"0012345", "APAGADO", 1.0, 1, QDate(2010, 2, 1), false},
      {"9", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
  };
  QString error;
  // "LDID/2" is the language driver that codePageName maps to IBM850, which the next checks expect
  // back from the header.
  ASSERT_TRUE(writeTable(path, kFields, rows, "LDID/2", {1}, &error)) << error.toStdString();

  const auto t = readTable(path, &error);
  ASSERT_TRUE(t.has_value()) << error.toStdString();
  EXPECT_EQ(t->codePage, QStringLiteral("IBM850"));
  // One deleted record is counted, and it is left out of rows, so the third written row becomes
  // rows[1].
  EXPECT_EQ(t->deleted, 1);
  ASSERT_EQ(t->rows.size(), 2);
  // fieldIndex matches names whatever their letter case ("codigo" finds CODIGO) and gives -1 for a
  // name the table lacks.
  EXPECT_EQ(t->fieldIndex("codigo"), 0);
  EXPECT_EQ(t->fieldIndex("nada"), -1);
  const QVariantList& a = t->rows[0];
  EXPECT_EQ(a[0], QVariant(QStringLiteral(" 1234"))) << "leading blanks kept, padding dropped";
  EXPECT_EQ(a[1], QVariant(QStringLiteral("JOÃO")));
  EXPECT_DOUBLE_EQ(a[2].toDouble(), 150.5);
  // QTDE has no decimals, so it comes back as a LongLong and not a double.
  EXPECT_EQ(a[3].typeId(), QMetaType::LongLong);
  EXPECT_EQ(a[3].toLongLong(), 3);
  EXPECT_EQ(a[4].toDate(), QDate(2010, 1, 15));
  EXPECT_EQ(a[5], QVariant(true));
  const QVariantList& b = t->rows[1];
  EXPECT_EQ(b[0], QVariant(QStringLiteral("9")));
  EXPECT_EQ(b[1].toString(), QString());
  // Fields written empty read back as null QVariants, except the text field, which reads as an
  // empty string.
  for (int i = 2; i < 6; ++i) EXPECT_TRUE(b[i].isNull()) << i;
}

TEST(DbaseTable, TheCodePageComesFromTheTableOrTheCaller) {
  struct Case {
    const char* given;
    const char* name;
  } cases[] = {{"LDID/1", "IBM437"}, {"LDID/2", "IBM850"}, {"LDID/3", "windows-1252"}, {"LDID/87", "windows-1252"},
               {"CP1252", "windows-1252"}, {"850", "IBM850"}, {"LDID/200", ""}, {"", ""}};
  // A language driver id, a Windows code page name or a bare number all resolve. An unknown id
  // such as LDID/200, or an empty string, gives an empty name.
  for (const Case& c : cases) EXPECT_EQ(codePageName(c.given), QString::fromLatin1(c.name)) << c.given;

  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("cadfam.dbf");
  // A table whose language driver names no code page: the caller's is used.
  ASSERT_TRUE(writeTable(path, {{"NOME", FieldType::Text, 10, 0}}, {{"AÇÃO"}}, "LDID/0"));
  // Written as windows-1252 bytes (no driver): read as 1252 when told so.
  const auto t = readTable(path, nullptr, "windows-1252");
  // The header's LDID/0 names no code page, so the third argument decides it, and the bytes read
  // back as the written text only because it matches the code page they were written in.
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->codePage, QStringLiteral("windows-1252"));
  EXPECT_EQ(t->rows[0][0], QVariant(QStringLiteral("AÇÃO")));
}

TEST(DbaseTable, AFileThatIsNotATableIsRefusedWithItsName) {
  QTemporaryDir dir;
  QString error;
  // A file that is missing and a file with no table header both fail, and each error names the
  // file.
  EXPECT_FALSE(readTable(QDir(dir.path()).filePath("none.dbf"), &error).has_value());
  EXPECT_TRUE(error.contains("none.dbf"));
  QFile f(QDir(dir.path()).filePath("bad.dbf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a table");
  f.close();
  EXPECT_FALSE(readTable(f.fileName(), &error).has_value());
  EXPECT_TRUE(error.contains("bad.dbf"));
}

TEST(DbaseTable, ATableWithoutACodePageMarkIsReadInTheCodePageThatGivesPortugueseLetters) {
  struct Case {
    const char* what;
    QStringList names;
  } cases[] = {
      {"upper case", {"JOSÉ DA CONCEIÇÃO", "SÃO PAULO", "ÁUREA INÊS"}},
      {"small letters only", {"André", "Antônio", "Luís"}},
      {"one accent in the whole table", {"MARIA", "JOÃO", "PEDRO"}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    // Each case is written in both code pages to the same path, and each time the reader has to
    // reach the right one with no mark to go on.
    for (const char* codePage : {"LDID/87", "LDID/2"}) {
      const QString path = QDir(dir.path()).filePath("cadfam.dbf");
      writeUnmarked(path, c.names, codePage);
      const QString expected = codePageName(codePage);
      QString error;
      const auto t = readTable(path, &error);
      ASSERT_TRUE(t.has_value()) << error.toStdString();
      EXPECT_EQ(t->codePage, expected) << c.what << " " << codePage;
      QStringList read;
      for (const QVariantList& row : t->rows) read << row[0].toString();
      EXPECT_EQ(read, c.names) << c.what << " " << codePage;
      TableReader reader(path);
      // The reader reports that the header itself named no code page, even though it found one.
      EXPECT_FALSE(reader.codePageMarked());
    }
  }
  // A marked table is read in its own code page, whatever its texts.
  const QString path = QDir(dir.path()).filePath("parcel.dbf");
  // The same LDID/87 left in the header makes the table marked, so no guessing takes place.
  ASSERT_TRUE(writeTable(path, {{"NOME", FieldType::Text, 10, 0}}, {{"JOSÉ"}}, "LDID/87"));
  TableReader reader(path);
  EXPECT_TRUE(reader.codePageMarked());
  EXPECT_EQ(reader.codePage(), QStringLiteral("windows-1252"));
}

TEST(DbaseTable, EveryPortugueseLetterAloneInAnUnmarkedTableIsReadRightFromEitherCodePage) {
  // Each the only letter beyond ASCII of its table.
  const char* names[] = {"GONÇALVES", "Gonçalves", "SÃO PAULO", "São Paulo", "CAMÕES",  "Camões",
                         "JOSÉ",      "José",      "ÁLVARO",    "INÊS",      "ANTÔNIO", "LUÍS",
                         "JÚLIO",     "MÜLLER",    "RUA À ESQUERDA", "LOURENÇO", "IÇARA"};
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("cadfam.dbf");
  for (const char* name : names) {
    for (const char* codePage : {"LDID/87", "LDID/2"}) {
      const QString text = QString::fromUtf8(name);
      // The second row, "MARIA", is pure ASCII, so the name being tested is the only letter past
      // ASCII in the table.
      writeUnmarked(path, {text, QStringLiteral("MARIA")}, codePage);
      TableReader reader(path);
      ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
      QVariantList row;
      ASSERT_TRUE(reader.next(row));
      EXPECT_EQ(row[0].toString(), text) << name << " " << codePage;
      EXPECT_EQ(reader.codePage(), codePageName(codePage)) << name << " " << codePage;
      // With a single such letter, the other code page's reading of it must not look Portuguese
      // enough to be flagged as doubtful.
      EXPECT_FALSE(reader.codePageDoubt().doubtful()) << name << " " << codePage;
    }
  }
  // The table the school found stored as "GONÃALVES", "IÃARA", "ARAÃATUBA
  // FRANÃA": Windows-1252 whose only letter beyond ASCII is the capital Ç.
  writeUnmarked(path, {"GONÇALVES", "IÇARA", "ARAÇATUBA FRANÇA"}, "LDID/87");
  const auto t = readTable(path);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->rows.value(2).value(0), QVariant(QStringLiteral("ARAÇATUBA FRANÇA")));

  // "JOÃO" in 850 is "JOÇO" in Windows-1252: both spelt as Portuguese. 850
  // is used, and the reader says the other reading was as plausible.
  writeUnmarked(path, {"JOÃO"}, "LDID/2");
  // Both readings look Portuguese, so the reader keeps IBM850 and exposes both spellings through
  // codePageDoubt for the caller to show.
  TableReader doubtful(path);
  EXPECT_EQ(doubtful.codePage(), QStringLiteral("IBM850"));
  EXPECT_EQ(doubtful.codePageDoubt().read, QStringLiteral("JOÃO"));
  EXPECT_EQ(doubtful.codePageDoubt().other, QStringLiteral("JOÇO"));
  // A code page the caller names for an unmarked table is used as given, and no doubt is raised.
  TableReader chosen(path, "windows-1252");
  EXPECT_EQ(chosen.codePage(), QStringLiteral("windows-1252"));
  EXPECT_FALSE(chosen.codePageDoubt().doubtful()) << "the caller chose";
  writeUnmarked(path, {"JOÃO"}, "LDID/87");
  TableReader plain(path);
  EXPECT_EQ(plain.codePage(), QStringLiteral("windows-1252"));
  EXPECT_FALSE(plain.codePageDoubt().doubtful());
}

TEST(DbaseTable, ATableAndItsCodePageFileAreFoundWhateverTheirLetterCase) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  // The .cpg names the code page; the header names none.
  ASSERT_TRUE(writeTable(d.filePath("cadfam.dbf"), {{"NOME", FieldType::Text, 10, 0}}, {{"CONCEIÇÃO"}}, "1252"));
  ASSERT_TRUE(QFile::exists(d.filePath("cadfam.cpg")));
  ASSERT_TRUE(QFile::rename(d.filePath("cadfam.dbf"), d.filePath("CadFam.Dbf")));
  ASSERT_TRUE(QFile::rename(d.filePath("cadfam.cpg"), d.filePath("CADFAM.Cpg")));
  // Each spelling of the name finds the file on disk stored as "CadFam.Dbf". The .cpg is found the
  // same way and wins over the IBM850 the caller passes.
  for (const char* asked : {"CadFam.Dbf", "cadfam.dbf", "CADFAM.DBF"}) {
    QString error;
    const auto t = readTable(d.filePath(asked), &error, "IBM850");
    ASSERT_TRUE(t.has_value()) << asked << ": " << error.toStdString();
    EXPECT_EQ(t->codePage, QStringLiteral("windows-1252")) << asked << ": the .cpg was read";
    EXPECT_EQ(t->rows.value(0).value(0), QVariant(QStringLiteral("CONCEIÇÃO"))) << asked;
  }
}

TEST(DbaseTable, AHeaderThatClaimsMoreRecordsThanTheFileHoldsIsRefusedAtOnce) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("parcel.dbf");
  // Three records, each with only its first two values given.
  ASSERT_TRUE(writeTable(path, kFields, {{"1", "A"}, {"2", "B"}, {"3", "C"}}));
  struct Case {
    const char* what;
    QByteArray count;  // little-endian record count, bytes 4 to 7
    const char* says;
  } cases[] = {
      {"a billion records", QByteArray::fromHex("00ca9a3b"), "1000000000"},
      {"one record more", QByteArray::fromHex("04000000"), "4 registros"},
  };
  for (const Case& c : cases) {
    // Offsets 4 to 7 hold the record count. Each case claims more records than the file's size
    // allows, and the reader must refuse in its constructor, with no row read.
    patch(path, 4, c.count);
    TableReader reader(path);
    EXPECT_FALSE(reader.ok()) << c.what;
    EXPECT_TRUE(reader.error().contains(c.says)) << c.what << ": " << reader.error().toStdString();
    QVariantList row;
    EXPECT_FALSE(reader.next(row)) << c.what;
  }
  // Putting the true count of 3 back shows that the refusals came from the count alone.
  patch(path, 4, QByteArray::fromHex("03000000"));
  TableReader reader(path);
  QVariantList row;
  int rows = 0;
  while (reader.next(row)) EXPECT_EQ(reader.recordNumber(), ++rows);
  EXPECT_TRUE(reader.ok()) << reader.error().toStdString();
  EXPECT_EQ(rows, 3);
}

namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  // An unreadable file gives empty bytes, and the ASSERT_EQ on its header lengths then fails.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void setBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // Truncate so that a shorter set of bytes leaves none of the previous file behind.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A little-endian 16-bit number, as the header stores its lengths.
QByteArray word(int n) {
  QByteArray bytes(2, '\0');
  // Low byte first. For example, 225 becomes the bytes 0xE1 0x00.
  bytes[0] = char(n & 0xff);
  bytes[1] = char((n >> 8) & 0xff);
  return bytes;
}

// A table of kFields written by writeTable with `pad` inserted after its
// header's terminator (byte 224), the header's length grown to match and
// `version` as its first byte.
QByteArray padded(const QByteArray& table, const QByteArray& pad, char version) {
  QByteArray bytes = table;
  // The header's 0x0D terminator is byte 224, so the pad goes directly after it, and offsets 8 to
  // 9 (the header length) grow by the pad's size, for example to 226 for a single zero.
  bytes.insert(225, pad);
  bytes.replace(8, 2, word(225 + int(pad.size())));
  bytes[0] = version;
  return bytes;
}

}  // namespace

TEST(DbaseTable, AHeaderThatDoesNotAddUpIsRefusedWithWhatIsWrong) {
  // Three records of CODIGO (7), NOME (20), VALOR (10), QTDE (4), VENC (8),
  // PAGO (1): 51 bytes each with the deletion flag, after a header of
  // 32 x 7 + 1 = 225 bytes.
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("cadfam.dbf");
  ASSERT_TRUE(writeTable(path, kFields, {{"1", "ANA"}, {"2", "BIA"}, {"3", "CAIO"}}));
  const QByteArray good = fileBytes(path);
  ASSERT_EQ(good.mid(8, 2), word(225));
  ASSERT_EQ(good.mid(10, 2), word(51));
  struct Case {
    const char* what;
    int at;
    QByteArray bytes;
    const char* says;
  } cases[] = {
      {"one record more than the file holds", 4, word(4), "anuncia 4 registros, mas o arquivo contém 3"},
      {"fewer records than the file holds", 4, word(2), "anuncia 2 registros, mas o arquivo contém 3"},
      {"a field of no width", 32 + 32 + 16, QByteArray(1, '\0'), "o campo NOME tem largura 0"},
      {"a header longer than its fields", 8, word(225 + 32),
       "o cabeçalho declara 257 bytes, mas a descrição dos seus 6 campos ocupa 225"},
      {"a header one byte long, the end-of-file mark then read as data", 8, word(226),
       "o cabeçalho declara 226 bytes, mas a descrição dos seus 6 campos ocupa 225"},
      {"a name running over its 11 bytes", 32 + 32 + 4, QByteArray("XXXXXXX", 7),
       "o nome do campo 2 (\"NOMEXXXXXXX\") não termina dentro dos seus 11 bytes"},
      {"a field without a name", 32 + 32, QByteArray(1, '\0'), "o campo 2 não tem nome"},
      {"two fields of one name", 32 + 32, QByteArray("CODIGO\0", 7), "há dois campos de nome CODIGO"},
      {"a name of another letter case", 32 + 32, QByteArray("codigo\0", 7), "há dois campos de nome codigo"},
      {"a Visual FoxPro table without its back-link", 0, QByteArray(1, '\x30'),
       "ocupa 225 e o vínculo do Visual FoxPro mais 263"},
      {"a header shorter than its fields", 8, word(225 - 32),
       "o cabeçalho declara 193 bytes, mas a descrição dos seus 6 campos ocupa 225"},
      {"a record one byte longer", 10, word(52), "os campos somam 51 bytes por registro"},
      {"a record one byte shorter", 10, word(50), "mas o cabeçalho declara 50"},
  };
  for (const Case& c : cases) {
    // Every case starts again from the sound bytes, so the damage of one case never carries into
    // the next.
    setBytes(path, good);
    patch(path, c.at, c.bytes);
    QString error;
    EXPECT_FALSE(readTable(path, &error).has_value()) << c.what;
    EXPECT_TRUE(error.startsWith(path + ": a tabela não pode ser lida: ")) << c.what << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.what << ": " << error.toStdString();
  }

  // What old writers put in a sound table is read: no end-of-file mark, a
  // zero after the header's terminator (dBASE III+), a back-link area after
  // it (Visual FoxPro).
  ASSERT_EQ(good[224], '\r') << "the terminator";
  struct Variant {
    const char* what;
    QByteArray bytes;
  } variants[] = {
      {"as written", good},
      {"no end-of-file mark", good.endsWith('\x1a') ? good.chopped(1) : good + '\x1a'},
      {"a zero after the terminator", padded(good, QByteArray(1, '\0'), good[0])},
      {"a Visual FoxPro back-link area", padded(good, QByteArray(263, '\0'), '\x30')},
  };
  for (const Variant& v : variants) {
    setBytes(path, v.bytes);
    QString error;
    const auto t = readTable(path, &error);
    ASSERT_TRUE(t.has_value()) << v.what << ": " << error.toStdString();
    ASSERT_EQ(t->rows.size(), 3) << v.what;
    EXPECT_EQ(t->rows[2][0], QVariant(QStringLiteral("3"))) << v.what;
    EXPECT_EQ(t->rows[2][1], QVariant(QStringLiteral("CAIO"))) << v.what;
  }
}

namespace {

// The memory the process holds now, in kB (Linux).
long residentKb() {
  QFile statm("/proc/self/statm");
  // With no statm file, the result is 0 every time, which turns the memory bound into no check.
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> pages = statm.readAll().split(' ');
  // The second field of statm is the resident page count, taken here as 4 kB pages.
  return pages.value(1).toLong() * 4;
}

}  // namespace

TEST(DbaseTable, AHugeTableIsReadInTheSameMemory) {
  // Half a million records of 255 bytes (a sparse file of 127 MB): held
  // whole, their rows would take three times the bound below.
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("cadfam.dbf");
  // A single 254-byte field, so with the deletion flag each record is 255 bytes.
  ASSERT_TRUE(writeTable(path, {{"NOMPAI_FAM", FieldType::Text, 254, 0}}, {{"JOSÉ"}}));
  constexpr int kRecords = 500000;
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const qint64 header = f.size() - 255 - 1;  // one record and the end-of-file mark
  // Growing the file past the one written record adds zero bytes without writing them, so it stays
  // sparse and quick to create.
  ASSERT_TRUE(f.resize(header + qint64(kRecords) * 255));
  f.close();
  // The header's record count, little-endian at offset 4, set to agree with kRecords so that the
  // size check passes.
  patch(path, 4, QByteArray::fromHex("20a10700"));

  TableReader reader(path, "windows-1252");
  ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
  const long before = residentKb();
  long most = before;
  QVariantList row;
  int rows = 0;
  while (reader.next(row))
    if (++rows % 100000 == 0) most = std::max(most, residentKb());
  EXPECT_TRUE(reader.ok()) << reader.error().toStdString();
  EXPECT_EQ(rows, kRecords);
  // The bound is 16 MB above the starting memory, far below what holding every row would take.
  EXPECT_LT(most - before, 16 * 1024) << "kB more while reading";
}

TEST(DbaseTable, WhatAHeaderCarriesAfterItsFieldsIsOnlyWhatItsVersionSays) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("cadfam.dbf");
  ASSERT_TRUE(writeTable(path, kFields, {{"1", "ANA"}}));
  const QByteArray good = fileBytes(path);
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"a back-link area in a dBASE III table", padded(good, QByteArray(263, '\0'), good[0])},
      {"a back-link one byte short in a Visual FoxPro table", padded(good, QByteArray(262, '\0'), '\x30')},
      {"two bytes after the terminator", padded(good, QByteArray(2, '\0'), good[0])},
      {"an end-of-file mark after the terminator", padded(good, QByteArray(1, '\x1a'), good[0])},
  };
  for (const Case& c : cases) {
    setBytes(path, c.bytes);
    QString error;
    EXPECT_FALSE(readTable(path, &error).has_value()) << c.what;
    EXPECT_TRUE(error.contains("o cabeçalho declara")) << c.what << ": " << error.toStdString();
  }
}

TEST(DbaseTable, AMemoOrAFieldOfAnUnknownTypeComesAsItsStoredTextNamedByItsLetter) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("cadfam.dbf");
  ASSERT_TRUE(writeTable(path, {{"NOME", FieldType::Text, 10, 0}, {"OBS", FieldType::Text, 10, 0}},
                         {{"ANA", "         1"}}));
  // Byte 11 of field 2's descriptor is its type letter. Setting it to 'M' turns OBS into a memo
  // while its stored bytes stay unchanged.
  patch(path, 32 + 32 + 11, "M");
  TableReader reader(path);
  ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
  ASSERT_EQ(reader.fields().size(), 2);
  EXPECT_EQ(reader.fields()[0].type, FieldType::Text);
  EXPECT_EQ(reader.fields()[0].code, 'C');
  // Types the reader does not know come back as Other, and `code` keeps the letter found in the
  // header.
  EXPECT_EQ(reader.fields()[1].type, FieldType::Other);
  EXPECT_EQ(reader.fields()[1].code, 'M');
}
