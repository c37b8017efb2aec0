#pragma once
// Choices written "M - Mãe": the code of an entry is the text before " - ".
//
// RadioGroup is a titled group of radio buttons, one per entry, named after
// the group with the entry's position ("RGCOR0", "RGCOR1" ...); it holds the
// code of the chosen entry. choiceCode and selectChoice read and pick the
// same codes in a drop-down.
#include <QGroupBox>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QComboBox;

namespace uxa::core {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  // The entries one under the other, or side by side with Qt::Horizontal.
  RadioGroup(const QString& name, const QString& title, const QStringList& items, QWidget* parent,
             Qt::Orientation orientation = Qt::Vertical);
  // The code of the chosen entry; " " when none is chosen.
  QString value() const;
  // Chooses the entry of `code`; a code of no entry leaves none chosen.
  void setValue(const QString& code);
  void clear();
  int checkedIndex() const;
 signals:
  void chosen(const QString& code);

 private:
  QButtonGroup* group_;
  QStringList codes_;
};

// The code of a choice text: the text before " - " ("N - Normal" gives "N"),
// or the whole trimmed text when it has no " - ".
QString choiceCode(const QString& text);
// Selects the entry of a drop-down whose code is `code` (-1 when none).
void selectChoice(QComboBox* box, const QString& code);

}  // namespace uxa::core
