#pragma once
// The pupil, the family and the year's enrolment of the student register,
// without any window: loading a pupil and the save that writes pupil,
// family and enrolment together. The look-ups by name or number and the
// family read are the roster kit's (core/roster/pupilsearch.h).
//
// The register checks what was typed first (checkStudentEntry): a date box
// holding a day that does not exist, or a drop-down holding a value it does
// not offer (a série that the unit does not have, "Cumpre 9 anos?" other than
// S or N), an empty name ("Preencha o campo "Nome".") or a box holding a
// character that Windows-1252 cannot store, is refused with a message naming
// the box. The save keeps the roll number with two digits ("7" gives "07")
// and stores "N" for an empty "Cumpre 9 anos?".
//
// The save runs in this order: the entry is checked first (nothing is
// written and no number is drawn when it is refused: the enrolment type,
// then the name and the characters, whoever calls the save); then, in one
// transaction, the student number and the guardian code are drawn from the
// shared counter row, and the family, the pupil and the enrolment are
// written. A failure anywhere undoes everything, the drawn numbers included.
// A stored pupil saved from what its screen read (StudentEntry::shown) gets
// only what was typed since: nothing typed, nothing written.
//
// Everything works in the form's scope: its database, unit, school year
// (trimmed) and user, whom the audit lines name.
//
// A class position (série, turma and roll number of the year) holds one
// pupil and only his rows: the save refuses a position that another pupil's
// enrolment of the year holds ("Turma e número de chamada de destino já
// pertencem a outro aluno."), a position that keeps grades, absences,
// exemptions, results or occurrences of another pupil (the message names the
// position and what it keeps), and a new turma or number of the same série
// while the pupil's position keeps his rows, which would stay behind (the
// message names the class transfer). A new série while his position keeps
// his rows asks first (academic/seriechange.h): the save writes nothing and
// hands back the plan (Outcome::Asks); saved again with the secretary's
// choice and that plan, it takes the rows along or removes them in its own
// transaction, or is refused when the position no longer keeps what the
// plan says. The save takes the série's positions for its transaction
// before it looks (core::lockSeries; on a change of série both séries', and
// the next year's), so two desktops saving one position at the same moment
// never both succeed: the second is refused with the first sentence. The
// same call refuses a série the unit no longer has (another desktop renamed
// it after the form read its séries, or between the question and its
// answer) with core::serieMissingMessage; a wait for a série another desktop
// holds past the lock time-out names the série (db::heldBy). A refused save
// writes nothing; the form keeps what was typed.
//
// The class transfer of the register asks the save to move the rows of the
// pupil's position (his grades, the exemptions, results and occurrences
// there) to the new class and roll number of his série
// (academic::alteraTurmaMedias), first in the same transaction: a refused
// move writes nothing of the pupil, and a pupil that cannot be written leaves
// the rows where they were.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "academic/grademove.h"
#include "academic/seriechange.h"
#include "core/roster/pupilsearch.h"
#include "core/scope.h"
#include "platform/messages/messages.h"

namespace uxa::registers {

// The columns that the register writes, in the order it writes them.
QStringList alunoColumns();      // UXADALU (besides unit, RGM and guardian code)
QStringList matriculaColumns();  // UXADHIS (besides unit, RGM and school year)
QStringList familiaColumns();    // UXADRES: the ten guardian boxes of the register
// Date columns among them: an empty box stores NULL.
bool isDateColumn(const QString& column);
// The values that the drop-down of a column offers (HISTIPTUR, HISNUMCHA,
// HISTIPPER, ALUTIPSEX, ALUTIPEST, ALUNUM9S); empty for any other column.
// The série box offers the unit's séries (core/forms/seriebox.h).
QStringList choiceValues(const QString& column);
// The caption of a column's box on the register ("Série", "Nascimento" ...).
QString boxCaption(const QString& column);

// A typed student number or guardian code read as a number, and its
// five-digit form, as every pupil look-up reads it (core/roster/pupilsearch.h).
inline int codigoNumero(const QString& text) { return uxa::roster::studentNumberValue(text); }
inline QString formataCodigo(const QString& text) { return uxa::roster::studentNumber(text); }

// What the register's screen is doing: nothing, editing a stored pupil, or
// entering a new one.
enum class EntryMode { None, Editing, Inserting };

// What the boxes of the register showed right after the screen read a
// stored pupil: the enrolment type's letter and the texts by column.
struct StudentBoxes {
  QString tipoMatricula;
  QVariantMap aluno;
  QVariantMap matricula;
  QVariantMap familia;
};

// What the register's screen holds when the user saves. Values are the texts
// of the boxes (dates as "dd/mm/yyyy"), keyed by column name.
struct StudentEntry {
  EntryMode mode = EntryMode::None;
  QString rgm;               // the search box
  QString codResp;           // the guardian-code box
  QString codRespCarregado;  // the family loaded with the pupil (while editing)
  QString tipoMatricula;     // letter of the enrolment type; empty: none chosen
  QVariantMap aluno;         // alunoColumns()
  QVariantMap matricula;     // matriculaColumns() but HISTIPMAT
  QVariantMap familia;       // familiaColumns()
  // While editing, what the boxes showed when the pupil was read: the save
  // writes only the columns whose box holds something else now, so a column
  // the user did not touch keeps its stored value exactly (a NULL stays
  // NULL). Without it every column is written.
  std::optional<StudentBoxes> shown;
};

// The class and roll number the pupil's grades move to with the save, and
// the number whose grades move (the register's search box).
struct GradeTransfer {
  QString rgm;
  QString turma;
  QString chamada;
};

// The secretary's answer to a change of série whose position keeps rows:
// her choice and the plan she was shown.
struct SerieChangeDecision {
  uxa::academic::SerieChangeChoice choice = uxa::academic::SerieChangeChoice::Remove;
  uxa::academic::SerieChangePlan plan;
};

// A série corrected for a year whose next year is already enrolled: the
// next year's enrolment that followed from the old série (the série after
// it, in the unit's order), and the série after the new one.
struct NextYearFollow {
  QString year;                   // the next school year
  QString serie, turma, chamada;  // the next year's enrolment as it stands
  QString oldSerie;               // the série corrected
  QString newSerie;               // the série typed
  // Where the automatic enrolment places a pupil of the corrected position
  // (core::SchoolSeries::nextYearPlace): the série after the new one (empty:
  // none) at the turma and number typed for the corrected year.
  QString followingSerie, followingTurma, followingChamada;
  friend bool operator==(const NextYearFollow& a, const NextYearFollow& b) {
    return a.year == b.year && a.serie == b.serie && a.turma == b.turma && a.chamada == b.chamada &&
           a.oldSerie == b.oldSerie && a.newSerie == b.newSerie && a.followingSerie == b.followingSerie &&
           a.followingTurma == b.followingTurma && a.followingChamada == b.followingChamada;
  }
};
enum class NextYearChoice { Move, Leave };
// The secretary's answer, with what she was shown.
struct NextYearDecision {
  NextYearChoice choice = NextYearChoice::Leave;
  NextYearFollow plan;
};
// The register's question: with a série after the new one, "Sim" moves the
// next year's enrolment to it at the turma and number the automatic
// enrolment gives (refused only when another pupil holds that number or it
// keeps another's rows, naming them, or when the enrolment's own number
// keeps rows of the pupil that would stay behind), "Não" leaves it,
// "Cancelar" saves nothing; without one, "Sim" saves leaving it, "Não"
// saves nothing.
QString nextYearQuestion(const NextYearFollow& follow);
// The refusal of a save whose next year no longer stands as the question showed.
QString nextYearStaleMessage();

struct StudentSaveResult {
  // Asks: nothing written; the change of série waits for a choice (serieChange).
  enum class Outcome { Saved, Refused, Failed, Asks };
  Outcome outcome = Outcome::Failed;
  QString rgm;              // the pupil's number after the save
  QString codResp;          // the guardian code after the save
  bool numerosSorteados = false;  // numbers were drawn
  bool matriculaGravada = false;  // the enrolment row was written
  // The message to show (empty: none), with its caption and icon.
  QString message;
  QString messageTitle;
  uxa::MsgIcon messageIcon = uxa::MsgIcon::Error;
  // Audit lines to record, in order (also for a failure).
  QStringList auditLines;
  QString error;  // the database's reason of a failure
  // The move of the grades, when a transfer was asked for and it ran; its
  // message is shown after the save's own ("DADOS ALTERADOS"). A refused
  // or failed move is the save's message.
  std::optional<uxa::academic::GradeMove> move;
  // What a change of série would take along or remove (Outcome::Asks).
  std::optional<uxa::academic::SerieChangePlan> serieChange;
  // The next year's enrolment that followed from the old série (Outcome::Asks).
  std::optional<NextYearFollow> nextYear;

  bool saved() const { return outcome == Outcome::Saved; }
};

// Messages of the register.
QString tipoMatriculaFaltandoMessage();  // "Falta Selecionar o TIPO DE MATRÍCULA, gravação abortada."
QString codigoAlunoFaltandoMessage();    // "Falta código do aluno."
QString generatorFailedMessage();        // "Impossível criar Generator"
QString alunoNaoLocalizadoMessage();     // "Registro não localizado, tente novamente."
QString pupilNotReadMessage();           // "Não foi possível ler o registro do aluno."

// The message that refuses what the register's boxes hold (dates and
// drop-downs, as described at the top of this file), or an empty text.
QString checkStudentEntry(const uxa::core::Scope& scope, const StudentEntry& entry);
// The entry as it is stored: the drop-downs' values in capitals, the roll
// number with two digits, "N" for an empty "Cumpre 9 anos?".
StudentEntry normalisedEntry(const StudentEntry& entry);

// Checks, draws and writes as described at the top of this file, with the
// move of the grades when `transfer` is given, and the secretary's choice
// for a change of série whose position keeps rows when she made one. A
// change of série whose next year's enrolment followed from the old série
// asks (`nextYear`) until `nextYear` holds her choice, which is carried out
// in the same transaction (the next year's séries taken with the others).
StudentSaveResult saveStudent(const uxa::core::Scope& scope, const StudentEntry& entry,
                              const std::optional<GradeTransfer>& transfer = std::nullopt,
                              const std::optional<SerieChangeDecision>& serieChange = std::nullopt,
                              const std::optional<NextYearDecision>& nextYear = std::nullopt);

// A stored pupil with the year's enrolment and the family.
// `found` false with `error` set: the pupil could not be read (the
// database's reason), which is not "no such pupil".
struct StudentRecord {
  bool found = false;
  QVariantMap aluno;      // every column of the UXADALU row
  QVariantMap matricula;  // the UXADHIS row of the year (empty when none)
  QVariantMap familia;    // the UXADRES row of the pupil's family (empty when none)
  QString error;
  // A class position the pupil's enrolment shares with another pupil's of
  // the year (a database written before the save refused it): the warning
  // that names it, for the screen to show; empty when the position is his.
  QString sharedSeat;
};
StudentRecord loadStudent(const uxa::core::Scope& scope, const QString& rgm);

// The question to ask before the class transfer of `rgm` when his
// enrolment of the scope's year shares its position with another pupil's
// (academic::sharedSeatTransferQuestion, as the position stands now); empty
// when the position is his alone. False with the database's reason.
bool sharedSeatTransferQuestion(const uxa::core::Scope& scope, const QString& rgm, QString* question,
                                QString* error);

// Creates the shared counter row ("01", 0, 0, 0) when the table has none.
// Returns false with the database's reason; `created` tells whether it did.
bool ensureCounterRow(QSqlDatabase db, bool* created, QString* error);

// The tail of the register's audit lines: " Cadast. Alu. Ano:... cod.Resp...".
QString auditTail(const QString& year, const QString& rgm, const QString& serie,
                  const QString& turma, const QString& chamada, const QString& periodo,
                  const QString& codResp);


}  // namespace uxa::registers
