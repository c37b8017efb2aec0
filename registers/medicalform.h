#pragma once
// "CADASTRO  DE FICHA MEDICA": the pupil's medical questionnaire, one row of
// UXADFIC per pupil and unit (the row without a school year).
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/forms/recorddialog.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace uxa::registers {

class TFRM_FICHA_MEDICA : public uxa::core::RecordDialog {
  Q_OBJECT
 public:
  TFRM_FICHA_MEDICA(QWidget* owner, QSqlDatabase db, const QString& unit, const QString& rgm,
                    const QString& nome);
  // save() stores the answers (committed) and closes; a failure shows the
  // message and keeps the form open with the answers. cancel() drops them;
  // a pupil's first questionnaire then leaves no row.

  // The answer boxes "N"/"S" and the doctor choice by column.
  static QStringList yesNoColumns();
  static QStringList diseaseColumns();

  // What a cell of a page's grid holds.
  enum class Cell { Label, YesNo, Memo, Text, Doctor, Diseases };
  struct Item {
    Cell cell;
    const char* text;  // the label's text, or the column of an answer
    int column;        // grid column
    int span;          // grid columns taken
  };

 protected:
  void initNewRow() override;

 private:
  QWidget* newPage(const QString& name, const QString& title, QGridLayout** grid);
  void addLines(QWidget* page, QGridLayout* grid, std::initializer_list<std::initializer_list<Item>> lines);
  QWidget* answer(Cell cell, const QString& column, QWidget* page);

  QString unit_;
  QString rgm_;
  QTabWidget* pages_ = nullptr;
  QList<QPair<QLineEdit*, QString>> limits_;
  QMap<int, QLabel*> headings_;  // a line of headings alone, by grid column
};

}  // namespace uxa::registers
