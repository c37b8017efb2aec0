/*
 * Reads one pupil's grade rows and lays them out as a paged plain-text report card.
 * readBoletimRows joins the grades to the curriculum grid, subject and teacher tables, and turns
 * each result row into a BoletimRow through BoletimRow::of. boletimDocument walks those rows,
 * which must arrive grouped by subject code. Each subject takes three lines, and the heading is
 * repeated on a new page when a subject would pass kLastLine.
 */
#include "core/admin/reportcard.h"

#include "core/codelengths.h"
#include "core/formatting.h"
#include "core/grades.h"
#include "core/numbers.h"
#include "core/print/textbuilders.h"
#include "platform/db/sql.h"

namespace uxa::core {

namespace {

// The line after the heading, where the first subject starts.
constexpr int kFirstSubjectLine = 7;
constexpr int kLastLine = 60;

void boletimHeading(textprint::TextDocument& doc, const QString& ano, const QString& serie, const QString& turma,
                    const QString& chamada, const QString& nome) {
  print::printTextHeading(
      doc, {QStringLiteral("CONSULTA DO BOLETIM ESCOLAR - ANO LETIVO: ") + ano,
            QStringLiteral("Nome:") + nome + QStringLiteral("   Serie:") + serie + QStringLiteral(" Turma:") + turma +
                QStringLiteral("  nº:") + chamada,
            {{1, QStringLiteral("Disciplinas")},
             {25, QStringLiteral("Bim1 Fal")},
             {34, QStringLiteral("Bim2 Fal")},
             {45, QStringLiteral("Bim3 Fal")},
             {55, QStringLiteral("Bim4 Fal")},
             {65, QStringLiteral("Rec")},
             {70, QStringLiteral("Media")}}});
}

// The grade a bimester shows: its recovery grade when that is higher.
const GradeValue& shownGrade(const BoletimRow& r) {
  // Without a recovery grade the bimester grade is shown as is. A grade with no stored value is
  // compared as a default Decimal.
  if (!r.recuperacao.isGrade()) return r.nota;
  const Decimal nota = r.nota.storedValue().value_or(Decimal());
  return *r.recuperacao.storedValue() > nota ? r.recuperacao : r.nota;
}

}  // namespace

BoletimRow BoletimRow::of(const QString& codigo, const QString& materia, const QString& professor,
                          const QString& bimestre, const QVariant& nota, const QVariant& recuperacao,
                          const QVariant& faltas) {
  BoletimRow r;
  r.codigo = codigo;
  r.materia = materia;
  r.professor = professor;
  r.bimestre = bimestre;
  r.nota = GradeValue::fromColumn(nota);
  r.recuperacao = GradeValue::fromColumn(recuperacao);
  r.faltas = faltas;
  bool number = false;
  // Only a non-null value that converts to a number below zero sets the flag; text that does not
  // convert leaves it false.
  r.semLancamento = !nota.isNull() && nota.toDouble(&number) < 0 && number;
  return r;
}

bool readBoletimRows(const Scope& scope, const QString& serie, const QString& turma, const QString& chamada,
                     QList<BoletimRow>* rows, QString* error, const QString& rgm) {
  rows->clear();
  // Codes that do not fit their lengths return true with no rows, so the caller sees an empty card
  // rather than a read error.
  if (!codesFit({{CodeKind::Serie, serie}, {CodeKind::Turma, turma}, {CodeKind::Roll, chamada}})) return true;
  // With rgm set, the extra condition is appended and rgm is bound twice after the five position
  // values.
  return db::forEachRow(
      scope.db(),
      QStringLiteral(
          "SELECT MAT.MATCODMAT, MAT.MATDESMAT, PRO.PRONOMPRO, MED.MEDDATBIM, MED.MEDVALNOT, MED.MEDNOTREC, "
          "MED.MEDFALME1 FROM UXADMED MED "
          "JOIN UXADGRD GRD ON GRD.GRDNUMUNI = MED.MEDNUMUNI AND GRD.GRDANOLET = MED.MEDDATLET "
          "AND GRD.GRDNUMSER = MED.MEDNUMSER AND GRD.GRDTIPTUR = MED.MEDTIPTUR AND GRD.GRDCODMAT = MED.MEDCODMAT "
          "JOIN UXADMAT MAT ON MAT.MATNUMUNI = GRD.GRDNUMUNI AND MAT.MATCODMAT = GRD.GRDCODMAT "
          "LEFT JOIN UXADPRO PRO ON PRO.PRONUMUNI = GRD.GRDNUMUNI AND PRO.PRONUMCOD = GRD.GRDCODPRO "
          "WHERE MED.MEDNUMUNI = ? AND MED.MEDDATLET = ? AND MED.MEDNUMSER = ? AND MED.MEDTIPTUR = ? "
          "AND MED.MEDNUMCHA = ? ") +
          (rgm.isEmpty() ? QString() : QStringLiteral("AND ") + pupilGradeRowsCondition(QStringLiteral("MED"))) +
          QStringLiteral(" ORDER BY MED.MEDCODMAT, MED.MEDDATBIM"),
      rgm.isEmpty() ? QVariantList{scope.unit, scope.year, serie, turma, chamada}
                    : QVariantList{scope.unit, scope.year, serie, turma, chamada, rgm, rgm},
      [&](const db::RowReader& row) {
        // The bimester is trimmed so that the two-character check in boletimDocument sees "01" and
        // not padded text.
        rows->append(BoletimRow::of(row.text(0), row.text(1), row.text(2), row.text(3).trimmed(), row.value(4),
                                    row.value(5), row.value(6)));
      },
      error);
}

textprint::TextDocument boletimDocument(const QString& ano, const QString& serie, const QString& turma,
                                        const QString& chamada, const QString& nome, const QList<BoletimRow>& rows) {
  textprint::TextDocument doc;
  doc.setTransliterate(true);
  boletimHeading(doc, ano, serie, turma, chamada, nome);
  // The fifth grade column, 65, is the "Rec" heading. Absences have only four columns, one per
  // bimester.
  static const int gradeColumn[] = {25, 35, 45, 55, 65};
  static const int absenceColumn[] = {30, 40, 50, 60};
  const QString dashes(77, QLatin1Char('-'));
  int line = kFirstSubjectLine;
  int i = 0;
  while (i < rows.size()) {
    const QString codigo = rows[i].codigo;
    if (line + 2 > kLastLine) {
      doc.newPage();
      boletimHeading(doc, ano, serie, turma, chamada, nome);
      line = kFirstSubjectLine;
    }
    // The texts of the mean: no grade until a bimester gives one.
    QString texts[5] = {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                        QStringLiteral("-")};
    doc.print(line, 1, rows[i].materia);
    // The teacher is read before the inner loop moves i past the subject, and is cut to 20
    // characters.
    const QString professor = rows[i].professor.left(20);
    // This consumes every row of the current subject code, which relies on the ORDER BY on
    // MEDCODMAT.
    for (; i < rows.size() && rows[i].codigo == codigo; ++i) {
      const BoletimRow& r = rows[i];
      const int b = r.bimestre.toInt();
      // Rows are skipped unless the bimester is two characters from "01" to "05": "1" fails the
      // size check and "06" fails the range check.
      if (b < 1 || b > 5 || r.bimestre.size() != 2) continue;
      // A row without an entry leaves its cell blank and its text "-", so the mean treats it as
      // having no grade.
      if (!r.semLancamento) {
        const QString text = shownGrade(r).printed();
        doc.print(line, gradeColumn[b - 1], text);
        texts[b - 1] = text;
      }
      if (b <= 4 && r.faltas.isValid() && !r.faltas.isNull())
        doc.print(line, absenceColumn[b - 1], QString::number(r.faltas.toLongLong()));
    }
    // The mean comes from mediaFinalB over the five texts, where "-" marks a bimester without a
    // grade.
    doc.print(line, 70, mediaFinalB(texts[0], texts[1], texts[2], texts[3], texts[4], 4));
    ++line;
    doc.print(line, 1, professor);
    ++line;
    doc.print(line, 1, dashes);
    ++line;
  }
  return doc;
}

}  // namespace uxa::core
