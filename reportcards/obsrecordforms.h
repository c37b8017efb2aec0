#pragma once
// The report forms of the individual and transfer records that the menu
// entries "83 - Ficha Individual" (Ujo school) and "82 - Ficha de
// transferência" open:
//   TREL_IND_UJO        the Ujo individual record, with the pupil's stored
//                       observation loaded and saved on the form;
//   TREL_INDT           the transfer record (any school year of its year box,
//                       observation in *.BOL files);
//   TREL_fic_tran_ujo   the Ujo transfer record, with the pupil's stored
//                       transfer observation loaded by an "RGM" search and
//                       saved on the form.
// The forms only wire their controls: the records come from
// ujorecord.h / transferrecord.h, the observations from observations.h.
#include <QList>

#include "core/forms/selectionframe.h"
#include "reportcards/transferrecord.h"
#include "reportcards/ujorecord.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace uxa::reportcards {

class TREL_IND_UJO : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_IND_UJO(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // SpeedButton2: the stored observation of the pupil in Edit1 into MOBS.
  void loadStoredObservation();
  // SpeedButton1: MOBS saved as that pupil's observation.
  bool saveStoredObservation();
  const QList<UjoRecord>& records() const { return records_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  QCheckBox* cbac_ = nullptr;
  QCheckBox* cbap_ = nullptr;
  QLabel* lblNome_ = nullptr;
  QPlainTextEdit* mobs_ = nullptr;
  QList<UjoRecord> records_;
};

class TREL_INDT : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_INDT(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  const QList<TransferRecord>& records() const { return records_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  QComboBox* year_ = nullptr;  // ComboBox1
  QLabel* lnome_ = nullptr;
  QString observation_;        // MOBS as it was at the search
  QList<TransferRecord> records_;
};

class TREL_fic_tran_ujo : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  explicit TREL_fic_tran_ujo(const uxa::core::Scope& scope, QWidget* owner = nullptr);
  // FlatButton3 "Gravar": MOBS saved as the transfer observation of the pupil in Edit1.
  bool saveStoredObservation();
  const QList<TransferRecord>& records() const { return records_; }

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection,
                                            const QString& observation, const QDate& printDate) override;

 private:
  QLabel* lnome_ = nullptr;
  QPlainTextEdit* mobs_ = nullptr;
  QList<TransferRecord> records_;
};

// Registers the three form classes with the program opener.
void registerObservationRecordForms();

}  // namespace uxa::reportcards
