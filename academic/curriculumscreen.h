#pragma once
// The frame the curriculum screens share: a header panel (`Pcab`) with the
// selection boxes and the consult and leave buttons, the status line
// (`Lstatus` under "Status Geral:"), and a rows panel, hidden until a
// consult, holding the twenty code rows and the save and cancel buttons.
// A consult disables the header and shows the rows; save and cancel bring
// the header back and hide the rows.
//
// Typed rows are never dropped without a question: while rows changed since
// the consult are not saved, closing the screen (its "Sair", Escape, the
// close box) and its "Cancelar" ask unsavedChangesQuestion(), and "Não"
// keeps the rows as typed. The header's boxes accept only their items.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "academic/curriculum.h"
#include "core/forms/codepanel.h"
#include "core/shell/programs.h"

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace uxa::academic {

// The séries offered: "1S" to the last one ("9S" or "8S"), then "1C" to "3C".
QStringList serieItems(int lastS = 9);
// The turmas "A" to "J".
QStringList turmaItems();

// The rows of the code panel for subjects with a count, and back.
QList<uxa::core::PanelRow> countPanelRows(const QList<SubjectCount>& rows);
QList<SubjectCount> countsFromPanel(const uxa::core::CodePanel* panel, const QList<SubjectCount>& loaded);
// The read-only subject column and the count column of those screens
// (`decimals`: the count may hold a comma and decimals).
QList<uxa::core::PanelColumn> countColumns(const QString& subjectTitle, const QString& countTitle,
                                           bool decimals = false);

class CurriculumScreen : public uxa::core::ProgramForm {
  Q_OBJECT
 public:
  uxa::core::CodePanel* codePanel() const { return panel_; }

 protected:
  CurriculumScreen(const uxa::core::Scope& scope, QWidget* owner, const QString& caption);

  // An editable box in the header, with its label; it accepts only its
  // items (acceptOnlyItems). `itemOf`, when given, reads a typed text as the
  // item it stands for ("1" for the period "01") before the box checks it.
  QComboBox* addChoice(const QString& name, const QString& caption, const QStringList& items,
                       std::function<QString(const QString&)> itemOf = {});
  QPushButton* addHeaderButton(const QString& name, const QString& caption);
  void addHeaderWidget(QWidget* widget);
  // The rows panel and its code panel (fixed rows: no row is added).
  void buildRows(const QString& panelName, const QList<uxa::core::PanelColumn>& columns, bool tickBoxes,
                 bool fixedRows);
  // A button beside the rows; a "Cancelar" one asks before showHeader()
  // drops rows not saved.
  QPushButton* addRowsButton(const QString& name, const QString& caption);
  // The rows panel's own controls beside its buttons.
  QBoxLayout* rowsButtonLayout() const { return rowsButtons_; }

  // Before a consult reads the header's boxes: each shows one of its items
  // (or nothing); otherwise the message naming the box, and false.
  bool refuseChoices();
  // Header disabled, rows shown with the status text.
  void showRows(const QString& status);
  // Header enabled, rows hidden, the focus on the first box. Reached from a
  // "Cancelar" button with rows not saved, it asks first and "Não" keeps
  // the rows; after a save it does not ask.
  void showHeader();
  // The focus on the first enabled count cell shown.
  void focusFirstCell(int column);
  QFrame* header() const { return header_; }
  QFrame* rowsPanel() const { return rows_; }
  bool hasUnsavedChanges() const override;

 private:
  QFrame* header_ = nullptr;
  QBoxLayout* headerLayout_ = nullptr;
  QComboBox* firstChoice_ = nullptr;
  QLabel* status_ = nullptr;
  QFrame* rows_ = nullptr;
  QBoxLayout* rowsButtons_ = nullptr;
  uxa::core::CodePanel* panel_ = nullptr;
  QList<uxa::core::PanelRow> consulted_;  // the rows as the consult showed them
  QList<QPushButton*> cancelButtons_;
  QList<std::function<void()>> readTyped_;  // puts each box with `itemOf` on its item
};

}  // namespace uxa::academic
