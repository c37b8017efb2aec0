// The look-up dialog with a declared query on a real database: what a search
// finds, an empty box, and the row set's cursor following the grid.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/forms/lookupdialog.h"
#include "platform/db/rowset.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

class LookupDialogTest : public FormTest {
 protected:
  QString unit = "01";
};

TEST_F(LookupDialogTest, TheDeclaredQueryFindsTheUnitsRowsForTheTypedText) {
  for (const auto& r : {std::make_tuple("01", "001", "MATEMATICA"), std::make_tuple("01", "002", "MUSICA"),
                        std::make_tuple("01", "003", "PORTUGUES"), std::make_tuple("02", "001", "MATEMATICA II")})
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES (?, ?, ?)",
         {std::get<0>(r), std::get<1>(r), std::get<2>(r)});
  auto* d = new LookupDialog(uxa::core::currentScope(), nullptr, "Disciplina:", "EdDisciplina",
                             {{"MATCODMAT", QString::fromUtf8("Código")}, {"MATDESMAT", QString::fromUtf8("Descrição")}});
  forms << d;
  d->setQuery(tdb.db(), "SELECT MATCODMAT, MATDESMAT FROM UXADMAT WHERE MATNUMUNI = ? AND MATDESMAT LIKE ? "
                        "ORDER BY MATDESMAT",
              [this](const QString& text) { return QVariantList{unit, text + "%"}; });
  struct Case {
    const char* typed;
    QStringList found;
  } cases[] = {{"M", {"001", "002"}}, {"PORT", {"003"}}, {"X", {}}};
  for (const Case& c : cases) {
    d->searchBox()->setText(QString::fromLatin1(c.typed));
    d->searchButton()->click();
    QStringList found;
    for (int i = 0; i < d->rows().rowCount(); ++i) found << d->rows().valueAt(i, "MATCODMAT").toString().trimmed();
    EXPECT_EQ(found, c.found) << c.typed;
  }
  // An empty box runs no search: the last rows stay.
  d->searchBox()->setText("M");
  d->searchButton()->click();
  d->searchBox()->clear();
  d->searchButton()->click();
  EXPECT_EQ(d->rows().rowCount(), 2);
  // The grid shows the declared columns and moves the cursor.
  EXPECT_EQ(d->grid()->model()->headerData(1, Qt::Horizontal).toString(), "Descrição");
  d->grid()->setCurrentIndex(d->grid()->model()->index(1, 0));
  EXPECT_EQ(d->rows().text("MATDESMAT"), "MUSICA");
}

}  // namespace
