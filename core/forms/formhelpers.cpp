/*
 * Helpers shared by the register forms. dateText re-formats any date value through formatDate, and
 * onEnter ties an application-wide key filter to one box. columnWidths reads the text widths of a
 * table's columns from the database's system tables and keeps them in a process-wide cache.
 * limitToColumns uses those widths to cap the length of line edits, and loadPicture finds a file
 * whatever the case of its name and reads it.
 */
#include "core/forms/formhelpers.h"

#include <QApplication>
#include <QDateTime>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaType>

#include "core/numbers.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/files/files.h"

namespace uxa::core {

QString dateText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  if (value.metaType().id() == QMetaType::QDate) return formatDate(value.toDate());
  if (value.metaType().id() == QMetaType::QDateTime) return formatDate(value.toDateTime().date());
  // Any other type is read as text, parsed and formatted again, so a stored string shows in the
  // same form as a date value.
  return formatDate(parseDate(value.toString()));
}

namespace {

class EnterAction : public QObject {
 public:
  // The object is a child of the box, so it is deleted with the box, and its destructor then
  // removes the filter from the application.
  EnterAction(QWidget* box, std::function<void()> action) : QObject(box), box_(box), action_(std::move(action)) {
    qApp->installEventFilter(this);
  }
  ~EnterAction() override {
    if (qApp) qApp->removeEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != box_) return false;
    const int k = static_cast<QKeyEvent*>(event)->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
    action_();
    // Returning true swallows the key, so neither the box nor a form's navigator also moves the
    // focus on.
    return true;
  }

 private:
  QWidget* box_;
  std::function<void()> action_;
};

}  // namespace

void onEnter(QWidget* box, std::function<void()> action) { new EnterAction(box, std::move(action)); }

QMap<QString, int> columnWidths(const QSqlDatabase& db, const QString& table) {
  // The cache key joins the connection name, the database name and the upper-cased table, e.g.
  // "main|/data/a|PUPILS"; the cache has no lock.
  static QMap<QString, QMap<QString, int>> cache;
  const QString key = db.connectionName() + QLatin1Char('|') + db.databaseName() + QLatin1Char('|') + table.toUpper();
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  QMap<QString, int> widths;
  uxa::db::forEachRow(db,
                      QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH "
                                     "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                     "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                     "WHERE RF.RDB$RELATION_NAME = ? AND F.RDB$FIELD_TYPE IN (14, 37)"),
                      {table.toUpper()}, [&](const uxa::db::RowReader& row) {
                        // The character length is used when the column has one, otherwise the byte
                        // length.
                        const int chars = row.value(1).isNull() ? row.value(2).toInt() : row.value(1).toInt();
                        widths.insert(row.text(0).trimmed().toUpper(), chars);
                      });
  // An empty result, e.g. from an unknown table, is not cached, so a later call queries again.
  if (!widths.isEmpty()) cache.insert(key, widths);
  return widths;
}

void limitToColumns(const QList<QPair<QLineEdit*, QString>>& boxes, const QSqlDatabase& db,
                    const QString& table) {
  const QMap<QString, int> widths = columnWidths(db, table);
  for (const auto& b : boxes) {
    const int w = widths.value(b.second.toUpper());
    // A column missing from the map gives 0 and is skipped. Masked boxes keep the length their
    // mask sets. A width of 40 lowers a box of 32767 to 40, but a box of 10 stays 10.
    if (w > 0 && b.first->inputMask().isEmpty() && (b.first->maxLength() > w || b.first->maxLength() <= 0))
      b.first->setMaxLength(w);
  }
}

QImage loadPicture(const QString& path) {
  const QString found = uxa::findFileIgnoringCase(path);
  if (found.isEmpty()) return QImage();
  QImageReader reader(found);
  // Choosing the format from the content reads a file whose extension does not match its contents.
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

}  // namespace uxa::core
