#pragma once
// The observation texts kept per pupil and school year in UXADFIC: the
// individual record's (FICOBS) and the transfer record's (FICOBSTRANSF).
//
// A pupil without a stored row, or whose row holds no text in the column,
// has an empty observation. A save writes the one column of the pupil's row
// (unit, pupil, year), creating the row when there is none and leaving the
// row's other columns as they are, and commits before it reports success.
// Nothing is written unless the number is one of the unit's pupils enrolled
// in the year. The individual record's save writes an audit line once the
// row is committed.
#include <QHash>
#include <QString>
#include <QStringList>

#include "core/scope.h"

namespace uxa::reportcards {

enum class ObservationKind {
  IndividualRecord,  // FICOBS, with an audit line
  TransferRecord,    // FICOBSTRANSF
};

// The pupil number in its five-digit form ("42" gives "00042"); empty when
// the text is not a whole number from 0 to 99999.
QString observationRgm(const QString& typed);

// The observation of one pupil of the scope's unit and year ("" when none).
// False with the database's text.
bool loadObservation(const uxa::core::Scope& scope, ObservationKind kind, const QString& rgm, QString* text,
                     QString* error = nullptr);

// The observations of the scope's unit and year by pupil number (pupils
// without one are not in the map).
bool loadObservations(const uxa::core::Scope& scope, ObservationKind kind, QHash<QString, QString>* texts,
                      QString* error = nullptr);

struct ObservationSaveResult {
  bool ok = false;
  QString message;  // "DADOS GRAVADOS!" or why nothing was saved
  QString error;    // the database's text, when it refused
};

// Saves `text` as the observation of the pupil typed in `typedRgm`.
ObservationSaveResult saveObservation(const uxa::core::Scope& scope, ObservationKind kind, const QString& typedRgm,
                                      const QString& text);

// The messages of a save.
QString observationSavedMessage();        // "DADOS GRAVADOS!"
QString observationNotSavedMessage();     // "Erro ao tentar gravar registro, tente mais tarde."
QString observationUnknownPupilMessage(const QString& typedRgm);

}  // namespace uxa::reportcards
