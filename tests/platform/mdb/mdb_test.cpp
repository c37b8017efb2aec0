// Access files: what the reader says when there is nothing to read. No
// Access file can be made on this platform (nothing writes one), so the
// reading of rows is covered by the grade import's tests through rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/mdb/mdb.h"

using namespace uxa::mdb;

TEST(MdbTable, AMissingOrDamagedFileIsRefusedWithItsName) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(readTable(QDir(dir.path()).filePath("alfa.mdb"), "uxadmed", &error).has_value());
  EXPECT_TRUE(error.contains("alfa.mdb")) << error.toStdString();

  QFile f(QDir(dir.path()).filePath("bad.mdb"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(8192, 'x'));
  f.close();
  error.clear();
  EXPECT_FALSE(readTable(f.fileName(), "uxadmed", &error).has_value());
  EXPECT_TRUE(error.contains("bad.mdb")) << error.toStdString();
}

TEST(MdbTable, ColumnsAreFoundWhateverTheirCase) {
  Table t;
  t.columns = {"MEDNUMMAT", "medcodmat"};
  EXPECT_EQ(t.columnIndex("mednummat"), 0);
  EXPECT_EQ(t.columnIndex("MEDCODMAT"), 1);
  EXPECT_EQ(t.columnIndex("MEDVALNOT"), -1);
}
