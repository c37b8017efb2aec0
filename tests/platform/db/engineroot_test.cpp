// The embedded engine's own configuration root: the installed character-set
// configuration with its ICU search narrowed to the version the program has
// loaded, and a real database with the school's code page made through it.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/db/engineroot.h"
#include "platform/db/sql.h"
#include "tests/support/testdatabase.h"

using namespace uxa::db;

// Only the value of each icu_versions line changes, to the given version; a list of versions
// becomes that one number. Indentation, the blanks around '=', CRLF line ends and every other
// line, including the module's filename, stay as they are.
TEST(EngineRoot, TheIcuSearchIsNarrowedAndTheInstalledModuleKept) {
  const struct {
    const char* what;
    const char* installed;
    const char* narrowed;
  } cases[] = {
      {"the version of a module", "intl_module = builtin {\n    icu_versions = default\n}\n",
       "intl_module = builtin {\n    icu_versions = 72\n}\n"},
      {"no blanks, Windows line ends", "icu_versions=default\r\nx = 1\r\n", "icu_versions=72\r\nx = 1\r\n"},
      {"a list of versions", "    icu_versions = 63 64 default\n", "    icu_versions = 72\n"},
      {"the module's file as it is",
       "intl_module = fbintl {\n    filename = $(root)/intl/fbintl\n}\n",
       "intl_module = fbintl {\n    filename = $(root)/intl/fbintl\n}\n"},
      {"everything else as it is", "charset = WIN1252 {\n    collation = WIN_PTBR\n}\n",
       "charset = WIN1252 {\n    collation = WIN_PTBR\n}\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(narrowedIntlConfig(QString::fromUtf8(c.installed), 72),
              QString::fromUtf8(c.narrowed))
        << c.what;
}

TEST(EngineRoot, TheProgramsRootNamesTheLoadedIcuAndServesADatabase) {
  // When FIREBIRD comes from the environment and prepareEmbeddedEngine yields no root of its own,
  // there is nothing of the program's to check.
  if (!qEnvironmentVariableIsEmpty("FIREBIRD") && prepareEmbeddedEngine().isEmpty())
    GTEST_SKIP() << "FIREBIRD is set by the environment: its root is kept";
  uxa::test::TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  // Called after TestDatabase has opened, it returns the root it made and set as FIREBIRD.
  const QString root = prepareEmbeddedEngine();
  ASSERT_FALSE(root.isEmpty());
  EXPECT_EQ(qEnvironmentVariable("FIREBIRD"), root);
  QFile intl(root + QStringLiteral("/intl/fbintl.conf"));
  ASSERT_TRUE(intl.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(intl.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("icu_versions = "))) << text.left(200).toStdString();
  // The installed "default" must be gone, replaced by a version number.
  EXPECT_FALSE(text.contains(QStringLiteral("icu_versions = default")));
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/intl/libfbintl.so")).isFile());
  // The message file is linked in, not copied.
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/firebird.msg")).isSymLink());
  // The character sets work through it: a text of the school's code page.
  QString error;
  ASSERT_TRUE(execute(tdb.db(), QStringLiteral("CREATE TABLE T_ROOT (NOME VARCHAR(10))"), {}, &error))
      << error.toStdString();
  ASSERT_TRUE(execute(tdb.db(), QStringLiteral("INSERT INTO T_ROOT VALUES (?)"), {QStringLiteral("AÇÃO")}, &error))
      << error.toStdString();
  // Accented capitals stored through a parameter and passed through UPPER come back unchanged.
  // This needs the character-set module, and the ICU it loads, to work from this root.
  EXPECT_EQ(scalar(tdb.db(), QStringLiteral("SELECT UPPER(NOME) FROM T_ROOT")).toString(), QStringLiteral("AÇÃO"));
}
