#include "registers/seriesave.h"

#include "core/courses.h"
#include "core/school/series.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

#include <iterator>

namespace uxa::registers {

QString sequenceRangeMessage() {
  return QStringLiteral("A \"Seqüencia\" deve ser um número de %1 a %2: é o lugar da série na ordem da unidade, "
                        "de que depende a série seguinte de cada aluno.")
      .arg(uxa::core::kFirstSerieNumber)
      .arg(uxa::core::kLastSerieNumber);
}

QString sequenceTakenMessage(qint64 number, const QString& holder) {
  return QStringLiteral("A \"Seqüencia\" %1 já é da série %2: cada série da unidade tem um número só seu, de que "
                        "depende a série seguinte de cada aluno. Digite outro número.")
      .arg(number)
      .arg(holder);
}

QString serieBusyMessage(const QString& serie) {
  return QStringLiteral("A série %1 não foi gravada: outro computador está gravando nessa série (%2). O que foi "
                        "digitado continua na tela: grave de novo em instantes.")
      .arg(serie, uxa::core::serieHolders());
}

namespace {

// What keeps a série's code: each table with the unit's and the série's
// columns, and the words that name its rows.
struct SerieUse {
  const char* table;
  const char* unitColumn;
  const char* serieColumn;
  const char* words;
};
const SerieUse kSerieUses[] = {
    {"UXADHIS", "HISNUMUNI", "HISNUMSER", "matrícula(s)"},
    {"UXADMED", "MEDNUMUNI", "MEDNUMSER", "nota(s) e falta(s)"},
    {"UXADGRD", "GRDNUMUNI", "GRDNUMSER", "disciplina(s) de grade curricular"},
    {"UXADATA", "ATANUMUNI", "ATANUMSER", "resultado(s)"},
    {"UXADDSP", "DSPNUMUNI", "DSPNUMSER", "dispensa(s)"},
    {"UXADALOC", "UNIDADE", "SERIE", "ocorrência(s)"},
    {"UXADCHO", "CHONUMUNI", "CHONUMSER", "carga(s) horária(s)"},
    {"UXADAUL", "AULNUMUNI", "AULNUMSER", "registro(s) de aulas dadas"},
    {"UXADNOT", "NOTNUMUNI", "NOTNUMSER", "nota(s) de histórico"},
    {"UXADOUT", "OUTNUMUNI", "OUTNUMSER", "ano(s) de histórico"},
    {"UXADSES", "SESNUMUNI", "SESNUMSER", "turma(s)"},
    {"UXADPROT", "PROTNUMUNI", "PROTNUMSER", "protocolo(s) de professor"},
};

// "22 matrícula(s), 621 nota(s) e falta(s)": the rows of any year that keep
// the série's code, by kind; empty when nothing does.
bool readSerieUses(QSqlDatabase db, const QString& unit, const QString& serie, QStringList* uses, QString* error) {
  uses->clear();
  QStringList counts;
  QVariantList values;
  for (const SerieUse& u : kSerieUses) {
    counts << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?)")
                  .arg(QLatin1String(u.table), QLatin1String(u.unitColumn), QLatin1String(u.serieColumn));
    values << unit << serie;
  }
  return uxa::db::firstRow(
      db, QStringLiteral("SELECT ") + counts.join(QStringLiteral(", ")) + QStringLiteral(" FROM RDB$DATABASE"), values,
      [&](const uxa::db::RowReader& r) {
        for (int i = 0; i < int(std::size(kSerieUses)); ++i)
          if (const qint64 n = r.value(i).toLongLong(); n > 0)
            *uses << QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(kSerieUses[i].words));
      },
      error);
}

// Two desktops saving séries of the unit take turns on the unit's row, so
// that the second one's look at the numbers sees the first one's save.
bool lockUnitSeries(QSqlDatabase db, const QString& unit, QString* error) {
  return uxa::db::forEachRow(db, QStringLiteral("SELECT UNINUMUNI FROM UXADUNI WHERE UNINUMUNI = ? WITH LOCK"),
                             {unit}, [](const uxa::db::RowReader&) {}, error);
}

}  // namespace

QString seriesBeingSavedMessage(const QString& serie) {
  // The unit's row is what every série's save takes for the numbers; the
  // unit's register and a login's count of wrong passwords take it as well.
  return QStringLiteral("A série %1 não foi gravada: outro computador está com o registro desta unidade em uso (o "
                        "cadastro de unidades sendo alterado, outra série desta unidade sendo gravada ou uma entrada "
                        "no programa sendo conferida), e a \"Seqüencia\" só é conferida com ele livre. O que foi "
                        "digitado continua na tela: grave de novo em instantes.")
      .arg(serie);
}

QString serieCodeTakenMessage(const QString& stored, const QString& typed, const QString& holderName) {
  const QString held = holderName.isEmpty() ? typed : QStringLiteral("%1 (%2)").arg(typed, holderName);
  if (stored.isEmpty() || stored == typed)
    return QStringLiteral("A série %1 não foi gravada: a unidade já tem a série %2, e cada série tem um código só seu. "
                          "O que foi digitado continua na tela: digite outro código.")
        .arg(typed, held);
  return QStringLiteral("A série %1 não foi renomeada para %2: a unidade já tem a série %3, e cada série tem um código "
                        "só seu. O que foi digitado continua na tela: digite outro código ou volte o código para %1.")
      .arg(stored, typed, held);
}

QString serieGoneMessage(const QString& stored) {
  return QStringLiteral("A série %1 não foi gravada: outro computador a removeu do cadastro de classes (ou mudou o "
                        "seu código) depois que esta tela a leu. O que foi digitado continua na tela: saia e abra o cadastro de novo para "
                        "ver as séries como estão.")
      .arg(stored);
}

QString serieInUseMessage(const QString& stored, const QString& typed, const QStringList& uses) {
  return QStringLiteral("A série %1 não foi renomeada para %2: o código %1 está em %3, de todos os anos, que ficariam "
                        "sem série. O código de uma série em uso não muda. O que foi digitado continua na tela: "
                        "volte o código para %1 para gravar o resto.")
      .arg(stored, typed, uses.join(QStringLiteral(", ")));
}

uxa::core::NumberedSave saveSerie(uxa::db::RowSet& rows, const QString& unit, const QString& storedSerie,
                                  const QString& serie, qint64 number, QString* error, QString* refusedColumn) {
  QSqlDatabase db = rows.database();
  QString holder;  // another série of the unit with the number
  QStringList uses;  // what keeps the stored code of a série renamed
  QString gone;      // the stored série another desktop renamed meanwhile
  bool codeTaken = false;  // another série of the unit has the typed code
  QString codeHolder;      // its name
  bool applying = false;
  bool numbering = false;  // waiting for another desktop's save of a série of the unit
  const bool renamed = !storedSerie.isEmpty() && serie != storedSerie;
  const bool ok = uxa::db::runInTransaction(
      db,
      [&](QString* err) {
        holder.clear();
        uses.clear();
        gone.clear();
        codeHolder.clear();
        applying = numbering = codeTaken = false;
        if (!storedSerie.isEmpty() && !uxa::core::lockSerie(db, unit, storedSerie, &gone, err)) return false;
        if (renamed) {
          if (!readSerieUses(db, unit, storedSerie, &uses, err)) return false;
          if (!uses.isEmpty()) return false;
        }
        numbering = true;
        if (!lockUnitSeries(db, unit, err)) return false;
        numbering = false;
        // The code is looked at once the unit's séries are this desktop's:
        // the key would refuse it only at the write, in the engine's words.
        if (storedSerie.isEmpty() || renamed) {
          if (!uxa::db::forEachRow(
                  db, QStringLiteral("SELECT CLADESSER FROM UXADCLA WHERE CLANUMUNI = ? AND CLACODSER = ?"),
                  {unit, serie},
                  [&](const uxa::db::RowReader& r) {
                    codeTaken = true;
                    codeHolder = r.text(0);
                  },
                  err))
            return false;
          if (codeTaken) return false;
        }
        if (!uxa::db::firstRow(
                db,
                QStringLiteral("SELECT MIN(CLACODSER) FROM UXADCLA WHERE CLANUMUNI = ? AND CLANUMSEQ = ? "
                               "AND CLACODSER <> ? AND CLACODSER <> ?"),
                {unit, number, serie, storedSerie}, [&](const uxa::db::RowReader& r) { holder = r.text(0); }, err))
          return false;
        if (!holder.isEmpty()) return false;
        applying = true;
        return rows.applyUpdates(err);
      },
      error);
  if (ok) return uxa::core::NumberedSave::Saved;
  if (refusedColumn) *refusedColumn = QStringLiteral("CLANUMSEQ");
  if (!gone.isEmpty() || codeTaken) {
    if (error) *error = codeTaken ? serieCodeTakenMessage(storedSerie, serie, codeHolder) : serieGoneMessage(storedSerie);
    if (refusedColumn) *refusedColumn = QStringLiteral("CLACODSER");
    return uxa::core::NumberedSave::Refused;
  }
  if (!uses.isEmpty()) {
    if (error) *error = serieInUseMessage(storedSerie, serie, uses);
    if (refusedColumn) *refusedColumn = QStringLiteral("CLACODSER");
    return uxa::core::NumberedSave::Refused;
  }
  if (!holder.isEmpty()) {
    if (error) *error = sequenceTakenMessage(number, holder);
    return uxa::core::NumberedSave::Refused;
  }
  if (!applying && error && uxa::db::isLockTimeout(*error)) {
    const QString shown = storedSerie.isEmpty() ? serie : storedSerie;
    *error = numbering ? seriesBeingSavedMessage(shown) : serieBusyMessage(shown);
    return uxa::core::NumberedSave::Refused;
  }
  return uxa::core::NumberedSave::Failed;
}

}  // namespace uxa::registers
