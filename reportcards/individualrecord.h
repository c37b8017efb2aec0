#pragma once
// The individual record: one page per pupil with the grade and absences of
// each bimester up to the chosen one, the annual average, the total of
// absences, the attendance percentage, the recovery grade, the final average
// and the final result, then the observation, the place and date line and
// the signatures.
//
// Two layouts share the reading and the row rules: the default record and
// the record of the schools of model 6 (tavrorecord.h), which differ in the
// row rules listed in RecordRules. Every pupil prints his own class's grid,
// grades, lessons and exemptions (carddata.h).
#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <QStringList>
#include <array>

#include "academic/carddata.h"
#include "core/print/builders.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/roster/roster.h"
#include "core/scope.h"

namespace uxa::reportcards {

// The pupil of a record page: the pupil of the roster (every enrolment
// type), the série's names and the guardian's address (empty when the pupil
// has no guardian row: he still prints).
struct IndividualPupil : uxa::roster::RosterPupil {
  QString nascimento;    // ALUDATNAS, "dd/MM/yyyy"
  QString natural;       // ALUTIPNAT
  QString estado;        // ALUTIPEST
  QString responsavel;   // ALUMAERES: "P", "M", "T"...
  QString rg;            // ALUNUMRG
  QString noveAnos;      // ALUNUM9S
  QString serieNome;     // CLADESSER
  QString serieNome2;    // CLADESSER2 (the nine-year course's name)
  bool temResponsavel = false;
  QString endereco, complemento, bairro, cidade, uf, telefone;  // UXADRES
};

// One subject row of a pupil: the grid subject and the pupil's grade rows of
// the periods "01" to "06".
struct RecordSubject {
  uxa::academic::CardSubject subject;
  std::array<uxa::academic::GradeEntry, 6> periods;
  // The transcript grade of the subject (UXADNOT) as printed, "#0.0", or "-"
  // when there is none or it is 0; read only where the layout prints it.
  QString transcriptGrade = QStringLiteral("-");
  // The final result the school typed for the pupil (typedResult), if any.
  std::optional<uxa::academic::CardClass::TypedResult> typed;
};

// One pupil's page.
struct RecordPage {
  IndividualPupil pupil;
  QList<RecordSubject> subjects;  // the grid subjects that fit the page
  uxa::academic::YearConclusion year;  // the year's one rule, for the result of the whole year
};

// What the unit prints in the heading and the signatures.
struct RecordSchool {
  uxa::core::print::SchoolHeading heading;
  QString endereco;    // "street - district - city - state"
  QString telefone;
  QString secretario;  // UNINOMSEC
  QString diretor;     // UNINOMATA
  QString cidade;      // UNIDESCID: the place of the date line
};

// What one search reads.
struct RecordRun {
  RecordSchool school;
  QList<RecordPage> pages;
  QStringList leftOut;  // subjects that did not fit the page, each named once
};

enum class RecordLayout { Default, Tavro };

// The row rules of a layout and the choices of the form.
struct RecordRules {
  RecordLayout layout = RecordLayout::Default;
  int bimestre = 1;  // 1 to 4, 5 for the whole year with the recovery assessments
  QString year;      // the school year of the grades (bold marks of the model-6 layout)
  // Model 6: the year of the title box, which sets the pass mark (5.0
  // before 2005, 6.0 from 2005).
  QString titleYear;
  // Model 6: "Resultado Final" "Sim" (true) prints the result and the final
  // columns; "Não" leaves them "-".
  bool showResult = true;
};

// The texts of one printed subject row and the subject's result code.
struct RecordLine {
  QString materia = QStringLiteral("-");
  std::array<QString, 4> nota{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
  std::array<bool, 4> negrito{false, false, false, false};
  std::array<QString, 4> faltas{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
  QString media = QStringLiteral("-");        // qrMA
  QString totalFaltas = QStringLiteral("-");  // qrpTF
  QString frequencia = QStringLiteral("-");   // PFQ1
  QString recuperacao = QStringLiteral("-");  // qrRec
  QString mediaFinal = QStringLiteral("-");   // qrFIM
  QString resultado = QStringLiteral("-");    // "AP", "RT" or "-" (no result)
};

// The row of a subject under the layout's rules. Every mean, total and
// percentage comes from the shared routines (core/grades.h,
// core/formatting.h) on the printed cells; a stored 0 (no grade) prints "-"
// and counts nowhere; a bimester without a lessons row counts 0 lessons.
// A mean of the bimesters prints only where the four are typed (subjectFinal,
// academic/carddata.h), "-" otherwise; a result the school typed is the final
// mean at box 4 and 5, in both layouts, its bimesters complete or not; a
// subject with neither prints "-" in its mean columns and no code. The
// default layout's whole year prints the rule's annual and final means, the
// model-6 layout its own means of the four bimesters.
RecordLine recordLine(const RecordSubject& subject, const RecordRules& rules);

// The footer's result over the rows' codes: "RETIDO" when any code is "RT",
// else "APROVADO" when any is "AP", else "-". Results print only for the
// whole year (bimester box "5"); the model-6 layout's "Não" prints none.
QString recordResult(const QList<RecordLine>& lines, const RecordRules& rules);
// The footer's result as the page prints it: for the whole year, the year's
// one rule (yearResultLine, reportcards/resultline.h), "-" for a year nobody
// decided, so that the record states what the certificate and the minutes
// do; otherwise recordResult.
QString recordPageResult(const RecordPage& page, const QList<RecordLine>& lines, const RecordRules& rules);

// The course label of a série ("EDUCAÇÃO INFANTIL", "ENSINO FUNDAMENTAL",
// "ENSINO MÉDIO"); empty for a série of no group. The model-6 layout knows
// "1S" to "8S" as primary school, the default one "1S" to "9S".
QString recordCourse(const QString& serie, RecordLayout layout);

// "São Paulo, 7 de Março de 2026": the day and month of `today` and the school year.
QString recordDateLine(const QString& city, const QDate& today, const QString& schoolYear);

// Subject rows a record page holds under its heading and above its footer.
constexpr int kRecordSlots = 26;

// Reads the pupils of the selection (no enrolment type left out: transferred
// pupils print too), each with his own class's grid (subject-code order, the
// first `slots` subjects) and grade rows, and the unit's heading. A pupil
// without a guardian row prints with an empty address. The model-6 layout
// also reads each subject's transcript grade for school years up to 2003.
// False with the database's text.
bool readIndividualRecords(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                           RecordLayout layout, RecordRun* run, QString* error = nullptr, int slotCount = kRecordSlots);

// The transcript grade (UXADNOT) of a pupil in a subject, série and year of
// the scope's unit: "#0.0" when above 0, else "-". False with the database's text.
bool readTranscriptGrade(const uxa::core::Scope& scope, const QString& rgm, const QString& subject,
                         const QString& serie, const QString& year, QString* grade, QString* error = nullptr);

// The default record: title "RELATÓRIO INDIVIDUAL", one page per pupil.
uxa::core::print::Printable individualRecordDocument(const RecordRun& run, const RecordRules& rules,
                                                     const QString& observation, const QString& dateLine,
                                                     const QDate& printDate);

}  // namespace uxa::reportcards
