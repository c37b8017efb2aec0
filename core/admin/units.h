#pragma once
// Program 31: the school units (UXADUNI) with their logo and letterhead.
//
// Saving the logged-in unit also rewrites the letterhead file "timbre.rtf";
// saving another unit leaves it alone. Every save, once committed, is
// announced (core/forms/unitnotices.h): the main window shows the logged-in
// unit's new name, logo and letterhead from the announcement.
#include <QByteArray>

#include "core/forms/registerform.h"

class QLabel;
class QTextEdit;

namespace uxa::core {

// A picture as BMP bytes (the form the login and the reports read); empty
// when `image` is null.
QByteArray imageToBmp(const QImage& image);

// The letterhead of a unit row (the text of UNIDTIMBRE) as RTF bytes.
QByteArray letterheadBytes(const QString& stored);

// Writes the letterhead to "timbre.rtf" in the scope's working directory. A
// file that cannot be written is ignored.
void writeLetterheadFile(const Scope& scope, const QByteArray& rtf);

class TFrm_Cadastro_Unidade_Unit : public RegisterForm {
  Q_OBJECT
 public:
  explicit TFrm_Cadastro_Unidade_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  // Loads the logo of the unit being edited from an image file (stored as
  // BMP). False with a message when the file is not a picture.
  bool loadLogo(const QString& path);
  QTextEdit* letterheadEditor() const { return timbre_; }

 protected:
  void searchRows(const QString& text) override;
  void afterSave(bool inserted) override;

 private:
  void chooseLogo();
  void showLogo();

  QTextEdit* timbre_ = nullptr;
  QTextEdit* retim_ = nullptr;
  QLabel* logo_ = nullptr;
  QByteArray logoBytes_;
  bool logoChanged_ = false;
};

}  // namespace uxa::core
