#pragma once
// The save of one série of the séries register ("Cadastro de Classes"),
// without any window.
//
// A série's "Seqüencia" (CLANUMSEQ) is its place in the unit's order, from
// which every pupil's next série is found (core/courses.h, nextInUnitOrder):
// a whole number from 1 to 999 that no other série of the unit holds.
//
// A série's code stays while anything keeps it: a stored série is renamed
// only when no enrolment, grade, curriculum grid, result, exemption,
// occurrence, workload, lessons record or transcript grade of any year
// names it; otherwise the save is refused naming what keeps it, by kind.
// (The register deletes no série.)
//
// Two desktops saving séries of one unit take turns on the unit's row
// (UXADUNI) for the look at the numbers and the write, so that two séries
// never end with one number.
//
// A série's code is the unit's one série of it: a new série, or a série
// renamed, with a code another série of the unit has is refused before
// anything is written, naming that série, with the focus on the code.
//
// The save takes the série's positions first (core::lockSerie), as the
// student register, the automatic enrolment and the renumbering do (a
// stored série that another desktop renamed meanwhile is refused): while
// another desktop places pupils in the série, the save waits for it
// within the lock time-out, then is refused with a message that says so. The
// number is looked at inside the same transaction. A refused save writes
// nothing and leaves the row being edited as it was typed.
#include <QString>
#include <QStringList>

#include "core/forms/numbering.h"

namespace uxa::db {
class RowSet;
}

namespace uxa::registers {

// "A "Seqüencia" deve ser um número de 1 a 999: ..."
QString sequenceRangeMessage();
// "A "Seqüencia" 21 já é da série 1M: ..."
QString sequenceTakenMessage(qint64 number, const QString& holder);
// "A série 2M não foi gravada: outro computador está gravando nessa série
// (...)", naming every kind of screen that takes a série (core::serieHolders).
QString serieBusyMessage(const QString& serie);
// "A série 2M não foi gravada: outro computador está com o registro desta
// unidade em uso ..." (the unit's row held until the time-out: the unit's
// register, another série's save or a login's count of wrong passwords)
QString seriesBeingSavedMessage(const QString& serie);
// "A série 1M não foi gravada: a unidade já tem a série 1M (1º MÉDIO) ..."
// for a new série (`stored` empty), "A série 1S não foi renomeada para 1M:
// ..." for a renamed one; `holderName` the name of the série that has it.
QString serieCodeTakenMessage(const QString& stored, const QString& typed, const QString& holderName);
// "A série 1S não foi gravada: outro computador a removeu do cadastro ..."
QString serieGoneMessage(const QString& stored);
// "A série 1S não foi renomeada para 1X: o código 1S está em 22
// matrícula(s), ..." naming what keeps the stored code (`uses`, by kind).
QString serieInUseMessage(const QString& stored, const QString& typed, const QStringList& uses);

// Writes the pending changes of `rows` (the série `serie` of `unit` being
// saved, stored before as `storedSerie`, empty for a new one, with the typed
// `number`) and commits, as the top of this file says. Refused: `error` holds
// the message to show (the number another série holds, the série in use on
// another desktop, the code of a série in use, a code another série has, the
// stored série renamed meanwhile) and the row is untouched;
// `refusedColumn` names the box the refusal is about (CLACODSER or
// CLANUMSEQ). Failed: `error` holds the database's reason and the changes
// are still pending.
uxa::core::NumberedSave saveSerie(uxa::db::RowSet& rows, const QString& unit, const QString& storedSerie,
                                  const QString& serie, qint64 number, QString* error,
                                  QString* refusedColumn = nullptr);

}  // namespace uxa::registers
