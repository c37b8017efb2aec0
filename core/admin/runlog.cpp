/*
 * Provides a date box for dates typed in full, and a form that queries the run log of the scope's
 * unit by user and date range. The constructor fills the user combo from runLogUsers. Consultar
 * fills the read-only text box from runLogLines and only then shows Imprimir. Imprimir hides
 * itself again and previews the box's lines through runLogDocument.
 */
#include "core/admin/runlog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/print/show.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

// A date box that takes a date typed in full, "01/01/2020": a click puts the
// typing on the day, and the "/" typed after a day or month of two digits
// (which already moved on to the next part) is not taken as a second move.
class TypedDateEdit : public QDateEdit {
 public:
  TypedDateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    // The filter is on the inner line edit, since the mouse release after a click arrives there,
    // not on the date box.
    lineEdit()->installEventFilter(this);
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QDateEdit::focusInEvent(event);
    // Only focus gained by a mouse click arms the day selection done on the following release.
    clicked_ = event->reason() == Qt::MouseFocusReason;
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && clicked_) {
      clicked_ = false;
      setSelectedSection(QDateTimeEdit::DaySection);
    }
    return QDateEdit::eventFilter(watched, event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const QString typed = event->text();
    // After a digit moved the cursor to the next part, a typed "/" is dropped. For example, in
    // "01/01/2020", after "01" the cursor is already on the month, so the "/" is swallowed.
    if (typed == QLatin1String("/") && movedOn_) {
      movedOn_ = false;
      return;
    }
    const int section = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    // The flag is set only when a single digit changed the section, so a "/" typed after a
    // one-digit part is still handled by QDateEdit.
    movedOn_ = typed.size() == 1 && typed.at(0).isDigit() && currentSectionIndex() != section;
  }

 private:
  bool movedOn_ = false;
  bool clicked_ = false;
};

}  // namespace

Tfrm_cons_log::Tfrm_cons_log(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setWindowTitle(QStringLiteral("Consulta do log"));
  unit_ = this->scope().unit;

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  usuarios_ = new QComboBox(this);
  usuarios_->setObjectName(QStringLiteral("CBusu"));
  form->addRow(QStringLiteral("Usuario:"), usuarios_);
  // Both dates start at the scope's today, so the first query covers one day.
  inicial_ = new TypedDateEdit(this->scope().today, this);
  inicial_->setObjectName(QStringLiteral("DATAINICIAL"));
  final_ = new TypedDateEdit(this->scope().today, this);
  final_->setObjectName(QStringLiteral("DATAFINAL"));
  for (QDateEdit* d : {inicial_, final_}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
  }
  form->addRow(QStringLiteral("Data Inicial:"), inicial_);
  form->addRow(QStringLiteral("Data Final:"), final_);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  auto* consulta = new QPushButton(QStringLiteral("Consultar"), this);
  consulta->setObjectName(QStringLiteral("fbtn_consulta1"));
  imprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
  imprimir_->setObjectName(QStringLiteral("verpri"));
  // Imprimir stays hidden until a query succeeds.
  imprimir_->hide();
  auto* sair = new QPushButton(QStringLiteral("Sair"), this);
  sair->setObjectName(QStringLiteral("BtnSair"));
  for (QPushButton* b : {consulta, imprimir_, sair}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Mhis"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(memo_, 1);

  connect(consulta, &QPushButton::clicked, this, [this] { consultar(); });
  connect(imprimir_, &QPushButton::clicked, this, [this] { imprimir(); });
  connect(sair, &QPushButton::clicked, this, [this] { close(); });

  QString error;
  usuarios_->addItems(runLogUsers(this->scope().db(), unit_, &error));
}

bool Tfrm_cons_log::consultar() {
  QStringList lines;
  QString error;
  // The box is cleared before the query, so a failed query leaves it empty.
  memo_->clear();
  if (!runLogLines(scope().db(), unit_, usuarios_->currentText(), inicial_->date(), final_->date(), &lines,
                   &error)) {
    showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  memo_->setPlainText(lines.join(QLatin1Char('\n')));
  memo_->setReadOnly(true);
  imprimir_->show();
  return true;
}

bool Tfrm_cons_log::imprimir() {
  // Printing hides the button again, so the next print needs a new query.
  imprimir_->hide();
  QStringList lines;
  const QString text = memo_->toPlainText();
  // Empty text is not split, because splitting it would give one empty line instead of none.
  if (!text.isEmpty()) lines = text.split(QLatin1Char('\n'));
  // A heading over no line is no document.
  if (lines.isEmpty()) {
    showInfo(print::noRowsMessage());
    return false;
  }
  // The same preview as every other print: the user prints or saves a PDF from it.
  return print::showDocument(print::Printable::text(runLogDocument(lines)), print::ShowMode::Preview, this);
}

}  // namespace uxa::core
