#pragma once
// The announcement of a saved school unit. The unit register announces each
// unit it saved, after the commit (a failed save announces nothing); the
// shell listens and shows the logged-in unit's new name, logo and letterhead.
// A form never writes the run's context: it announces, the shell decides.
#include <QByteArray>
#include <QObject>
#include <QString>

namespace uxa::core {

// A unit as it was committed.
struct SavedUnit {
  QString code;           // UNINUMUNI
  QString name;           // UNIDESUNI
  QByteArray logo;        // UNILOGO, picture bytes (empty: no logo)
  QByteArray letterhead;  // UNIDTIMBRE as RTF
};

class UnitNotices : public QObject {
  Q_OBJECT
 public:
  // The one notifier of the run, which forms announce to and the shell
  // listens to.
  static UnitNotices& instance();

  void announce(const SavedUnit& unit) { emit unitSaved(unit); }

 signals:
  void unitSaved(const uxa::core::SavedUnit& unit);
};

}  // namespace uxa::core
