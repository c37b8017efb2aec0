// dBASE tables: raw texts, numbers, dates, code pages and deleted records.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dbase/dbase.h"

using namespace uxa::dbase;

namespace {

const QList<Field> kFields = {
    {"CODIGO", FieldType::Text, 7, 0},
    {"NOME", FieldType::Text, 20, 0},
    {"VALOR", FieldType::Number, 10, 2},
    {"QTDE", FieldType::Number, 4, 0},
    {"VENC", FieldType::Date, 8, 0},
    {"PAGO", FieldType::Logical, 1, 0},
};

}  // namespace

TEST(DbaseTable, ReadsRawTextsTypedValuesAndSkipsDeletedRecords) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("parcel.dbf");
  const QList<QVariantList> rows = {
      {" 1234", "JOÃO  ", 150.5, 3, QDate(2010, 1, 15), true},
      {"0012345", "APAGADO", 1.0, 1, QDate(2010, 2, 1), false},
      {"9", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
  };
  QString error;
  ASSERT_TRUE(writeTable(path, kFields, rows, "LDID/2", {1}, &error)) << error.toStdString();

  const auto t = readTable(path, &error);
  ASSERT_TRUE(t.has_value()) << error.toStdString();
  EXPECT_EQ(t->codePage, QStringLiteral("IBM850"));
  EXPECT_EQ(t->deleted, 1);
  ASSERT_EQ(t->rows.size(), 2);
  EXPECT_EQ(t->fieldIndex("codigo"), 0);
  EXPECT_EQ(t->fieldIndex("nada"), -1);
  const QVariantList& a = t->rows[0];
  EXPECT_EQ(a[0], QVariant(QStringLiteral(" 1234"))) << "leading blanks kept, padding dropped";
  EXPECT_EQ(a[1], QVariant(QStringLiteral("JOÃO")));
  EXPECT_DOUBLE_EQ(a[2].toDouble(), 150.5);
  EXPECT_EQ(a[3].typeId(), QMetaType::LongLong);
  EXPECT_EQ(a[3].toLongLong(), 3);
  EXPECT_EQ(a[4].toDate(), QDate(2010, 1, 15));
  EXPECT_EQ(a[5], QVariant(true));
  const QVariantList& b = t->rows[1];
  EXPECT_EQ(b[0], QVariant(QStringLiteral("9")));
  EXPECT_EQ(b[1].toString(), QString());
  for (int i = 2; i < 6; ++i) EXPECT_TRUE(b[i].isNull()) << i;
}

TEST(DbaseTable, TheCodePageComesFromTheTableOrTheCaller) {
  struct Case {
    const char* given;
    const char* name;
  } cases[] = {{"LDID/1", "IBM437"}, {"LDID/2", "IBM850"}, {"LDID/3", "windows-1252"}, {"LDID/87", "windows-1252"},
               {"CP1252", "windows-1252"}, {"850", "IBM850"}, {"LDID/200", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(codePageName(c.given), QString::fromLatin1(c.name)) << c.given;

  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("cadfam.dbf");
  // A table whose language driver names no code page: the caller's is used.
  ASSERT_TRUE(writeTable(path, {{"NOME", FieldType::Text, 10, 0}}, {{"AÇÃO"}}, "LDID/0"));
  // Written as windows-1252 bytes (no driver): read as 1252 when told so.
  const auto t = readTable(path, nullptr, "windows-1252");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->codePage, QStringLiteral("windows-1252"));
  EXPECT_EQ(t->rows[0][0], QVariant(QStringLiteral("AÇÃO")));
}

TEST(DbaseTable, AFileThatIsNotATableIsRefusedWithItsName) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(readTable(QDir(dir.path()).filePath("none.dbf"), &error).has_value());
  EXPECT_TRUE(error.contains("none.dbf"));
  QFile f(QDir(dir.path()).filePath("bad.dbf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a table");
  f.close();
  EXPECT_FALSE(readTable(f.fileName(), &error).has_value());
  EXPECT_TRUE(error.contains("bad.dbf"));
}
