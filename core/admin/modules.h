#pragma once
// Program 32: the catalogue of the system's modules of the unit (UXADMOD).
// The command line of a module is only kept: nothing runs it.
#include <QByteArray>
#include <QMap>
#include <QRect>

#include "core/forms/registerform.h"

class QLabel;

namespace uxa::core {

class Tfrm_cadasdro_mod : public RegisterForm {
  Q_OBJECT
 public:
  explicit Tfrm_cadasdro_mod(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  // Loads a picture of the module being edited ("MODIMG" or "SIMBIMG") from
  // an image file. False with a message when the file is not a picture.
  bool loadPicture(const QString& field, const QString& path);
  // "Visualizar": the sample picture over the whole edit page; a click on it
  // puts it back into its frame.
  void visualizar();
  void restorePicture();
  static QRect sampleFrame() { return QRect(374, 24, 354, 254); }

 protected:
  void initNewRow() override;
  void afterSave(bool inserted) override;
  void afterDelete(const QVariantMap& row) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showPicture(const QString& field);
  QString unit_;
  QMap<QString, QLabel*> pictures_;
  QMap<QString, QByteArray> pictureBytes_;
  QMap<QString, bool> pictureChanged_;
};

}  // namespace uxa::core
