#pragma once
// Look-ups of single grade and exemption rows in a class's loaded rows, and
// the lessons given per bimester of the annual workload screen.
//
// The row sets hold rows of one school unit (every load filters on the
// unit), so the unit is not part of any search. The searches go by field
// name, whatever the row set's current index; a found row becomes the
// current row, and a failed search leaves the cursor where it was.
#include <QString>

namespace uxa::db {
class RowSet;
}

namespace uxa::academic {

// The first of the regular bimesters "01" to "04" (in this order) that holds
// a grade row (UXADMED) of the student at this class position and subject.
// The row set stands on that row when found. The recovery periods "05" and
// "06" are not looked at.
bool localizaMedia(db::RowSet& medias, const QString& ano, const QString& serie,
                   const QString& turma, const QString& chamada, const QString& materia);
// The same search; both names are in use.
bool localizaMediaB(db::RowSet& medias, const QString& ano, const QString& serie,
                    const QString& turma, const QString& chamada, const QString& materia);

// Whether any student of the class, whatever the roll number, has a grade row
// of the subject in a regular bimester. The row set stands on the row of the
// lowest roll number, and within it of the earliest bimester.
bool localizaMediaTurma(db::RowSet& medias, const QString& ano, const QString& serie,
                        const QString& turma, const QString& materia);

// Whether the exemption row (UXADDSP) of the student at this class position
// exists for the subject and bimester: a row means the student is exempt.
bool localizaDispensa(db::RowSet& dispensas, const QString& ano, const QString& serie,
                      const QString& turma, const QString& chamada, const QString& materia,
                      const QString& bimestre);

// Sets the lessons given (AULNUMDA1) of bimesters "01" to "04" of a class's
// subject in the lessons row set (UXADAUL rows): a bimester's row is changed
// when present and appended with the unit code `unidade` when missing. The
// four rows are written as one transaction (together with any change the row
// set already held): all or none. On failure the row set's pending changes
// are dropped, `erro` gets the database's text and the result is false.
bool gravaAulasBimestres(db::RowSet& aulas, const QString& ano, const QString& serie,
                         const QString& turma, const QString& materia, double aulasDadas,
                         const QString& unidade, QString* erro = nullptr);

}  // namespace uxa::academic
