#pragma once
// The declarations of attendance, transfer and conclusion and the
// certificate of conclusion: one A4 page per pupil of a série, a class or
// one student number.
//
// A declaration prints the school's letterhead, its title, the pupil's RA,
// its running text (declarationtexts.h), the place and date line of the
// print date and the signature. A transfer names the série that follows
// the pupil's, or the pupil's own with "Ano atual".
//
// The certificate prints its front page (the primary course's for the série
// that concludes the primary course in the unit's order, the secondary
// course's for 3C) or its back page with the registration note;
// the model-6 secondary page carries its text as justified rich text.
#include <QDate>
#include <QList>
#include <QString>

#include "academic/finalposition.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/roster/roster.h"
#include "core/scope.h"
#include "documents/declarationtexts.h"
#include "documents/paperparts.h"

namespace uxa::documents {

struct DeclarationRun {
  Declaration kind = Declaration::Frequencia;
  bool anoAtual = false;
  QString year;
  PaperSchool school;
  core::SchoolSeries series;
  QList<DeclarationPupil> pupils;
};

// A pupil who left the school in the year (enrolment type "T") gets no
// declaration of attendance: a série or class passes him over, and his
// number alone is refused with attendanceLeftMessage(), which names the
// transfer and its date. The declaration of conclusion states only a year
// concluded, as the certificate does (readCertificates). A transfer names
// the pupil's own série, as with "Ano atual", when his year retained him
// (by the stored situation "R" or, with none stored, by his grades).
QString attendanceLeftMessage(const QString& rgm, const QVariant& transferDate);

bool readDeclarations(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                      Declaration kind, bool anoAtual, DeclarationRun* run, QString* error);
uxa::core::print::Printable declarationDocument(const DeclarationRun& run, const QDate& printDate);

// --- certificate ------------------------------------------------------------------------

enum class CertificateModel { Standard, Tavro };

// What the panel holds: the page and its details as typed.
struct CertificateDetails {
  int page = 1;                // 1 the front, 2 the back
  QString termo, livro, pagina, data;  // "Detalhes da pág. 2"
  QString expedido;            // "RG EXPEDIDO EM:", used with a student number
  QString orgao1 = QStringLiteral("Secretaria de Segurança Pública");
  QString orgao2 = QStringLiteral("Estado de São Paulo");
  QString dataLinha;           // "DATA:": the date line typed
};

struct CertificateRun {
  CertificateModel model = CertificateModel::Standard;
  CertificateDetails details;
  CertificatePage front = CertificatePage::None;  // the front page the série gives
  PaperSchool school;
  QList<CertificateFields> pupils;
};

// Why a série has no front page: the série that concludes its course in
// the unit's order, or, for a série of another course, the séries that
// conclude the primary and the secondary courses.
QString certificateSerieMessage(const core::SchoolSeries& series, const QString& serie);

// Why a paper of conclusion is not issued for a pupil asked for by his
// number: the year retained him, he left in it, his grades are missing, or
// his transcript year holds a situation other than "A". `paper` is
// conclusionPaper(): "certificado de conclusão" or "declaração de conclusão".
QString conclusionPaper(bool certificate);
QString certificateRetainedMessage(const QString& rgm, const QString& serie, const QString& year);
QString certificateLeftMessage(const QString& rgm, const QVariant& transferDate, const QString& year);
// The year is closed with grades missing: the subjects and bimesters
// without a grade (gapsText), when known.
QString gradesMissingMessage(const QString& rgm, const QString& serie, const QString& year,
                             const QList<uxa::academic::SubjectGap>& gaps, const QString& paper);
// The year is not over for him: the subjects and bimesters still without a
// grade (gapsText), or his class's grid holds no subject (`gaps` empty).
QString yearNotOverMessage(const QString& rgm, const QString& serie, const QString& year,
                           const QList<uxa::academic::SubjectGap>& gaps, const QString& paper);
// The same for any year not over (undecidedReason): a série without grades
// whose school's year has not ended says so; refusing a pupil asked for by
// his number, the paper then names what keeps the school's year open
// (schoolYearOpeningText, academic/finalposition.h).
QString yearNotOverMessage(const QString& rgm, const QString& serie, const QString& year,
                           const uxa::academic::YearConclusion& conclusion, const QString& paper);
// His grades neither approve nor retain him: the subjects below 7,0
// ("Matemática (5,5)") and how the school decides the year; a closed year
// no run of the final position decides.
QString yearOpenMessage(const QString& rgm, const QString& serie, const QString& year, const QStringList& belowSeven,
                        const QString& paper, bool closed = false);
QString storedSituationMessage(const QString& rgm, const QString& serie, const QString& year,
                               const QString& situation, const QString& paper);

// The pupils of the selection; the standard model leaves out, by série,
// the pupils whose type is "T" (transferred). Only a pupil whose year is
// concluded is certified (YearConclusions, academic/carddata.h: the
// situation stored on his transcript year, else his grades, his enrolment
// and the council): a série or class passes the others over, and his
// number alone is refused with the message that says why. The front page
// follows the série of the selection (of the pupil, for a student number);
// a front page of another série is refused with certificateSerieMessage().
bool readCertificates(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                      CertificateModel model, const CertificateDetails& details, CertificateRun* run,
                      QString* error);
uxa::core::print::Printable certificateDocument(const CertificateRun& run, const QDate& printDate);

}  // namespace uxa::documents
