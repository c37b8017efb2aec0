#pragma once
// The school the transcript store tests work on.
//
// Unit 01 ("COLEGIO ALFA", SÃO PAULO, SP), subjects 001 PORTUGUES (level 3),
// 002 MATEMATICA, 003 HISTORIA (common) and 010 INGLES (diversified); séries
// 5S and 6S offered; annual workloads 010 2012 6S 120 h and 010 2012 7S 130 h
// (a série the pupil has no year of).
// Pupil 00001 ANA SILVA, enrolled here 2010 5S, 2011 5S, 2012 6S:
//   years  2006 1S ESCOLA ESTADUAL X (CAMPINAS, SP) A
//          2007 2S ESCOLA ESTADUAL X A, 2008 3S ESCOLA ESTADUAL X A
//          2009 4S ESCOLA MUNICIPAL Y T (the transfer)
//          2010 5S KOVELA R (retained), 2011 5S KOVELA A, 2012 6S KOVELA C
//   grades 001 2006 1S 7,5 ch 160; 001 2010 5S 4,0 ch 200; 001 2011 5S 6,5 ch 200
//          002 2012 6S 0 concept "A" ch 9999; 003 2010 5S 3,0; 010 2012 6S 8,0 ch NULL
//   remark level "1": "LINHA 1" CR LF "LINHA 2"
// Pupil 00002 BRUNO: in the register, no transcript.
// Unit 02 holds a pupil 00001 and 00003 of its own with a year, a grade, an
// annual workload and a remark that unit 01 must never read.
// The template is kept on disk under its key: change the key with the content.
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/db/sql.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "transcripts/transcriptmatrix.h"
#include "transcripts/transcriptstore.h"

namespace uxa::test {

inline bool transcriptSchool(QSqlDatabase db, QString* error) {
  const char* const statements[] = {
      "INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESCID, UNIDESUFE) VALUES ('01', 'COLEGIO ALFA', 'SÃO PAULO', 'SP')",
      "INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESCID, UNIDESUFE) VALUES ('02', 'COLEGIO BETA', 'SANTOS', 'SP')",
      "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT, MATGRAMAT) VALUES ('01', '001', 'PORTUGUES', 'C', 3)",
      "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT) VALUES ('01', '002', 'MATEMATICA', 'C')",
      "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT) VALUES ('01', '003', 'HISTORIA', 'C')",
      "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT) VALUES ('01', '010', 'INGLES', 'D')",
      "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT) VALUES ('02', '001', 'OUTRA', 'C')",
      "INSERT INTO UXADCHO (CHONUMUNI, CHOANOLET, CHONUMSER, CHOCODMAT, CHOCARHOR) VALUES ('01', '2012', '6S', '010', 120)",
      "INSERT INTO UXADCHO (CHONUMUNI, CHOANOLET, CHONUMSER, CHOCODMAT, CHOCARHOR) VALUES ('01', '2012', '7S', '010', 130)",
      "INSERT INTO UXADCHO (CHONUMUNI, CHOANOLET, CHONUMSER, CHOCODMAT, CHOCARHOR) VALUES ('02', '2011', '5S', '001', 140)",
      "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER) VALUES ('01', '5S')",
      "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER) VALUES ('01', '6S')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00001', 'ANA SILVA')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00002', 'BRUNO')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('02', '00001', 'OUTRO')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('02', '00003', 'CARLOS')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER) VALUES ('01', '00001', '2010', '5S')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER) VALUES ('01', '00001', '2011', '5S')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER) VALUES ('01', '00001', '2012', '6S')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER) VALUES ('02', '00001', '2013', '7S')",
  };
  for (const char* sql : statements)
    if (!exec(db, QString::fromUtf8(sql), {}, error)) return false;
  struct Year {
    const char *unit, *year, *serie, *school, *city, *situation;
  } years[] = {
      {"01", "2006", "1S", "ESCOLA ESTADUAL X", "CAMPINAS", "A"}, {"01", "2007", "2S", "ESCOLA ESTADUAL X", "CAMPINAS", "A"},
      {"01", "2008", "3S", "ESCOLA ESTADUAL X", "CAMPINAS", "A"}, {"01", "2009", "4S", "ESCOLA MUNICIPAL Y", "JUNDIAI", "T"},
      {"01", "2010", "5S", "KOVELA", "SÃO PAULO", "R"},           {"01", "2011", "5S", "KOVELA", "SÃO PAULO", "A"},
      {"01", "2012", "6S", "KOVELA", "SÃO PAULO", "C"},           {"02", "2011", "5S", "OUTRA ESCOLA", "SANTOS", "A"},
  };
  for (const Year& y : years)
    if (!exec(db,
              "INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, "
              "OUTOBSESC, OUTSITALU) VALUES (?, '00001', ?, ?, ?, ?, 'SP', 'OBS', ?)",
              {y.unit, y.year, y.serie, QString::fromUtf8(y.school), QString::fromUtf8(y.city), y.situation}, error))
      return false;
  const QVariant null;
  const QVariant nullWorkload(QMetaType::fromType<int>());
  struct Grade {
    const char *unit, *year, *serie, *subject;
    QVariant grade;
    const char* concept;
    QVariant workload;
  } grades[] = {
      {"01", "2006", "1S", "001", 7.5, " ", 160},     {"01", "2010", "5S", "001", 4.0, " ", 200},
      {"01", "2011", "5S", "001", 6.5, " ", 200},     {"01", "2012", "6S", "002", 0.0, "A", 9999},
      {"01", "2010", "5S", "003", 3.0, " ", 200},     {"01", "2012", "6S", "010", 8.0, " ", nullWorkload},
      {"02", "2011", "5S", "001", 9.9, " ", 100},
  };
  for (const Grade& g : grades)
    if (!exec(db,
              "INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, NOTLETNOT, "
              "NOTCARHOR) VALUES (?, '00001', ?, ?, ?, ?, ?, ?)",
              {g.unit, g.year, g.serie, g.subject, g.grade, g.concept, g.workload}, error))
      return false;
  return exec(db, "INSERT INTO UXADOBH2 (OBH2NUMUNI, OBH2NUMMAT, OBH2CODGRA, OBH2OBS) VALUES ('01', '00001', '1', ?)",
              {QStringLiteral("LINHA 1\r\nLINHA 2")}, error) &&
         exec(db, "INSERT INTO UXADOBH2 (OBH2NUMUNI, OBH2NUMMAT, OBH2CODGRA, OBH2OBS) VALUES ('02', '00001', '1', 'OUTRA')",
              {}, error);
}

// Every row of the transcript tables, one text per row, to see that a refused
// or failed save left them as they were.
inline QStringList transcriptTables(QSqlDatabase db) {
  QStringList rows;
  for (const char* sql :
       {"SELECT OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, OUTOBSESC, OUTSITALU, "
        "OUTTOTCHO FROM UXADOUT ORDER BY 1, 2, 3, 4",
        "SELECT NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, NOTLETNOT, NOTCARHOR FROM UXADNOT "
        "ORDER BY 1, 2, 3, 4, 5",
        "SELECT OBH2NUMUNI, OBH2NUMMAT, OBH2CODGRA, OBH2OBS FROM UXADOBH2 ORDER BY 1, 2, 3"})
    uxa::db::forEachRow(db, QString::fromLatin1(sql), {}, [&](const uxa::db::RowReader& r) {
      QStringList cells;
      for (int i = 0; i < 10; ++i) {
        const QVariant v = r.value(i);
        if (!v.isValid()) break;
        cells << (v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed());
      }
      rows << cells.join(QLatin1Char('|'));
    });
  return rows;
}

// A trigger that fails any grade row of subject 999 and any year row whose
// remark is "FALHA".
inline bool addFailingTriggers(QSqlDatabase db, QString* error) {
  for (const char* sql : {"CREATE EXCEPTION TEST_REFUSED 'refused by the test'",
                          "CREATE TRIGGER TEST_NOT FOR UXADNOT BEFORE INSERT OR UPDATE AS BEGIN "
                          "IF (NEW.NOTCODMAT = '999') THEN EXCEPTION TEST_REFUSED; END",
                          "CREATE TRIGGER TEST_OUT FOR UXADOUT BEFORE INSERT OR UPDATE AS BEGIN "
                          "IF (NEW.OUTCIDESC = 'FALHA') THEN EXCEPTION TEST_REFUSED; END"})
    if (!exec(db, QString::fromLatin1(sql), {}, error)) return false;
  return true;
}

// An audit line's date and time, as the lines carry it.
inline QString auditMoment() { return QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"); }

// Whether `line` matches `pattern`, where "@" stands for the date and time.
inline bool auditMatches(const QString& line, const QString& pattern) {
  QStringList parts = pattern.split(QLatin1Char('@'));
  for (QString& part : parts) part = QRegularExpression::escape(part);
  const QString re = parts.join(auditMoment());
  return QRegularExpression(QStringLiteral("^") + re + QStringLiteral("$")).match(line).hasMatch();
}

// A row of the grade grid as the entry reads it when every cell was typed.
inline uxa::transcripts::GradeEntry typedRow(int row, const QString& code, const QString& grade,
                                             const QString& concept, const QString& workload) {
  uxa::transcripts::GradeEntry out;
  out.row = row;
  out.code = code;
  QString message;
  EXPECT_TRUE(uxa::transcripts::readGradeEntry(grade, concept, workload, &out, &message)) << message.toStdString();
  return out;
}

// A matrix cell typed with `grade` and `workload` over `cell`.
inline void typeCell(uxa::transcripts::MatrixCell& cell, const QString& grade, const QString& workload) {
  QString message;
  EXPECT_TRUE(uxa::transcripts::readMatrixCell(grade, workload, QStringLiteral("-"), &cell, &message))
      << message.toStdString();
}
// The same, keeping the cell's workload as shown.
inline void typeGrade(uxa::transcripts::MatrixCell& cell, const QString& grade) {
  typeCell(cell, grade, cell.workloadText);
}
// The workload alone typed over `cell`.
inline void typeWorkload(uxa::transcripts::MatrixCell& cell, const QString& workload) {
  QString message;
  EXPECT_TRUE(uxa::transcripts::readMatrixCell(cell.grade.text, workload, QStringLiteral("-"), &cell, &message,
                                               {false, true}))
      << message.toStdString();
}

class TranscriptFixture {
 public:
  TranscriptFixture() : tdb(QStringLiteral("transcript-store-2"), transcriptSchool) {
    scope = workScope(tdb, QStringLiteral("01"), QStringLiteral("2026"), &log);
  }
  // "grade|concept|workload" of pupil 00001's stored grade in unit 01, "none"
  // when there is no row.
  QString stored(const char* year, const char* serie, const char* subject) {
    QString out = QStringLiteral("none");
    uxa::db::firstRow(tdb.db(),
                      "SELECT NOTAVANOT, NOTLETNOT, NOTCARHOR FROM UXADNOT WHERE NOTNUMUNI = '01' AND NOTNUMMAT = "
                      "'00001' AND NOTANOLET = ? AND NOTNUMSER = ? AND NOTCODMAT = ?",
                      {year, serie, subject}, [&](const uxa::db::RowReader& r) {
                        QStringList cells;
                        for (int i = 0; i < 3; ++i)
                          cells << (r.value(i).isNull() ? QStringLiteral("<null>") : r.value(i).toString());
                        out = cells.join('|');
                      });
    return out;
  }
  TestDatabase tdb;
  QStringList log;
  core::Scope scope;
};

}  // namespace uxa::test
