#pragma once
// The texts the declarations, the certificate and the enrolment papers
// print, as plain functions of a pupil's row: the running texts, the série
// each one names (the pupil's own or the next one), the course words, the
// period and colour words and the date lines.
//
// Every text is computed afresh from the pupil it is given: a code a table
// does not list gives an empty word, never the word of the pupil printed
// before.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/school/series.h"

namespace uxa::documents {

// --- date lines ----------------------------------------------------------------

// The declarations' line: "São Paulo, 5 de  março de 2008" (two blanks after
// the first "de", the month in small letters). Empty for an invalid date.
QString declarationDateLine(const QString& city, const QDate& date);
// The line the requests and records leave for the family to fill in.
QString blankDateLine(const QString& city);  // "SÃO PAULO, ___ DE ____________________ DE _______"

// --- declarations of attendance, transfer and conclusion ----------------------------

enum class Declaration {
  Frequencia,        // attendance
  FrequenciaUjo,     // attendance, Ujo school
  Transferencia,     // transfer
  TransferenciaUjo,  // transfer, Ujo school
  Conclusao,         // conclusion
};

bool isTransfer(Declaration kind);

// What a declaration prints of its pupil.
struct DeclarationPupil {
  QString nome;   // ALUNOMALU
  QString rg;     // ALUNUMRG
  QString ra;     // ALUNUMRA
  QString serie;  // HISNUMSER
  QString turma;  // HISTIPTUR
  bool retained = false;  // the year retained him: a transfer names his own série
  // Nobody has decided his year (grades still to come, a mean below 7,0 the
  // school has not decided, left during it): a transfer names his own série.
  bool undecided = false;
  // He concluded the year: a transfer of a course's last série says he
  // concluded the course.
  bool concluded = false;
};

// The série a declaration names: a transfer without "Ano atual" names the
// série that follows the pupil's (the pupil's own after the last one); the
// others the pupil's own. An empty entry when the unit lacks the série.
core::SchoolSerie declarationSerie(Declaration kind, const core::SchoolSeries& series, const QString& serie,
                                   bool anoAtual);
// The série phrase ("o 5º ANO", "na 1ª SÉRIE") of the série named.
QString seriePhrase(Declaration kind, const core::SchoolSerie& named, const QString& code);
// The course words of a code (" do Ensino Fundamental", "Ensino Médio."...),
// in the declaration's wording; a série its list of séries leaves out (the
// kindergarten levels, the teacher-training course) takes its course's
// words all the same, so that no declaration names an empty course. Empty
// only for a code of no course.
QString courseWords(Declaration kind, const QString& code);
// The lines of the declaration's text for `pupil`; `year` is the school
// year the conclusion names. A pupil without an identity number is named
// without the ", R.G. " clause. A transfer of a pupil whose year retained
// him or is not decided reads as with "Ano atual"; one who concluded the
// last série of his course is declared to have concluded the course, in the
// words of the declaration of conclusion.
QStringList declarationText(Declaration kind, const DeclarationPupil& pupil, const core::SchoolSeries& series,
                            bool anoAtual, const QString& year);
// "Declaração de Frequência", "DECLARAÇÃO DE TRANSFERÊNCIA"...
QString declarationTitle(Declaration kind);

// --- certificate of conclusion -----------------------------------------------------

enum class CertificatePage {
  None,         // a série that has no certificate
  Fundamental,  // 8S
  Medio,        // 3C
};
// The front page of a série: the primary course's for the série that
// concludes the primary course in the unit's order (9S where the unit has
// a 9S, 8S where 8S is its last), the secondary course's for the one that
// concludes the secondary course (3C); None for any other série.
CertificatePage certificatePage(const core::SchoolSeries& series, const QString& serie);
// The série that concludes the course whose certificate a série asks for
// (the primary or the secondary course); an empty entry for another course
// or where the unit's order does not tell.
core::SchoolSerie certificateSerie(const core::SchoolSeries& series, const QString& serie);
// How the certificate names the série of the conclusion, as the unit names
// it: "no 9º ANO", "na 3ª SÉRIE" (the declaration of conclusion's phrase).
QString certificateSeriePhrase(const core::SchoolSerie& concluding);

// What the certificate prints of its pupil and what the panel holds.
struct CertificateFields {
  QString escola;       // the unit's name
  QString nome;         // ALUNOMALU
  QString rg;           // ALUNUMRG
  QString expedido;     // the identity's issue date
  QString orgao1;       // "Secretaria de Segurança Pública"
  QString orgao2;       // "Estado de São Paulo"
  QString natural;      // ALUTIPNAT
  QString nascimento;   // ALUDATNAS, "dd/mm/yyyy"
  QString ano;          // HISANOLET
  QString serie;        // certificateSeriePhrase of the série of the conclusion
};
// The body of the primary course's front page.
QString certificateFundamentalText(const CertificateFields& f);
// The body of the secondary course's front page; the model-6 page has a
// wording of its own.
QString certificateMedioText(const CertificateFields& f);
QString certificateMedioTavroText(const CertificateFields& f);
// The registration note of the back page.
QString certificateTermo(const QString& termo, const QString& livro, const QString& pagina, const QString& data);
// The date line: the one typed, else "SÃO PAULO, 5 DE MARÇO DE 2008".
QString certificateDateLine(const QString& typed, const QString& city, const QDate& date);

// --- enrolment register ---------------------------------------------------------------

// Whether a pupil of `serie` takes a block in the register.
bool registerListsSerie(const QString& serie);
// "ENSINO FUNDAMENTAL", "EDUCAÇÃO INFANTIL"...; empty for a série not listed.
QString registerCourse(const QString& serie);
// "5º A", "PRÉ II B", "2º"; empty for a série not listed.
QString registerSerie(const QString& serie, const QString& turma);
// "MATUTINO", "VESPERTINO", "NOTURNO"; empty for another period.
QString periodWord(const QString& period);
// The father's name as the register prints it: nothing for the stored "P".
QString registerFather(const QString& stored);

// --- enrolment requests ------------------------------------------------------------------

// The request letter's body naming the série that follows the pupil's.
QString requestText(const core::SchoolSeries& series, const QString& serie);
// Why no letter can be printed for a pupil of `serie`: the unit has no série
// after it, or the next one has no description or no course. Empty when
// the letter names both.
QString requestRefusal(const core::SchoolSeries& series, const QString& serie);
// "Educação Infantil", "Ensino Fundamental", "Ensino Médio", "Normal" (the
// course of the série in core/courses.h, and JD, P1-P3 for infant school);
// empty for a code of no course.
QString requestCourse(const QString& code);

// --- enrolment record ---------------------------------------------------------------------

enum class RecordTable { EightYears, NineYears };
enum class RecordKind { Code = 1, Name = 2 };
// The série after `serie` in the record's table, as its code or name; the
// code itself when the table lacks it and for "3C", the last.
QString proximaSerie(const QString& serie, RecordTable table, RecordKind kind);
// "Ens. Médio", "Ens. Fundamental" or "E.I.".
QString cursoDaSerie(const QString& serie);
// "Branca", "Preto"...; empty for another value.
QString colourWord(const QString& code);
// "Matutino", "Vespertino", "Noturno".
QString recordPeriod(const QString& period);

// The financial guardian's data on the record and the request.
struct GuardianLines {
  QString nome, profissao, empresa, rg, cpf, email;
};
// By ALUMAERES: "P" the father, "M" the mother, "T" a third person (name,
// CPF and e-mail only); nothing for another value. `family` holds the
// guardian row's columns by name.
GuardianLines financialGuardian(const QString& who, const QHash<QString, QString>& family);

}  // namespace uxa::documents
