#pragma once
// Checks of what a box shows, shared by the register tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QString>

#include "core/forms/formhelpers.h"

namespace uxa::test {

// The whole text of `box` shows inside it, without scrolling (the frame and
// the inner margins of a line edit take 4 pixels on each side).
inline bool showsWhole(const QLineEdit* box) {
  return box->width() - 8 >= box->fontMetrics().horizontalAdvance(box->text());
}

// `longest` is as long as `column` of `table` allows, and `box`, as laid
// out now, takes it whole and shows it whole; `box` keeps that width however
// narrow its form.
inline void expectShowsTheLongest(const QSqlDatabase& db, QLineEdit* box, const QString& table,
                                  const QString& column, const QString& longest) {
  SCOPED_TRACE(column.toStdString());
  EXPECT_EQ(longest.size(), uxa::core::columnWidths(db, table).value(column));
  EXPECT_GE(box->minimumWidth() - 8, box->fontMetrics().horizontalAdvance(longest));
  box->setText(longest);
  QApplication::processEvents();
  EXPECT_EQ(box->text(), longest);
  EXPECT_TRUE(showsWhole(box)) << box->width();
}

}  // namespace uxa::test
