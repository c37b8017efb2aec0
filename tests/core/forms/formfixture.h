#pragma once
// A working context on a fresh database, a message recorder and a modal
// runner that records the windows shown (and the pages of previews) without
// blocking, for the tests of program forms.
#include <gtest/gtest.h>

#include "core/accesstrace.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/forms/textjobs.h"
#include "core/shell/programs.h"
#include "core/shell/context.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "platform/report/preview.h"
#include "tests/support/clientcalls.h"
#include "tests/support/printers.h"
#include "tests/support/testdatabase.h"

namespace uxa::test {

class RecordingRunner : public uxa::ModalRunner {
 public:
  std::function<void(QDialog*)> driver;
  QStringList shown;                         // object names, in order
  std::vector<uxa::report::Document> previews;  // pages of the previews shown
  int run(QDialog* dialog) override {
    shown << dialog->objectName();
    if (auto* p = qobject_cast<uxa::report::PreviewDialog*>(dialog)) previews.push_back(p->document());
    if (driver) driver(dialog);
    return 0;
  }
};

// Types as a person would, accented letters included.
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &release);
  }
}

// A named control of a form; a missing one fails the test.
template <class W = QWidget>
W* child(QWidget* form, const QString& name) {
  W* w = form->findChild<W*>(name);
  EXPECT_TRUE(w) << name.toStdString();
  return w;
}

// The text of a text-page preview's line: the runs printed on it, at their columns.
inline QString previewLine(const uxa::report::Page& page, int line) {
  QString out;
  for (int col = 1; col <= 80; ++col) {
    const QString t = page.text(QStringLiteral("L%1C%2").arg(line).arg(col));
    if (t.isEmpty()) continue;
    if (out.size() < col - 1) out += QString(col - 1 - out.size(), QLatin1Char(' '));
    out = out.left(col - 1) + t;
  }
  return out;
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    uxa::core::WorkingContext& ctx = uxa::core::context();
    ctx = uxa::core::WorkingContext{};
    ctx.connectionName = tdb.db().connectionName();
    ctx.workDir = tdb.dir();
    ctx.unitLabel = QStringLiteral("01 - ESCOLA MODELO");
    ctx.year = QStringLiteral("2009");
    ctx.usuarioLogado = QStringLiteral("ANA");
    ctx.direitosUsuario = QString(101, QLatin1Char('S'));
    uxa::setModalRunner(&runner);
    uxa::core::setTextPrinter([this](const uxa::textprint::TextDocument& doc) {
      printed.push_back(doc);
      return true;
    });
  }
  void TearDown() override {
    for (QPointer<QWidget>& w : forms)
      if (w) delete w.data();
    uxa::setModalRunner(nullptr);
    uxa::core::setTextPrinter({});
    uxa::core::context() = uxa::core::WorkingContext{};
  }

  // A form that the test deletes at its end (unless it closed itself).
  template <typename Form>
  Form* open() {
    auto* f = new Form(uxa::core::currentScope(), nullptr);
    forms << QPointer<QWidget>(f);
    return f;
  }

  // Opened, shown and active, as the keyboard and focus need it, and settled
  // as a person finds it before the first key: what it queued on showing
  // (the focus of its opening box) has run. Nothing is left to run at a
  // moment the machine's speed would choose.
  template <typename Form>
  Form* shown() {
    Form* f = open<Form>();
    f->show();
    QApplication::setActiveWindow(f);
    QCoreApplication::sendPostedEvents();
    return f;
  }

  void exec(const QString& sql, const QVariantList& values = {}) {
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString() << " / " << sql.toStdString();
  }
  QVariant scalar(const QString& sql, const QVariantList& values = {}) {
    return uxa::db::scalar(tdb.db(), sql, values);
  }
  // The rows of a query, each row's columns joined with "|" (NULL as "<null>").
  QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
    QStringList out;
    const UncheckedClientCalls reading;  // the test's own reading back
    QSqlQuery q(tdb.db());
    QString err;
    if (!uxa::db::prepare(q, sql, values, &err) || !q.exec()) {
      ADD_FAILURE() << err.toStdString();
      return out;
    }
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < q.record().count(); ++i)
        cols << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
      out << cols.join(QLatin1Char('|'));
    }
    return out;
  }
  // The run log's rows of guesses (failed log-ins, passwords the screens
  // checked), oldest first: "unit|name|line".
  QStringList guessRows() {
    return rowsOf(QStringLiteral("SELECT LOGNUMUNI, LOGUSU, LOGHIS FROM UXADLOG WHERE LOGUSU IN (?, ?, ?) "
                                 "ORDER BY LOGDATA, RDB$DB_KEY"),
                  {uxa::core::wrongPasswordName(), uxa::core::takenPasswordName(),
                   uxa::core::checkedPasswordName()});
  }
  // The menu entry `item` opens its form (`formVariable`, caption `title`)
  // with its program's title line and frees it when it closes; without the program's right the
  // entry is refused with "Acesso negado.".
  void expectEntryOpensWithItsRight(const QString& item, const QString& formVariable, const QString& title) {
    const uxa::core::MenuEntry* entry = nullptr;
    for (const uxa::core::MenuEntry& m : uxa::core::menuTable())
      if (m.item == item) entry = &m;
    ASSERT_TRUE(entry) << item.toStdString();
    QStringList titles;
    uxa::core::setTitleSink([&](const QString& t) { titles << t; });
    runner.driver = [](QDialog* d) { d->close(); };
    runner.shown.clear();
    EXPECT_TRUE(uxa::core::openEntry(*entry, nullptr)) << item.toStdString();
    EXPECT_EQ(runner.shown, QStringList{formVariable}) << item.toStdString();
    // A screen whose caption is another's is named on the strip by its entry.
    const QString strip = entry->titleStrip.isEmpty() ? title : entry->titleStrip;
    EXPECT_EQ(titles.value(0), uxa::core::programCode(entry->number, strip)) << item.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(uxa::core::FormRegistry::instance().variable(uxa::core::formClassFor(*entry, 0)).isNull())
        << item.toStdString();

    const QString rights = uxa::core::context().direitosUsuario;
    QString refused = rights;
    refused[entry->number - 1] = QLatin1Char('N');
    uxa::core::context().direitosUsuario = refused;
    runner.shown.clear();
    messages.clear();
    EXPECT_FALSE(uxa::core::openEntry(*entry, nullptr)) << item.toStdString();
    EXPECT_TRUE(runner.shown.isEmpty()) << item.toStdString();
    EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."}) << item.toStdString();
    uxa::core::context().direitosUsuario = rights;
    uxa::core::setTitleSink({});
  }
  // The lines of the user's audit file in the working directory.
  QStringList auditFile(const QString& user = QStringLiteral("ANA")) {
    QFile f(QDir(tdb.dir()).filePath(user + QStringLiteral("uxa.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
  }

  TestDatabase tdb;
  RecordingRunner runner;
  uxa::RecordingSink messages;
  uxa::ScopedMessageSink sinkGuard{&messages};
  std::vector<uxa::textprint::TextDocument> printed;
  QList<QPointer<QWidget>> forms;
};

}  // namespace uxa::test
