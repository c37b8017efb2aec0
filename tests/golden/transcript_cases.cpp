// The printed transcripts: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

namespace {

// The demo pupil with the most school years of `series` in the transcript.
bool pupilWithMostYears(QSqlDatabase db, const char* series, Selection* selection, QString* error) {
  // Counts the UXADOUT rows of each pupil of unit '01' in the given séries and orders them by that
  // count descending, then by pupil number, so a tie goes to the lowest number; firstRgm takes the
  // first row into the selection. The séries are spliced into the SQL text, so the argument must
  // already be quoted, comma-separated literals.
  return firstRgm(db,
                  QStringLiteral("SELECT OUTNUMMAT, COUNT(*) FROM UXADOUT WHERE OUTNUMUNI = '01' AND OUTNUMSER IN (%1) "
                                 "GROUP BY OUTNUMMAT ORDER BY 2 DESC, 1")
                      .arg(QLatin1String(series)),
                  selection, error);
}

// The eight séries 1S to 8S of the eight-year primary course.
bool primaryPupil(QSqlDatabase db, Selection* selection, QString* error) {
  return pupilWithMostYears(db, "'1S', '2S', '3S', '4S', '5S', '6S', '7S', '8S'", selection, error);
}

// Adds 9S to the eight primary séries, so a pupil with years in 9S can outrank one whose history
// stops at 8S.
bool nineYearPupil(QSqlDatabase db, Selection* selection, QString* error) {
  return pupilWithMostYears(db, "'1S', '2S', '3S', '4S', '5S', '6S', '7S', '8S', '9S'", selection, error);
}

// One UXADOUT row of a pupil's history; situation is the one-letter code the cases pass (A, R, T
// or C), and the state is always written as 'SP'.
struct Year {
  const char* year;
  const char* serie;
  const char* school;
  const char* city;
  const char* situation;
  const char* remark;
};

// One UXADNOT row: the grade goes to NOTAVANOT, the concept to NOTLETNOT and the workload to
// NOTCARHOR.
struct Grade {
  const char* year;
  const char* serie;
  const char* subject;
  double grade;
  const char* concept;
  int workload;  // -1: NULL
};

// Inserts the pupil row, then each year, each grade and last the remark row under the level code,
// returning false at the first insert that fails; rows already inserted stay in the database.
bool addPupil(QSqlDatabase db, const char* rgm, const char* name, const std::vector<Year>& years,
              const std::vector<Grade>& grades, const char* level, const char* remark, QString* error) {
  using uxa::db::execute;
  // Birth, documents and enrolment type are fixed, so the pupils this file adds differ only by
  // number, name, history, grades and remark.
  if (!execute(db,
               QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUDATNAS, ALUTIPNAT, ALUTIPEST, "
                              "ALUNUMRG, ALUESTRG, ALUDATRG, ALUNUMRA, ALUNUMCN, ALUFOLCN, ALULIVCN, ALUTIPMAT, "
                              "ALUNUM9S) VALUES ('01', ?, ?, '2004-03-15', 'CAMPINAS', 'SP', '12.345.678-9', 'SP', "
                              "'2018-05-02', '000123456789', '4567', '12', 'A-33', 'N', 'N')"),
               {QLatin1String(rgm), QString::fromUtf8(name)}, error))
    return false;
  // Years and grades are inserted independently: nothing requires a grade's year and série to have
  // a Year row, nor a Year row to have grades.
  for (const Year& y : years)
    if (!execute(db,
                 QStringLiteral("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, "
                                "OUTESTESC, OUTOBSESC, OUTSITALU) VALUES ('01', ?, ?, ?, ?, ?, 'SP', ?, ?)"),
                 {QLatin1String(rgm), QLatin1String(y.year), QLatin1String(y.serie), QString::fromUtf8(y.school),
                  QString::fromUtf8(y.city), QString::fromUtf8(y.remark), QLatin1String(y.situation)},
                 error))
      return false;
  // A negative workload binds a null int QVariant so NOTCARHOR is NULL, while 0 is stored as 0; a
  // missing workload and a zero one stay distinct.
  for (const Grade& g : grades)
    if (!execute(db,
                 QStringLiteral("INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, "
                                "NOTLETNOT, NOTCARHOR) VALUES ('01', ?, ?, ?, ?, ?, ?, ?)"),
                 {QLatin1String(rgm), QLatin1String(g.year), QLatin1String(g.serie), QLatin1String(g.subject), g.grade,
                  QLatin1String(g.concept), g.workload < 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(g.workload)},
                 error))
      return false;
  // level goes to OBH2CODGRA; the cases pass "1" for the primary pupils, "2" for the secondary one
  // and "3" for the teacher-training ones.
  return execute(db,
                 QStringLiteral("INSERT INTO UXADOBH2 (OBH2NUMUNI, OBH2NUMMAT, OBH2CODGRA, OBH2OBS) VALUES ('01', ?, ?, ?)"),
                 {QLatin1String(rgm), QLatin1String(level), QString::fromUtf8(remark)}, error);
}

// Every subject of a course's séries in a year, each with the same grade and
// workload (the demo's subjects: common and diversified, levels 1 to 3).
std::vector<Grade> allSubjects(const char* year, const char* serie, const std::vector<const char*>& subjects,
                               double grade, int workload) {
  std::vector<Grade> out;
  // Every subject gets the same grade and workload and an empty concept; cases that need a concept
  // overwrite or add a row afterwards.
  for (const char* s : subjects) out.push_back({year, serie, s, grade, "", workload});
  return out;
}

template <typename T>
void append(std::vector<T>& to, const std::vector<T>& more) {
  // Copies more onto the end of to in order, so the grades stay grouped by year as they were
  // appended.
  to.insert(to.end(), more.begin(), more.end());
}

// Transcripts the demo lacks: years at other schools, a retention, a
// transfer, a year in progress, a year's remark, typed and missing workloads,
// concepts; a nine-year pupil across 2006; a teacher-training pupil.
bool transcriptHistories(QSqlDatabase db, QString* error) {
  // The subject codes of each course; 001, 002, 004 and 005 appear in all three lists, so those
  // subjects recur across the courses.
  const std::vector<const char*> primary{"001", "002", "003", "004", "005", "006", "007", "008", "009"};
  const std::vector<const char*> secondary{"001", "002", "004", "005", "010", "011", "012", "013", "014", "015"};
  const std::vector<const char*> normal{"001", "002", "004", "005", "006", "016", "017", "018", "019"};

  // The unit's annual workloads of the years this school taught them.
  for (const auto& cho : std::vector<std::pair<const char*, const char*>>{{"2003", "4S"}, {"2004", "5S"}})
    for (const char* s : primary)
      if (!uxa::db::execute(db,
                            QStringLiteral("INSERT INTO UXADCHO (CHONUMUNI, CHOANOLET, CHONUMSER, CHOCODMAT, CHOCARHOR) "
                                           "VALUES ('01', ?, ?, ?, 80)"),
                            {QLatin1String(cho.first), QLatin1String(cho.second), QLatin1String(s)}, error))
        return false;

  // ALICE (98001): 1S passed, 2S retained (R) then passed, 3S at another school with workload 9999
  // and situation T, 4S here with workload 0 beside this unit's 80-hour UXADCHO rows for 2003 4S,
  // and 5S in progress (C) with no grades.
  std::vector<Grade> eight;
  append(eight, allSubjects("1999", "1S", primary, 8.5, 100));
  append(eight, allSubjects("2000", "2S", primary, 4.0, 100));
  append(eight, allSubjects("2001", "2S", primary, 7.0, 100));
  append(eight, allSubjects("2002", "3S", primary, 6.5, 9999));
  append(eight, allSubjects("2003", "4S", primary, 9.0, 0));
  // back() is the last grade appended, 2003 4S subject 009; it becomes a concept MB with grade 0,
  // so that year has eight numeric grades and one concept.
  eight.back() = {"2003", "4S", "009", 0, "MB", 0};  // a concept
  if (!addPupil(db, "98001", "ALICE HISTÓRICO DE OITO ANOS",
                {{"1999", "1S", "ESCOLA ESTADUAL PROFESSOR ANTÔNIO", "CAMPINAS", "A", "ESTUDOS NO PERÍODO INTEGRAL"},
                 {"2000", "2S", "ESCOLA ESTADUAL PROFESSOR ANTÔNIO", "CAMPINAS", "R", ""},
                 {"2001", "2S", "ESCOLA ESTADUAL PROFESSOR ANTÔNIO", "CAMPINAS", "A", ""},
                 {"2002", "3S", "COLÉGIO DAS FLORES", "JUNDIAÍ", "T", ""},
                 {"2003", "4S", "KOVELA", "", "A", ""},
                 {"2004", "5S", "KOVELA", "", "C", ""}},
                eight, "1", "ALUNA TRANSFERIDA EM 2002, CONFORME DOCUMENTAÇÃO ARQUIVADA.", error))
    return false;

  // BRUNO (98002): 9S retained at a municipal school in 2018 and passed here in 2019 without grade
  // rows, then 1C to 3C here with grades.
  std::vector<Grade> sec;
  append(sec, allSubjects("2020", "1C", secondary, 7.5, 80));
  append(sec, allSubjects("2021", "2C", secondary, 8.0, 80));
  append(sec, allSubjects("2022", "3C", secondary, 9.5, 80));
  if (!addPupil(db, "98002", "BRUNO DO ENSINO MÉDIO",
                {{"2018", "9S", "ESCOLA MUNICIPAL VILA NOVA", "SANTOS", "R", ""},
                 {"2019", "9S", "KOVELA", "", "A", ""},
                 {"2020", "1C", "KOVELA", "", "A", ""},
                 {"2021", "2C", "KOVELA", "", "A", ""},
                 {"2022", "3C", "KOVELA", "", "A", ""}},
                sec, "2", "CONCLUIU O ENSINO MÉDIO NESTA UNIDADE.", error))
    return false;

  // CAIO (98003): no 4S year, so 2006 3S is followed by 2007 5S; eight years of the nine primary
  // subjects at 40 hours give 72 grade rows. The 2006 school name is in mixed case.
  std::vector<Grade> nine;
  const char* nineYears[][2] = {{"2004", "1S"}, {"2005", "2S"}, {"2006", "3S"}, {"2007", "5S"},
                                {"2008", "6S"}, {"2009", "7S"}, {"2010", "8S"}, {"2011", "9S"}};
  for (const auto& y : nineYears) append(nine, allSubjects(y[0], y[1], primary, 7.5, 40));
  if (!addPupil(db, "98003", "CAIO DA EQUIVALÊNCIA",
                {{"2004", "1S", "ESCOLA ESTADUAL PROFESSOR ANTÔNIO", "CAMPINAS", "A", ""},
                 {"2005", "2S", "ESCOLA ESTADUAL PROFESSOR ANTÔNIO", "CAMPINAS", "A", ""},
                 {"2006", "3S", "Colégio das Flores", "JUNDIAÍ", "A", ""},
                 {"2007", "5S", "KOVELA", "", "A", ""},
                 {"2008", "6S", "KOVELA", "", "A", ""},
                 {"2009", "7S", "KOVELA", "", "A", ""},
                 {"2010", "8S", "KOVELA", "", "A", ""},
                 {"2011", "9S", "KOVELA", "", "C", ""}},
                nine, "1", "ANOS ANTERIORES A 2007 NO ENSINO FUNDAMENTAL DE OITO ANOS.", error))
    return false;

  // DANIELA (98004): 1C passed, 2C retained in 2017 with 4.5, 2C repeated in 2018 with workload 0
  // and a year remark, then 3E and 4E at 160 hours, the last in progress.
  std::vector<Grade> teacher;
  append(teacher, allSubjects("2016", "1C", normal, 8.0, 120));
  append(teacher, allSubjects("2017", "2C", normal, 4.5, 120));
  append(teacher, allSubjects("2018", "2C", normal, 7.0, 0));
  append(teacher, allSubjects("2019", "3E", normal, 8.5, 160));
  append(teacher, allSubjects("2020", "4E", normal, 9.0, 160));
  // Subject 007 is not in the normal list, so this concept S with workload 9999 is that subject's
  // only row, added in 2019 3E.
  teacher.push_back({"2019", "3E", "007", 0, "S", 9999});
  return addPupil(db, "98004", "DANIELA DO CURSO NORMAL",
                  {{"2015", "8S", "ESCOLA MUNICIPAL VILA NOVA", "SANTOS", "A", ""},
                   {"2016", "1C", "KOVELA", "", "A", ""},
                   {"2017", "2C", "KOVELA", "", "R", ""},
                   {"2018", "2C", "KOVELA", "", "A", "ESTÁGIO CUMPRIDO"},
                   {"2019", "3E", "KOVELA", "", "A", ""},
                   {"2020", "4E", "KOVELA", "", "C", ""}},
                  teacher, "3", "ESTÁGIO SUPERVISIONADO DE 300 HORAS CUMPRIDO.", error);
}

// A teacher-training pupil whose years did not all conclude: retained in 8S
// before concluding it elsewhere, retained in 2C before passing it, and gone
// in 3E (transferred). The back page's conclusion of the primary course is
// the 8S he passed; the secondary course's stays covered; his right is to
// the 3rd série.
bool retainedAndLeftInTheNormalCourse(QSqlDatabase db, QString* error) {
  // Runs the whole history setup first, so the four pupils and the UXADCHO rows exist as well;
  // this adds the pupil 98005.
  if (!transcriptHistories(db, error)) return false;
  // The same subject list as the normal course inside transcriptHistories.
  const std::vector<const char*> normal{"001", "002", "004", "005", "006", "016", "017", "018", "019"};
  std::vector<Grade> grades;
  // Grades exist only for 1C, both 2C years and 3E; neither 8S year has grade rows.
  append(grades, allSubjects("2015", "1C", normal, 7.5, 120));
  append(grades, allSubjects("2016", "2C", normal, 4.0, 120));
  append(grades, allSubjects("2017", "2C", normal, 7.0, 120));
  append(grades, allSubjects("2018", "3E", normal, 6.0, 160));
  // An empty remark is still inserted as the UXADOBH2 row with level "3".
  return addPupil(db, "98005", "EDUARDO DO CURSO NORMAL",
                  {{"2013", "8S", "KOVELA", "", "R", ""},
                   {"2014", "8S", "ESCOLA MUNICIPAL VILA NOVA", "SANTOS", "A", ""},
                   {"2015", "1C", "KOVELA", "", "A", ""},
                   {"2016", "2C", "KOVELA", "", "R", ""},
                   {"2017", "2C", "KOVELA", "", "A", ""},
                   {"2018", "3E", "KOVELA", "", "T", "TRANSFERIDO EM AGOSTO"}},
                  grades, "3", "", error);
}

// The nine-year pupil with more common subjects than the page has rows.
bool moreSubjectsThanRows(QSqlDatabase db, QString* error) {
  // Builds on the same histories, then gives CAIO (98003) ten more common subjects in 2008 6S.
  if (!transcriptHistories(db, error)) return false;
  for (int i = 1; i <= 10; ++i) {
    // Codes run from "701" to "710"; with the nine primary subjects CAIO has 19 grades in 2008.
    const QString code = QStringLiteral("%1").arg(700 + i);
    // Each subject is created in UXADMAT with type 'C' and level 1, then graded 8 with 40 hours;
    // either insert failing stops the loop with false.
    if (!uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT, MATGRAMAT, "
                                         "MATAVANOT, MATREPROV) VALUES ('01', ?, ?, 'C', 1, 'S', 'S')"),
                          {code, QStringLiteral("OFICINA %1").arg(i)}, error) ||
        !uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, "
                                         "NOTAVANOT, NOTLETNOT, NOTCARHOR) VALUES ('01', '98003', '2008', '6S', ?, 8, "
                                         "'', 40)"),
                          {code}, error))
      return false;
  }
  return true;
}

// The secretary's and director's names and RGs, passed as the options of most transcript cases.
const DocumentOptions kSignatures = {{QStringLiteral("secretaria"), QStringLiteral("MARIA DA SILVA")},
                                     {QStringLiteral("rgSecretaria"), QStringLiteral("11.111.111-1")},
                                     {QStringLiteral("diretora"), QStringLiteral("JOANA DE SOUZA")},
                                     {QStringLiteral("rgDiretora"), QStringLiteral("22.222.222-2")}};

// Starts from the signatures and inserts each entry of more on top, so a case adds its own options
// without restating the four signature entries.
DocumentOptions withOptions(DocumentOptions more) {
  DocumentOptions all = kSignatures;
  for (auto it = more.begin(); it != more.end(); ++it) all.insert(it.key(), it.value());
  return all;
}

}  // namespace

// Each row gives the name, document id, year, selection, options, then a setup function run
// against the database; the rows whose setup is nullptr pass a picker instead that chooses the
// demo pupil for pupilPicked().
std::vector<GoldenCase> transcriptCases() {
  // The normal-course rows replace the signatures with a two-line cabecalho, so those pages are
  // drawn without the signature options.
  return {
      // A demo pupil: years at other schools, then this school's.
      {"transcript-eight-year", "historico-fundamental", "2026", pupilPicked(), kSignatures, nullptr, primaryPupil},
      // A retention, a transfer, a year's remark, workloads of this school
      // and a year in progress.
      {"transcript-eight-year-history", "historico-fundamental", "2026", pupil("98001"), kSignatures,
       transcriptHistories},
      // The stored remark in the sentence's place.
      {"transcript-eight-year-remark-for-sentence", "historico-fundamental", "2026", pupil("98001"),
       withOptions({{QStringLiteral("cancelarObservacao"), true}}), transcriptHistories},
      {"transcript-secondary", "historico-medio", "2026", pupil("98002"), kSignatures, transcriptHistories},
      {"transcript-nine-year", "historico-fundamental-9", "2026", pupilPicked(),
       withOptions({{QStringLiteral("linhaData"), QStringLiteral("São Paulo, 1 de dezembro de 2026")}}), nullptr,
       nineYearPupil},
      // Years of the eight-year course moved one column by the equivalence.
      {"transcript-nine-year-equivalence", "historico-fundamental-9", "2026", pupil("98003"),
       withOptions({{QStringLiteral("equivalencia"), true},
                    {QStringLiteral("observacao"), QStringLiteral("HISTÓRICO EMITIDO PARA FINS DE TRANSFERÊNCIA.")}}),
       transcriptHistories},
      // Subjects that find no row are named under the grid; their hours count.
      {"transcript-nine-year-more-subjects", "historico-fundamental-9", "2026", pupil("98003"), kSignatures,
       moreSubjectsThanRows},
      {"transcript-normal", "historico-normal", "2026", pupil("98004"),
       {{QStringLiteral("cabecalho"), QStringLiteral("Rua das Escolas, 100 - Centro\nSão Paulo - SP")}},
       transcriptHistories},
      // A retained year and a transferred one: neither concludes nor gives a right.
      {"transcript-normal-retained-and-left", "historico-normal", "2026", pupil("98005"),
       {{QStringLiteral("cabecalho"), QStringLiteral("Rua das Escolas, 100 - Centro\nSão Paulo - SP")}},
       retainedAndLeftInTheNormalCourse},
  };
}

}  // namespace uxa::golden
