// The code panel of the curriculum screens on a real database: three-digit
// codes, unknown codes, the search panels of the unit's subjects and
// teachers, and the rows shown.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QValidator>

#include "core/forms/codepanel.h"
#include "core/forms/keynavigation.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "tests/support/printers.h"
#include "tests/support/testdatabase.h"

using namespace uxa::core;

namespace {

// Seeds the test database with subjects in UXADMAT and teachers in UXADPRO, each keyed by unit.
// Unit 01 holds the rows the tests find. Unit 02 has one of each, and it must never appear for
// unit 01. The descriptions with %, _ and their near misses "100 PONTOS" and "AXB" serve the
// wildcard search. A failed insert stops seeding and returns false at once.
bool registers(QSqlDatabase db, QString* error) {
  const QString mat = QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT) VALUES (?, ?, ?, ?)");
  const QString pro = QStringLiteral("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO, PRONOMRED) VALUES (?, ?, ?, ?)");
  for (const QVariantList& v : QList<QVariantList>{{"01", "001", "MATEMÁTICA", "MAT"},
                                                   {"01", "007", "PORTUGUÊS", "PORT"},
                                                   {"01", "010", "100% PRÁTICA", "PRA"},
                                                   {"01", "011", "100 PONTOS", "PON"},
                                                   {"01", "020", "A_B", "AB"},
                                                   {"01", "021", "AXB", "AXB"},
                                                   {"02", "002", "MATEMÁTICA AVANÇADA", "MAV"}})
    if (!uxa::db::execute(db, mat, v, error)) return false;
  for (const QVariantList& v : QList<QVariantList>{{"01", "012", "JOÃO DA SILVA", "JOÃO"},
                                                   {"02", "005", "JOANA OUTRA", "JOANA"}})
    if (!uxa::db::execute(db, pro, v, error)) return false;
  return true;
}

class CodePanelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }
  QStringList codesOf(const QList<CodeRow>& rows) {
    QStringList out;
    for (const CodeRow& r : rows) out << r.code;
    return out;
  }
  // Each character goes separately to whichever widget has focus at that moment, so keys follow
  // the focus when the panel moves it, for example into a search box.
  void type(const QString& keys) {
    for (const QChar ch : keys) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
  }
  void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

  uxa::test::TestDatabase tdb{QStringLiteral("forms-codepanel"), registers};
  uxa::RecordingSink messages;
  // The guard is declared after messages, so it is destroyed first and the sink is detached before
  // the RecordingSink goes away.
  uxa::ScopedMessageSink guard{&messages};
};

}  // namespace

// Typed digits are padded to three places, so "7" becomes 007, while "00" becomes 000 and is
// unknown. A lone "0" asks for the search, and a blank asks for nothing. A subject's label is its
// full description, PORTUGUÊS rather than PORT, but a teacher's label is the short name. Only an
// unknown code carries a message.
TEST_F(CodePanelTest, CodeCellsFindTheUnitsCodes) {
  struct Case {
    const char* name;
    bool teacher;
    const char* typed;
    CodeCheck::Outcome outcome;
    const char* code;
    const char* label;
  };
  using O = CodeCheck::Outcome;
  const Case cases[] = {
      {"zero asks for the search", false, "0", O::Search, "", ""},
      {"empty", false, " ", O::Empty, "", ""},
      {"a subject in three digits", false, "7", O::Accepted, "007", "PORTUGUÊS"},
      {"00 is 000, unknown", false, "00", O::Unknown, "", ""},
      {"another unit's subject", false, "2", O::Unknown, "", ""},
      {"a teacher's short name", true, "12", O::Accepted, "012", "JOÃO"},
      {"another unit's teacher", true, "5", O::Unknown, "", ""},
  };
  for (const Case& c : cases) {
    const CodeCheck check = checkCodeCell(tdb.db(), c.teacher ? teacherSource() : subjectSource(),
                                          QStringLiteral("01"), QString::fromUtf8(c.typed));
    EXPECT_EQ(check.outcome, c.outcome) << c.name;
    EXPECT_EQ(check.row.code, c.code) << c.name;
    EXPECT_EQ(check.row.label, QString::fromUtf8(c.label)) << c.name;
    EXPECT_EQ(check.message, c.outcome == O::Unknown ? QStringLiteral("Não existe esse código!") : QString())
        << c.name;
  }
}

// Once the connection is cut, the lookup must report ReadFailed, not Unknown. Only the message's
// first line is compared: the fixed sentence followed by the connection-lost cause.
TEST_F(CodePanelTest, ARegisterThatCannotBeReadIsNoUnknownCode) {
  QString err;
  ASSERT_TRUE(tdb.cutConnection(tdb.db(), &err)) << err.toStdString();
  const CodeCheck check = checkCodeCell(tdb.db(), subjectSource(), QStringLiteral("01"), QStringLiteral("7"));
  EXPECT_EQ(check.outcome, CodeCheck::Outcome::ReadFailed);
  EXPECT_EQ(check.message.section(QLatin1Char('\n'), 0, 0),
            QString::fromUtf8("Não foi possível consultar o código. ") +
                uxa::db::causeSentence(uxa::db::ErrorCause::ConnectionLost));
}

// Matching ignores case and accents, so "portugues" finds PORTUGUÊS. % and _ count as literal
// characters: "100%" finds 010 but not 011, "%" alone finds nothing, and "A_" finds A_B but not
// AXB. An empty search lists all of unit 01 in code order.
TEST_F(CodePanelTest, SearchIgnoresCaseAndAccentsAndTakesWildcardsAsText) {
  struct Case {
    const char* typed;
    QStringList codes;
  };
  const Case cases[] = {
      {"matem", {"001"}},
      {"MATEMÁTICA", {"001"}},
      {"portugues", {"007"}},
      {"100%", {"010"}},
      {"100", {"010", "011"}},
      {"%", {}},
      {"A_", {"020"}},
      {"", {"001", "007", "010", "011", "020", "021"}},
  };
  for (const Case& c : cases) {
    QString error;
    EXPECT_EQ(codesOf(searchCodes(tdb.db(), subjectSource(), "01", QString::fromUtf8(c.typed), &error)), c.codes)
        << c.typed << " " << error.toStdString();
  }
  EXPECT_EQ(codesOf(searchCodes(tdb.db(), teacherSource(), "01", "joao")), QStringList({"012"}));
}

// Each PanelColumn gives a title, the cell name prefix, the label name prefix and its lookup
// source. Widget names count rows from one, so cell(1, 0) is E2 and its label is lma2.
TEST_F(CodePanelTest, EnterFillsTheRowsAndOpensTheSearchPanels) {
  PanelColumn subject{QStringLiteral("Disciplina"), QStringLiteral("E"), QStringLiteral("lma"), subjectSource()};
  PanelColumn teacher{QStringLiteral("Professor"), QStringLiteral("F"), QStringLiteral("lpro"), teacherSource()};
  CodePanel panel(tdb.db().connectionName(), QStringLiteral("01"), {subject, teacher}, true);
  new KeyNavigator(&panel, false);
  panel.setRows({{{"001", "012"}, {"MATEMÁTICA", "JOÃO"}, false}});
  panel.show();
  QApplication::setActiveWindow(&panel);
  EXPECT_EQ(panel.shownRows(), 2);  // the row given and one empty row
  ASSERT_TRUE(panel.findChild<QLineEdit*>("E2"));
  ASSERT_TRUE(panel.findChild<QCheckBox*>("cb20"));

  // Working through row 1: a known subject fills its label and moves to the teacher cell, and an
  // unknown teacher keeps the focus. A valid teacher completes the row, opens a new empty row and
  // moves to its first cell.
  panel.cell(1, 0)->setFocus();
  type(QStringLiteral("7"));
  enter();
  EXPECT_EQ(panel.cell(1, 0)->text(), "007");
  EXPECT_EQ(panel.findChild<QLabel*>("lma2")->text(), "PORTUGUÊS");
  EXPECT_EQ(QApplication::focusWidget(), panel.cell(1, 1));
  type(QStringLiteral("99"));
  enter();
  EXPECT_EQ(messages.last(), "Não existe esse código!");
  EXPECT_EQ(QApplication::focusWidget(), panel.cell(1, 1));
  panel.cell(1, 1)->clear();
  type(QStringLiteral("12"));
  enter();
  EXPECT_EQ(panel.cell(1, 1)->text(), "012");
  EXPECT_EQ(panel.shownRows(), 3);  // the next row, for another subject
  EXPECT_EQ(QApplication::focusWidget(), panel.cell(2, 0));

  // "0" opens the subject search; Enter there takes the first row found.
  type(QStringLiteral("0"));
  enter();
  // While a search panel is open, the panel's cells are disabled. Typing in the search box shows
  // as upper case, and Enter copies the first row found into the cell that asked for it, then
  // gives focus back.
  SearchPanel* search = panel.searchPanel(0);
  ASSERT_TRUE(search->isVisible());
  EXPECT_EQ(search->objectName(), "PMMAT");
  EXPECT_EQ(QApplication::focusWidget(), search->searchBox());
  EXPECT_FALSE(panel.cell(0, 0)->isEnabled());
  type(QStringLiteral("port"));
  EXPECT_EQ(search->searchBox()->text(), "PORT");
  EXPECT_EQ(search->list()->rowCount(), 1);
  enter();
  EXPECT_FALSE(search->isVisible());
  EXPECT_TRUE(panel.cell(0, 0)->isEnabled());
  EXPECT_EQ(panel.cell(2, 0)->text(), "007");
  EXPECT_EQ(panel.label(2, 0)->text(), "PORTUGUÊS");
  EXPECT_EQ(QApplication::focusWidget(), panel.cell(2, 0));

  // The close button changes nothing.
  panel.cell(2, 1)->setFocus();
  enter();  // an empty teacher cell opens the teacher search
  ASSERT_TRUE(panel.searchPanel(1)->isVisible());
  // Closing by the button leaves the teacher cell empty and returns focus to it.
  QTest::mouseClick(panel.findChild<QWidget*>("SpeedButton4"), Qt::LeftButton);
  EXPECT_FALSE(panel.searchPanel(1)->isVisible());
  EXPECT_EQ(panel.cell(2, 1)->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), panel.cell(2, 1));

  // validate reports the first unknown code once and moves focus to that cell, while the earlier
  // rows keep their codes and labels.
  EXPECT_TRUE(panel.validate());
  panel.cell(2, 0)->setText(QStringLiteral("50"));
  messages.clear();
  EXPECT_FALSE(panel.validate());
  EXPECT_EQ(messages.texts(), QStringList({"Não existe esse código!"}));
  EXPECT_EQ(QApplication::focusWidget(), panel.cell(2, 0));
  const PanelRow row = panel.row(1);
  EXPECT_EQ(row.values, QStringList({"007", "012"}));
  EXPECT_EQ(row.labels, QStringList({"PORTUGUÊS", "JOÃO"}));
}

// Fixed rows add no empty row. The read-only code cells are disabled, and Enter skips them from
// one count cell to the next. With wrapping on, Enter in the last of twenty rows returns to row 0.
TEST_F(CodePanelTest, FixedRowsShowOnlyTheRowsGivenAndSkipReadOnlyCells) {
  PanelColumn subject{QStringLiteral("Disciplina:"), QStringLiteral("E"), QStringLiteral("lma"), subjectSource()};
  subject.readOnly = true;
  PanelColumn count{QStringLiteral("Aulas:"), QStringLiteral("F"), QString(), std::nullopt, 4};
  count.decimals = true;
  CodePanel panel(tdb.db().connectionName(), QStringLiteral("01"), {subject, count}, true);
  new KeyNavigator(&panel, false);
  panel.setFixedRows(true);
  panel.setRows({{{"001", "10"}, {"MATEMÁTICA", ""}, false}, {{"007", "20"}, {"PORTUGUÊS", ""}, false}});
  panel.show();
  QApplication::setActiveWindow(&panel);
  EXPECT_EQ(panel.shownRows(), 2);  // no empty row after them
  EXPECT_FALSE(panel.cell(0, 0)->isEnabled());
  EXPECT_EQ(panel.findChild<QLabel*>("lma2")->text(), "PORTUGUÊS");

  // Enter goes from count to count, past the read-only codes, and adds no row.
  panel.cell(0, 1)->setFocus();
  enter();
  EXPECT_EQ(QApplication::focusWidget(), panel.cell(1, 1));
  enter();
  EXPECT_EQ(panel.shownRows(), 2);
  EXPECT_EQ(panel.row(1).values, QStringList({"007", "20"}));

  // With all twenty rows and wrapping (the order screen), Enter in the last
  // order cell goes back to the first.
  QList<PanelRow> twenty;
  // Codes are zero-padded to three digits, so i = 7 gives "007".
  for (int i = 1; i <= 20; ++i) twenty.append({{QString("%1").arg(i, 3, 10, QChar('0')), QString::number(i)}, {"", ""}, false});
  panel.setWrapsAtEnd(true);
  panel.setRows(twenty);
  panel.cell(19, 1)->setFocus();
  enter();
  EXPECT_EQ(QApplication::focusWidget(), panel.cell(0, 1));

  // A count with decimals takes a comma, the code cells digits only.
  struct Case {
    int column;
    QString text;
    QValidator::State state;
  } cases[] = {{1, "7,5", QValidator::Acceptable}, {1, "7,75", QValidator::Acceptable},
               {1, "7,755", QValidator::Invalid},  {1, "7.5", QValidator::Invalid},
               {1, "1234", QValidator::Acceptable}, {0, "7,5", QValidator::Invalid}};
  // QValidator::validate takes a non-const text and a position, so the loop binds each case by
  // non-const reference and passes a local pos.
  for (Case& c : cases) {
    int pos = 0;
    EXPECT_EQ(panel.cell(0, c.column)->validator()->validate(c.text, pos), c.state) << c.text.toStdString();
  }
}
