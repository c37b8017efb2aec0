#pragma once
// The printed transcripts as documents: one pupil's transcript read once
// through the transcript store, composed into the page's texts
// (transcriptpages.h) and built into a banded A4 page (two for the
// teacher-training course: the front with the grid, the back with the years,
// the sentence and the remarks).
//
//   readTranscriptPage   scope, course, typed student number and the form's
//                        boxes -> TranscriptPage (or the database's reason)
//   transcriptDocument   TranscriptPage, issue date -> Printable
//
// A number that finds no pupil of the unit reads without error and gives a
// page whose pupil is not found: the document then has no rows and is not
// shown ("Nenhum registro encontrado."); the form says "RGM NÃO EXISTE".
//
// The school the page names (heading, sentence, a year of this school) is
// the unit's own, with the unit's address lines under its name.
#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

#include <QHash>
#include <QSet>
#include <memory>

#include "core/print/printable.h"
#include "core/scope.h"
#include "platform/db/sql.h"
#include "transcripts/transcriptpages.h"

namespace uxa::academic {
class YearConclusions;
}
namespace uxa::roster {
struct RosterPupil;
}

namespace uxa::transcripts {

// The pupil's particulars that the transcripts print (UXADALU).
struct PupilParticulars {
  bool found = false;
  QString rgm;
  QString name;
  QString ra;
  QDate birthDate;
  QString birthCity;   // ALUTIPNAT
  QString birthState;  // ALUTIPEST
  QString rg;
  QString rgState;
  QDate rgDate;
  QString birthCertificate;  // ALUNUMCN
  QString certificateSheet;  // ALUFOLCN
  QString certificateBook;   // ALULIVCN
};

// The pupil's row of the scope's unit; found stays false when there is none.
// False with the database's text.
bool readPupilParticulars(const uxa::core::Scope& scope, const QString& rgm, PupilParticulars* out,
                          QString* error = nullptr);

// What the transcript forms' boxes add to the page.
struct TranscriptInputs {
  // The remark box: the eight-year and secondary pages print it (the form
  // fills it with the stored remark of the level; nothing given: the stored
  // remark); the nine-year page prints it with the stored remark after it;
  // the teacher-training page prints it as the general remark (nothing
  // given: the layout's text, normalDefaultRemark()).
  std::optional<QString> remark;
  bool remarkForSentence = false;  // "Cancelar Observação padrão"
  QString rgDate;                  // "Data de exp. do RG" (nothing given: the register's)
  QString rgIssuer = QStringLiteral("SSP - SP");
  QString secretary;
  QString secretaryRg;
  QString director;
  QString directorRg;
  bool equivalence = false;                     // nine-year: "Equivalencia das series"
  std::optional<QString> dateLine;  // nine-year: the issue-date line (none given: "São Paulo, " of the unit's city)
  QStringList letterhead;                       // teacher-training front page (normal.txt)
};

// The start of the nine-year page's issue-date line, for the secretary to
// complete: the unit's city and a comma ("São Paulo, ").
QString issueDateLine(const QString& city);

// The general remark of the teacher-training back page as the layout gives it.
QStringList normalDefaultRemark();

struct TranscriptPage {
  TranscriptCourse course = TranscriptCourse::EightYear;
  QString school;
  QStringList address;
  QImage logo;
  PupilParticulars pupil;
  YearColumns years;
  GradeGrid grid;
  QString sentence;
  QStringList remarkLines;  // the remark memo as printed
  QStringList generalRemark;  // teacher training
  // Secondary: the conclusion of the primary course. Teacher training: the
  // conclusions of the primary and of the secondary course.
  std::optional<YearColumn> conclusion;
  std::optional<YearColumn> secondConclusion;
  TranscriptInputs inputs;
};

// The page's texts from what was read (no database): the columns, grid,
// sentence and remarks of the course.
TranscriptPage composeTranscriptPage(TranscriptCourse course, const Transcript& transcript,
                                     const QList<Subject>& subjects, const OwnSchool& own,
                                     const PupilParticulars& pupil, const TranscriptInputs& inputs);

// Reads what the page prints of the pupil `rgm` (already in its five-digit
// form) in the scope's unit, then composes it.
bool readTranscriptPage(const uxa::core::Scope& scope, TranscriptCourse course, const QString& rgm,
                        const TranscriptInputs& inputs, TranscriptPage* page, QString* error = nullptr);

// Reads the pages of many pupils of the scope's unit as readTranscriptPage
// reads one (a run over a série or the whole school): the unit's subjects,
// name and address once, each pupil's rows through statements prepared once.
// One reader serves one run, as TranscriptReader does.
class TranscriptPageReader {
 public:
  explicit TranscriptPageReader(const uxa::core::Scope& scope);
  bool read(TranscriptCourse course, const QString& rgm, const TranscriptInputs& inputs, TranscriptPage* page,
            QString* error = nullptr);

 private:
  bool readUnit(QString* error);
  // The situation of each year this school holds an enrolment of, as the
  // year's one rule gives it (yearConclusion), so that the page states what
  // the certificate and the declarations do: a transfer dated in the year is
  // "T" whatever letter an earlier run left, a year concluded "A", one
  // retained "R", a typed letter itself, a year nobody decided none.
  bool decideYears(const QString& rgm, Transcript* transcript, QString* error);
  // The letter the rule gives the year of the enrolment `stay` (nothing: the
  // letter stored stays). The first pupil of a class asked for decides the
  // whole class: its grades are read once and let go, and the run keeps only
  // each pupil's letter, so a whole school's run holds one class at a time.
  bool decideStay(const uxa::roster::RosterPupil& stay, std::optional<QString>* situation, QString* error);
  struct DecidedYear {
    std::shared_ptr<uxa::academic::YearConclusions> rule;  // the year's stored facts, read once
    QSet<QString> classes;                                   // "série|turma" decided
    QHash<QString, std::optional<QString>> situations;       // "rgm|série" -> printedSituation
  };
  QHash<QString, DecidedYear> decided_;  // by school year

  uxa::core::Scope scope_;
  // The run's reads, each statement prepared once for every pupil and class.
  uxa::db::ReadingRun reading_;
  uxa::db::PreparedSelect particulars_;
  TranscriptReader transcripts_;
  bool unitRead_ = false;
  QList<Subject> subjects_;
  SchoolPlace place_;
  QStringList address_;
};

// Which pages of the teacher-training transcript print.
enum class TranscriptSides { Both, Front, Back };

// The page (pages) of `page`, issued on `printDate`.
uxa::core::print::Printable transcriptDocument(const TranscriptPage& page, const QDate& printDate,
                                               TranscriptSides sides = TranscriptSides::Both);

}  // namespace uxa::transcripts

namespace uxa::transcripts {

// The transcript remark files ("*.HIS", "normal.his", "normal.txt"):
// Windows-1252 text, one memo line a line, CR LF. A file over 1 MB is refused
// unread; a file is written whole or not at all (the old one stays until the
// new one is complete), and only when every character can be stored. False
// with the message to show.
bool readRemarkFile(const QString& path, QString* text, QString* error);
bool writeRemarkFile(const QString& path, const QString& text, QString* error);

}  // namespace uxa::transcripts
