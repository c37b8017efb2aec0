/*
 * Reads one Access table whole through mdbtools. It opens the file, reads its table catalog, finds
 * the table by name ignoring letter case, binds one buffer per column and fetches every row as
 * text. Each return after a successful open closes the handle first, and any failure writes its
 * reason through the optional error pointer.
 */
#include "platform/mdb/mdb.h"

#include <QFile>
#include <mdbtools.h>

namespace uxa::mdb {

namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

int Table::columnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

std::optional<Table> readTable(const QString& path, const QString& name, QString* error) {
  if (!QFile::exists(path)) {
    setError(error, path + QStringLiteral(": arquivo não encontrado"));
    return std::nullopt;
  }
  MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!mdb) {
    setError(error, path + QStringLiteral(": não é um banco de dados Access legível"));
    return std::nullopt;
  }
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  if (!mdb_read_catalog(mdb, MDB_TABLE)) {
    mdb_close(mdb);
    setError(error, path + QStringLiteral(": não é um banco de dados Access legível"));
    return std::nullopt;
  }
  MdbCatalogEntry* found = nullptr;
  // The loop has no break, so when two tables match ignoring case, the last one in the catalog
  // wins.
  for (unsigned i = 0; i < mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
    if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name).compare(name, Qt::CaseInsensitive) == 0)
      found = entry;
  }
  // A name that matches no table and a table that cannot be read both end in the same "not found"
  // message.
  MdbTableDef* table = found ? mdb_read_table(found) : nullptr;
  if (!table) {
    mdb_close(mdb);
    setError(error, QStringLiteral("Tabela %1 não encontrada em %2").arg(name, path));
    return std::nullopt;
  }
  // The columns must be read and the table rewound before binding and fetching, or there is
  // nothing to bind.
  mdb_read_columns(table);
  mdb_rewind_table(table);
  Table out;
  const int n = int(table->num_cols);
  // The list is sized once before binding, so the pointers handed to mdbtools stay valid while
  // rows are fetched.
  QList<QByteArray> buffers(n);
  QList<int> lengths(n, 0);
  for (int i = 0; i < n; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    out.columns << QString::fromUtf8(col->name);
    buffers[i] = QByteArray(MDB_BIND_SIZE, '\0');
    // Columns are numbered from 1 in the bind call, so the loop's index i is passed as i + 1.
    mdb_bind_column(table, i + 1, buffers[i].data(), &lengths[i]);
  }
  while (mdb_fetch_row(table)) {
    QVariantList row;
    for (int i = 0; i < n; ++i) {
      // A length of zero or less gives a null QString variant, so an empty value and a null one
      // read the same.
      if (lengths[i] <= 0)
        row << QVariant(QMetaType(QMetaType::QString));
      else
        row << QString::fromUtf8(buffers[i].constData(), qMin(lengths[i], int(MDB_BIND_SIZE)));
    }
    out.rows << row;
  }
  mdb_free_tabledef(table);
  mdb_close(mdb);
  return out;
}

}  // namespace uxa::mdb
