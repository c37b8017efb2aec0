/*
 * Builds transfer records and prints them. readTransferRecords reads the selected pupils and, for
 * each, the subjects of its class, turning them into a TransferRecord with a fixed number of
 * subject rows (15, or 16 for Ujo) carrying lessons given, bimester grades and absences up to the
 * chosen bimester box. transferRecordDocument then lays out one page per record:
 * TransferRecordReport builds the fixed labels once, and a before-print handler copies the record
 * at the current master row into them, which relies on the master rows being added in the same
 * order as the records.
 */
#include "reportcards/transferrecord.h"

#include <memory>

#include "core/courses.h"
#include "core/formatting.h"
#include "core/print/builders.h"
#include "core/print/layouts.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::fitSlots;
using uxa::academic::SlotFit;
using uxa::academic::SubjectOrder;
using namespace uxa::report;
using uxa::core::print::addCell;
using uxa::core::print::Printable;
using uxa::core::print::SubjectGrid;
using uxa::core::print::Selection;

namespace {

const QString kDash = QStringLiteral("-");

// First-cycle series print a days line instead of per-subject lessons.
bool firstFourYears(const QString& serie) { return uxa::core::serieCycle(serie) == 1; }

// Zero-padded period codes: 3 gives "03"; the loops here stay within 1 to 6, where the padding
// holds.
QString period(int p) { return QStringLiteral("0%1").arg(p); }

// Lessons given to the class in a subject from the first bimester up to the
// box; none when the first bimester has no lessons recorded.
int lessonsGiven(const CardClass& cls, const QString& code, int box) {
  if (cls.grades.lessons(code, QStringLiteral("01")) <= 0) return 0;
  int count = 0;
  // Sums periods 1 up to the box, capped at 6: box 3 adds the lessons of 01, 02 and 03.
  for (int p = 1; p <= box && p <= 6; ++p) count += cls.grades.lessons(code, period(p));
  return count;
}

TransferSubjectRow subjectRow(const CardClass& cls, const RecordPupil& pupil, const CardSubject& s, int box,
                              int lessons, bool daysLine) {
  TransferSubjectRow row;
  row.name = s.name.left(20);
  // A dash on first-cycle series, whose lessons go to the days line, and also when no lessons were
  // given.
  row.aulas = !daysLine && lessons > 0 ? QString::number(lessons) : kDash;
  // Bimesters 1 up to the box, at most 4 and at least 1: box 0 still fills bimester 1, and box 6
  // fills all four.
  for (int b = 1; b <= 4 && b <= std::max(box, 1); ++b) {
    const uxa::academic::GradeEntry e = cls.entry({pupil.chamada, pupil.rgm}, s.code, period(b));
    // A grade not stored skips the bimester, so its grade and absence cells keep the row's
    // defaults.
    if (!e.stored) continue;
    TransferCell& cell = row.notas[b - 1];
    cell.text = e.grade.storedText();
    cell.bold = uxa::core::notaEmDestaque(cell.text);
    // Absences are cut to 3 characters, and zero prints as a dash.
    row.faltas[b - 1] = e.absences > 0 ? QString::number(e.absences).left(3) : kDash;
  }
  return row;
}

}  // namespace

// Ujo cards have one more subject slot than the standard 15.
int transferSlots(TransferLayout layout) { return layout == TransferLayout::Ujo ? 16 : 15; }

QString transferCursoText(TransferLayout layout, const QString& serie) {
  using namespace uxa::core;
  const SerieList list = layout == TransferLayout::Ujo ? SerieList::Ujo : SerieList::NineYears;
  return courseText(serie, list, CourseStyle::Title);
}

TransferRecord transferRecord(const RecordPupil& pupil, const QString& ano, const CardClass* cls, int box,
                              TransferLayout layout) {
  TransferRecord rec;
  rec.pupil = pupil;
  rec.ano = ano;
  rec.curso = transferCursoText(layout, pupil.serie);
  if (layout == TransferLayout::Ujo) {
    // Ujo prints the first two characters of the serie name plus the shift; the standard layout
    // takes the nine-year name when noveAnos is "S".
    rec.serie = pupil.serieNome.left(2);
    rec.turno = turnoText(pupil.periodo);
  } else {
    rec.serie = pupil.noveAnos == QLatin1String("S") ? pupil.serieNome9 : pupil.serieNome;
  }
  const bool daysLine = firstFourYears(pupil.serie);
  int days = 0;
  // noGrid marks a pupil without a class, or with a class that has no subjects.
  rec.noGrid = !cls || cls->subjects.isEmpty();
  if (cls) {
    // Subjects without numeric grades take no row.
    QList<CardSubject> printable;
    for (const CardSubject& s : cls->subjects)
      if (s.gradeKind != QLatin1String("N")) printable.append(s);
    // fitSlots decides which subjects fit the slots; the rest go to leftOut, which leftOutSubjects
    // gathers for the warning.
    const SlotFit fit = fitSlots(printable, transferSlots(layout));
    rec.leftOut = fit.leftOut;
    for (const CardSubject& s : fit.printed) {
      const int lessons = lessonsGiven(*cls, s.code, box);
      // On first-cycle series the days line sums the lessons of all printed subjects: 40 and 38
      // give "Dias letivos: 78".
      if (daysLine) days += lessons;
      rec.rows.append(subjectRow(*cls, pupil, s, box, lessons, daysLine));
    }
  }
  while (rec.rows.size() < transferSlots(layout)) rec.rows.append(TransferSubjectRow());
  if (daysLine) rec.dias = QStringLiteral("Dias letivos: %1").arg(days);
  return rec;
}

bool readTransferRecords(const uxa::core::Scope& scope, const Selection& selection, int box, TransferLayout layout,
                         QList<TransferRecord>* records, QString* error) {
  records->clear();
  QList<RecordPupil> pupils;
  if (!readRecordPupils(scope, selection, &pupils, error)) return false;
  CardClasses classes(scope, SubjectOrder::Code);
  for (const RecordPupil& p : pupils) {
    // A missing class stops the whole read with find's error, and the records appended so far stay
    // in the list.
    const CardClass* cls = classes.find(p.serie, p.turma, error);
    if (!cls) return false;
    records->append(transferRecord(p, scope.year, cls, box, layout));
  }
  return true;
}

// Merges the left-out names of all records without duplicates, in first-seen order.
QStringList leftOutSubjects(const QList<TransferRecord>& records) {
  QStringList names;
  for (const TransferRecord& r : records)
    for (const QString& n : r.leftOut)
      if (!names.contains(n)) names.append(n);
  return names;
}

// ---------------------------------------------------------------------------
// The document

namespace {

// Measures in mm: 190 is the A4 portrait width inside the 10 mm margins, and each 31 mm bimester
// column splits into grade and absence halves.
constexpr double kWidth = 190;
constexpr double kNameW = 50, kAulasW = 16, kBimW = 31;
constexpr double kRowH = 6;

// Holds the records and the labels that the band's before-print handler fills;
// transferRecordDocument hands it to Printable::banded together with its report.
class TransferRecordReport {
 public:
  TransferRecordReport(const QList<TransferRecord>& records, TransferLayout layout, const QString& observation,
                       const QString& letterhead);
  std::shared_ptr<Report> report;

 private:
  double buildStudentBox(Band* band, double top);
  double buildGrid(Band* band, double top);

  QList<TransferRecord> records_;
  TransferLayout layout_;
  // One row per record, holding its RGM, so the detail band prints once per record.
  VectorRowSource master_;
  // Labels the band event fills.
  QList<Label*> student_;  // RGM, name, roll, série, class, course, shift
  Label* ano_ = nullptr;
  Label* dias_ = nullptr;
  QList<Label*> names_, aulas_;
  QList<std::array<Label*, 4>> notas_, faltas_;
};

TransferRecordReport::TransferRecordReport(const QList<TransferRecord>& records, TransferLayout layout,
                                           const QString& observation, const QString& letterhead)
    : report(std::make_shared<Report>(QStringLiteral("QuickRep1"))),
      records_(records),
      layout_(layout),
      master_(QStringList{QStringLiteral("HISNUMMAT")}) {
  // Rows are added in records_ order, so e.masterRow in the handler indexes records_ directly.
  for (const TransferRecord& r : records_) master_.addRow(QVariantList{r.pupil.rgm});
  Report& r = *report;
  r.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  r.setFont(QFont(QStringLiteral("Arial"), 8));
  r.setMaster(&master_);
  Band* band = r.addBand(BandType::Detail, QStringLiteral("QRBand1"), 262);
  // Each record starts a new page.
  band->setForceNewPage(true);

  if (layout_ == TransferLayout::Standard) {
    Memo* head = band->addMemo(QStringLiteral("QRMemo1"), QRectF(0, 0, kWidth, 22));
    // The two leading line breaks push the letterhead down inside its 22 mm memo.
    head->setText(QStringLiteral("\n\n") + letterhead);
    head->setFontSize(9);
    head->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }
  // The student box starts at 24 mm, below the letterhead area, even in the Ujo layout, which
  // prints no letterhead.
  double y = buildStudentBox(band, 24);
  y = buildGrid(band, y + 4);
  // The days line, observation and signatures hang below the grid's bottom, so they move with the
  // slot count: Ujo's 16th row shifts them one row height lower.
  dias_ = addCell(band, QStringLiteral("qrdia"), QRectF(0, y + 1, 100, 5), QString(), 8);
  addCell(band, QStringLiteral("QRLabelObs"), QRectF(0, y + 8, 40, 5), QStringLiteral("OBSERVAÇÕES:"), 8,
          Qt::AlignLeft, true);
  Memo* obs = uxa::core::print::addObservation(band, QStringLiteral("qrobs"), QRectF(0, y + 13, kWidth, 30),
                                               observation, 8);
  obs->setWordWrap(true);
  uxa::core::print::addSignature(band, QStringLiteral("QRSecretaria"), QRectF(10, y + 62, 70, 5),
                                 QStringLiteral("SECRETÁRIA"));
  uxa::core::print::addSignature(band, QStringLiteral("QRDiretora"), QRectF(110, y + 62, 70, 5),
                                 QStringLiteral("DIRETORA"));

  band->setBeforePrint([this](BandEvent& e) {
    const TransferRecord& rec = records_.at(e.masterRow);
    // Follows the order in which buildStudentBox creates its value labels; only the Ujo layout has
    // the seventh (shift) label, so the standard layout uses the first six texts.
    const QString texts[] = {rec.pupil.rgm, rec.pupil.nome, rec.pupil.chamada, rec.serie,
                             rec.pupil.turma, rec.curso,    rec.turno};
    for (int i = 0; i < student_.size(); ++i) student_[i]->setText(texts[i]);
    ano_->setText(rec.ano);
    dias_->setText(rec.dias);
    for (int k = 0; k < names_.size(); ++k) {
      // Relies on rec.rows having one entry for each slot label, as transferRecord pads them for
      // the same layout.
      const TransferSubjectRow& row = rec.rows.at(k);
      names_[k]->setText(row.name);
      aulas_[k]->setText(row.aulas);
      for (int b = 0; b < 4; ++b) {
        notas_[k][b]->setText(row.notas[b].text);
        notas_[k][b]->setBold(row.notas[b].bold);
        faltas_[k][b]->setText(row.faltas[b]);
      }
    }
  });
}

double TransferRecordReport::buildStudentBox(Band* band, double top) {
  band->addFrame(QStringLiteral("QRShapeAluno"), QRectF(0, top, kWidth, 18));
  struct Field {
    const char* caption;
    const char* name;
    double x, y, w;
    bool below;  // the value under its caption
  };
  const bool ujo = layout_ == TransferLayout::Ujo;
  QList<Field> fields = {{"RGM", "QRDBText1", 2, 1, 20, true},
                         {"Nome do aluno:", "QRDBText2", 26, 1, 140, true},
                         {"N.o", "QRDBText10", 172, 1, 14, true},
                         {"Série:", "qrser", 2, 12, 30, false},
                         {"Turma:", "QRDBText4", 50, 12, 10, false},
                         {"Curso:", "qrcur1", 76, 12, 50, false}};
  if (ujo) fields.append({"Turno:", "qrTurno", 140, 12, 40, false});
  for (const Field& f : fields) {
    const QString caption = QString::fromUtf8(f.caption);
    // A side caption's width comes from its length: "Série:" (6 characters) gets 6 × 1.9 + 1 =
    // 12.4 mm, and its value starts right after it.
    const double cw = f.below ? f.w : caption.size() * 1.9 + 1;
    addCell(band, QStringLiteral("lbl") + QLatin1String(f.name), QRectF(f.x, top + f.y, cw, 4.5), caption, 8);
    const QRectF value = f.below ? QRectF(f.x, top + f.y + 5, f.w, 5) : QRectF(f.x + cw, top + f.y, f.w, 4.5);
    student_ << addCell(band, QLatin1String(f.name), value, QString(), 9, Qt::AlignLeft, true);
  }
  // The box is 18 mm high; the caller leaves a 4 mm gap before the grid.
  return top + 18;
}

double TransferRecordReport::buildGrid(Band* band, double top) {
  addCell(band, QStringLiteral("QRLabelTitulo"), QRectF(0, top, 150, 6),
          QStringLiteral("FICHA INDIVIDUAL - ANO LETIVO"), 11, Qt::AlignRight, true);
  // The year label sits right after the right-aligned title, so the two read as one line.
  ano_ = addCell(band, QStringLiteral("qrano"), QRectF(152, top, 30, 6), QString(), 11, Qt::AlignLeft, true);
  const double head = top + 7;
  // The subject rows under the heads: the name, the lessons given, then the
  // grade and the absences of each bimester.
  SubjectGrid grid;
  grid.slotCount = transferSlots(layout_);
  grid.cellsPerPeriod = 2;
  grid.left = 1;
  // Rows start under the 10 mm heading; the subject name cell starts 1 mm in and is 2 mm narrower
  // than its 50 mm column.
  grid.top = head + 10;
  grid.subjectWidth = kNameW - 2;
  // Bimesters start after the name and lessons columns, at 66 mm, and each half cell is 15.5 mm
  // wide.
  grid.periodLeft = kNameW + kAulasW;
  grid.cellWidth = kBimW / 2;
  grid.rowStep = kRowH;
  grid.rowHeight = kRowH;

  band->addFrame(QStringLiteral("QRShapeCab"), QRectF(0, head, kWidth, 10));
  addCell(band, QStringLiteral("QRLabelComp"), QRectF(0, head, kNameW, 10), QStringLiteral("COMPONENTES  CURRICULARES"),
          7.5, Qt::AlignHCenter, true);
  band->addLine(QStringLiteral("QRLinhaCab0"), QPointF(kNameW, head), QPointF(kNameW, head + 10));
  addCell(band, QStringLiteral("QRLabelAulas"), QRectF(kNameW, head, kAulasW, 10), QStringLiteral("Aulas dadas"), 7,
          Qt::AlignHCenter);
  for (int b = 0; b < 4; ++b) {
    const double x = grid.periodX(b), half = grid.cellWidth;
    band->addLine(QStringLiteral("QRLinhaCab%1").arg(b + 1), QPointF(x, head), QPointF(x, head + 10));
    band->addLine(QStringLiteral("QRLinhaMeio%1").arg(b + 1), QPointF(x, head + 5), QPointF(x + kBimW, head + 5));
    addCell(band, QStringLiteral("QRLabelBim%1").arg(b + 1), QRectF(x, head, kBimW, 5),
            QStringLiteral("%1º Bimestre").arg(b + 1), 7.5, Qt::AlignHCenter);
    addCell(band, QStringLiteral("QRLabelNotas%1").arg(b + 1), QRectF(x, head + 5, half, 5), QStringLiteral("Notas"), 7,
            Qt::AlignHCenter);
    addCell(band, QStringLiteral("QRLabelFaltas%1").arg(b + 1), QRectF(x + half, head + 5, half, 5),
            QStringLiteral("Faltas"), 7, Qt::AlignHCenter);
  }
  const Qt::Alignment gradeAlign = layout_ == TransferLayout::Ujo ? Qt::AlignRight : Qt::AlignHCenter;
  // rowY of slotCount gives the y just past the last slot, which closes the grid frame and the
  // column rules.
  const double rows = grid.top, bottom = grid.rowY(grid.slotCount);
  band->addFrame(QStringLiteral("QRShapeGrade"), QRectF(0, rows, kWidth, bottom - rows));
  band->addLine(QStringLiteral("QRLinhaCol0"), QPointF(kNameW, rows), QPointF(kNameW, bottom));
  for (int b = 0; b < 4; ++b) {
    const double x = grid.periodX(b);
    band->addLine(QStringLiteral("QRLinhaCol%1").arg(b + 1), QPointF(x, rows), QPointF(x, bottom));
    band->addLine(QStringLiteral("QRLinhaMeia%1").arg(b + 1), QPointF(x + grid.cellWidth, rows),
                  QPointF(x + grid.cellWidth, bottom));
  }
  for (int k = 0; k < grid.slotCount; ++k) {
    const int r = k + 1;
    const double y = grid.rowY(k);
    // The first row takes no rule of its own, since the frame's top edge already draws it.
    if (k > 0) band->addLine(QStringLiteral("QRLinhaRow%1").arg(r), QPointF(0, y), QPointF(kWidth, y), 0.1);
    names_ << addCell(band, QStringLiteral("mat%1").arg(r), grid.subjectBox(k), QString(), 8);
    aulas_ << addCell(band, QStringLiteral("au%1").arg(r), QRectF(kNameW, y, kAulasW, kRowH), QString(), 8,
                      Qt::AlignHCenter);
    // The grades and absences keep 1 mm clear of the rules.
    std::array<Label*, 4> n{}, f{};
    for (int b = 0; b < 4; ++b) {
      n[b] = addCell(band, QStringLiteral("b%1n%2").arg(b + 1).arg(r), grid.cellBox(k, b, 0).adjusted(1, 0, -1, 0),
                     QString(), 8, gradeAlign);
      f[b] = addCell(band, QStringLiteral("b%1f%2").arg(b + 1).arg(r), grid.cellBox(k, b, 1).adjusted(1, 0, -1, 0),
                     QString(), 8, Qt::AlignHCenter);
    }
    notas_ << n;
    faltas_ << f;
  }
  return bottom;
}

}  // namespace

Printable transferRecordDocument(const QList<TransferRecord>& records, TransferLayout layout,
                                 const QString& observation, const QString& letterhead, const QDate& printDate) {
  auto doc = std::make_shared<TransferRecordReport>(records, layout, observation, letterhead);
  // The print time is set to midnight of the print date, so it carries only the date.
  doc->report->setPrintTime(QDateTime(printDate, QTime(0, 0)));
  Printable out = Printable::banded(doc->report, doc);
  // The Ujo title keeps two spaces between its words.
  out.setTitle(layout == TransferLayout::Ujo ? QStringLiteral("FICHA  TRANSFERÊNCIA")
                                             : QStringLiteral("FICHA TRANSFERÊNCIA"))
      .setPreviewName(QStringLiteral("PreviewFichaTransferencia"))
      .setDocumentName(QStringLiteral("ficha-transferencia"));
  return out;
}

}  // namespace uxa::reportcards
