/*
 * Builds the grade and attendance lists and the pure helpers that compute their texts. The helpers
 * bimesterMeans, percentualFaltas, gradeCheckLine and pupilSummary work on the pupils and grades
 * in ListRows. The layouts turn their results into VectorRowSource rows, with one row per pupil,
 * per pupil and subject, or per summary line. They fill a PupilListLayout and build it with
 * pupilList. Grades belong to a pupil through sameSeat, and bimesters are the codes "01" to "04",
 * with "05" the recovery grade.
 */
#include "lists/gradelists.h"

#include "core/formatting.h"
#include "core/grades.h"
#include "core/numbers.h"
#include "core/school/calendar.h"
#include "core/school/unit.h"
#include "core/textroutines.h"
#include "lists/pupillist.h"
#include "platform/report/report.h"

namespace uxa::lists {

using namespace uxa::report;
using uxa::core::Decimal;
using uxa::core::formatNumber;
using uxa::core::print::Column;
using uxa::core::print::ColumnTable;
using uxa::core::print::Printable;

namespace {

bool sameSeat(const ListPupil& p, const ListGrade& g) {
  // A grade counts for a pupil only when year, série, turma and chamada all match.
  return g.ano == p.ano && g.serie == p.serie && g.turma == p.turma && g.chamada == p.chamada;
}

int bimesterIndex(const QString& bimestre) {
  static const QStringList kBimesters = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                         QStringLiteral("04")};
  // Maps "01" to "04" to indexes 0 to 3; every other text, "05" and "1" included, gives -1.
  return kBimesters.indexOf(bimestre);
}

Column col(const char* title, const char* field, double width, Qt::Alignment align = Qt::AlignLeft) {
  return Column{QString::fromUtf8(title), QLatin1String(field), width, align};
}

}  // namespace

std::array<QString, 4> bimesterMeans(const ListPupil& pupil, const QList<ListGrade>& grades) {
  std::array<Decimal, 4> sums{};
  std::array<int, 4> counts{};
  for (const ListGrade& g : grades) {
    const int b = bimesterIndex(g.bimestre);
    // Grades of unknown bimesters, of another seat, or without a worth are skipped; any subject
    // counts toward the bimester's mean.
    if (b < 0 || !sameSeat(pupil, g) || !g.nota.worth()) continue;
    sums[b] += *g.nota.worth();
    ++counts[b];
  }
  std::array<QString, 4> texts;
  for (int b = 0; b < 4; ++b) {
    // Grades of 7.0 and 8.0 in "02" give 7.5 in the second text; a bimester with no grade, or a
    // mean of zero, prints "-".
    const Decimal mean = counts[b] > 0 ? sums[b].dividedBy(counts[b]) : Decimal();
    texts[b] = mean > Decimal() ? formatNumber(mean, u"#0.0") : QStringLiteral("-");
  }
  return texts;
}

AbsenceShare percentualFaltas(int faltas, int aulas, const QString& bimestre) {
  // Only the exact text "4" raises the threshold to 75 percent; any other bimester text uses 25.
  const qint64 threshold = bimestre == QLatin1String("4") ? 75 : 25;
  AbsenceShare share{QStringLiteral("-"), false};
  if (aulas <= 0 || faltas <= 0) return share;
  // faltas x 100 / aulas >= threshold, in whole numbers.
  if (qint64(faltas) * 100 < threshold * aulas) return share;
  share.reached = true;
  share.text = formatNumber(Decimal::fromInt(qint64(faltas) * 100).dividedBy(aulas), u"##0.0");
  return share;
}

GradeCheckLine gradeCheckLine(const ListPupil& pupil, const QString& materia, const QList<ListGrade>& grades) {
  GradeCheckLine line;
  line.marca = pupil.transferido() ? QStringLiteral("T") : QStringLiteral(" ");
  // Every cell starts as "-" so a pupil without grades in this subject prints a row of dashes.
  line.notas.fill(QStringLiteral("-"));
  line.faltas.fill(QStringLiteral("-"));
  line.recuperacao = line.media = QStringLiteral("-");
  bool found = false;
  for (const ListGrade& g : grades)
    if (sameSeat(pupil, g) && g.materia == materia && bimesterIndex(g.bimestre) >= 0) found = true;
  if (!found) return line;
  core::Bimestres notas;
  core::GradeValue recuperacao;
  for (const ListGrade& g : grades) {
    if (!sameSeat(pupil, g) || g.materia != materia) continue;
    const int b = bimesterIndex(g.bimestre);
    if (b >= 0) {
      notas[b] = g.nota;
      line.notas[b] = g.nota.printed();
      line.faltas[b] = core::formataFaltas(g.faltas);
    } else if (g.bimestre == QLatin1String("05")) {
      recuperacao = g.nota;
      line.recuperacao = g.nota.printed();
    }
  }
  // The mean is computed and printed even when some bimesters lack a grade, as mediaAnual treats
  // them.
  line.media = formatNumber(core::mediaAnual(notas, recuperacao), u"#0.0");
  return line;
}

QList<SummaryLine> pupilSummary(const QList<ListPupil>& pupils) {
  QList<SummaryLine> lines;
  int classCount = 0, levelCount = 0, total = 0;
  const ListPupil* previous = nullptr;
  auto levelWord = [](const QString& grau) {
    return grau == QLatin1String("1")   ? QStringLiteral("E.F.")
           : grau == QLatin1String("2") ? QStringLiteral("E.M.")
           : grau == QLatin1String("P") ? QStringLiteral("E.I.")
                                        : QString();
  };
  auto closeClass = [&] {
    // A class whose pupils are all transferred gets no Class line, though it still opens any new
    // level or shift heading.
    if (previous && classCount > 0)
      lines.append({SummaryLine::Kind::Class, previous->serieImpressa(), previous->turma, classCount});
    classCount = 0;
  };
  auto closeLevel = [&] {
    if (!previous) return;
    // A level total is written even when all its pupils were transferred, with a count of 0.
    lines.append({SummaryLine::Kind::LevelTotal, levelWord(previous->grau), QString(), levelCount});
    levelCount = 0;
  };
  for (const ListPupil& p : pupils) {
    // A change of level implies a change of shift and class, and a change of shift a change of
    // class, so pupils are expected grouped in that order; a class seen again later starts new
    // lines.
    const bool newLevel = !previous || p.grau != previous->grau;
    const bool newShift = newLevel || p.periodo != previous->periodo;
    const bool newClass = newShift || p.serie != previous->serie || p.turma != previous->turma;
    if (newClass) closeClass();
    if (newLevel) {
      closeLevel();
      lines.append({SummaryLine::Kind::Level, QStringLiteral("ENSINO: ") + uxa::core::nomeCurso(p.serie), {}, 0});
    }
    if (newShift) lines.append({SummaryLine::Kind::Shift, shiftText(p.periodo, ShiftWords::Morning), {}, 0});
    previous = &p;
    if (!p.transferido()) {
      ++classCount;
      ++levelCount;
      ++total;
    }
  }
  // The last class is closed before the last level so its line precedes the level total.
  closeClass();
  closeLevel();
  // An empty pupil list yields no lines at all, not even a grand total.
  if (previous) lines.append({SummaryLine::Kind::GrandTotal, QStringLiteral("TOTAL GERAL:"), {}, total});
  return lines;
}

// --- layouts -------------------------------------------------------------------

Printable lauda(const ListRows& rows, const QDate& printDate) {
  auto source = pupilRows(rows.pupils, {}, [](const ListPupil& p, QVariantMap& f) {
    f.insert(QStringLiteral("RG"), p.rg);
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("CURSO: %1   PERÍODO: %2   %3")
                                           .arg(uxa::core::nomeCurso(p.serie), shiftText(p.periodo, ShiftWords::Title),
                                                p.serieNome));
  });
  PupilListLayout s = listLayout(QStringLiteral("Lauda"), QStringLiteral("ujo_QR_lauda"), rows, QStringLiteral("LAUDA"));
  s.columns = {col("Nº ", "CHAMADA", 10), col("ALUNO: ", "NOME", 0), col("RG", "RG", 35)};
  return pupilList(s, source, printDate);
}

Printable pupilCount(const ListRows& rows, const QDate& printDate) {
  // Five fixed text columns; summary lines fill C1 to C4 and CLASSE stays empty throughout.
  auto source = std::make_shared<VectorRowSource>(
      QStringList{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4"), QStringLiteral("CLASSE")});
  for (const SummaryLine& l : pupilSummary(rows.pupils)) {
    switch (l.kind) {
      case SummaryLine::Kind::Level:
        source->addRow(QVariantList{l.caption, QString(), QString(), QString(), QString()});
        break;
      case SummaryLine::Kind::Shift:
        source->addRow(QVariantList{QStringLiteral("Período ") + l.caption, QString(), QString(), QString(), QString()});
        break;
      case SummaryLine::Kind::Class:
        // A class of série "5ª" and turma "A" with 30 pupils becomes "   5ª", "A", "TOTAL DE
        // ALUNOS:", 30.
        source->addRow(QVariantList{QStringLiteral("   ") + l.caption, l.turma, QStringLiteral("TOTAL DE ALUNOS:"),
                                    l.count, QString()});
        break;
      case SummaryLine::Kind::LevelTotal:
        source->addRow(QVariantList{l.caption, QString(), QStringLiteral("TOTAL DE ALUNOS"), l.count, QString()});
        break;
      case SummaryLine::Kind::GrandTotal:
        source->addRow(QVariantList{QString(), QString(), l.caption, l.count, QString()});
        break;
    }
  }
  PupilListLayout s = listLayout(QStringLiteral("Resumo de Alunos"), QStringLiteral("QR_resumo"), rows,
                                  QStringLiteral("Resumo de Alunos"));
  s.byClass = false;
  s.columns = {col("", "C1", 70), col("", "C2", 15), col("", "C3", 45), col("", "C4", 0)};
  return pupilList(s, source, printDate);
}

Printable gradeCards(const ListRows& rows, const QDate& printDate) {
  // Only the first three characters of the option are compared; "000", the default, keeps every
  // subject of the grid.
  const QString subject = rows.option("disciplina", QStringLiteral("000")).left(3);
  auto source = std::make_shared<VectorRowSource>();
  for (const GridRow& g : rows.grid) {
    if (subject != QLatin1String("000") && g.materia != subject) continue;
    // For each kept grid entry every pupil of rows.pupils gets a row, with that entry's série,
    // turma and subject.
    for (const ListPupil& p : rows.pupils) {
      QVariantMap f = pupilFields(p);
      f.insert(QStringLiteral("SERIE"), g.serie);
      f.insert(QStringLiteral("TURMA"), g.turma);
      f.insert(QStringLiteral("MATERIA"), g.materia);
      f.insert(QStringLiteral("PROFNOME"), g.professorNome);
      f.insert(QStringLiteral("CLASSE"),
               QStringLiteral("SÉRIE: %1   TURMA %2   PERIODO   %3ª Bimestre    ANO LETIVO: %4   DISCIPLINA %5   %6")
                   .arg(g.serieNome, g.turma, rows.bimestre, g.ano, g.materiaNome, uxa::core::nomeCurso(g.serie)));
      source->addRow(f);
    }
  }
  PupilListLayout s = listLayout(QStringLiteral("Targetas"), QStringLiteral("QR_targ"), rows,
                                  rows.address.join(QStringLiteral(" - ")));
  // Rows are grouped by série, turma and subject, so each subject of a class gets its own card.
  s.groupFields = {QStringLiteral("SERIE"), QStringLiteral("TURMA"), QStringLiteral("MATERIA")};
  s.rowHeight = 7;
  s.columns = {col("RGM", "RGM", 14), col("N/Ch", "CHAMADA", 10), col("NOME DO ALUNO", "NOME", 0),
               col("NOTA", "NOTA", 22), col("CONSELHO", "CONSELHO", 22), col("FALTA", "FALTA", 22)};
  s.decorate = [](Band* detail, const ColumnTable& table) {
    // Frames QRShape1 to QRShape3 box the NOTA, CONSELHO and FALTA columns, 6.5 high, for the
    // teacher to fill in by hand.
    for (int i = 3; i < 6; ++i)
      detail->addFrame(QStringLiteral("QRShape%1").arg(i - 2), QRectF(table.x(i), 0, table.columns[i].widthMm, 6.5));
  };
  // The written-out date is computed once and captured by value for the foot.
  const QString date = uxa::core::dataExtenso(rows.city, printDate);
  s.decorateFoot = [date](Band* foot) {
    foot->setHeight(22);
    foot->addLabel(QStringLiteral("QRData"), QRectF(0, 4, 120, 5), date);
    foot->addLabel(QStringLiteral("QRLabel10"), QRectF(0, 12, 120, 5),
                   QStringLiteral("Ass. do Professor:_____________________________________"));
    foot->addDataLabel(QStringLiteral("QRDBText7"), QRectF(30, 17, 100, 5), QStringLiteral("PROFNOME"));
  };
  return pupilList(s, source, printDate);
}

Printable bimesterAverages(const ListRows& rows, const QDate& printDate) {
  auto source = pupilRows(rows.pupils, {}, [&](const ListPupil& p, QVariantMap& f) {
    // Means are taken across all of the pupil's subjects, per bimester.
    const auto means = bimesterMeans(p, rows.grades);
    for (int b = 0; b < 4; ++b) f.insert(QStringLiteral("M%1").arg(b + 1), means[b]);
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("PERÍODO: %1   CURSO: %2   %3   TURMA %4   ANO LETIVO %5")
                                           .arg(shiftText(p.periodo, ShiftWords::Short), uxa::core::nomeCurso(p.serie),
                                                p.serieNome, p.turma, p.ano));
  });
  PupilListLayout s = listLayout(QStringLiteral("Médias Bimestrais"), QStringLiteral("qr_med_bim"), rows,
                                  QStringLiteral("MÉDIA DO BIMESTRE"));
  s.columns = {col("Nº ", "RGM", 14), col("ALUNO: ", "NOME", 0)};
  for (int b = 1; b <= 4; ++b)
    s.columns << Column{QStringLiteral("%1º").arg(b), QStringLiteral("M%1").arg(b), 14, Qt::AlignHCenter, {}, {}, {}, true};
  return pupilList(s, source, printDate);
}

Printable attendanceList(const ListRows& rows, const QDate& printDate) {
  constexpr int kColumns = 15;
  auto source = std::make_shared<VectorRowSource>();
  // A class where nobody reaches the threshold still prints its headings and
  // its foot, over one empty line.
  QVariantMap lastOfClass;
  // Starts true so that the first pupil's class change, with nothing listed yet, adds no empty
  // line.
  bool classListed = true;
  auto closeClass = [&] {
    // Adds a copy of the class's last pupil with name, number, RGM and cells blanked, keeping only
    // its class heading, when no pupil of that class was listed.
    if (classListed || lastOfClass.isEmpty()) return;
    for (const char* field : {"NOME", "CHAMADA", "RGM"}) lastOfClass.insert(QLatin1String(field), QString());
    for (int i = 1; i <= kColumns; ++i) lastOfClass.insert(QStringLiteral("B1M%1").arg(i), QString());
    source->addRow(lastOfClass);
  };
  for (const ListPupil& p : rows.pupils) {
    QList<const GridRow*> grid;
    for (const GridRow& g : rows.grid)
      if (g.serie == p.serie && g.turma == p.turma && grid.size() < kColumns) grid << &g;
    QVariantMap f = pupilFields(p);
    // A class change is seen through SERIE and TURMA of the previous pupil's fields, so
    // pupilFields must carry both.
    if (lastOfClass.value(QStringLiteral("SERIE")) != p.serie || lastOfClass.value(QStringLiteral("TURMA")) != p.turma) {
      closeClass();
      classListed = false;
    }
    bool listed = false;
    for (int i = 0; i < kColumns; ++i) {
      QString cell, heading;
      if (i < grid.size()) {
        const GridRow& g = *grid[i];
        heading = g.materiaAbrev;
        const AbsenceShare share = percentualFaltas(
            rows.sums.faltas.value(AttendanceSums::seatKey(p.serie, p.turma, p.chamada, g.materia)),
            rows.sums.aulas.value(AttendanceSums::classKey(p.serie, p.turma, g.materia)), rows.bimestre);
        cell = share.text;
        // A pupil is listed if any one subject reaches the threshold; percentages below it still
        // show as "-".
        listed = listed || share.reached;
      }
      f.insert(QStringLiteral("B1M%1").arg(i + 1), cell);
      f.insert(QStringLiteral("MAT%1").arg(i + 1), heading);
    }
    f.insert(QStringLiteral("CLASSE"), QStringLiteral("PERÍODO: %1   CURSO: %2   %3   TURMA %4   Ano Letivo: %5 - %6º Bimestre")
                                           .arg(shiftText(p.periodo, ShiftWords::Short), uxa::core::nomeCurso(p.serie),
                                                p.serieNome, p.turma, p.ano, rows.bimestre));
    // Stored before the skip, so an unlisted pupil still supplies the class heading for a blank
    // line.
    lastOfClass = f;
    if (!listed) continue;
    classListed = true;
    source->addRow(f);
  }
  closeClass();
  PupilListLayout s = listLayout(QStringLiteral("Percentual de Frequência"), QStringLiteral("Qr_per"), rows,
                                  QStringLiteral("PERCENTUAL DE FREQÜÊNCIA  -  COMPENSAÇÃO DE AUSÊNCIA"));
  s.gap = 1;
  s.fontSize = 8;
  s.columns = {col("Nº", "CHAMADA", 6), col("ALUNO", "NOME", 0)};
  for (int i = 1; i <= kColumns; ++i)
    s.columns << Column{QString(), QStringLiteral("B1M%1").arg(i), 8.5, Qt::AlignHCenter, {}, QStringLiteral("MAT%1").arg(i)};
  const QString date = uxa::core::dataExtenso(rows.city, printDate);
  s.decorateFoot = [date](Band* foot) {
    foot->setHeight(24);
    foot->addLabel(QStringLiteral("QRData"), QRectF(0, 4, 120, 5), date);
    foot->addLabel(QStringLiteral("QRLabel11"), QRectF(0, 14, 90, 5), QStringLiteral("Visto do diretor:"));
    foot->addLabel(QStringLiteral("QRLabel12"), QRectF(95, 14, 90, 5), QStringLiteral("Visto do Secretário:"));
  };
  Printable doc = pupilList(s, source, printDate);
  // The subjects' abbreviations head the columns of the class on the page.
  Report* report = doc.report();
  Band* columns = report->band(QStringLiteral("ColumnHeaderBand1"));
  if (columns) {
    RowSource* master = report->master();
    // Before the column header prints, labels MAT1 to MAT15 take the current master row's subject
    // abbreviations, so each class's page shows its own subjects.
    columns->setBeforePrint([report, master](BandEvent&) {
      for (int i = 1; i <= kColumns; ++i)
        if (Label* l = report->label(QStringLiteral("MAT%1").arg(i))) l->setText(master->text(QStringLiteral("MAT%1").arg(i)));
    });
  }
  return doc;
}

Printable gradeCheckSheet(const ListRows& rows, const QDate& printDate) {
  auto source = std::make_shared<VectorRowSource>();
  for (const GridRow& g : rows.grid) {
    for (const ListPupil& p : rows.pupils) {
      if (p.serie != g.serie || p.turma != g.turma) continue;
      // One line per pupil of the grid entry's class, for that entry's subject.
      const GradeCheckLine line = gradeCheckLine(p, g.materia, rows.grades);
      QVariantMap f = pupilFields(p);
      f.insert(QStringLiteral("MATERIA"), g.materia);
      f.insert(QStringLiteral("MARCA"), line.marca);
      for (int b = 0; b < 4; ++b) {
        f.insert(QStringLiteral("BIM%1").arg(b + 1), line.notas[b]);
        f.insert(QStringLiteral("F%1").arg(b + 1), line.faltas[b]);
      }
      f.insert(QStringLiteral("REC"), line.recuperacao);
      f.insert(QStringLiteral("MF"), line.media);
      f.insert(QStringLiteral("CLASSE"),
               QStringLiteral("CURSO: %1   PERÍODO: %2   SÉRIE: %3   TURMA: %4\n"
                              "%5º BIMESTRE DE %6  - Disciplina :%7  - Professor :%8")
                   .arg(uxa::core::nomeCurso(p.serie), shiftText(p.periodo, ShiftWords::Caps), g.serieNome, p.turma,
                        rows.bimestre, g.ano, g.materiaNome, g.professorNome));
      source->addRow(f);
    }
  }
  PupilListLayout s = listLayout(QStringLiteral("Conferência de Notas"), QStringLiteral("Qr_conf_nota"), rows,
                                  QStringLiteral("CONFERÊNCIA DAS NOTAS"));
  s.groupFields = {QStringLiteral("SERIE"), QStringLiteral("TURMA"), QStringLiteral("MATERIA")};
  s.gap = 1;
  // The CLASSE heading holds two lines, split by the newline in the text below.
  s.classLines = 2;
  s.columns = {col("Nº", "CHAMADA", 7), col("", "MARCA", 4), col("ALUNO", "NOME", 0)};
  for (int b = 1; b <= 4; ++b)
    s.columns << Column{QStringLiteral("Bim%1").arg(b), QStringLiteral("BIM%1").arg(b), 10, Qt::AlignHCenter}
              << Column{QStringLiteral("F%1").arg(b), QStringLiteral("F%1").arg(b), 8, Qt::AlignHCenter};
  s.columns << col("REC", "REC", 10, Qt::AlignHCenter) << col("M.F", "MF", 10, Qt::AlignHCenter);
  s.decorateFoot = [](Band* foot) {
    foot->setHeight(7);
    foot->addLabel(QStringLiteral("QRLegenda"), QRectF(0, 1, 80, 5), QStringLiteral("T = Aluno Transferido"));
  };
  return pupilList(s, source, printDate);
}

}  // namespace uxa::lists
