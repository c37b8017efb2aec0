// The declarations, certificates and enrolment papers: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

namespace {

bool firstOf1C2026(QSqlDatabase db, Selection* selection, QString* error) {
  return firstRgm(db,
                  QStringLiteral("SELECT HISNUMMAT FROM UXADHIS WHERE HISNUMUNI = '01' AND HISANOLET = '2026' "
                                 "AND HISNUMSER = '1C' ORDER BY HISTIPTUR, HISNUMCHA"),
                  selection, error);
}

bool firstOf1S2025(QSqlDatabase db, Selection* selection, QString* error) {
  return firstRgm(db,
                  QStringLiteral("SELECT HISNUMMAT FROM UXADHIS WHERE HISNUMUNI = '01' AND HISANOLET = '2025' "
                                 "AND HISNUMSER = '1S' ORDER BY HISTIPTUR, HISNUMCHA"),
                  selection, error);
}

struct FinishingPupil {
  const char *rgm, *name, *serie, *roll, *type;
};

// Pupils finishing the courses in 2025: two of 8S A (one registered as
// transferred, one without a type) and one of 3C A; the transcript years of
// those who stayed say they concluded it.
const FinishingPupil kFinishing[] = {{"99801", "LUCAS DA OITAVA", "8S", "01", nullptr},
                                     {"99802", "TIAGO TRANSFERIDO", "8S", "02", "T"},
                                     {"99803", "MARINA DO TERCEIRO", "3C", "01", "N"}};
// One of 9S A, the série that concludes the primary course where the unit has it.
const FinishingPupil kNinth[] = {{"99804", "LUCAS DO NONO ANO", "9S", "01", "N"}};

template <size_t N>
bool addFinishing(QSqlDatabase db, const FinishingPupil (&pupils)[N], QString* error) {
  for (const auto& p : pupils) {
    if (!uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT, ALUNUMRG, "
                                         "ALUDATRG, ALUTIPNAT, ALUDATNAS, ALUNUM9S) VALUES ('01', ?, ?, ?, "
                                         "'12.345.678-9', '2015-01-10', 'SÃO PAULO', '2010-03-02', 'N')"),
                          {QLatin1String(p.rgm), QString::fromUtf8(p.name),
                           p.type ? QVariant(QLatin1String(p.type)) : QVariant(QMetaType(QMetaType::QString))},
                          error) ||
        !uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, "
                                         "HISNUMCHA, HISTIPPER, HISTIPMAT) VALUES ('01', ?, '2025', ?, 'A', ?, 'M', ?)"),
                          {QLatin1String(p.rgm), QLatin1String(p.serie), QLatin1String(p.roll),
                           QLatin1String(p.type ? p.type : "N")},
                          error))
      return false;
    if (!p.type || QLatin1String(p.type) != QLatin1String("T")) {
      if (!uxa::db::execute(db,
                            QStringLiteral("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, "
                                           "OUTSITALU) VALUES ('01', ?, '2025', ?, 'KOVELA', 'A')"),
                            {QLatin1String(p.rgm), QLatin1String(p.serie)}, error))
        return false;
    }
  }
  return true;
}

bool finishingPupils(QSqlDatabase db, QString* error) { return addFinishing(db, kFinishing, error); }

bool finishingTheNinthYear(QSqlDatabase db, QString* error) {
  return addFinishing(db, kFinishing, error) && addFinishing(db, kNinth, error);
}

// The school in another city: its letterhead and its place line name that
// city, never the demo's.
bool unitInCampinas(QSqlDatabase db, QString* error) {
  return uxa::db::execute(db, QStringLiteral("UPDATE UXADUNI SET UNIDESCID = ? WHERE UNINUMUNI = '01'"),
                          {QStringLiteral("CAMPINAS")}, error);
}

const DocumentOptions kWholeYear = {{QStringLiteral("geral"), true}};
const DocumentOptions kNextYear = {{QStringLiteral("proximoAno"), true}};
const DocumentOptions kSecondPage = {{QStringLiteral("pagina"), 2}};
const DocumentOptions kCurrentYear = {{QStringLiteral("anoAtual"), true}};
const DocumentOptions kBackPage = {{QStringLiteral("pagina"), 2},
                                   {QStringLiteral("termo"), QStringLiteral("12")},
                                   {QStringLiteral("livro"), QStringLiteral("3")},
                                   {QStringLiteral("folha"), QStringLiteral("45")},
                                   {QStringLiteral("dataTermo"), QStringLiteral("20/12/2007")}};
const DocumentOptions kTypedIssue = {{QStringLiteral("expedido"), QStringLiteral("05/05/2016")}};

}  // namespace

std::vector<GoldenCase> declarationCases() {
  return {
      {"declaration-attendance", "declaracao-frequencia", "2026", pupil(""), {}, nullptr, firstOf1C2026},
      {"declaration-attendance-other-city", "declaracao-frequencia", "2026", pupil(""), {}, unitInCampinas,
       firstOf1C2026},
      {"declaration-attendance-ujo", "declaracao-frequencia-ujo", "2026", pupil(""), {}, nullptr, firstOf1C2026},
      // A whole class: one page per pupil in roll-number order, each naming the next série.
      {"declaration-transfer", "declaracao-transferencia", "2025", classOf("1S", "A")},
      {"declaration-transfer-current-year", "declaracao-transferencia", "2025", pupil(""), kCurrentYear, nullptr,
       firstOf1S2025},
      {"declaration-transfer-ujo", "declaracao-transferencia-ujo", "2025", pupil(""), {}, nullptr, firstOf1S2025},
      // A year concluded: its transcript year says so.
      {"declaration-conclusion", "declaracao-conclusao", "2025", pupil("99803"), {}, finishingPupils},
      // The whole 8S: the pupil without a type prints, the transferred one does not.
      {"certificate-primary", "certificado", "2025", serieOf("9S", ""), {}, finishingTheNinthYear},
      {"certificate-secondary", "certificado", "2025", pupil("99803"), kTypedIssue, finishingPupils},
      {"certificate-secondary-tavro", "certificado-tavro", "2025", pupil("99803"), {}, finishingPupils},
      // A class: the pupil who left in the year gets no certificate either.
      {"certificate-back", "certificado", "2025", classOf("8S", "A"), kBackPage, finishingPupils},
      // Every class of the year: a header page per série and class, infant
      // school with no blocks, the transferred pupil without one.
      {"enrolment-register", "livro-matriculas", "2025", bimesterOnly(""), kWholeYear, finishingPupils},
      {"enrolment-request", "requerimento-matricula", "2026", pupil(""), {}, nullptr, firstOf1C2026},
      // 1S names 2S.
      {"enrolment-request-letter", "requerimento-matricula-carta", "2025", pupil(""), {}, nullptr, firstOf1S2025},
      // 3C, the secondary course's last série, has no next one (the
      // teacher-training course numbered after it follows the primary one):
      // the transfer of a pupil who concluded it says he concluded the course.
      {"declaration-transfer-last-serie", "declaracao-transferencia", "2025", pupil("99803"), {}, finishingPupils},
      // "Proximo ano": the coming year on the title, the next série's course.
      {"enrolment-record", "ficha-matricula", "2025", pupil(""), kNextYear, nullptr, firstOf1S2025},
      {"enrolment-record-last-serie", "ficha-matricula", "2025", pupil("99803"), {}, finishingPupils},
      // A class lists every pupil, whether the questionnaire was answered or not.
      {"medical-record", "ficha-medica", "2025", classOf("J2", "A")},
      {"medical-record-back", "ficha-medica", "2025", classOf("J2", "A"), kSecondPage},
      {"enrolment-register-class", "livro-matriculas", "2025", classOf("8S", "A"), {}, finishingPupils},
  };
}

}  // namespace uxa::golden
