#pragma once
// The report forms of the declarations, certificates and enrolment papers,
// registered with the opener. Each is the report-form frame
// (core/forms/selectionframe.h) with the panel of its paper; the search
// reads the paper's document from the document table (declarations.h) with
// the options the panel gives, and preview and print show what it read.
#include <QString>

#include "core/forms/selectionframe.h"
#include "core/print/registry.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;

namespace uxa::documents {

class PaperForm : public uxa::core::SelectionFrame {
  Q_OBJECT
 public:
  PaperForm(const uxa::core::Scope& scope, const uxa::core::FrameConfig& config, const QString& documentId,
            QWidget* owner = nullptr);

  // The document read by the last search, as preview and print show it.
  uxa::core::print::Printable document() { return buildDocument(searched_, QString(), printDate()); }
  // The options the panel gives the document now.
  virtual uxa::core::print::DocumentOptions options() const { return {}; }
  // The school year the search reads (the year box's, where the form has one).
  virtual QString searchYear() const;

  // A year box of the panel (items from..to), showing the current year.
  QComboBox* addYearBox(const QString& name, int from, int to);
  // Only the preview prints: the print button stays hidden.
  void previewOnly();
  // Enter in the student number searches; choosing another série or class
  // or editing the number hides preview and print until the next search.
  void searchOnChanges();
  // No student-number choice: "RGM" and its box are hidden.
  void hideStudentNumber();

 protected:
  bool readDocument(const uxa::core::print::Selection& selection, QString* error) override;
  uxa::core::print::Printable buildDocument(const uxa::core::print::Selection& selection, const QString& observation,
                                            const QDate& printDate) override;

  QCheckBox* addCheck(const QString& name, const QString& caption);
  QLineEdit* addEdit(const QString& name, const QString& caption, const QString& text = QString(),
                     const QString& mask = QString());
  QRadioButton* addRadio(const QString& name, const QString& caption, QWidget* group);
  QGridLayout* grid() const { return grid_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

  QComboBox* yearBox_ = nullptr;

 private:
  QString documentId_;
  uxa::core::print::DocumentRows rows_;
  uxa::core::print::Selection searched_;
  QGridLayout* grid_ = nullptr;
  int row_ = 0;
  QWidget* hiddenPrint_ = nullptr;
};

// Registers every form of the declarations, certificates and enrolment papers.
void registerDeclarationForms();

}  // namespace uxa::documents
