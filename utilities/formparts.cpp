/*
 * Builds the small widgets the utility forms share and the progress strip of a run.
 * RunProgress::start hands back a monitor closure that the run calls with each report. The closure
 * limits repaints, keeps events flowing so Cancelar can be clicked, and answers whether to go on.
 * The strip stays shown until finish() hides it and releases the running-work object taken at
 * start.
 */
#include "utilities/formparts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace uxa::utilities {

QToolButton* toolButton(const QString& name, const QString& text, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // StrongFocus lets both Tab and a click give the button focus.
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

QLabel* captionFor(const QString& text, QWidget* box, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(box);
  return l;
}

QLabel* headingLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() + 3);
  l->setFont(f);
  return l;
}

QComboBox* typedCombo(const QString& name, const QStringList& items, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  // Index -1 with an empty edit text leaves the box blank instead of showing its first item.
  c->setCurrentIndex(-1);
  c->setEditText(QString());
  c->setMinimumContentsLength(5);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return c;
}

QStringList turmaItems(QChar last) {
  QStringList out;
  // For example, 'J' gives A to J, ten letters; a last letter below 'A' gives an empty list.
  for (char16_t c = u'A'; c <= last.unicode(); ++c) out << QString(QChar(c));
  return out;
}

QStringList yearItems(int from, int to) {
  QStringList out;
  for (int y = from; y <= to; ++y) out << QString::number(y);
  return out;
}

RunProgress::RunProgress(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PProgresso"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("LProgresso"));
  text_->setMinimumWidth(260);
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel_->setObjectName(QStringLiteral("BtnCancelarExecucao"));
  cancel_->setAutoDefault(false);
  row->addWidget(text_);
  row->addWidget(bar_, 1);
  row->addWidget(cancel_);
  connect(cancel_, &QPushButton::clicked, this, &RunProgress::cancel);
  hide();
}

uxa::academic::YearlyRunMonitor RunProgress::start() {
  running_ = true;
  cancelled_ = false;
  work_ = std::make_unique<uxa::RunningWork>(QStringLiteral("a rotina \"%1\"").arg(window()->windowTitle()));
  // A 0..0 range makes the bar a busy indicator until a report brings a total.
  bar_->setRange(0, 0);
  bar_->setValue(0);
  text_->clear();
  show();
  // Processing events here lets the strip paint before the run starts.
  QCoreApplication::processEvents();
  // The timer is shared so that the returned closure keeps it alive after start() returns.
  auto shown = std::make_shared<QElapsedTimer>();
  shown->start();
  return [this, shown](const uxa::academic::YearlyRunProgress& p) {
    // The window answers every few hundredths of a second: a whole year is
    // not slowed down, and the cancel button is heard.
    if (shown->elapsed() >= 40 || p.done == p.total) {
      text_->setText(p.text);
      // A report without a total leaves the bar busy but still updates the text.
      if (p.total > 0) {
        bar_->setRange(0, p.total);
        bar_->setValue(p.done);
      }
      QCoreApplication::processEvents();
      shown->restart();
    }
    // The end of the program stops the run as "Cancelar" does.
    return !cancelled_ && !uxa::stopRequested();
  };
}

void RunProgress::finish() {
  running_ = false;
  // Resetting work_ ends the running work begun in start().
  work_.reset();
  hide();
}

}  // namespace uxa::utilities
