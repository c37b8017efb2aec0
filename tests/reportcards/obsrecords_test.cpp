// The individual record of the Ujo school, the two transfer records and the
// observations they keep per pupil: the texts each record computes, the
// pages they print, the observation saved and read back by another desktop,
// the forms' searches and the menu entries that open them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/shell/programs.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "reportcards/obsrecordforms.h"
#include "reportcards/observations.h"
#include "reportcards/transferrecord.h"
#include "reportcards/ujorecord.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"

using namespace uxa::reportcards;
using uxa::academic::CardClass;
using uxa::academic::CardSubject;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;
using uxa::core::GradeValue;
using uxa::core::print::Choice;
using uxa::core::print::Selection;
using uxa::test::child;
using uxa::test::exec;

namespace {

// ---------------------------------------------------------------------------
// A class built in memory: subjects and the grade rows of seat "01".

struct Grade {
  // The subject code is matched against CardSubject::code.
  const char* subject;
  // The period is written as the two-digit text that GradeEntry keeps, from "01" to "05".
  const char* period;
  double value;  // as stored: 0 no grade, 0.1 the real zero, -1 the "-" of two entry screens
  int absences = 0;
  int lessons = 0;
};

// Every subject is registered. fails and kind default to "S", and the transfer test passes "N",
// "N" for a subject that must take no row.
CardSubject subject(const char* code, const char* name, const char* fails = "S", const char* kind = "S") {
  CardSubject s;
  s.code = QLatin1String(code);
  s.name = QLatin1String(name);
  s.fails = QLatin1String(fails);
  s.gradeKind = QLatin1String(kind);
  s.registered = true;
  return s;
}

// All grade rows belong to seat 01 of class 1C A in unit 01, 2025, which is the seat that pupil()
// returns.
CardClass makeClass(const QList<CardSubject>& subjects, const QList<Grade>& grades) {
  CardClass cls;
  cls.key = uxa::core::ClassKey::of("01", "2025", "1C", "A");
  cls.subjects = subjects;
  for (const Grade& g : grades) {
    GradeEntry e;
    e.chamada = QStringLiteral("01");
    e.subject = QLatin1String(g.subject);
    e.period = QLatin1String(g.period);
    e.stored = true;
    e.grade = GradeValue::fromColumn(g.value);
    e.storedGrade = Decimal::fromDouble(g.value);
    e.absences = g.absences;
    e.lessons = g.lessons;
    // Each row is added to the class's grade table as it is read, in list order.
    cls.grades.addGrade(e);
    // Lessons are set only when positive. A row with 0 lessons has a grade but no lessons entry,
    // which is what "a grade row without lessons keeps its grade" exercises.
    if (g.lessons > 0) cls.grades.setLessons(e.subject, e.period, g.lessons);
  }
  return cls;
}

// RGM 00012 and seat 01 match makeClass's rows. conselho is passed through for the council-mark
// case.
RecordPupil pupil(const char* serie = "1C", const char* conselho = "") {
  RecordPupil p;
  p.rgm = QStringLiteral("00012");
  p.nome = QStringLiteral("ANA");
  p.chamada = QStringLiteral("01");
  p.serie = QLatin1String(serie);
  p.turma = QStringLiteral("A");
  p.periodo = QStringLiteral("M");
  p.conselho = QLatin1String(conselho);
  p.serieNome = QStringLiteral("1ª SÉRIE EM");
  return p;
}

// Four bimesters of one subject.
QList<Grade> year(const char* code, double b1, double b2, double b3, double b4) {
  // The absences are 1, 0, 2 and 0 over 10 lessons each, so one subject's year totals 3 absences
  // and 40 lessons.
  return {{code, "01", b1, 1, 10}, {code, "02", b2, 0, 10}, {code, "03", b3, 2, 10}, {code, "04", b4, 0, 10}};
}

}  // namespace

// ---------------------------------------------------------------------------
// Ujo individual record: cells, totals and the result line

TEST(UjoRecordTexts, ResultLineFollowsTheSubjectsInGridOrder) {
  // Each case names the box, the run's council option, the enrolment's council mark and the
  // grades. The expected line is the exact caption.
  struct Case {
    const char* name;
    int box;
    bool council;
    const char* conselho;  // HISCONSELHO of the pupil
    QList<Grade> grades;
    const char* result;
  };
  const QList<CardSubject> two = {subject("001", "PORTUGUES"), subject("002", "MATEMATICA")};
  // The lambda takes a by value, so appending b leaves the caller's list untouched.
  auto join = [](QList<Grade> a, const QList<Grade>& b) { return a << b; };
  // Subjects are read in grid order. A retained PORTUGUES is not undone by a later approved
  // MATEMATICA. A later subject without a fourth bimester turns the line into TRANSFERÊNCIA.
  // Either council source approves. Boxes 2 and 3 print only the plain "Resultado:".
  const Case cases[] = {
      {"both approved", 4, false, "", join(year("001", 7, 7, 7, 7), year("002", 6, 6, 6, 6)), "RESULTADO: APROVADO"},
      {"below 5 at box 4 writes no text", 4, false, "", join(year("001", 3, 3, 3, 3), year("002", 4, 4, 4, 4)),
       "Resultado:"},
      {"a retained subject stays before a later approval", 5, false, "",
       join(year("001", 3, 3, 3, 3), year("002", 8, 8, 8, 8)), "RESULTADO: RETIDO"},
      {"a later subject without a fourth grade", 5, false, "",
       join(year("001", 3, 3, 3, 3), {{"002", "01", 8}, {"002", "02", 8}}), "RESULTADO: TRANSFERÊNCIA"},
      {"the run's council approval", 5, true, "", join(year("001", 3, 3, 3, 3), year("002", 3, 3, 3, 3)),
       "RESULTADO: APROVADO PELO CONSELHO"},
      {"the enrolment's council mark", 5, false, "S", join(year("001", 3, 3, 3, 3), year("002", 3, 3, 3, 3)),
       "RESULTADO: APROVADO PELO CONSELHO"},
      // The bimester boxes keep the plain caption: no transfer, no result.
      {"bimester box without fourth grades", 2, false, "", join(year("001", 7, 7, 7, 7), year("002", 3, 3, 3, 3)),
       "Resultado:"},
      {"bimester box with the council ticked", 3, true, "S", year("001", 7, 7, 7, 7), "Resultado:"},
  };
  // A class is built for each case, so no grade table is shared between cases.
  for (const Case& c : cases) {
    const CardClass cls = makeClass(two, c.grades);
    UjoOptions o;
    o.box = c.box;
    o.council = c.council;
    const UjoRecord r = ujoRecord(pupil("1C", c.conselho), "2025", &cls, o);
    EXPECT_EQ(r.resultado, QString::fromUtf8(c.result)) << c.name;
  }
}

TEST(UjoRecordTexts, CellsAveragesAndTotals) {
  // 001: at the year's end the final mean is the rule's, its recovery exam
  // counted as the final position counts it; 002: a stored 0 and -1 print "-"
  // and the real zero "0,0" prints, but with a bimester missing the subject
  // has no mean yet; 003 has no rows.
  QList<Grade> grades = year("001", 6, 7, 8, 7);
  grades << Grade{"001", "05", 5.5} << Grade{"002", "01", 0, 3, 10} << Grade{"002", "02", -1, 0, 10}
         << Grade{"002", "03", 0.1, 0, 10} << Grade{"002", "04", 9, 1, 0};
  const CardClass cls = makeClass({subject("001", "PORTUGUES"), subject("002", "MATEMATICA"), subject("003", "ARTE")},
                                  grades);
  UjoOptions o;
  o.box = 5;
  // Box 5 is the year's end, so the recovery exam and the final columns are filled.
  const UjoRecord r = ujoRecord(pupil(), "2025", &cls, o);
  ASSERT_EQ(r.subjects.size(), 3);
  const UjoSubjectRow& port = r.subjects[0];
  EXPECT_EQ(port.notas[0].text, "6,0");
  EXPECT_EQ(port.mediaAnual, "7,0");
  EXPECT_EQ(port.recuperacao.text, "5,5");
  EXPECT_TRUE(port.recuperacao.bold);
  EXPECT_EQ(port.mediaFinal, "6,5");
  // 1 + 0 + 2 + 0 absences give 3, over four bimesters of 10 lessons each, which is 40.
  EXPECT_EQ(port.totalFaltas, "3");
  EXPECT_EQ(port.totalAulas, "40");

  const UjoSubjectRow& mat = r.subjects[1];
  EXPECT_EQ(mat.notas[0].text, "-");
  EXPECT_EQ(mat.notas[1].text, "-");
  EXPECT_EQ(mat.notas[2].text, "0,0");
  EXPECT_FALSE(mat.notas[2].bold);
  EXPECT_EQ(mat.mediaAnual, "-");  // the 2nd bimester still to come
  EXPECT_EQ(mat.mediaFinal, "-");
  // MATEMATICA's fourth row has 0 lessons, so no lessons entry exists and the cell prints "-". Its
  // 9,0 grade still prints.
  EXPECT_EQ(mat.aulas[3], "-");      // a grade row without lessons keeps its grade
  EXPECT_EQ(mat.notas[3].text, "9,0");

  const UjoSubjectRow& arte = r.subjects[2];
  EXPECT_EQ(arte.name, "ARTE");
  EXPECT_EQ(arte.mediaFinal, "-");

  // Bimester 1 adds PORTUGUES's 1 absence to MATEMATICA's 3, which gives 4.
  EXPECT_EQ(r.faltas[0], "4");
  // In bimester 4 only PORTUGUES has lessons (10), because MATEMATICA's fourth row has none.
  EXPECT_EQ(r.aulas[3], "10");
  // The mean of the final averages counts the one subject that has one.
  EXPECT_EQ(r.mediaFinal, "6,5");
  // PORTUGUES has 3 absences and MATEMATICA 3 + 0 + 0 + 1 = 4, which gives 7. The lessons are 40 +
  // 30 = 70.
  EXPECT_EQ(r.totalFaltas, "7");
  EXPECT_EQ(r.totalAulas, "70");
  // No subject retains him (the document prints the year's rule here).
  EXPECT_EQ(r.resultado, "RESULTADO: APROVADO");
}

// An exempt bimester prints "D" and its stored grade counts in no mean,
// as the year's final position leaves it out.
TEST(UjoRecordTexts, AnExemptBimesterCountsNowhere) {
  // Each subject's bimester-1 grade, 10 and 1, would change its mean if it counted.
  CardClass cls = makeClass({subject("001", "PORTUGUES"), subject("002", "MATEMATICA")},
                            year("001", 10, 8, 8.5, 9) << year("002", 1, 6, 6, 6));
  // The exemptions are keyed by seat, subject and period, the same keys that the grade rows use.
  cls.grades.addExemption(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("01"));
  cls.grades.addExemption(QStringLiteral("01"), QStringLiteral("002"), QStringLiteral("01"));
  UjoOptions o;
  o.box = 5;
  const UjoRecord r = ujoRecord(pupil(), "2025", &cls, o);
  ASSERT_EQ(r.subjects.size(), 2);
  EXPECT_EQ(r.subjects[0].notas[0].text, "D");
  // (8 + 8,5 + 9) / 3 = 8,5, with the 10 of bimester 1 left out.
  EXPECT_EQ(r.subjects[0].mediaAnual, "8,5");
  EXPECT_EQ(r.subjects[0].mediaFinal, "8,5");
  EXPECT_EQ(r.subjects[1].notas[0].text, "D");
  // (6 + 6 + 6) / 3 = 6,0, so the exempt 1,0 retains nobody.
  EXPECT_EQ(r.subjects[1].mediaFinal, "6,0");
  EXPECT_EQ(r.mediaFinal, "7,3");  // (8,5 + 6,0) / 2
  EXPECT_EQ(r.resultado, "RESULTADO: APROVADO");
}

// Box 2 fills bimesters 1 and 2. Later cells, the annual mean and every total stay "-".
TEST(UjoRecordTexts, BimesterBoxFillsOnlyItsBimesters) {
  const CardClass cls = makeClass({subject("001", "PORTUGUES")}, year("001", 6, 7, 8, 9));
  UjoOptions o;
  o.box = 2;
  const UjoRecord r = ujoRecord(pupil(), "2025", &cls, o);
  const UjoSubjectRow& row = r.subjects[0];
  EXPECT_EQ(row.notas[1].text, "7,0");
  EXPECT_EQ(row.notas[2].text, "-");
  EXPECT_EQ(row.mediaAnual, "-");
  EXPECT_EQ(row.totalAulas, "-");
  EXPECT_EQ(r.aulas[1], "10");
  EXPECT_EQ(r.aulas[2], "-");
  EXPECT_EQ(r.mediaFinal, "-");
  EXPECT_EQ(r.totalFaltas, "-");
}

// ARTE is first in the grid and has only stored 0 rows. With partial set, its lessons drop out of
// the totals and the result is still APROVADO.
TEST(UjoRecordTexts, PartialApprovalClearsAnUngradedSubject) {
  QList<Grade> grades = year("001", 7, 7, 7, 7);
  grades << Grade{"002", "01", 0, 0, 10} << Grade{"002", "02", 0, 0, 10};
  const CardClass cls = makeClass({subject("002", "ARTE"), subject("001", "PORTUGUES")}, grades);
  UjoOptions o;
  o.box = 4;
  o.partial = true;
  const UjoRecord r = ujoRecord(pupil(), "2025", &cls, o);
  EXPECT_EQ(r.subjects[0].aulas[0], "-");
  // PORTUGUES alone accounts for the 10 lessons of bimester 1, and for 40 over the year.
  EXPECT_EQ(r.aulas[0], "10");  // only PORTUGUES's lessons
  EXPECT_EQ(r.totalAulas, "40");
  EXPECT_EQ(r.resultado, "RESULTADO: APROVADO");
}

// Only the listed série codes have a course text, with case and a trailing space exactly as
// expected. 9S and J2 return an empty text.
TEST(UjoRecordTexts, CourseAndShiftTextsLeaveOtherCodesEmpty) {
  const struct {
    const char* serie;
    const char* curso;
  } cursos[] = {{"1S", "ENSINO FUNDAMENTAL"}, {"8S", "ENSINO FUNDAMENTAL"}, {"9S", ""},
                {"2C", "Ensino Médio "},     {"3E", "CURSO NORMAL"},       {"4M", "Curso Normal"}, {"J2", ""}};
  for (const auto& c : cursos) EXPECT_EQ(ujoCursoText(c.serie), QString::fromUtf8(c.curso)) << c.serie;
  EXPECT_EQ(turnoText("V"), "Vespertino");
  // An unknown shift letter gives an empty text.
  EXPECT_EQ(turnoText("X"), "");
}

// ---------------------------------------------------------------------------
// Transfer records: cells, rows and slots

TEST(TransferRecordTexts, GradeAndAbsenceCells) {
  // Each case holds one bimester-1 grade and its absences. The expected cell gives the text, the
  // bold flag and the absence cell.
  struct Case {
    double value;
    int absences;
    const char* text;
    bool bold;
    const char* faltas;
  };
  // A stored 0 or -1 prints "-", and 0.1 prints "0,1" in bold. 5.9 is bold and 6.0 is not, so bold
  // marks grades below 6.0. 0 absences print "-", and 1000 print "100".
  const Case cases[] = {
      {0, 0, "-", false, "-"},        {-1, 2, "-", false, "2"},        {0.1, 0, "0,1", true, "-"},
      {5.9, 1000, "5,9", true, "100"}, {6.0, 12, "6,0", false, "12"}, {10, 0, "10,0", false, "-"},
  };
  for (const Case& c : cases) {
    const CardClass cls = makeClass({subject("001", "PORTUGUES")}, {{"001", "01", c.value, c.absences, 10}});
    // This is box 4 with the Standard layout, on série 5S.
    const TransferRecord r = transferRecord(pupil("5S"), "2025", &cls, 4, TransferLayout::Standard);
    EXPECT_EQ(r.rows[0].notas[0].text, c.text) << c.value;
    EXPECT_EQ(r.rows[0].notas[0].bold, c.bold) << c.value;
    EXPECT_EQ(r.rows[0].faltas[0], c.faltas) << c.value;
  }
}

// EDUC. FISICA is built with kind "N" and takes no row, so ARTE moves to the second row. The
// 20-character cut shows on the first name.
TEST(TransferRecordTexts, RowsLessonsAndSchoolDays) {
  QList<Grade> grades = year("001", 7, 7, 7, 7);
  // Period 05 adds 4 lessons to PORTUGUES. At box 5 its 40 becomes 44, while box 4 still prints
  // 40.
  grades << Grade{"001", "05", 0, 0, 4} << Grade{"003", "02", 8, 0, 10} << Grade{"004", "01", 6, 0, 5};
  const CardClass cls = makeClass({subject("001", "LINGUA PORTUGUESA E LITERATURA"), subject("002", "EDUC. FISICA", "N", "N"),
                                   subject("003", "ARTE"), subject("004", "CIENCIAS")},
                                  grades);
  const struct {
    const char* serie;
    int box;
    const char* au1;  // PORTUGUES
    const char* au2;  // ARTE: no first-bimester lessons
    const char* b2n1;
    const char* dias;
  } cases[] = {{"5S", 1, "10", "-", "-", ""},
               {"5S", 4, "40", "-", "7,0", ""},
               {"5S", 5, "44", "-", "7,0", ""},
               {"2S", 4, "-", "-", "7,0", "Dias letivos: 45"}};
  for (const auto& c : cases) {
    const TransferRecord r = transferRecord(pupil(c.serie), "2025", &cls, c.box, TransferLayout::Standard);
    // The Standard layout always prints 15 rows and fills the empty ones with "-".
    ASSERT_EQ(r.rows.size(), 15);
    EXPECT_EQ(r.rows[0].name, "LINGUA PORTUGUESA E ");  // cut to 20 characters
    EXPECT_EQ(r.rows[1].name, "ARTE");                  // the subject without numeric grades takes no row
    EXPECT_EQ(r.rows[2].name, "CIENCIAS");
    EXPECT_EQ(r.rows[3].name, "-");
    EXPECT_EQ(r.rows[0].aulas, c.au1) << c.serie << c.box;
    EXPECT_EQ(r.rows[1].aulas, c.au2) << c.serie << c.box;
    EXPECT_EQ(r.rows[0].notas[1].text, c.b2n1) << c.box;
    EXPECT_EQ(r.dias, c.dias) << c.serie << c.box;
  }
}

// 18 subjects are named "DISCIPLINA n" in grid order. Each layout prints as many rows as
// transferSlots gives, and lists the rest in leftOut from the first subject past the slots.
TEST(TransferRecordTexts, SubjectsBeyondTheSlotsAreNamedNotWrittenPastThem) {
  for (const TransferLayout layout : {TransferLayout::Standard, TransferLayout::Ujo}) {
    QList<CardSubject> subjects;
    for (int i = 1; i <= 18; ++i)
      subjects << subject(qPrintable(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))),
                          qPrintable(QStringLiteral("DISCIPLINA %1").arg(i)));
    const CardClass cls = makeClass(subjects, {});
    const TransferRecord r = transferRecord(pupil(), "2025", &cls, 4, layout);
    // The test takes the slot count from transferSlots, so each layout's own count is checked.
    const int slotCount = transferSlots(layout);
    EXPECT_EQ(r.rows.size(), slotCount);
    EXPECT_EQ(r.rows.last().name, QStringLiteral("DISCIPLINA %1").arg(slotCount));
    EXPECT_EQ(r.leftOut.size(), 18 - slotCount);
    EXPECT_EQ(r.leftOut.first(), QStringLiteral("DISCIPLINA %1").arg(slotCount + 1));
  }
}

// A null class pointer is accepted, and only the captions are read.
TEST(TransferRecordTexts, CaptionsByLayout) {
  RecordPupil p = pupil("9S");
  p.noveAnos = QStringLiteral("S");
  p.serieNome = QStringLiteral("9ª SÉRIE");
  p.serieNome9 = QStringLiteral("8º ANO");
  p.periodo = QStringLiteral("N");
  // When noveAnos is "S", the Standard layout shows serieNome9, "8º ANO", and prints no shift.
  const TransferRecord standard = transferRecord(p, "2025", nullptr, 4, TransferLayout::Standard);
  EXPECT_EQ(standard.serie, QStringLiteral("8º ANO"));
  EXPECT_EQ(standard.curso, "Ensino Fundamental");
  EXPECT_EQ(standard.turno, "");
  // The Ujo layout shows "9ª" and the shift name "Noturno", and names no course for 9S.
  const TransferRecord ujo = transferRecord(p, "2025", nullptr, 4, TransferLayout::Ujo);
  EXPECT_EQ(ujo.serie, QStringLiteral("9ª"));
  EXPECT_EQ(ujo.curso, "");  // the Ujo layout names 1S to 8S only
  EXPECT_EQ(ujo.turno, "Noturno");
  EXPECT_EQ(transferCursoText(TransferLayout::Ujo, "2N"), "Curso Normal");
  EXPECT_EQ(transferCursoText(TransferLayout::Standard, "2N"), "");
}

// ---------------------------------------------------------------------------
// On a database: 1C A of 2025 in unit 01 with three pupils and an enrolment
// whose student row is missing; unit 02 has a pupil of its own in a 1C A.

namespace {

// The inserts are chained with &&, so the first failing statement stops the rest and leaves its
// text in error. DORA is enrolled only in 2024. Enrolment 00099 has no student row. ZECA is unit
// 02's pupil in its own 1C A.
bool school(QSqlDatabase db, QString* error) {
  const QString cla = QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) "
                                     "VALUES (?, ?, ?, '2', ?)");
  const QString alu = QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUDATNAS) VALUES (?, ?, ?, ?)");
  const QString his = QStringLiteral(
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPPER, HISTIPMAT, "
      "HISCONSELHO, HIS_CARNE) VALUES (?, ?, ?, '1C', 'A', ?, 'M', ?, ?, ?)");
  const QString mat = QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATAVANOT, MATREPROV) "
                                     "VALUES ('01', ?, ?, 'S', 'S')");
  const QString grd = QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, "
                                     "GRDCODMAT) VALUES ('01', '2025', '1C', 'A', 'M', ?)");
  const QString med = QStringLiteral(
      "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
      "MEDNOTREC, MEDFALME1) VALUES ('01', '2025', '1C', 'A', ?, ?, ?, ?, 0, ?)");
  const QString aul = QStringLiteral(
      "INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULCODMAT, AULDATBIM, AULNUMDA1) "
      "VALUES ('01', '2025', '1C', 'A', ?, ?, ?)");
  // A default QVariant binds SQL NULL for the council and booklet columns.
  const QVariant null;
  const QDate born(2010, 3, 9);
  // BRUNO's booklet column is "S" and CAIO's council column is "S". The tests expect only the
  // council column to give "APROVADO PELO CONSELHO".
  bool ok = exec(db, cla, {"01", "1C", "1ª SÉRIE EM", 1}, error) && exec(db, cla, {"02", "1C", "OUTRA", 1}, error) &&
            exec(db, alu, {"01", "00012", "ANA", born}, error) && exec(db, alu, {"01", "00013", "BRUNO", born}, error) &&
            exec(db, alu, {"01", "00014", "CAIO", born}, error) && exec(db, alu, {"01", "00020", "DORA", born}, error) &&
            exec(db, alu, {"02", "00030", "ZECA", born}, error) &&
            exec(db, his, {"01", "00012", "2025", "01", "N", null, null}, error) &&
            exec(db, his, {"01", "00013", "2025", "02", "T", null, "S"}, error) &&
            exec(db, his, {"01", "00014", "2025", "03", "N", "S", "S"}, error) &&
            exec(db, his, {"01", "00099", "2025", "04", "N", null, null}, error) &&
            exec(db, his, {"01", "00020", "2024", "01", "N", null, null}, error) &&
            exec(db, his, {"02", "00030", "2025", "01", "N", null, null}, error) &&
            exec(db, mat, {"001", "PORTUGUES"}, error) && exec(db, mat, {"002", "MATEMATICA"}, error) &&
            exec(db, grd, {"001"}, error) && exec(db, grd, {"002"}, error);
  // Seat 01: 7,0 in every bimester; the fourth has no lessons-given row.
  // Seats 02 and 03: 3,0 in every bimester.
  for (const char* seat : {"01", "02", "03"})
    for (const char* subject : {"001", "002"})
      for (const char* bim : {"01", "02", "03", "04"})
        ok = ok && exec(db, med, {seat, subject, bim, QLatin1String(seat) == QLatin1String("01") ? 7.0 : 3.0, 1}, error);
  // Lessons exist for bimesters 1 to 3 only, 10 each. That makes 30 per subject and 60 for ANA's
  // two subjects.
  for (const char* subject : {"001", "002"})
    for (const char* bim : {"01", "02", "03"}) ok = ok && exec(db, aul, {subject, bim, 10}, error);
  // BRUNO's form row of the year holds another form's answer and no observation.
  return ok &&
         exec(db, QStringLiteral("INSERT INTO UXADFIC (FICNUMUNI, FICNUMMAT, FICANOLET, FICQUES01) "
                                 "VALUES ('01', '00013', '2025', 'S')"),
              {}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESCID) VALUES ('01', 'ESCOLA MODELO', ?)"),
              {QStringLiteral("SÃO PAULO")}, error);
}

// The test database is seeded by school() when it is built, and SetUp stops the test when that
// failed.
class RecordsDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    // log is handed to the scope and collects the audit lines that the saves write.
    scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2025"), &log);
  }
  // The selection is class 1C A at box 4.
  static Selection turma() {
    Selection s;
    s.choice = Choice::Turma;
    s.serie = QStringLiteral("1C");
    s.turma = QStringLiteral("A");
    s.bimestre = QStringLiteral("4");
    return s;
  }
  // Each call runs one query on the test database and returns a single value.
  QVariant scalar(const QString& sql, const QVariantList& values = {}) {
    return uxa::db::scalar(tdb.db(), sql, values);
  }
  // tdb is declared first, so the database and its data exist before scope is built from it in
  // SetUp.
  uxa::test::TestDatabase tdb{QStringLiteral("obsrecords"), school};
  uxa::core::Scope scope;
  QStringList log;
};

}  // namespace

// The records come in seat order 01 to 04, and seat 04 is enrolment 00099.
TEST_F(RecordsDbTest, UjoRecordsOfAClass) {
  QList<UjoRecord> records;
  QString error;
  UjoOptions o;
  o.box = 4;
  ASSERT_TRUE(readUjoRecords(scope, turma(), o, &records, &error)) << error.toStdString();
  // Unit 02's 1C A has the same codes but is never read.
  ASSERT_EQ(records.size(), 4);  // unit 02's pupil in its own 1C A never joins
  const UjoRecord& ana = records[0];
  EXPECT_EQ(ana.pupil.nome, "ANA");
  EXPECT_EQ(ana.serie, QStringLiteral("1ª"));
  EXPECT_EQ(ana.turno, "Matutino");
  EXPECT_EQ(ana.pupil.nascimento, QDate(2010, 3, 9));
  // The fourth bimester has no lessons-given row: its grade still prints and counts.
  EXPECT_EQ(ana.subjects[0].notas[3].text, "7,0");
  EXPECT_EQ(ana.subjects[0].aulas[3], "-");
  EXPECT_EQ(ana.subjects[0].mediaFinal, "7,0");
  EXPECT_EQ(ana.totalAulas, "60");
  EXPECT_EQ(ana.resultado, "RESULTADO: APROVADO");
  // BRUNO's booklet flag is no council approval; CAIO's council mark is.
  EXPECT_EQ(records[1].resultado, "Resultado:");
  EXPECT_EQ(records[2].resultado, "RESULTADO: APROVADO PELO CONSELHO");
  // An enrolment without its student row prints empty, not the previous pupil.
  EXPECT_EQ(records[3].pupil.rgm, "00099");
  EXPECT_EQ(records[3].pupil.nome, "");
  EXPECT_FALSE(records[3].pupil.nascimento.isValid());
}

// BRUNO's enrolment type is T, and he still gets his page.
TEST_F(RecordsDbTest, TransferRecordsPrintEveryEnrolmentOnItsPage) {
  QList<TransferRecord> records;
  QString error;
  ASSERT_TRUE(readTransferRecords(scope, turma(), 4, TransferLayout::Ujo, &records, &error)) << error.toStdString();
  ASSERT_EQ(records.size(), 4);  // the transferred BRUNO too
  EXPECT_EQ(records[1].pupil.nome, "BRUNO");
  EXPECT_EQ(records[1].rows[0].notas[3].text, "3,0");
  EXPECT_TRUE(records[1].rows[0].notas[3].bold);
  // ANA's Portuguese row has three bimesters of 10 lessons, which is 30.
  EXPECT_EQ(records[0].rows[0].aulas, "30");
  EXPECT_EQ(records[3].pupil.nome, "");
  const uxa::report::Document pages =
      transferRecordDocument(records, TransferLayout::Ujo, QStringLiteral("OBS DA TURMA"), QString(),
                             QDate(2026, 1, 5))
          .render();
  ASSERT_EQ(pages.pageCount(), 4);
  EXPECT_EQ(pages.pages[1].text("QRDBText2"), "BRUNO");
  EXPECT_EQ(pages.pages[3].text("QRDBText2"), "");
  // A record without its student row still shows the class's série.
  EXPECT_EQ(pages.pages[3].text("qrser"), QStringLiteral("1ª"));
  EXPECT_EQ(pages.pages[0].text("mat16"), "-");
  EXPECT_EQ(pages.pages[0].text("qrobs"), "OBS DA TURMA");
  EXPECT_EQ(pages.pages[0].item("QRMemo1"), nullptr);  // no letterhead in this layout
}

// Both documents are written as PDFs and read back with pdftotext. Only the first page is read (-f
// 1 -l 1), in raw order.
TEST_F(RecordsDbTest, DocumentsReadBackFromPdf) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  QString error;
  QList<UjoRecord> ujo;
  // Default options are used. The observation is set only on the record in memory before printing.
  ASSERT_TRUE(readUjoRecords(scope, turma(), UjoOptions(), &ujo, &error)) << error.toStdString();
  ujo[0].observacao = QStringLiteral("ALUNA DEDICADA");
  QList<TransferRecord> transfer;
  ASSERT_TRUE(readTransferRecords(scope, turma(), 4, TransferLayout::Standard, &transfer, &error));
  const struct {
    const char* file;
    uxa::core::print::Printable doc;
    QStringList expected;
  } docs[] = {
      {"ficha.pdf", ujoRecordDocument(ujo, QStringLiteral("ESCOLA MODELO"), QStringLiteral("SÃO PAULO"), QDate(2026, 3, 5)),
       {"ESCOLA MODELO", "FICHA INDIVIDUAL", "ANA", "PORTUGUES", "RESULTADO: APROVADO", "ALUNA DEDICADA",
        "SÃO PAULO, 5 DE MARÇO DE 2026"}},
      {"transferencia.pdf",
       transferRecordDocument(transfer, TransferLayout::Standard, QStringLiteral("TRANSFERIDO EM MAIO"),
                              QStringLiteral("ESCOLA MODELO"), QDate(2026, 3, 5)),
       {"FICHA INDIVIDUAL - ANO LETIVO", "2025", "ANA", "CURRICULARES", "TRANSFERIDO EM MAIO",
        "ESCOLA MODELO"}},
  };
  QTemporaryDir dir;
  for (const auto& d : docs) {
    const QString path = dir.filePath(QLatin1String(d.file));
    ASSERT_TRUE(uxa::report::writePdf(d.doc.render(), path, &error)) << error.toStdString();
    QProcess p;
    // -raw keeps the text in content order, so each expected piece is looked for as one run.
    p.start(pdftotext, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                        QStringLiteral("-raw"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& e : d.expected) EXPECT_TRUE(text.contains(e)) << d.file << ": " << e.toStdString();
  }
}

// ---------------------------------------------------------------------------
// The stored observations

TEST_F(RecordsDbTest, ObservationIsSavedOnceAndReadByAnotherDesktop) {
  // A second connection stands for another desktop. It must read what the first connection saved.
  QSqlDatabase other = tdb.connect(QStringLiteral("second"));
  uxa::core::Scope otherScope = scope;
  otherScope.connectionName = other.connectionName();
  // Both kinds are saved twice. The second text replaces the first, and it is then read through
  // the other connection.
  for (const ObservationKind kind : {ObservationKind::IndividualRecord, ObservationKind::TransferRecord}) {
    for (const char* text : {"PRIMEIRA LINHA\nSEGUNDA LINHA", "TROCADA"}) {
      // " 13" with a leading space is saved as pupil 00013, the same one that the read asks for.
      const ObservationSaveResult r = saveObservation(scope, kind, QStringLiteral(" 13"), QString::fromUtf8(text));
      ASSERT_TRUE(r.ok) << r.error.toStdString();
      EXPECT_EQ(r.message, "DADOS GRAVADOS!");
      QString read;
      ASSERT_TRUE(loadObservation(otherScope, kind, QStringLiteral("00013"), &read));
      EXPECT_EQ(read, QString::fromUtf8(text));
    }
  }
  // One row, the other form's answer kept beside both texts.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADFIC WHERE FICNUMMAT = '00013'").toInt(), 1);
  EXPECT_EQ(scalar("SELECT FICQUES01 FROM UXADFIC WHERE FICNUMMAT = '00013'").toString(), "S");
  // The individual record's save leaves an audit line per save; the transfer record's none.
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(log[0].startsWith("ANA ")) << log[0].toStdString();
  EXPECT_TRUE(log[0].endsWith(" Gravando obs. da ficha individual  Ano:2025 rgm: 13")) << log[0].toStdString();
}

// The text starts as "ANTERIOR" to show that each read overwrites it with an empty text.
TEST_F(RecordsDbTest, ObservationOfAPupilWithoutOneIsEmpty) {
  // 00013 has a row whose text is null, 00012 has no row, and 00099 has no student row.
  for (const char* rgm : {"00013", "00012", "00099"}) {  // a row with a null text, no row, no student row
    QString text = QStringLiteral("ANTERIOR");
    ASSERT_TRUE(loadObservation(scope, ObservationKind::TransferRecord, rgm, &text));
    EXPECT_EQ(text, "") << rgm;
  }
}

// Each typed value names no enrolled unit 01 pupil of 2025, so every save is refused with a
// message that starts with "RGM".
TEST_F(RecordsDbTest, ObservationIsNeverWrittenForAnotherPupil) {
  const struct {
    const char* name;
    const char* typed;
  } cases[] = {{"not a number", "12A"},      {"empty", ""},
               {"unknown number", "77"},      {"another unit's pupil", "30"},
               {"not enrolled in the year", "20"}, {"enrolment without student row", "99"}};
  for (const auto& c : cases) {
    const ObservationSaveResult r =
        saveObservation(scope, ObservationKind::IndividualRecord, QLatin1String(c.typed), QStringLiteral("TEXTO"));
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_TRUE(r.message.startsWith("RGM")) << c.name << ": " << r.message.toStdString();
  }
  // Only BRUNO's original row remains, so no refused save inserted one.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADFIC").toInt(), 1);
  EXPECT_TRUE(log.isEmpty());
}

// A trigger raises an exception on every insert or update of UXADFIC. The save must report the
// database's refusal and write no audit line.
TEST_F(RecordsDbTest, RefusedSaveIsReportedAndLeavesNoAuditLine) {
  QString error;
  ASSERT_TRUE(uxa::db::execute(tdb.db(), "CREATE EXCEPTION E_FICHA 'gravacao recusada'", {}, &error))
      << error.toStdString();
  ASSERT_TRUE(uxa::db::execute(tdb.db(),
                               "CREATE TRIGGER T_FICHA FOR UXADFIC BEFORE INSERT OR UPDATE AS "
                               "BEGIN EXCEPTION E_FICHA; END",
                               {}, &error))
      << error.toStdString();
  const ObservationSaveResult r =
      saveObservation(scope, ObservationKind::IndividualRecord, QStringLiteral("12"), QStringLiteral("TEXTO"));
  EXPECT_FALSE(r.ok);
  // The message is a fixed text, a newline and then the database's own error text.
  EXPECT_EQ(r.message, "Erro ao tentar gravar registro. O banco de dados recusou a operação.\n" + r.error);
  EXPECT_TRUE(r.error.contains("gravacao recusada")) << r.error.toStdString();
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADFIC WHERE FICNUMMAT = '00012'").toInt(), 0);
}

// ---------------------------------------------------------------------------
// The forms

namespace {

// The form tests load the same school into the form fixture's database and register the
// observation forms.
class RecordFormsTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    QString error;
    ASSERT_TRUE(school(tdb.db(), &error)) << error.toStdString();
    uxa::core::context().year = QStringLiteral("2025");
    uxa::core::FormRegistry::instance().clear();
    registerObservationRecordForms();
  }
  void TearDown() override {
    uxa::core::FormRegistry::instance().clear();
    FormTest::TearDown();
  }
  template <class Form>
  Form* form() {
    // Each form is built on the current scope and kept in the fixture's forms list through a
    // QPointer.
    auto* f = new Form(uxa::core::currentScope());
    forms << QPointer<QWidget>(f);
    return f;
  }
  // "RGM" with a typed number and a bimester, then "Consultar".
  static void searchRgm(QWidget* f, const QString& rgm, const QString& box = QStringLiteral("4")) {
    // R3 is clicked first so the RGM choice is active before the number is typed. CHECA then runs
    // the search.
    child<QRadioButton>(f, "R3")->click();
    child<QLineEdit>(f, "Edit1")->setText(rgm);
    child<QComboBox>(f, "BIMBOX")->setCurrentText(box);
    child<QPushButton>(f, "CHECA")->click();
  }
};

}  // namespace

// Each case sets the school model and the user's rights, opens the menu entry, and compares the
// forms shown and the messages.
TEST_F(RecordFormsTest, MenuEntriesOpenTheFormOfTheSchoolModelWithItsRight) {
  struct Case {
    const char* item;
    int model;
    bool right;
    QStringList shown;
    QStringList messages;
  };
  const Case cases[] = {
      {"doc23", 3, true, {"REL_IND_UJO"}, {}},
      {"doc22", 3, true, {"REL_fic_tran_ujo"}, {}},
      {"doc22", 1, true, {"REL_INDT"}, {}},
      {"doc22", 6, true, {"REL_INDT"}, {}},
      {"doc23", 3, false, {}, {"Acesso negado."}},
      {"doc22", 0, false, {}, {"Acesso negado."}},
  };
  for (const Case& c : cases) {
    uxa::core::WorkingContext& ctx = uxa::core::context();
    ctx.modeloEscola = c.model;
    // doc23 checks right 83 and doc22 checks right 82.
    const int number = QString::fromLatin1(c.item) == "doc23" ? 83 : 82;
    // The rights string has 101 'S' characters. A refused case sets position number - 1 to 'N', so
    // doc23 changes index 82.
    ctx.direitosUsuario = QString(101, QLatin1Char('S'));
    if (!c.right) ctx.direitosUsuario[number - 1] = QLatin1Char('N');
    runner.shown.clear();
    messages.clear();
    const uxa::core::MenuEntry* entry = nullptr;
    // If several entries share an item, the last one in the table is taken.
    for (const uxa::core::MenuEntry& e : uxa::core::menuTable())
      if (e.item == QLatin1String(c.item)) entry = &e;
    ASSERT_NE(entry, nullptr) << c.item;
    uxa::core::openEntry(*entry, nullptr);
    EXPECT_EQ(runner.shown, c.shown) << c.item << " model " << c.model;
    EXPECT_EQ(messages.texts(), c.messages) << c.item << " model " << c.model;
  }
}

// With RGM 13 the save shows "DADOS GRAVADOS!" and empties the memo. SpeedButton2 then loads the
// saved text back.
TEST_F(RecordFormsTest, IndividualRecordLoadsAndSavesEachPupilsObservation) {
  auto* f = form<TREL_IND_UJO>();
  auto* mobs = child<QPlainTextEdit>(f, "MOBS");
  auto* edit1 = child<QLineEdit>(f, "Edit1");
  child<QRadioButton>(f, "R3")->click();
  edit1->setText("13");
  mobs->setPlainText("BOM ALUNO");
  child<QPushButton>(f, "SpeedButton1")->click();
  EXPECT_EQ(messages.texts(), QStringList{"DADOS GRAVADOS!"});
  EXPECT_EQ(mobs->toPlainText(), "");

  // Loading replaces the memo's text with the stored observation.
  child<QPushButton>(f, "SpeedButton2")->click();
  EXPECT_EQ(mobs->toPlainText(), "BOM ALUNO");
  edit1->setText("12");  // no observation stored: the memo starts empty
  child<QPushButton>(f, "SpeedButton2")->click();
  EXPECT_EQ(mobs->toPlainText(), "");

  // A number of no enrolled pupil: a message, nothing written, the memo kept.
  messages.clear();
  // 30 is unit 02's ZECA. The save shows one message, keeps the typed memo and adds no row.
  edit1->setText("30");
  mobs->setPlainText("NAO GRAVAR");
  child<QPushButton>(f, "SpeedButton1")->click();
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_TRUE(messages.last().startsWith("RGM 30")) << messages.last().toStdString();
  EXPECT_EQ(mobs->toPlainText(), "NAO GRAVAR");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADFIC").toInt(), 1);
}

// FICOBS is set directly, so the preview's text can only come from the stored row. The memo is
// emptied by the search.
TEST_F(RecordFormsTest, IndividualRecordSearchAndPreview) {
  auto* f = form<TREL_IND_UJO>();
  f->setPrintDate(QDate(2026, 2, 10));
  QString error;
  // 1B is not a number. 77 is nobody, 30 belongs to unit 02, and 20 is enrolled only in 2024, so
  // each gives its message and hides PRINTA.
  ASSERT_TRUE(uxa::db::execute(tdb.db(),
                               "UPDATE UXADFIC SET FICOBS = 'TEXTO GRAVADO' WHERE FICNUMMAT = '00013'", {}, &error));
  const struct {
    const char* rgm;
    const char* box;
    const char* message;  // empty: the search succeeds
  } bad[] = {{"1B", "4", "RGM inválido: digite o número do aluno."},
             {"77", "4", "Nenhum aluno encontrado para esta seleção no ano letivo."},
             {"30", "4", "Nenhum aluno encontrado para esta seleção no ano letivo."},
             {"20", "4", "Nenhum aluno encontrado para esta seleção no ano letivo."}};
  for (const auto& c : bad) {
    messages.clear();
    searchRgm(f, c.rgm, c.box);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.rgm;
    EXPECT_FALSE(child<QPushButton>(f, "PRINTA")->isVisible()) << c.rgm;
  }
  messages.clear();
  child<QPlainTextEdit>(f, "MOBS")->setPlainText("SERA LIMPO");
  // BRUNO at box 5: the search fills the série box and the name label, and clears the memo.
  searchRgm(f, "13", "5");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
  EXPECT_EQ(child<QLabel>(f, "lblNome")->text(), "NOME: BRUNO");
  EXPECT_EQ(child<QComboBox>(f, "serbox")->currentText(), "1C");
  EXPECT_EQ(child<QPlainTextEdit>(f, "MOBS")->toPlainText(), "");
  child<QPushButton>(f, "PRINTA")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  const uxa::report::Page& page = runner.previews[0].pages.at(0);
  EXPECT_EQ(page.text("ALUNOMALU"), "BRUNO");
  // The stored observation, not the empty memo, goes to the page.
  EXPECT_EQ(page.text("qrobs"), "TEXTO GRAVADO");
  // BRUNO's enrolment is a transfer without a date: he left during the year,
  // and the year's result says so whatever his grades.
  EXPECT_EQ(page.text("QRRES"), QStringLiteral("RESULTADO: TRANSFERÊNCIA"));
  // The date is upper-cased, and here the year is that of the print date, 2026.
  EXPECT_EQ(page.text("QRDATA"), QStringLiteral("SÃO PAULO, 10 DE FEVEREIRO DE 2026"));
}

// R3 is the default choice. Each search replaces the memo with the searched pupil's stored text,
// or an empty one.
TEST_F(RecordFormsTest, UjoTransferRecordShowsOnlyTheSearchedPupilsObservation) {
  auto* f = form<TREL_fic_tran_ujo>();
  auto* mobs = child<QPlainTextEdit>(f, "MOBS");
  EXPECT_TRUE(child<QRadioButton>(f, "R3")->isChecked());
  searchRgm(f, "12");
  mobs->setPlainText("SAIU EM MAIO");
  // FlatButton3 saves the Ujo transfer observation for the pupil searched last.
  child<QPushButton>(f, "FlatButton3")->click();
  EXPECT_EQ(messages.texts(), QStringList{"DADOS GRAVADOS!"});
  EXPECT_EQ(mobs->toPlainText(), "");

  // The memo is filled before each search, so an emptied memo shows that nothing carried over from
  // ANA.
  mobs->setPlainText("DE OUTRO ALUNO");
  searchRgm(f, "13");  // a row without the text
  EXPECT_EQ(mobs->toPlainText(), "");
  mobs->setPlainText("DE OUTRO ALUNO");
  searchRgm(f, "14");  // no row at all
  EXPECT_EQ(mobs->toPlainText(), "");
  EXPECT_EQ(child<QLabel>(f, "lnome")->text(), "CAIO");
  searchRgm(f, "12");
  EXPECT_EQ(mobs->toPlainText(), "SAIU EM MAIO");
  // The preview prints the memo as edited after the search, not the stored text.
  mobs->setPlainText("EDITADO ANTES DE VISUALIZAR");
  child<QPushButton>(f, "PRINTA")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews[0].pages.at(0).text("qrobs"), "EDITADO ANTES DE VISUALIZAR");
  EXPECT_EQ(runner.previews[0].pages.at(0).text("qrTurno"), "Matutino");
}

// With year 2023 nobody is found. With 2025 the class's four enrolments print. The memo text typed
// before the search is the one the pages show.
TEST_F(RecordFormsTest, TransferRecordOfAClassInTheYearOfItsBox) {
  auto* f = form<TREL_INDT>();
  child<QRadioButton>(f, "R2")->click();
  child<QComboBox>(f, "serbox")->setCurrentText("1C");
  child<QComboBox>(f, "TURBOX")->setCurrentText("A");
  child<QComboBox>(f, "BIMBOX")->setCurrentText("2");
  child<QPlainTextEdit>(f, "MOBS")->setPlainText("NA BUSCA");
  // ComboBox1 chooses the school year that the search reads, independent of the context's year.
  child<QComboBox>(f, "ComboBox1")->setCurrentText("2023");
  child<QPushButton>(f, "CHECA")->click();
  EXPECT_EQ(messages.texts(), QStringList{"Nenhum aluno encontrado para esta seleção no ano letivo."});
  messages.clear();
  child<QComboBox>(f, "ComboBox1")->setCurrentText("2025");
  child<QPushButton>(f, "CHECA")->click();
  EXPECT_TRUE(messages.texts().isEmpty());
  child<QPlainTextEdit>(f, "MOBS")->setPlainText("DEPOIS DA BUSCA");
  child<QPushButton>(f, "PRINTA")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  const uxa::report::Document& doc = runner.previews[0];
  ASSERT_EQ(doc.pageCount(), 4);
  // The preview keeps "NA BUSCA", typed before the search, and not the later edit.
  EXPECT_EQ(doc.pages[0].text("qrobs"), "NA BUSCA");
  EXPECT_EQ(doc.pages[0].text("b2n1"), "7,0");
  // At box 2, bimester 3 stays "-".
  EXPECT_EQ(doc.pages[0].text("b3n1"), "-");
  EXPECT_EQ(doc.pages[0].text("qrcur1"), "Ensino Médio");
}

// DORA's new enrolment in 1C B has no grid, so both forms refuse it. Fifteen more subjects in 1C
// A's grid make 17: Standard fits 15 and leaves out OPT 14 and 15, while Ujo fits 16 and leaves
// out OPT 15.
TEST_F(RecordFormsTest, TransferFormsRefuseAClassWithoutAGridAndNameTheSubjectsLeftOut) {
  // This enrolment of 00020 is in class B, which has no grid rows.
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
       "VALUES ('01', '00020', '2025', '1C', 'B', '01')");
  for (int i = 1; i <= 15; ++i) {
    const QString code = QString::number(100 + i);
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATAVANOT) VALUES ('01', ?, ?, 'S')",
         {code, QStringLiteral("OPT %1").arg(i)});
    exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
         "VALUES ('01', '2025', '1C', 'A', 'M', ?)",
         {code});
  }
  const struct {
    const char* name;
    std::function<uxa::core::SelectionFrame*()> open;
    QString leftOut;
    const char* lastRow;
  } cases[] = {
      {"standard", [this] { return form<TREL_INDT>(); },
       "As disciplinas seguintes não cabem no documento e não foram impressas: OPT 14, OPT 15.", "mat15"},
      {"Ujo", [this] { return form<TREL_fic_tran_ujo>(); },
       "A disciplina seguinte não cabe no documento e não foi impressa: OPT 15.", "mat16"},
  };
  for (const auto& c : cases) {
    uxa::core::SelectionFrame* f = c.open();
    messages.clear();
    searchRgm(f, "20");
    // The refusal names the série and the class, and no preview is made.
    EXPECT_EQ(messages.texts(), QStringList{"Sem grade curricular no ano letivo: 1C B. Nada foi impresso."}) << c.name;
    EXPECT_FALSE(child<QPushButton>(f, "PRINTA")->isVisible()) << c.name;
    messages.clear();
    runner.previews.clear();
    // ANA's search prints, and it names in a single message the subjects that did not fit.
    searchRgm(f, "12");
    EXPECT_EQ(messages.texts(), QStringList{c.leftOut}) << c.name;
    child<QPushButton>(f, "PRINTA")->click();
    ASSERT_EQ(runner.previews.size(), 1u) << c.name;
    EXPECT_EQ(runner.previews[0].pages.at(0).text(QLatin1String(c.lastRow)),
              c.lastRow == QLatin1String("mat16") ? "OPT 14" : "OPT 13")
        << c.name;
  }
}

// The stored observations are refused, memo kept and nothing written, when
// they hold a character the column cannot store.
TEST_F(RecordFormsTest, AnObservationWithACharacterTheColumnCannotHoldIsNotSaved) {
  // The rows are read before the saves so the test can show that neither save changed them.
  const QStringList before = rowsOf("SELECT FICNUMMAT, FICOBS, FICOBSTRANSF FROM UXADFIC ORDER BY FICNUMMAT");
  const struct {
    const char* name;
    std::function<uxa::core::SelectionFrame*()> open;
    const char* save;
  } cases[] = {{"individual record", [this] { return form<TREL_IND_UJO>(); }, "SpeedButton1"},
               {"Ujo transfer record", [this] { return form<TREL_fic_tran_ujo>(); }, "FlatButton3"}};
  for (const auto& c : cases) {
    uxa::core::SelectionFrame* f = c.open();
    searchRgm(f, "12");
    auto* mobs = child<QPlainTextEdit>(f, "MOBS");
    // "✓" cannot be stored in the column, so each save is refused with a message that names the
    // character and the field.
    mobs->setPlainText(QString::fromUtf8("SAIU EM MAIO ✓"));
    messages.clear();
    child<QPushButton>(f, c.save)->click();
    EXPECT_EQ(messages.texts(),
              QStringList{QString::fromUtf8("Caractere \"✓\" não pode ser gravado em \"OBSERVAÇÕES\".")})
        << c.name;
    EXPECT_EQ(mobs->toPlainText(), QString::fromUtf8("SAIU EM MAIO ✓")) << c.name;
  }
  EXPECT_EQ(rowsOf("SELECT FICNUMMAT, FICOBS, FICOBSTRANSF FROM UXADFIC ORDER BY FICNUMMAT"), before);
}

// For all three forms, a six-digit number is refused by the search with the same message.
TEST_F(RecordFormsTest, ANumberOfSixDigitsIsRefusedNamingTheBox) {
  const std::function<uxa::core::SelectionFrame*()> forms[] = {
      [this] { return form<TREL_IND_UJO>(); }, [this] { return form<TREL_INDT>(); },
      [this] { return form<TREL_fic_tran_ujo>(); }};
  for (const auto& openForm : forms) {
    uxa::core::SelectionFrame* f = openForm();
    messages.clear();
    searchRgm(f, "123456");
    EXPECT_EQ(messages.texts(),
              QStringList{QString::fromUtf8("RGM \"123456\" inválido: o RGM tem até cinco dígitos.")})
        << f->objectName().toStdString();
    // isHidden checks the explicit hidden state, so it holds even when the form was never shown.
    EXPECT_TRUE(child<QPushButton>(f, "PRINTA")->isHidden()) << f->objectName().toStdString();
  }
}
