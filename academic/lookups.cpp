/*
 * Searches in loaded grade, exemption and lesson row sets by field values, and the four-bimester
 * write of lessons given. Most searches pass a list of fields with matching values to
 * RowSet::locate. localizaMediaTurma instead scans every row itself, so it can pick by roll-number
 * order. gravaAulasBimestres edits or appends one row for each bimester and applies them all in
 * one call. Any failure cancels all pending changes of the row set.
 */
#include "academic/lookups.h"

#include <QStringList>
#include <QVariantList>
#include <limits>
#include <tuple>

#include "platform/db/rowset.h"
#include "platform/db/sql.h"

namespace uxa::academic {

namespace {

// The regular bimesters, in the order the searches try them.
const QStringList kBimestres = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                QStringLiteral("04")};

bool localizaNosBimestres(db::RowSet& medias, const QString& ano, const QString& serie,
                          const QString& turma, const QString& chamada, const QString& materia) {
  // The order of these fields matches the order of the values given to locate below.
  static const QStringList campos = {QStringLiteral("MEDCODMAT"), QStringLiteral("MEDDATLET"),
                                     QStringLiteral("MEDNUMSER"), QStringLiteral("MEDTIPTUR"),
                                     QStringLiteral("MEDNUMCHA"), QStringLiteral("MEDDATBIM")};
  for (const QString& bimestre : kBimestres) {
    // The first bimester that matches wins. For example, with rows for "02" and "03" the search
    // stops at "02".
    if (medias.locate(campos, {materia, ano, serie, turma, chamada, bimestre})) return true;
  }
  return false;
}

// Texts compare as the row set compares them: trailing blanks do not count.
QString textoEm(const db::RowSet& rows, int posicao, int campo) {
  // Both sides of each comparison below go through trimmedText, so trailing blanks do not matter.
  return db::trimmedText(rows.valueAt(posicao, campo));
}

}  // namespace

bool localizaMedia(db::RowSet& medias, const QString& ano, const QString& serie,
                   const QString& turma, const QString& chamada, const QString& materia) {
  return localizaNosBimestres(medias, ano, serie, turma, chamada, materia);
}

bool localizaMediaB(db::RowSet& medias, const QString& ano, const QString& serie,
                    const QString& turma, const QString& chamada, const QString& materia) {
  // Same search as localizaMedia.
  return localizaNosBimestres(medias, ano, serie, turma, chamada, materia);
}

bool localizaMediaTurma(db::RowSet& medias, const QString& ano, const QString& serie,
                        const QString& turma, const QString& materia) {
  const int cMat = medias.fieldIndex(QStringLiteral("MEDCODMAT"));
  const int cAno = medias.fieldIndex(QStringLiteral("MEDDATLET"));
  const int cSer = medias.fieldIndex(QStringLiteral("MEDNUMSER"));
  const int cTur = medias.fieldIndex(QStringLiteral("MEDTIPTUR"));
  const int cCha = medias.fieldIndex(QStringLiteral("MEDNUMCHA"));
  const int cBim = medias.fieldIndex(QStringLiteral("MEDDATBIM"));
  // If any field is missing, the search returns false and the cursor does not move.
  if (cMat < 0 || cAno < 0 || cSer < 0 || cTur < 0 || cCha < 0 || cBim < 0) return false;
  // A row that is being edited or inserted is posted first, so the scan sees it. If that post
  // fails, the result is false.
  if (medias.state() != db::RowSet::State::Browse && !medias.post()) return false;

  // Search order: roll number (by its number, so "7" and "07" agree), then
  // bimester.
  auto ordem = [](const QString& chamada, const QString& bimestre) {
    bool ok = false;
    const int numero = chamada.toInt(&ok);
    // A roll number that is not a number sorts after every numeric one. Ties are broken by the
    // roll number's text, then by bimester. For example, "9" comes before "10" even though "10" is
    // lower as text.
    return std::make_tuple(ok ? numero : std::numeric_limits<int>::max(), chamada, bimestre);
  };
  // The search values are trimmed the same way as the row values.
  const QString alvo[] = {db::trimmedText(materia), db::trimmedText(ano), db::trimmedText(serie),
                          db::trimmedText(turma)};
  int melhor = -1;
  std::tuple<int, QString, QString> melhorOrdem;
  for (int p = 0; p < medias.rowCount(); ++p) {
    if (textoEm(medias, p, cMat) != alvo[0] || textoEm(medias, p, cAno) != alvo[1] ||
        textoEm(medias, p, cSer) != alvo[2] || textoEm(medias, p, cTur) != alvo[3])
      continue;
    const QString bimestre = textoEm(medias, p, cBim);
    // Rows of bimesters other than "01" to "04", such as the recovery periods, are skipped.
    if (!kBimestres.contains(bimestre)) continue;
    const auto o = ordem(textoEm(medias, p, cCha), bimestre);
    // The comparison is strict, so on a full tie the earlier row is kept.
    if (melhor < 0 || o < melhorOrdem) {
      melhor = p;
      melhorOrdem = o;
    }
  }
  // When moveTo fails, the result is false even though a row matched.
  return melhor >= 0 && medias.moveTo(melhor);
}

bool localizaDispensa(db::RowSet& dispensas, const QString& ano, const QString& serie,
                      const QString& turma, const QString& chamada, const QString& materia,
                      const QString& bimestre) {
  static const QStringList campos = {QStringLiteral("DSPANOLET"), QStringLiteral("DSPNUMSER"),
                                     QStringLiteral("DSPTIPTUR"), QStringLiteral("DSPNUMCHA"),
                                     QStringLiteral("DSPCODMAT"), QStringLiteral("DSPDATBIM")};
  // Only this one bimester is searched. The unit is not among the fields.
  return dispensas.locate(campos, {ano, serie, turma, chamada, materia, bimestre});
}

bool gravaAulasBimestres(db::RowSet& aulas, const QString& ano, const QString& serie,
                         const QString& turma, const QString& materia, double aulasDadas,
                         const QString& unidade, QString* erro) {
  static const QStringList busca = {QStringLiteral("AULDATLET"), QStringLiteral("AULNUMSER"),
                                    QStringLiteral("AULTIPTUR"), QStringLiteral("AULCODMAT"),
                                    QStringLiteral("AULDATBIM")};
  // The update table and its key fields are set only when none is set yet. The key includes the
  // unit.
  if (aulas.updateTable().isEmpty())
    aulas.setUpdateTable(QStringLiteral("UXADAUL"),
                         {QStringLiteral("AULNUMUNI"), QStringLiteral("AULDATLET"),
                          QStringLiteral("AULNUMSER"), QStringLiteral("AULTIPTUR"),
                          QStringLiteral("AULDATBIM"), QStringLiteral("AULCODMAT")});

  auto falha = [&](const QString& texto) {
    // Cancels the open edit and then drops every pending change, including the bimesters already
    // posted in this call.
    aulas.cancel();
    aulas.cancelUpdates();
    if (erro) *erro = texto;
    return false;
  };

  for (const QString& bimestre : kBimestres) {
    // The order of the key values matches the order of the fields in busca.
    const QVariantList chave = {ano, serie, turma, materia, bimestre};
    bool ok;
    if (aulas.locate(busca, chave)) {
      ok = aulas.edit();
    } else {
      // A new row gets the unit first and then each key field. The loop stops at the first
      // setValue that fails.
      ok = aulas.append() && aulas.setValue(QStringLiteral("AULNUMUNI"), unidade);
      for (int i = 0; ok && i < busca.size(); ++i) ok = aulas.setValue(busca[i], chave[i]);
    }
    ok = ok && aulas.setValue(QStringLiteral("AULNUMDA1"), aulasDadas) && aulas.post();
    // The message names the bimester that failed, for example "03".
    if (!ok) return falha(QStringLiteral("não foi possível alterar as aulas dadas do bimestre %1").arg(bimestre));
  }
  QString texto;
  // All posted bimesters are applied in one call. On failure the row set's own error text is
  // returned.
  if (!aulas.applyUpdates(&texto)) return falha(texto);
  return true;
}

}  // namespace uxa::academic
