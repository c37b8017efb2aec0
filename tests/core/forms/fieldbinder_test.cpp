// The field binder on a real database: what each kind of control shows of a
// stored row, what it writes back, and that untouched controls write nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "core/forms/fieldbinder.h"
#include "core/forms/radiogroup.h"
#include "platform/db/rowset.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

// Fixture and tests for FieldBinder against a real table of one row, whose columns each feed one
// kind of control. SetUp creates and fills the table, builds the controls under one parent widget,
// binds each to its column and opens the row set for updates keyed by ID. Each test loads the row
// into the controls, alters some of them, and calls save, which stores the controls into the row
// and applies the update. It then reads the columns straight from the database through stored or
// rowsOf.
class FieldBinderTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // C_CODE and C_CODEN hold only the code of a choice item, as text and as an integer, while the
    // drop-downs list "code - label" items.
    exec("CREATE TABLE TBIND (ID INTEGER NOT NULL PRIMARY KEY, C_TEXT VARCHAR(20), C_UPPER VARCHAR(20), "
         "C_INT INTEGER, C_NUM DOUBLE PRECISION, C_DATE TIMESTAMP, C_CODE VARCHAR(1), C_CODEN INTEGER, "
         "C_COMBO VARCHAR(10), C_MEMO VARCHAR(200), C_RADIO VARCHAR(1))");
    // C_TEXT is stored with trailing spaces, which the test expects the text box to drop when it
    // shows the value.
    exec("INSERT INTO TBIND (ID, C_TEXT, C_UPPER, C_INT, C_NUM, C_DATE, C_CODE, C_CODEN, C_COMBO, C_MEMO, C_RADIO) "
         "VALUES (1, 'ANA  ', 'BETO', 12, 6.5, '1990-03-05', 'B', 2, 'S', 'linha 1', 'P')");
    // Every control is a child of this widget, so resetting it in TearDown frees them all.
    parent = std::make_unique<QWidget>();
    code = new QComboBox(parent.get());
    code->addItems({"N - Normal", "B - Bolsista"});
    codeN = new QComboBox(parent.get());
    codeN->addItems({"1 - Fundamental", "2 - Médio", "3 - Técnico"});
    combo = new QComboBox(parent.get());
    combo->addItems({"S", "N"});
    radio = new RadioGroup("RG", "Resp.", {"M - Mãe", "P - Pai", "T - Terceiro"}, parent.get());
    binder.add({{text = new QLineEdit(parent.get()), "C_TEXT", FieldKind::Text},
                {upper = new QLineEdit(parent.get()), "C_UPPER", FieldKind::Upper, 5},
                {integer = new QLineEdit(parent.get()), "C_INT", FieldKind::Integer},
                {number = new QLineEdit(parent.get()), "C_NUM", FieldKind::Number},
                {date = new QLineEdit(parent.get()), "C_DATE", FieldKind::Date},
                {code, "C_CODE", FieldKind::Choice},
                {codeN, "C_CODEN", FieldKind::IntegerChoice},
                {combo, "C_COMBO", FieldKind::ComboText},
                {memo = new QPlainTextEdit(parent.get()), "C_MEMO", FieldKind::Memo},
                {radio, "C_RADIO", FieldKind::Radio}});
    ASSERT_TRUE(rows.open(tdb.db(), "SELECT * FROM TBIND WHERE ID = 1"));
    // Without an update table and key, applyUpdates in save has nowhere to write the edited row.
    rows.setUpdateTable("TBIND", {"ID"});
  }
  void TearDown() override {
    // The row set is closed before the controls and the database fixture go away.
    rows.close();
    parent.reset();
    FormTest::TearDown();
  }
  // Stores the controls into the row and writes it.
  void save() {
    // The row must be in edit mode before the binder writes values into it.
    ASSERT_TRUE(rows.edit());
    binder.store(rows);
    QString err;
    ASSERT_TRUE(rows.applyUpdates(&err)) << err.toStdString();
  }
  // Strings are trimmed and timestamps cut to their ISO date, so '1990-03-05' reads back as
  // "1990-03-05".
  QString stored(const char* column) {
    const QVariant v = scalar(QStringLiteral("SELECT %1 FROM TBIND WHERE ID = 1").arg(QLatin1String(column)));
    if (v.isNull()) return "<null>";
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date().toString(Qt::ISODate);
    return v.toString().trimmed();
  }

  std::unique_ptr<QWidget> parent;
  QLineEdit *text, *upper, *integer, *number, *date;
  QComboBox *code, *codeN, *combo;
  QPlainTextEdit* memo;
  RadioGroup* radio;
  FieldBinder binder;
  uxa::db::RowSet rows;
};

TEST_F(FieldBinderTest, EachKindShowsTheStoredValueAndStoresWhatTheUserChanged) {
  binder.load(rows);
  struct Case {
    const char* column;
    std::function<QString()> shown;
    std::function<void()> change;
    const char* stored;
  } cases[] = {
      {"C_TEXT", [&] { return text->text(); }, [&] { text->clear(); }, "<null>"},
      {"C_UPPER", [&] { return upper->text(); }, [&] { upper->clear(); QTest::keyClicks(upper, "abcdefg"); }, "ABCDE"},
      {"C_INT", [&] { return integer->text(); }, [&] { integer->clear(); QTest::keyClicks(integer, "7x"); }, "7"},
      {"C_NUM", [&] { return number->text(); }, [&] { number->clear(); QTest::keyClicks(number, "7,25"); }, "7.25"},
      {"C_CODE", [&] { return code->currentText(); }, [&] { code->setCurrentIndex(0); }, "N"},
      {"C_CODEN", [&] { return codeN->currentText(); }, [&] { codeN->setCurrentIndex(2); }, "3"},
      {"C_COMBO", [&] { return combo->currentText(); }, [&] { combo->setCurrentIndex(1); }, "N"},
      {"C_MEMO", [&] { return memo->toPlainText(); }, [&] { memo->setPlainText("linha 1\nlinha 2"); }, "linha 1\nlinha 2"},
      {"C_RADIO", [&] { return radio->value(); }, [&] { radio->setValue("T"); }, "T"},
  };
  // These texts follow the order of cases: "6,5" shows 6.5 with a decimal comma, and the
  // drop-downs show the whole item whose code is stored, such as 'B' as "B - Bolsista".
  const QStringList shown = {"ANA", "BETO", "12", "6,5", "B - Bolsista", QString::fromUtf8("2 - Médio"), "S",
                             "linha 1", "P"};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].shown(), shown[int(i)]) << cases[i].column;
  EXPECT_EQ(date->text(), "05/03/1990");
  // Every control is changed before a single save, so that one write must carry all the changes.
  for (const Case& c : cases) c.change();
  save();
  for (const Case& c : cases) EXPECT_EQ(stored(c.column), QString::fromUtf8(c.stored)) << c.column;
  // The date box was never touched, so its column keeps the value it was loaded with.
  EXPECT_EQ(stored("C_DATE"), "1990-03-05");  // untouched
}

TEST_F(FieldBinderTest, DateBoxesStoreADayNothingOrNothingForADayThatDoesNotExist) {
  struct Case {
    const char* typed;
    const char* stored;
    bool invalid;
  } cases[] = {{"01022003", "2003-02-01", false}, {"", "<null>", false}, {"31022000", "<null>", true}};
  for (const Case& c : cases) {
    binder.load(rows);
    date->clear();
    date->setCursorPosition(0);
    QTest::keyClicks(date, c.typed);
    EXPECT_EQ(binder.firstInvalidDate() == date, c.invalid) << c.typed;
    save();
    EXPECT_EQ(stored("C_DATE"), c.stored) << c.typed;
    // Restoring the column and refreshing the rows lets each case load the same starting row.
    exec("UPDATE TBIND SET C_DATE = '1990-03-05'");
    ASSERT_TRUE(rows.refresh());
  }
}

TEST_F(FieldBinderTest, UntouchedControlsLeaveWhatAnotherDesktopStored) {
  binder.load(rows);
  // Another writer changes the row after it was loaded into the controls.
  exec("UPDATE TBIND SET C_TEXT = 'OUTRO', C_CODE = 'N', C_MEMO = 'de outro', C_RADIO = 'M', C_NUM = 1");
  integer->setText("99");
  save();
  // Only C_INT, the one control edited here, overwrites its column; every other column keeps the
  // other writer's value.
  EXPECT_EQ(rowsOf("SELECT C_TEXT, C_INT, C_NUM, C_CODE, C_MEMO, C_RADIO FROM TBIND"),
            QStringList{"OUTRO|99|1|N|de outro|M"});
  // The texts of the controls as typed, for a store of its own.
  const auto texts = binder.texts();
  // texts reflects the controls as loaded, so C_CODE is still "B" although the database now holds
  // 'N'.
  EXPECT_EQ(texts.value("C_CODE"), "B");
  EXPECT_EQ(texts.value("C_INT"), "99");
  EXPECT_EQ(texts.value("C_RADIO"), "P");
  EXPECT_EQ(binder.changes().keys(), QStringList{"C_INT"});
}

}  // namespace
