#pragma once
// A small school for the lists: unit 01, year 2026, classes 1S A and 2S A,
// and the rows that show what each list leaves out or keeps.
//
//   1S A 01 ANA     regular, guardian 00001 (father receives the mail)
//   1S A 02 BETO    transferred, guardian 00001 (ANA's brother)
//   1S A 03 CAIO    regular, guardian 00099 that has no row
//   1S A 04 DORA    enrolment type "A" (never listed by the pupil lists)
//   2S A 01 EVA     regular, guardian 00002 (a third party receives the mail)
//   2S A 02 GUTO    regular, guardian 00001 (a brother in another class)
//   3S A 01 FABIO   série without a register row
//   unit 02: a pupil 00001 in 1S A 01 of another school
//
// Grades of 1S A (subjects 001 MAT and 002 POR, teacher 010 for 001 only),
// lessons given and absences for the attendance list.
#include <QSqlDatabase>
#include <QString>

#include "tests/support/fixtures.h"

namespace uxa::test {

inline bool listContent(QSqlDatabase db, QString* error) {
  auto run = [&](const char* sql, const QVariantList& values = {}) {
    return exec(db, QString::fromUtf8(sql), values, error);
  };
  bool ok =
      run("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESCID, UNIDESUFE) VALUES ('01', 'ESCOLA MODELO', "
          "'SÃO PAULO', 'SP')") &&
      run("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLADESSER2, CLANUMSEQ, CLACODGRA) VALUES "
          "('01', '1S', '1ª SÉRIE', '1º ANO', 8, '1')") &&
      run("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLADESSER2, CLANUMSEQ, CLACODGRA) VALUES "
          "('01', '2S', '2ª SÉRIE', '2º ANO', 9, '1')") &&
      run("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLADESSER2, CLANUMSEQ, CLACODGRA) VALUES "
          "('02', '1S', 'OUTRA 1', 'OUTRA 1', 8, '1')") &&
      run("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATREPROV, MATTIPMAT) VALUES "
          "('01', '001', 'MATEMÁTICA', 'MAT', 'S', 'N')") &&
      run("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATREPROV, MATTIPMAT) VALUES "
          "('01', '002', 'PORTUGUÊS', 'POR', 'S', 'N')") &&
      run("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO, PRONUMRG) VALUES ('01', '010', 'PROF. LIMA', "
          "'11.111')") &&
      run("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNOMMAE, RESDESEND, RESDESCID, RESDESUFE, "
          "RESNUMCEP, RESNUMTEL) VALUES ('01', '00001', 'PEDRO PAI', 'MARIA MAE', 'RUA A, 1', 'SÃO PAULO', 'SP', "
          "'01000-000', '1111-1111')") &&
      run("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNOMMAE, RESNOMTER, RESDESEND, RESDESCID, "
          "RESDESUFE, RESNUMCEP) VALUES ('01', '00002', 'JOSE', 'RITA', 'TIA ZÉ', 'RUA B, 2', 'SANTOS', 'SP', "
          "'11000-000')") &&
      run("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) VALUES ('02', '00001', 'PAI DE OUTRA ESCOLA')");
  const struct {
    const char *unit, *rgm, *name, *code, *mail, *sex, *serie, *roll, *type, *birth;
  } pupils[] = {
      {"01", "00001", "ANA", "00001", "P", "F", "1S", "01", "N", "2019-03-05"},
      {"01", "00002", "BETO", "00001", "M", "M", "1S", "02", "T", "2019-07-20"},
      {"01", "00003", "CAIO", "00099", "P", "M", "1S", "03", "N", "2019-01-02"},
      {"01", "00004", "DORA", "00003", "P", "F", "1S", "04", "A", "2019-03-15"},
      {"01", "00005", "EVA", "00002", "T", "F", "2S", "01", "N", "2018-03-01"},
      {"01", "00007", "GUTO", "00001", "X", "M", "2S", "02", "N", "2018-11-11"},
      {"01", "00006", "FABIO", "00002", "P", "M", "3S", "01", "N", "2017-05-05"},
      {"02", "00001", "ZULU DE OUTRA UNIDADE", "00001", "P", "M", "1S", "01", "N", "2019-01-01"},
  };
  for (const auto& p : pupils) {
    ok = ok &&
         run("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD, ALUMAERES, ALUTIPSEX, ALUDATNAS, "
             "ALUTIPCOR, ALUNUMRG, ALUNUMCN, ALUNUMRA, ALUNUM9S) VALUES (?, ?, ?, ?, ?, ?, ?, '1', '', '123', "
             "'RA-1', 'N')",
             {QLatin1String(p.unit), QLatin1String(p.rgm), QString::fromUtf8(p.name), QLatin1String(p.code),
              QLatin1String(p.mail), QLatin1String(p.sex), QDate::fromString(QLatin1String(p.birth), Qt::ISODate)}) &&
         run("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT, "
             "HISTIPPER, HISDATMAT) VALUES (?, ?, '2026', ?, 'A', ?, ?, 'M', '2026-02-01')",
             {QLatin1String(p.unit), QLatin1String(p.rgm), QLatin1String(p.serie), QLatin1String(p.roll),
              QLatin1String(p.type)});
  }
  // ANA was already a pupil in 2025; CAIO is new.
  ok = ok && run("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
                 "VALUES ('01', '00001', '2025', 'J2', 'A', '01', 'N')");
  const struct {
    const char *serie, *subject, *teacher;
  } grid[] = {{"1S", "001", "010"}, {"1S", "002", ""}, {"2S", "001", "010"}};
  for (const auto& g : grid)
    ok = ok && run("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, "
                   "GRDCODPRO) VALUES ('01', '2026', ?, 'A', 'M', ?, ?)",
                   {QLatin1String(g.serie), QLatin1String(g.subject),
                    *g.teacher ? QVariant(QLatin1String(g.teacher)) : QVariant()});
  ok = ok && run("INSERT INTO UXADCHO (CHONUMUNI, CHOANOLET, CHONUMSER, CHOCODMAT, CHOCARHOR) VALUES "
                 "('01', '2026', '1S', '001', 160)");
  // ANA: 001 7,0 / 8,0 / -1 (no grade) / 0,1 (a real zero); 002 bimester 2 only.
  // CAIO: 001 only the recovery "05".
  const struct {
    const char *roll, *rgm, *subject, *bim;
    double grade;
    int absences;
  } grades[] = {
      {"01", "00001", "001", "01", 7.0, 10}, {"01", "00001", "001", "02", 8.0, 0},
      {"01", "00001", "001", "03", -1, 0},   {"01", "00001", "001", "04", 0.1, 0},
      {"01", "00001", "001", "05", 6.0, 0},  {"01", "00001", "002", "02", 5.0, 3},
      {"03", "00003", "001", "05", 9.0, 0},
  };
  for (const auto& g : grades)
    ok = ok && run("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                   "MEDDATBIM, MEDVALNOT, MEDFALME1, MEDNUMMAT) VALUES ('01', '2026', '1S', 'A', ?, ?, ?, ?, ?, ?)",
                   {QLatin1String(g.roll), QLatin1String(g.subject), QLatin1String(g.bim), g.grade, g.absences,
                    QLatin1String(g.rgm)});
  // 40 lessons of 001 and none recorded of 002.
  ok = ok && run("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, AULNUMDA1) "
                 "VALUES ('01', '2026', '1S', 'A', '01', '001', 30)") &&
       run("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, AULNUMDA1) "
           "VALUES ('01', '2026', '1S', 'A', '02', '001', 10)");
  return ok;
}

inline core::Scope listScope(const TestDatabase& tdb) {
  core::Scope scope = workScope(tdb, QStringLiteral("01"), QStringLiteral("2026"));
  scope.unitName = QStringLiteral(" ESCOLA TESTE");
  scope.today = QDate(2026, 12, 1);
  return scope;
}

}  // namespace uxa::test
