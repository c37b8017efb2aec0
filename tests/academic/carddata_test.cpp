// What the documents read of a class: each class's own grid and
// grades, the subject order, the class mean and the slots of a layout.
#include <gtest/gtest.h>

#include "platform/db/sql.h"
#include "academic/carddata.h"
#include "core/print/layouts.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"

using namespace uxa::academic;
using uxa::core::Decimal;
using uxa::test::TestDatabase;
using uxa::test::exec;

namespace {

// 5S of 2025: class A with subjects 001, 002 (002 kept under two periods)
// and 003 (not registered); class B with 001 only. Seat 01 of each class
// holds another pupil with other grades; unit 02 has a class 5S A too.
bool content(QSqlDatabase db, QString* error) {
  // Every pupil is inserted with ALUTIPMAT 'N'. Only class and seat vary, through UXADHIS, so no
  // subject or seat is skipped for its type.
  const QString alu = QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, 'N')");
  const QString his = QStringLiteral(
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
      "VALUES (?, ?, '2025', '5S', ?, ?, 'N')");
  const QString grd = QStringLiteral(
      "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, GRDNUMAUL) "
      "VALUES (?, '2025', '5S', ?, ?, ?, ?)");
  // Subject 003 is registered only under unit 02. Class A's grid row for 003 in unit 01 therefore
  // finds no register of its own unit.
  const QString mat = QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATREPROV) VALUES (?, ?, ?, ?, ?)");
  // Each grade is stored in bimester '01' with recovery 0 and no absences. Only MEDVALNOT differs
  // between the seats, which is all the class-mean test needs.
  const QString med = QStringLiteral(
      "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
      "MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) VALUES (?, '2025', '5S', ?, ?, ?, '01', ?, 0, 0, ?)");
  const QVariant null;
  // Display orders: 001 is 2, 002 is 1 under period M and 3 under V, and 003 and class B's 001 are
  // NULL. Seat 02's stored 0.1 is the real zero. The && chain stops at the first failing insert
  // and leaves its text in `error`.
  return exec(db, alu, {"01", "00001", "ANA"}, error) && exec(db, alu, {"01", "00002", "BIA"}, error) &&
         exec(db, alu, {"01", "00003", "CAIO"}, error) && exec(db, alu, {"01", "00004", "DANI"}, error) &&
         exec(db, his, {"01", "00001", "A", "01"}, error) && exec(db, his, {"01", "00002", "A", "02"}, error) &&
         exec(db, his, {"01", "00004", "A", "03"}, error) && exec(db, his, {"01", "00003", "B", "01"}, error) &&
         exec(db, mat, {"01", "001", "PORTUGUES", "PORT", "S"}, error) &&
         exec(db, mat, {"01", "002", "MATEMATICA", "MAT", "S"}, error) &&
         exec(db, mat, {"02", "003", "OUTRA UNIDADE", "OUT", "S"}, error) &&
         exec(db, grd, {"01", "A", "M", "001", 2}, error) && exec(db, grd, {"01", "A", "M", "002", 1}, error) &&
         exec(db, grd, {"01", "A", "V", "002", 3}, error) && exec(db, grd, {"01", "A", "M", "003", null}, error) &&
         exec(db, grd, {"01", "B", "M", "001", null}, error) && exec(db, grd, {"02", "A", "M", "009", 1}, error) &&
         exec(db, med, {"01", "A", "01", "001", 7.0, "00001"}, error) &&
         exec(db, med, {"01", "A", "02", "001", 0.1, "00002"}, error) &&
         exec(db, med, {"01", "A", "03", "001", -1.0, "00004"}, error) &&
         exec(db, med, {"01", "B", "01", "001", 9.5, "00003"}, error) &&
         exec(db, med, {"02", "A", "01", "001", 2.0, "00001"}, error);
}

class CardDataTest : public ::testing::Test {
 protected:
  // The scope is unit 01 of 2025, so unit 02's rows must never surface in any class read here.
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2025"));
  }
  // Reduces a subject list to its codes, so a test can compare order and membership in one
  // assertion.
  static QStringList codes(const QList<CardSubject>& subjects) {
    QStringList out;
    for (const CardSubject& s : subjects) out << s.code;
    return out;
  }
  TestDatabase tdb{QStringLiteral("carddata"), content};
  uxa::core::Scope scope;
};

TEST_F(CardDataTest, EachClassHasItsOwnGridAndGrades) {
  CardClasses classes(scope, SubjectOrder::Code);
  QString error;
  // Série and class are given in lower case here and upper case for B, so the lookup has to match
  // them either way.
  const CardClass* a = classes.find(QStringLiteral("5s"), QStringLiteral("a"), &error);
  ASSERT_NE(a, nullptr) << error.toStdString();
  const CardClass* b = classes.find(QStringLiteral("5S"), QStringLiteral("B"), &error);
  ASSERT_NE(b, nullptr) << error.toStdString();
  // The same pointer comes back, so CardClasses caches each class for the run instead of building
  // a second copy.
  EXPECT_EQ(classes.find(QStringLiteral("5S"), QStringLiteral("A")), a);  // read once per run

  // The unit's own grid decides the subjects. Two periods do not duplicate 002, and unit 02's 009
  // is filtered out.
  EXPECT_EQ(codes(a->subjects), (QStringList{"001", "002", "003"}));  // 002 once, another unit's 009 never
  EXPECT_EQ(codes(b->subjects), (QStringList{"001"}));
  // The stored 7.0 prints with a decimal comma.
  EXPECT_EQ(a->entry("01", "001", "01").grade.printed(), QStringLiteral("7,0"));
  EXPECT_EQ(b->entry("01", "001", "01").grade.printed(), QStringLiteral("9,5"));  // not class A's seat 01
  // Seat 01 has no grade row for 002, so the entry reports nothing stored rather than a zero.
  EXPECT_FALSE(a->entry("01", "002", "01").stored);

  // In code order, index 2 is 003. It is in the grid but not registered for unit 01, so it carries
  // no name.
  const CardSubject& unregistered = a->subjects.at(2);
  EXPECT_FALSE(unregistered.registered);
  EXPECT_TRUE(unregistered.name.isEmpty());
  EXPECT_TRUE(a->subjects.at(0).registered);
  EXPECT_EQ(a->subjects.at(0).shortName, QStringLiteral("PORT"));
}

TEST_F(CardDataTest, DisplayOrderPutsSubjectsWithoutOrderLast) {
  CardClasses classes(scope, SubjectOrder::Display);
  // Display order is by the grid's lesson order. A NULL order sorts after every numbered one.
  const CardClass* a = classes.find(QStringLiteral("5S"), QStringLiteral("A"));
  ASSERT_NE(a, nullptr);
  // 002 has orders 1 and 3 under two periods: the lower one counts.
  EXPECT_EQ(codes(a->subjects), (QStringList{"002", "001", "003"}));
}

TEST_F(CardDataTest, ClassAverageCountsTheRealZeroAndNoGradeNever) {
  CardClasses classes(scope, SubjectOrder::Code);
  const CardClass* a = classes.find(QStringLiteral("5S"), QStringLiteral("A"));
  ASSERT_NE(a, nullptr);
  // 7,0 and a real zero; the -1 of seat 03 is no grade.
  EXPECT_EQ(classAverage(*a, QStringLiteral("001"), QStringLiteral("01")), Decimal::fromParts(35, 1));
  // No seat has a grade for 002 in bimester 01, so there is no mean at all rather than a zero.
  EXPECT_FALSE(classAverage(*a, QStringLiteral("002"), QStringLiteral("01")).has_value());
}

TEST_F(CardDataTest, AClassWithoutAGridHasNoSubjects) {
  CardClasses classes(scope, SubjectOrder::Code);
  // A class with no grid still yields a CardClass, not nullptr; only its subject list is empty.
  const CardClass* c = classes.find(QStringLiteral("5S"), QStringLiteral("C"));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->subjects.isEmpty());
}

TEST(CardSlots, SubjectsBeyondTheSlotsAreNamed) {
  QList<CardSubject> subjects;
  for (const char* name : {"PORTUGUES", "MATEMATICA", ""}) {
    CardSubject s;
    // The codes come out as 001, 002 and 003 from the list size before each append.
    s.code = QStringLiteral("00%1").arg(subjects.size() + 1);
    s.name = QString::fromLatin1(name);
    subjects << s;
  }
  // Three subjects in three slots all print, and an empty left-out list makes leftOutMessage empty
  // too.
  const SlotFit all = fitSlots(subjects, 3);
  EXPECT_EQ(all.printed.size(), 3);
  EXPECT_TRUE(all.leftOut.isEmpty());
  EXPECT_TRUE(uxa::core::print::leftOutMessage(all.leftOut).isEmpty());

  const SlotFit one = fitSlots(subjects, 1);
  EXPECT_EQ(one.printed.size(), 1);
  // With one slot only the first prints. Left-out subjects are named by their name, or by their
  // code (003) when the name is empty.
  EXPECT_EQ(one.leftOut, (QStringList{"MATEMATICA", "003"}));
  // Two or more left out take the plural sentence, listing the names comma-separated and ending in
  // a full stop.
  EXPECT_EQ(uxa::core::print::leftOutMessage(one.leftOut),
            QStringLiteral("As disciplinas seguintes não cabem no documento e não foram impressas: MATEMATICA, 003."));
  // A single left-out subject takes the singular wording.
  EXPECT_EQ(uxa::core::print::leftOutMessage({QStringLiteral("ARTE")}),
            QStringLiteral("A disciplina seguinte não cabe no documento e não foi impressa: ARTE."));
}

}  // namespace
