#include "transcripts/transcriptdocs.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "core/codelengths.h"
#include "core/formatting.h"
#include "core/numbers.h"
#include "core/print/builders.h"
#include "core/print/layouts.h"
#include "core/school/calendar.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "core/textfiles.h"

namespace uxa::transcripts {

using namespace uxa::report;

// ---------------------------------------------------------------------------
// Reading and composing

namespace {

const char* const kParticulars =
    "SELECT ALUNOMALU, ALUNUMRA, ALUDATNAS, ALUTIPNAT, ALUTIPEST, ALUNUMRG, ALUESTRG, ALUDATRG, ALUNUMCN, ALUFOLCN, "
    "ALULIVCN FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?";

bool readParticulars(uxa::db::PreparedSelect& statement, const QString& unit, const QString& rgm,
                     PupilParticulars* out, QString* error) {
  PupilParticulars p;
  p.rgm = rgm;
  // A number longer than the column is no pupil's.
  const bool ok = !uxa::core::codesFit({{uxa::core::CodeKind::Rgm, rgm}}) || statement.forEachRow(
      {unit, rgm},
      [&](const uxa::db::RowReader& r) {
        p.found = true;
        p.name = r.text(0);
        p.ra = r.text(1);
        p.birthDate = r.value(2).toDate();
        p.birthCity = r.text(3);
        p.birthState = r.text(4);
        p.rg = r.text(5);
        p.rgState = r.text(6);
        p.rgDate = r.value(7).toDate();
        p.birthCertificate = r.text(8);
        p.certificateSheet = r.text(9);
        p.certificateBook = r.text(10);
      },
      error);
  if (!ok) return false;
  *out = p;
  return true;
}

}  // namespace

bool readPupilParticulars(const uxa::core::Scope& scope, const QString& rgm, PupilParticulars* out,
                          QString* error) {
  uxa::db::PreparedSelect statement(scope.db(), QLatin1String(kParticulars));
  return readParticulars(statement, scope.unit, rgm, out, error);
}

QStringList normalDefaultRemark() {
  return {QStringLiteral("Legislação: Lei Federal n.º 9.394/96."),
          QStringLiteral("SISTEMA DE PROMOÇÃO: Até 1996: Média final mínima 5,0 (cinco) por componente curricular."),
          QStringLiteral("                                        A partir de 1997: Média final mínima 6,0 (seis) por "
                         "componente curricular."),
          QStringLiteral("Nos componentes curriculares Educação Física, Artes, Ensino Religioso e Informática é "
                         "utilizado o critério de assiduidade.")};
}

namespace {

QString levelOf(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::Secondary: return QStringLiteral("2");
    case TranscriptCourse::Normal: return QStringLiteral("3");
    default: return QStringLiteral("1");
  }
}

// A memo's lines as typed (CR LF, LF or CR between them).
QStringList linesOf(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

}  // namespace

TranscriptPage composeTranscriptPage(TranscriptCourse course, const Transcript& transcript,
                                     const QList<Subject>& subjects, const OwnSchool& own,
                                     const PupilParticulars& pupil, const TranscriptInputs& inputs) {
  TranscriptPage page;
  page.course = course;
  page.school = own.name;
  page.pupil = pupil;
  page.inputs = inputs;
  page.years = placeYears(course, transcript.years, own, inputs.equivalence);
  const QString stored = transcript.remark(levelOf(course));
  int studying = 0;
  switch (course) {
    case TranscriptCourse::EightYear:
    case TranscriptCourse::Secondary: {
      const Sentence s = course == TranscriptCourse::EightYear ? eightYearSentence(page.years, pupil.name, own.name)
                                                               : secondarySentence(page.years, pupil.name, own.name);
      studying = s.studyingColumn;
      const QString remark = inputs.remark.value_or(stored);
      // "Cancelar Observação padrão": the remark takes the sentence's place.
      if (inputs.remarkForSentence) {
        page.sentence = remark;
      } else {
        page.sentence = s.text;
        page.remarkLines = linesOf(remark);
      }
      if (course == TranscriptCourse::Secondary) page.conclusion = primaryConclusion(transcript.years, own);
      break;
    }
    case TranscriptCourse::NineYear:
      page.sentence = nineYearCertificate(page.years, pupil.name, own.name);
      page.remarkLines = linesOf(inputs.remark.value_or(QString()));
      if (!stored.isEmpty()) page.remarkLines << linesOf(stored);
      break;
    case TranscriptCourse::Normal:
      page.sentence = normalSentence(page.years);
      page.remarkLines = linesOf(stored);
      page.generalRemark = inputs.remark ? linesOf(*inputs.remark) : normalDefaultRemark();
      page.conclusion = normalConclusion(transcript.years, {QStringLiteral("8S")}, own);
      page.secondConclusion = normalConclusion(transcript.years, {QStringLiteral("3C"), QStringLiteral("3E")}, own);
      break;
  }
  page.grid = buildGrid(course, transcript, subjects, page.years, inputs.equivalence, studying);
  return page;
}

QString issueDateLine(const QString& city) {
  return uxa::core::placeAnd(city, QString(), uxa::core::LetterCase::Lower);
}

TranscriptPageReader::TranscriptPageReader(const uxa::core::Scope& scope)
    : scope_(scope), particulars_(scope.db(), QLatin1String(kParticulars)), transcripts_(scope) {}

bool TranscriptPageReader::readUnit(QString* error) {
  if (unitRead_) return true;
  if (!readSubjects(scope_, &subjects_, true, error) || !readSchoolPlace(scope_, &place_, error) ||
      !uxa::core::print::readSchoolAddress(scope_, &address_, error))
    return false;
  if (place_.name.isEmpty()) place_.name = scope_.unitName;
  address_.removeAll(QString());
  unitRead_ = true;
  return true;
}

bool TranscriptPageReader::read(TranscriptCourse course, const QString& rgm, const TranscriptInputs& inputs,
                                TranscriptPage* page, QString* error) {
  PupilParticulars pupil;
  Transcript transcript;
  if (!readParticulars(particulars_, scope_.unit, rgm, &pupil, error)) return false;
  if (pupil.found && !transcripts_.read(rgm, &transcript, error)) return false;
  if (!readUnit(error)) return false;
  TranscriptInputs in = inputs;
  if (in.rgDate.isEmpty()) in.rgDate = uxa::core::formatDate(pupil.rgDate);
  if (!in.dateLine) in.dateLine = issueDateLine(place_.city);
  *page = composeTranscriptPage(course, transcript, subjects_, OwnSchool::of(place_), pupil, in);
  page->address = address_;
  page->logo = scope_.logo;
  return true;
}

bool readTranscriptPage(const uxa::core::Scope& scope, TranscriptCourse course, const QString& rgm,
                        const TranscriptInputs& inputs, TranscriptPage* page, QString* error) {
  return TranscriptPageReader(scope).read(course, rgm, inputs, page, error);
}

// ---------------------------------------------------------------------------
// The pages

namespace {

const QString kDash = QStringLiteral("-");

// Draws on a band, `dx` mm from its left edge (the back page's wider margin).
struct Pen {
  Band* band;
  double dx = 0;

  QRectF at(double x, double y, double w, double h) const { return QRectF(x + dx, y, w, h); }
  Label* text(const QString& name, double x, double y, double w, double h, const QString& t, double size = 8,
              bool bold = false, Qt::Alignment align = Qt::AlignLeft) const {
    Label* l = band->addLabel(name, at(x, y, w, h), t);
    l->setFontSize(size);
    l->setBold(bold);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
  }
  Label* wrapped(const QString& name, double x, double y, double w, double h, const QString& t, double size) const {
    Label* l = band->addLabel(name, at(x, y, w, h), t);
    l->setFontSize(size);
    l->setWordWrap(true);
    return l;
  }
  Memo* memo(const QString& name, double x, double y, double w, double h, const QStringList& lines, double size,
             Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) const {
    Memo* m = band->addMemo(name, at(x, y, w, h));
    m->setLines(lines);
    m->setFontSize(size);
    m->setWordWrap(true);
    m->setAlignment(align);
    return m;
  }
  // A word written one letter a line down a narrow box.
  Memo* vertical(const QString& name, double x, double y, double w, double h, const QString& word,
                 double size) const {
    QStringList letters;
    for (const QChar c : word) letters << QString(c);
    Memo* m = memo(name, x, y, w, h, letters, size, Qt::AlignHCenter | Qt::AlignVCenter);
    m->setWordWrap(false);
    return m;
  }
  void box(double x, double y, double w, double h) const { band->addFrame(QString(), at(x, y, w, h), 0.2); }
  void hline(double x1, double x2, double y) const {
    band->addLine(QString(), QPointF(x1 + dx, y), QPointF(x2 + dx, y), 0.15);
  }
  void vline(double x, double y1, double y2) const {
    band->addLine(QString(), QPointF(x + dx, y1), QPointF(x + dx, y2), 0.15);
  }
  // A framed caption.
  Label* head(const QString& name, double x, double y, double w, double h, const QString& t, double size = 7) const {
    box(x, y, w, h);
    return text(name, x, y, w, h, t, size, true, Qt::AlignHCenter);
  }
};

QString dateText(const QDate& d) { return uxa::core::formatDate(d); }

// A table whose columns are given by their left edges and the right edge.
struct Table {
  QList<double> edges;
  double x(int c) const { return edges[c]; }
  double w(int c) const { return edges[c + 1] - edges[c]; }
};

// The heads of a table, framed, then `lines` framed rows whose cells the
// caller names: cellName(line, column) and cellText(line, column).
void drawTable(const Pen& pen, const Table& t, double y, double headHeight, const QStringList& heads, int lines,
               double lineHeight, const std::function<QString(int, int)>& cellName,
               const std::function<QString(int, int)>& cellText, double size = 7) {
  for (int c = 0; c < heads.size(); ++c) pen.head(QString(), t.x(c), y, t.w(c), headHeight, heads[c], size);
  for (int line = 0; line < lines; ++line) {
    const double ly = y + headHeight + line * lineHeight;
    for (int c = 0; c < heads.size(); ++c) {
      pen.box(t.x(c), ly, t.w(c), lineHeight);
      pen.text(cellName(line, c), t.x(c) + 0.8, ly, t.w(c) - 1.6, lineHeight, cellText(line, c), size, false,
               c == 0 || t.w(c) < 16 ? Qt::AlignHCenter : Qt::AlignLeft);
    }
  }
}

// The grade grid: names in [nameX, colX), `columns` cells of `colW` from colX,
// row r at rowY(r).
struct GridGeometry {
  double nameX;
  double colX;
  double colW;
  double rowH;
  std::function<double(int)> rowY;
  std::function<QString(int)> nameLabel;         // row 1 up
  std::function<QString(int, int)> cellLabel;    // row, column, 1 up
  double size = 7;
};

void drawGrid(const Pen& pen, const GridGeometry& g, const GradeGrid& grid, int columns) {
  for (int r = 1; r <= grid.rows.size(); ++r) {
    const GridRow& row = grid.rows[r - 1];
    const double y = g.rowY(r);
    pen.box(g.nameX, y, g.colX - g.nameX, g.rowH);
    Label* name = pen.text(g.nameLabel(r), g.nameX + 0.8, y, g.colX - g.nameX - 1.6, g.rowH, row.name, g.size,
                           row.header);
    name->setWordWrap(false);
    for (int k = 1; k <= columns; ++k) {
      pen.box(g.colX + (k - 1) * g.colW, y, g.colW, g.rowH);
      pen.text(g.cellLabel(r, k), g.colX + (k - 1) * g.colW, y, g.colW, g.rowH, row.cells.value(k - 1), g.size, false,
               Qt::AlignHCenter);
    }
  }
}

void drawLeftOut(const Pen& pen, double x, double y, double w, const QStringList& leftOut) {
  if (leftOut.isEmpty()) return;
  Memo* m = uxa::core::print::addLeftOutNote(pen.band, QStringLiteral("QRLeftOut"), pen.at(x, y, w, 4), leftOut, 6);
  if (m) m->setColor(Qt::darkRed);
}

// ---------------------------------------------------------------------------

class TranscriptReport {
 public:
  TranscriptReport(const TranscriptPage& page, const QDate& printDate, TranscriptSides sides);
  Report& report() { return report_; }

 private:
  void eightYear();
  void secondary();
  void nineYear();
  void normalFront(Band* band);
  void normalBack(Band* band);
  Band* pageHeader(double height, const QString& title, double titleSize, bool underline);
  void classicIdentification(const Pen& pen, const QString& nameCaption);
  void classicSignatures(const Pen& pen, double y, const QString& directorCaption);

  TranscriptPage page_;
  QDate printDate_;
  VectorRowSource master_;
  Report report_;
};

TranscriptReport::TranscriptReport(const TranscriptPage& page, const QDate& printDate, TranscriptSides sides)
    : page_(page), printDate_(printDate), report_(QStringLiteral("QuickRepHist")) {
  master_.setFields({QStringLiteral("ALUNUMMAT")});
  if (page_.pupil.found) master_.addRow(QVariantList{page_.pupil.rgm});
  report_.setMaster(&master_);
  report_.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8);
  report_.setFont(font);
  switch (page_.course) {
    case TranscriptCourse::EightYear:
      report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 8, 5}));
      eightYear();
      break;
    case TranscriptCourse::Secondary:
      report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 8, 5}));
      secondary();
      break;
    case TranscriptCourse::NineYear:
      report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{2, 2, 8, 6}));
      nineYear();
      break;
    case TranscriptCourse::Normal: {
      report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 5, 5}));
      Band* front = report_.addBand(BandType::Detail, QStringLiteral("QRBand2"), 277);
      Band* back = report_.addBand(BandType::Detail, QStringLiteral("QRBand3"), 200);
      back->setForceNewPage(true);
      normalFront(front);
      normalBack(back);
      front->setEnabled(sides != TranscriptSides::Back);
      back->setEnabled(sides != TranscriptSides::Front);
      break;
    }
  }
  if (master_.rowCount() > 0) master_.moveTo(0);
}

Band* TranscriptReport::pageHeader(double height, const QString& title, double titleSize, bool underline) {
  Band* header = report_.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), height);
  const double width = report_.page().bodyMm().width();
  Pen pen{header};
  if (!page_.logo.isNull()) header->addImage(QStringLiteral("QRImage1"), QRectF(0, 0, 22, 18), page_.logo);
  Label* name = pen.text(QStringLiteral("QRLabel1"), 0, 0, width, 7, page_.school, 12, true, Qt::AlignHCenter);
  name->setFont(QFont(QStringLiteral("Tahoma"), 12, QFont::Bold));
  name->setUnderline(underline);
  pen.memo(QStringLiteral("QRMemo1"), 25, 7.5, width - 50, 9, page_.address, 7, Qt::AlignHCenter | Qt::AlignTop);
  pen.text(QStringLiteral("QRLabel2"), 0, height - 8, width, 7, title, titleSize, true, Qt::AlignHCenter);
  return header;
}

void TranscriptReport::classicIdentification(const Pen& pen, const QString& nameCaption) {
  const PupilParticulars& p = page_.pupil;
  pen.text(QString(), 0, 0, 17, 5, QStringLiteral("Matrícula:"), 8, true);
  pen.text(QStringLiteral("ALUNUMMAT"), 17, 0, 12, 5, p.rgm);
  pen.text(QStringLiteral("ALUNUMRA"), 29, 0, 30, 5, p.ra);
  pen.text(QString(), 60, 0, 24, 5, nameCaption, 8, true);
  pen.text(QStringLiteral("ALUNOMALU"), 84, 0, 113, 5, p.name, 8, true);
  pen.text(QString(), 0, 5, 30, 5, QStringLiteral("Data de Nascimento:"), 8, true);
  pen.text(QStringLiteral("ALUDATNAS"), 30, 5, 25, 5, dateText(p.birthDate));
  pen.text(QString(), 60, 5, 12, 5, QStringLiteral("Cidade:"), 8, true);
  pen.text(QStringLiteral("ALUTIPNAT"), 72, 5, 60, 5, p.birthCity);
  pen.text(QString(), 140, 5, 13, 5, QStringLiteral("Estado:"), 8, true);
  pen.text(QStringLiteral("ALUTIPEST"), 153, 5, 10, 5, p.birthState);
  pen.text(QString(), 0, 10, 16, 5, QStringLiteral("Nº do RG:"), 8, true);
  pen.text(QStringLiteral("ALUNUMRG"), 16, 10, 40, 5, p.rg);
  pen.text(QString(), 60, 10, 29, 5, QStringLiteral("Data de Expedição:"), 8, true);
  pen.text(QStringLiteral("QRdatarg"), 89, 10, 25, 5, page_.inputs.rgDate);
  pen.text(QString(), 118, 10, 24, 5, QStringLiteral("Orgão Emissor:"), 8, true);
  pen.text(QStringLiteral("QRorexp"), 142, 10, 55, 5, page_.inputs.rgIssuer);
}

void TranscriptReport::classicSignatures(const Pen& pen, double y, const QString& directorCaption) {
  const TranscriptInputs& in = page_.inputs;
  pen.text(QStringLiteral("QRLDataEmissao"), 0, y, 55, 5, dateText(printDate_), 8, false, Qt::AlignHCenter);
  uxa::core::print::addSignature(pen.band, QStringLiteral("QRLabelData"), pen.at(0, y + 8, 55, 5),
                                 QStringLiteral("DATA"));
  pen.text(QStringLiteral("qrsecret"), 65, y, 60, 5, in.secretary, 8, false, Qt::AlignHCenter);
  uxa::core::print::addSignature(pen.band, QStringLiteral("QRLabelSecretaria"), pen.at(65, y + 8, 60, 5),
                                 QStringLiteral("SECRETÁRIA (O)"));
  pen.text(QStringLiteral("qrrgsec"), 65, y + 13, 60, 5, QStringLiteral("RG:") + in.secretaryRg, 8, false,
           Qt::AlignHCenter);
  pen.text(QStringLiteral("QRdiret"), 135, y, 62, 5, in.director, 8, false, Qt::AlignHCenter);
  uxa::core::print::addSignature(pen.band, QStringLiteral("QRLabelDiretora"), pen.at(135, y + 8, 62, 5),
                                 directorCaption);
  pen.text(QStringLiteral("QRrgdir"), 135, y + 13, 62, 5, QStringLiteral("RG:") + in.directorRg, 8, false,
           Qt::AlignHCenter);
}

// --- eight-year primary course ------------------------------------------------

void TranscriptReport::eightYear() {
  pageHeader(28, QStringLiteral("HISTÓRICO ESCOLAR DO FUNDAMENTAL"), 12, true);
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand2"), 247);
  const Pen pen{band};
  classicIdentification(pen, QStringLiteral("Nome do Aluno:"));

  const double top = 17, headY = 22, rowsY = 30, rowH = 4.2, gap = 1.5;
  const double nameX = 14, colX = 82, colW = 115.0 / 8;
  auto rowY = [&](int r) { return rowsY + (r - 1) * rowH + (r > 14 ? gap : 0); };
  pen.head(QString(), 0, top, 197, 5, QStringLiteral("RESULTADOS DOS ESTUDOS REALIZADOS NO ENSINO FUNDAMENTAL"), 8);
  pen.box(0, headY, nameX, rowsY - headY);
  pen.memo(QString(), 0, headY, nameX, rowsY - headY, {QStringLiteral("LEGIS-"), QStringLiteral("LAÇÃO")}, 5,
           Qt::AlignHCenter | Qt::AlignVCenter);
  pen.head(QString(), nameX, headY, colX - nameX, rowsY - headY, QStringLiteral("COMPONENTES CURRICULARES"), 7);
  pen.head(QString(), colX, headY, 197 - colX, 4, QStringLiteral("NOTA"), 7);
  for (int k = 1; k <= 8; ++k)
    pen.head(QString(), colX + (k - 1) * colW, headY + 4, colW, rowsY - headY - 4, QStringLiteral("%1ª").arg(k), 7);
  const double bottom = rowY(25) + rowH;
  pen.box(0, rowsY, 7, bottom - rowsY);
  pen.vertical(QString(), 0, rowsY, 7, bottom - rowsY, QStringLiteral("LEI FEDERAL 9394/96"), 5.5);
  pen.box(7, rowsY, 7, rowY(15) - rowsY - gap);
  pen.vertical(QString(), 7, rowsY, 7, rowY(15) - rowsY - gap, QStringLiteral("BASE NACIONAL COMUM"), 5);
  const double dTop = rowY(15), dHeight = bottom - rowY(15);
  pen.box(7, dTop, 7, dHeight);
  pen.vertical(QString(), 7, dTop, 2.4, dHeight, QStringLiteral("PARTE"), 4.5);
  pen.vertical(QString(), 9.3, dTop, 2.4, dHeight, QStringLiteral("DIVERSI"), 4.5);
  pen.vertical(QString(), 11.6, dTop, 2.4, dHeight, QStringLiteral("FICADA"), 4.5);
  GridGeometry g{nameX, colX, colW, rowH, rowY, [](int r) { return QStringLiteral("MAT%1").arg(r); },
                 [](int r, int k) { return QStringLiteral("N%1%2S").arg(r).arg(k); }};
  drawGrid(pen, g, page_.grid, 8);

  pen.box(0, bottom, colX, 5);
  pen.memo(QString(), 0, bottom, 14, 5, {QStringLiteral("RES.CNE/CEB."), QStringLiteral("Nº 3 26/98")}, 4.5,
           Qt::AlignHCenter | Qt::AlignVCenter);
  pen.text(QString(), nameX + 1, bottom, colX - nameX - 1, 5, QStringLiteral("CARGA HORÁRIA TOTAL DO CURSO"), 7, true);
  for (int k = 1; k <= 8; ++k) {
    pen.box(colX + (k - 1) * colW, bottom, colW, 5);
    pen.text(QStringLiteral("CAR%1S").arg(k), colX + (k - 1) * colW, bottom, colW, 5, page_.grid.totals.value(k - 1),
             7, true, Qt::AlignHCenter);
  }
  // The remark of a school year, down its column over the common part.
  for (int k = 1; k <= 8; ++k) {
    const QString remark = page_.years.column(k).remark;
    Label* l = pen.wrapped(k == 1 ? QStringLiteral("qrm1s") : QStringLiteral("QRm%1s").arg(k),
                           colX + (k - 1) * colW + 0.5, rowsY + 0.5, colW - 1, 14 * rowH - 1, remark, 6);
    l->setEnabled(!remark.trimmed().isEmpty());
  }
  drawLeftOut(pen, 0, bottom + 5.2, 197, page_.grid.leftOut);

  const double stampY = bottom + 9;
  pen.head(QString(), 0, stampY, 197, 5, QStringLiteral("ESTUDOS REALIZADOS NO ENSINO FUNDAMENTAL"), 8);
  const Table t{{0, 15, 30, 130, 180, 197}};
  drawTable(
      pen, t, stampY + 5, 4.5,
      {QStringLiteral("SÉRIE"), QStringLiteral("ANO"), QStringLiteral("ESTABELECIMENTO"), QStringLiteral("MUNICÍPIO"),
       QStringLiteral("ESTADO")},
      8, 4.2,
      [](int line, int c) {
        const int k = line + 1;
        switch (c) {
          case 0: return k == 1 ? QStringLiteral("ser1") : QStringLiteral("SER%1").arg(k);
          case 1: return QStringLiteral("ANO%1").arg(k);
          case 2: return QStringLiteral("ESTA%1").arg(k);
          case 3: return QStringLiteral("MUN%1").arg(k);
          default: return QStringLiteral("EST%1").arg(k);
        }
      },
      [this](int line, int c) {
        const YearColumn& y = page_.years.column(line + 1);
        switch (c) {
          case 0: return QStringLiteral("%1ª").arg(line + 1);
          case 1: return y.year;
          case 2: return y.school;
          case 3: return y.city;
          default: return y.state;
        }
      });
  const double memY = stampY + 5 + 4.5 + 8 * 4.2 + 3;
  pen.wrapped(QStringLiteral("MEM"), 0, memY, 197, 9, page_.sentence, 8);
  pen.memo(QStringLiteral("QRMobs"), 0, memY + 10, 197, 20, page_.remarkLines, 8);
  classicSignatures(pen, 222, QStringLiteral("DIRETORA"));
}

// --- secondary course ------------------------------------------------------------

void TranscriptReport::secondary() {
  Band* header = pageHeader(35, QStringLiteral("HISTÓRICO ESCOLAR - ENSINO MÉDIO"), 11, false);
  Q_UNUSED(header);
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand2"), 235);
  const Pen pen{band};
  classicIdentification(pen, QStringLiteral("Nome :"));

  const double headY = 17, rowsY = 25, rowH = 4.6, gap = 1.5;
  const double nameX = 14, colX = 122, colW = 25;
  auto rowY = [&](int r) { return rowsY + (r - 1) * rowH + (r > 14 ? gap : 0); };
  pen.box(0, headY, nameX, rowsY - headY);
  pen.text(QString(), 0, headY, nameX, rowsY - headY, QStringLiteral("LEGISLAÇÃO"), 4.5, true, Qt::AlignHCenter);
  pen.head(QString(), nameX, headY, colX - nameX, rowsY - headY, QStringLiteral("COMPONENTES CURRICULARES"), 7);
  pen.head(QString(), colX, headY, 3 * colW, 4, QStringLiteral("NOTA"), 7);
  for (int k = 1; k <= 3; ++k)
    pen.head(QString(), colX + (k - 1) * colW, headY + 4, colW, rowsY - headY - 4, QStringLiteral("%1ª").arg(k), 7);
  const double bottom = rowY(25) + rowH;
  pen.box(0, rowsY, 7, bottom - rowsY);
  pen.vertical(QString(), 0, rowsY, 7, bottom - rowsY, QStringLiteral("LEI FEDERAL 9394/96"), 5.5);
  pen.box(7, rowsY, 7, rowY(15) - rowsY - gap);
  pen.vertical(QString(), 7, rowsY, 3.5, rowY(15) - rowsY - gap, QStringLiteral("BASENACIONAL"), 4.5);
  pen.vertical(QString(), 10.5, rowsY, 3.5, rowY(15) - rowsY - gap, QStringLiteral("COMUM"), 4.5);
  const double dTop = rowY(15), dHeight = bottom - rowY(15);
  pen.box(7, dTop, 7, dHeight);
  pen.vertical(QString(), 7, dTop, 2.4, dHeight, QStringLiteral("PARTE"), 4.5);
  pen.vertical(QString(), 9.3, dTop, 2.4, dHeight, QStringLiteral("DIVERSI"), 4.5);
  pen.vertical(QString(), 11.6, dTop, 2.4, dHeight, QStringLiteral("FICADA"), 4.5);
  GridGeometry g{nameX, colX, colW, rowH, rowY,
                 [](int r) { return r <= 22 ? QStringLiteral("MAT%1").arg(r) : QStringLiteral("mat%1").arg(r); },
                 [](int r, int k) { return QStringLiteral("N%1%2S").arg(r).arg(k); }};
  drawGrid(pen, g, page_.grid, 3);
  pen.box(0, bottom, colX, 5);
  pen.memo(QString(), 0, bottom, 14, 5, {QStringLiteral("RES.CNE/CEB."), QStringLiteral("Nº 3 26/98")}, 4.5,
           Qt::AlignHCenter | Qt::AlignVCenter);
  pen.text(QString(), nameX + 1, bottom, colX - nameX - 1, 5, QStringLiteral("CARGA HORARIA TOTAL DO CURSO"), 7, true);
  for (int k = 1; k <= 3; ++k) {
    pen.box(colX + (k - 1) * colW, bottom, colW, 5);
    pen.text(QStringLiteral("CAR%1").arg(k), colX + (k - 1) * colW, bottom, colW, 5, page_.grid.totals.value(k - 1), 7,
             true, Qt::AlignHCenter);
  }
  drawLeftOut(pen, 0, bottom + 5.2, 197, page_.grid.leftOut);

  const double concY = bottom + 9;
  pen.head(QString(), 0, concY, 197, 4.5, QStringLiteral("CONCLUSÃO DO ENSINO FUNDAMENTAL:"), 7);
  const YearColumn conclusion = page_.conclusion.value_or(YearColumn());
  const Table c{{0, 20, 130, 180, 197}};
  const QStringList concNames{QStringLiteral("QRcano"), QStringLiteral("QRcesta"), QStringLiteral("qrcmun"),
                              QStringLiteral("qrcuf")};
  const QStringList concValues{conclusion.year, conclusion.school, conclusion.city, conclusion.state};
  drawTable(
      pen, c, concY + 4.5, 4.5,
      {QStringLiteral("ANO"), QStringLiteral("ETABELECIMENTO"), QStringLiteral("MUNICÍPIO"), QStringLiteral("U.F")}, 1,
      4.2, [&](int, int col) { return concNames[col]; },
      [&](int, int col) { return concValues[col].isEmpty() ? kDash : concValues[col]; });

  const double stampY = concY + 4.5 + 4.5 + 4.2 + 2.5;
  const Table t{{0, 15, 30, 130, 180, 197}};
  drawTable(
      pen, t, stampY, 4.5,
      {QStringLiteral("SÉRIE"), QStringLiteral("ANO"), QStringLiteral("ESTUDOS REALIZADOS ANTERIORMENTE"),
       QStringLiteral("MUNICÍPIO"), QStringLiteral("U.F")},
      3, 4.2,
      [](int line, int col) {
        const QStringList prefix{QString(), QStringLiteral("ANO"), QStringLiteral("ESTA"), QStringLiteral("MUN"),
                                 QStringLiteral("EST")};
        return col == 0 ? QString() : prefix[col] + QString::number(line + 1);
      },
      [this](int line, int col) {
        const YearColumn& y = page_.years.column(line + 1);
        const QStringList v{QStringLiteral("%1ª").arg(line + 1), y.year, y.school, y.city, y.state};
        return v[col];
      });
  const double obsY = stampY + 4.5 + 3 * 4.2 + 2.5;
  pen.text(QString(), 0, obsY, 20, 5, QStringLiteral("Obs"), 8, true);
  pen.memo(QStringLiteral("QRMobs"), 20, obsY, 177, 16, page_.remarkLines, 8);
  pen.text(QString(), 0, obsY + 17, 20, 5, QStringLiteral("Certificado"), 8, true);
  pen.wrapped(QStringLiteral("mem"), 20, obsY + 17, 177, 10, page_.sentence, 8);
  classicSignatures(pen, 217, QStringLiteral("DIRETORA (O)"));
}

// --- nine-year primary course --------------------------------------------------

void TranscriptReport::nineYear() {
  const double width = 196;
  Band* header = report_.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), 15);
  {
    const Pen pen{header};
    pen.text(QStringLiteral("QRLabel1"), 0, 0, width, 6, page_.school.toUpper(), 12, true, Qt::AlignHCenter);
    pen.memo(QStringLiteral("QRMemo1"), 20, 6, width - 40, 9, page_.address, 6.5, Qt::AlignHCenter | Qt::AlignTop);
  }
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand2"), 270);
  const Pen pen{band};
  const PupilParticulars& p = page_.pupil;
  pen.text(QString(), 0, 0, 12, 5, QStringLiteral("NOME"), 8, true);
  pen.text(QStringLiteral("ALUNOMALU"), 12, 0, 104, 5, p.name, 8, true);
  pen.text(QString(), 118, 0, 10, 5, QStringLiteral("RGM:"), 8, true);
  pen.text(QStringLiteral("ALUNUMMAT"), 128, 0, 14, 5, p.rgm);
  pen.text(QString(), 144, 0, 8, 5, QStringLiteral("RA:"), 8, true);
  pen.text(QStringLiteral("ALUNUMRA"), 152, 0, 44, 5, p.ra);
  pen.text(QString(), 0, 5, 36, 5, QStringLiteral("DATA DE NASCIMENTO:"), 8, true);
  pen.text(QStringLiteral("ALUDATNAS"), 36, 5, 20, 5, dateText(p.birthDate));
  pen.text(QString(), 58, 5, 8, 5, QStringLiteral("RG:"), 8, true);
  pen.text(QStringLiteral("ALUNUMRG"), 66, 5, 26, 5, p.rg);
  pen.text(QStringLiteral("ALUESTRG"), 92, 5, 6, 5, p.rgState);
  pen.text(QString(), 100, 5, 15, 5, QStringLiteral("CIDADE:"), 8, true);
  pen.text(QStringLiteral("ALUTIPNAT"), 115, 5, 52, 5, p.birthCity);
  pen.text(QString(), 168, 5, 14, 5, QStringLiteral("Estado:"), 8, true);
  pen.text(QStringLiteral("ALUTIPEST"), 182, 5, 14, 5, p.birthState);
  pen.text(QString(), 0, 10, 20, 5, QStringLiteral("Cert. Nasc.:"), 8, true);
  pen.text(QStringLiteral("ALUNUMCN"), 20, 10, 60, 5, p.birthCertificate);
  pen.text(QStringLiteral("ALULIVCN"), 82, 10, 20, 5, p.certificateBook);
  pen.text(QStringLiteral("ALUFOLCN"), 104, 10, 20, 5, p.certificateSheet);
  pen.text(QStringLiteral("QRLabel3"), 0, 16, width, 6, QStringLiteral("HISTÓRICO ESCOLAR - ENSINO FUNDAMENTAL - 9 ANOS"),
           10, true, Qt::AlignHCenter);

  const double headY = 23, rowsY = 33, rowH = 4.3;
  const double nameX = 8, colX = 70, colW = (width - colX) / 9;
  auto rowY = [&](int r) { return rowsY + (r - 1) * rowH; };
  pen.head(QString(), 0, headY, colX, rowsY - headY, QStringLiteral("COMPONENTES CURRICULARES"), 7);
  for (int k = 1; k <= 9; ++k) {
    pen.head(QString(), colX + (k - 1) * colW, headY, colW, 5, QStringLiteral("%1º").arg(k), 7);
    pen.head(QString(), colX + (k - 1) * colW, headY + 5, colW, 5,
             k == 1 ? QStringLiteral("PRÉ") : QStringLiteral("%1ª Série").arg(k - 1), 6);
  }
  pen.box(0, rowsY, nameX, 15 * rowH);
  pen.vertical(QString(), 0, rowsY, nameX, 15 * rowH, QStringLiteral("BASE NACIONAL COMUM"), 5);
  pen.box(0, rowY(16), nameX, 10 * rowH);
  pen.vertical(QString(), 0, rowY(16), 4, 10 * rowH, QStringLiteral("PARTE"), 5);
  pen.vertical(QString(), 4, rowY(16), 4, 10 * rowH, QStringLiteral("DIVERSIFICADA"), 4.5);
  GridGeometry g{nameX, colX, colW, rowH, rowY, [](int r) { return QStringLiteral("MAT%1").arg(r); },
                 [](int r, int k) { return QStringLiteral("N%1%2S").arg(r).arg(k); }};
  drawGrid(pen, g, page_.grid, 9);
  const double resultY = rowY(26), totalY = resultY + 5;
  pen.box(0, resultY, colX, 5);
  pen.text(QString(), 1, resultY, colX - 1, 5, QStringLiteral("Resultado Final"), 7, true);
  pen.box(0, totalY, colX, 5);
  pen.text(QString(), 1, totalY, colX - 1, 5, QStringLiteral("Carga Horária Total"), 7, true);
  for (int k = 1; k <= 9; ++k) {
    const double x = colX + (k - 1) * colW;
    pen.box(x, resultY, colW, 5);
    pen.text(k == 9 ? QStringLiteral("RES9") : QStringLiteral("res%1").arg(k), x, resultY, colW, 5,
             page_.years.results.value(k - 1), 6.5, false, Qt::AlignHCenter);
    pen.box(x, totalY, colW, 5);
    pen.text(k == 9 ? QStringLiteral("CAR9") : QStringLiteral("car%1").arg(k), x, totalY, colW, 5,
             page_.grid.totals.value(k - 1), 7, true, Qt::AlignHCenter);
  }
  drawLeftOut(pen, 0, totalY + 5.2, width, page_.grid.leftOut);

  const double tableY = totalY + 9;
  const Table t{{0, 12, 24, 104, 139, 147, width}};
  drawTable(
      pen, t, tableY, 4.5,
      {QStringLiteral("SÉRIE"), QStringLiteral("ANO"), QStringLiteral("ESTABELECIMENTO"), QStringLiteral("MUNICÍPIO"),
       QStringLiteral("U F"), QStringLiteral("OBS.")},
      9, 4.1,
      [](int line, int col) {
        const int k = line + 1;
        const QStringList upper{QString(), QStringLiteral("ANO"), QStringLiteral("ESTA"), QStringLiteral("MUN"),
                                QStringLiteral("EST"), QStringLiteral("OBS")};
        if (col == 0) return QString();
        return (k == 9 ? upper[col].toLower() : upper[col]) + QString::number(k);
      },
      [this](int line, int col) {
        const YearColumn& y = page_.years.column(line + 1);
        const QStringList v{QStringLiteral("%1º").arg(line + 1), y.year, y.school, y.city, y.state,
                            y.remark.isEmpty() ? QString(22, QLatin1Char('-')) : y.remark};
        return v[col];
      },
      6.5);
  const double obsY = tableY + 4.5 + 9 * 4.1 + 2;
  pen.text(QString(), 0, obsY, 40, 5, QStringLiteral("OBSERVAÇÃO"), 8, true);
  pen.memo(QStringLiteral("QRMobs"), 0, obsY + 5, width, 17, page_.remarkLines, 7.5);
  pen.text(QString(), 0, obsY + 23, 30, 5, QStringLiteral("CERTIFICADO:"), 8, true);
  pen.wrapped(QStringLiteral("mem"), 0, obsY + 28, width, 9, page_.sentence, 8);
  const TranscriptInputs& in = page_.inputs;
  pen.text(QStringLiteral("QRdate"), 0, obsY + 39, width, 5, in.dateLine.value_or(QString()), 8);
  const double signY = obsY + 48;
  pen.text(QStringLiteral("qrnsec"), 10, signY, 80, 5, in.secretary, 8, false, Qt::AlignHCenter);
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelSecretaria"), QRectF(10, signY + 5.5, 80, 5),
                                 QStringLiteral("Secretaria (o) Escolar"));
  pen.text(QStringLiteral("qrrgsec"), 10, signY + 10, 80, 5, QStringLiteral("RG:") + in.secretaryRg, 8, false,
           Qt::AlignHCenter);
  pen.text(QStringLiteral("QRndir"), 106, signY, 80, 5, in.director, 8, false, Qt::AlignHCenter);
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelDiretora"), QRectF(106, signY + 5.5, 80, 5),
                                 QStringLiteral("Diretora"));
  pen.text(QStringLiteral("qrrgdir"), 106, signY + 10, 80, 5, QStringLiteral("RG:") + in.directorRg, 8, false,
           Qt::AlignHCenter);
  band->setHeight(signY + 16);
}

// --- teacher-training course -----------------------------------------------------

void TranscriptReport::normalFront(Band* band) {
  const double width = 200;
  const Pen pen{band};
  const PupilParticulars& p = page_.pupil;
  if (!page_.logo.isNull()) band->addImage(QStringLiteral("QRImage1"), QRectF(0, 0, 22, 18), page_.logo);
  pen.text(QStringLiteral("QRLabel19"), 0, 0, width, 6, page_.school, 11, true, Qt::AlignHCenter);
  pen.memo(QStringLiteral("QRMemo1"), 25, 6, width - 50, 14, page_.inputs.letterhead, 6.5,
           Qt::AlignHCenter | Qt::AlignTop);
  pen.text(QStringLiteral("QRLabel2"), 0, 21, width, 6, QStringLiteral("HISTÓRICO ESCOLAR"), 11, true,
           Qt::AlignHCenter);
  pen.text(QStringLiteral("QRLabel22"), 0, 27, width, 5, QStringLiteral("CURSO: CURSO NORMAL"), 9, true,
           Qt::AlignHCenter);
  const double y0 = 34;
  pen.text(QString(), 0, y0, 17, 5, QStringLiteral("Matrícula:"), 8, true);
  pen.text(QStringLiteral("ALUNUMMAT"), 17, y0, 14, 5, p.rgm);
  pen.text(QString(), 34, y0, 24, 5, QStringLiteral("Nome do Aluno:"), 8, true);
  pen.text(QStringLiteral("ALUNOMALU"), 58, y0, 142, 5, p.name, 8, true);
  pen.text(QString(), 0, y0 + 5, 30, 5, QStringLiteral("Data de Nascimento:"), 8, true);
  pen.text(QStringLiteral("ALUDATNAS"), 30, y0 + 5, 20, 5, dateText(p.birthDate));
  pen.text(QString(), 54, y0 + 5, 12, 5, QStringLiteral("Cidade:"), 8, true);
  pen.text(QStringLiteral("ALUTIPNAT"), 66, y0 + 5, 60, 5, p.birthCity);
  pen.text(QString(), 130, y0 + 5, 13, 5, QStringLiteral("Estado:"), 8, true);
  pen.text(QStringLiteral("ALUTIPEST"), 143, y0 + 5, 10, 5, p.birthState);
  pen.text(QString(), 0, y0 + 10, 28, 5, QStringLiteral("Cert. Nascimento:"), 8, true);
  pen.text(QStringLiteral("ALUNUMCN"), 28, y0 + 10, 50, 5, p.birthCertificate);
  pen.text(QString(), 80, y0 + 10, 11, 5, QStringLiteral("Folha:"), 8, true);
  pen.text(QStringLiteral("ALUFOLCN"), 91, y0 + 10, 12, 5, p.certificateSheet);
  pen.text(QString(), 105, y0 + 10, 11, 5, QStringLiteral("Livro:"), 8, true);
  pen.text(QStringLiteral("ALULIVCN"), 116, y0 + 10, 14, 5, p.certificateBook);
  pen.text(QString(), 134, y0 + 10, 7, 5, QStringLiteral("RG:"), 8, true);
  pen.text(QStringLiteral("qrrg"), 141, y0 + 10, 59, 5, p.rg + QStringLiteral("/") + p.rgState);

  const double headY = 51, rowsY = 61, rowH = 4.4, colX = 72, colW = 32;
  pen.head(QString(), 0, headY, colX, rowsY - headY, QStringLiteral("COMPONENTES CURRICULARES"), 7);
  for (int k = 1; k <= 4; ++k) {
    const double x = colX + (k - 1) * colW;
    pen.head(QString(), x, headY, colW, 5, QStringLiteral("%1ª").arg(k), 7);
    pen.head(QString(), x, headY + 5, colW / 2, 5, QStringLiteral("N/C"), 6.5);
    pen.head(QString(), x + colW / 2, headY + 5, colW / 2, 5, QStringLiteral("C.H."), 6.5);
  }
  for (int r = 1; r <= page_.grid.rows.size(); ++r) {
    const GridRow& row = page_.grid.rows[r - 1];
    const double y = rowsY + (r - 1) * rowH;
    pen.box(0, y, colX, rowH);
    pen.text(QStringLiteral("MAT%1").arg(r), 1, y, colX - 2, rowH, row.name, 6.5, row.header);
    for (int k = 1; k <= 4; ++k) {
      const double x = colX + (k - 1) * colW;
      pen.box(x, y, colW / 2, rowH);
      pen.box(x + colW / 2, y, colW / 2, rowH);
      pen.text(QStringLiteral("N%1%2S").arg(r).arg(k), x, y, colW / 2, rowH, row.cells.value(k - 1), 6.5, false,
               Qt::AlignHCenter);
      pen.text(QStringLiteral("C%1%2S").arg(r).arg(k), x + colW / 2, y, colW / 2 - 1, rowH, row.workloads.value(k - 1),
               6.5, false, Qt::AlignRight);
    }
  }
  const double totalY = rowsY + page_.grid.rows.size() * rowH;
  pen.box(0, totalY, width, 5);
  pen.text(QStringLiteral("QRLabel61"), 1, totalY, colX - 1, 5, QStringLiteral("CARGA HORÁRIA TOTAL DO CURSO"), 7, true);
  for (int k = 1; k <= 4; ++k)
    pen.text(QStringLiteral("TTCH%1").arg(k), colX + (k - 1) * colW + colW / 2, totalY, colW / 2 - 1, 5,
             page_.grid.totals.value(k - 1), 7, true, Qt::AlignRight);
  drawLeftOut(pen, 0, totalY + 5.2, width, page_.grid.leftOut);
}

void TranscriptReport::normalBack(Band* band) {
  const double inset = 7.7, width = 184.6;
  const Pen pen{band, inset};
  auto conclusionBlock = [&](double y, const QString& title, const std::optional<YearColumn>& row,
                             const QString& suffix, const QString& cover) {
    pen.head(QString(), 0, y, width, 5, title, 7.5);
    const YearColumn v = row.value_or(YearColumn());
    const QStringList names{QStringLiteral("qrlblAnoConclusao"), QStringLiteral("qrlblEstabelecimento"),
                            QStringLiteral("qrlblMunicipio"), QStringLiteral("qrlblUF")};
    const QStringList values{v.year, v.school, v.city, v.state};
    drawTable(
        pen, Table{{0, 20, 120, 170, width}}, y + 5, 4.5,
        {QStringLiteral("ANO"), QStringLiteral("ESTABELECIMENTO"), QStringLiteral("MUNICÍPIO"), QStringLiteral("UF")}, 1,
        4.5, [&](int, int c) { return names[c] + suffix; }, [&](int, int c) { return values[c]; });
    // No such year: a white cover hides the block.
    Shape* tampao = band->addShape(cover, pen.at(-0.5, y - 0.5, width + 1, 15), ShapeKind::Rectangle);
    tampao->setPenStyle(Qt::NoPen);
    tampao->setFill(Qt::white);
    tampao->setEnabled(!row.has_value());
  };
  conclusionBlock(0, QStringLiteral("CONCLUSÃO DO ENSINO FUNDAMENTAL"), page_.conclusion, QString(),
                  QStringLiteral("tampao1"));
  conclusionBlock(17, QStringLiteral("CONCLUSÃO DO ENSINO MÉDIO"), page_.secondConclusion, QStringLiteral("2"),
                  QStringLiteral("tampao2"));

  const Table t{{0, 12, 24, 94, 129, 137, width}};
  drawTable(
      pen, t, 36, 4.5,
      {QStringLiteral("SÉRIE"), QStringLiteral("ANO"), QStringLiteral("ESTABELECIMENTO"), QStringLiteral("MUNICÍPIO"),
       QStringLiteral("U.F"), QStringLiteral("OBS.")},
      4, 4.5,
      [](int line, int col) {
        const int k = line + 1;
        const QStringList upper{QString(), QStringLiteral("ANO"), QStringLiteral("ESTA"), QStringLiteral("MUN"),
                                QStringLiteral("EST"), QStringLiteral("OBS")};
        if (col == 0) return QString();
        return (k == 4 ? upper[col].toLower() : upper[col]) + QString::number(k);
      },
      [this](int line, int col) {
        const YearColumn& y = page_.years.column(line + 1);
        const QStringList v{QStringLiteral("%1ª").arg(line + 1), y.year, y.school, y.city, y.state,
                            y.remark.isEmpty() ? QString(27, QLatin1Char('-')) : y.remark};
        return v[col];
      },
      6.5);
  pen.memo(QStringLiteral("QRMemo2"), 0, 63, width, 26, page_.generalRemark, 6.5);
  pen.text(QStringLiteral("QRLabel16"), 0, 91, 28, 5, QStringLiteral("OBSERVAÇÕES:"), 8, true);
  pen.wrapped(QStringLiteral("mem"), 28, 91.8, width - 28, 10, page_.sentence, 8);
  pen.memo(QStringLiteral("QRMobs"), 0, 103, width, 40, page_.remarkLines, 8);
  SystemField* date = band->addSystemField(QStringLiteral("QRSysData1"), pen.at(0, 155, 50, 5), QStringLiteral("{date}"));
  date->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelData"), pen.at(0, 161, 50, 5), QStringLiteral("DATA"));
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelSecretaria"), pen.at(62, 161, 55, 5),
                                 QStringLiteral("SECRETÁRIA"));
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelDiretora"), pen.at(129, 161, 55, 5),
                                 QStringLiteral("DIRETORA"));
  band->setHeight(170);
}

QString documentName(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::EightYear: return QStringLiteral("historico-fundamental");
    case TranscriptCourse::Secondary: return QStringLiteral("historico-medio");
    case TranscriptCourse::Normal: return QStringLiteral("historico-normal");
    case TranscriptCourse::NineYear: return QStringLiteral("historico-fundamental-9");
  }
  return QString();
}

QString titleOf(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::EightYear: return QStringLiteral("HISTÓRICO ESCOLAR");
    case TranscriptCourse::Secondary: return QStringLiteral("RELATÓRIO HISTORICO DO ENSINO MÉDIO");
    case TranscriptCourse::Normal: return QStringLiteral("RELATÓRIO HISTORICO DO CURSO NORMAL");
    case TranscriptCourse::NineYear: return QStringLiteral("HISTORICO DO FUNDAMENTAL 9 anos");
  }
  return QString();
}

}  // namespace

uxa::core::print::Printable transcriptDocument(const TranscriptPage& page, const QDate& printDate,
                                               TranscriptSides sides) {
  auto doc = std::make_shared<TranscriptReport>(page, printDate, sides);
  auto printable = uxa::core::print::Printable::banded(std::shared_ptr<Report>(doc, &doc->report()));
  printable.setTitle(titleOf(page.course))
      .setPreviewName(QStringLiteral("PreviewHistorico"))
      .setDocumentName(documentName(page.course) + QLatin1Char('-') + page.pupil.rgm);
  return printable;
}

// ---------------------------------------------------------------------------
// Remark files

namespace {
constexpr qint64 kRemarkFileLimit = 1024 * 1024;
}

bool readRemarkFile(const QString& path, QString* text, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Não foi possível abrir o arquivo ") + path;
    return false;
  }
  const QByteArray bytes = file.read(kRemarkFileLimit + 1);
  if (bytes.size() > kRemarkFileLimit) {
    *error = QStringLiteral("O arquivo \"%1\" é grande demais (mais de 1 MB).").arg(QFileInfo(path).fileName());
    return false;
  }
  QString t = uxa::core::decodeWindows1252(bytes);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);  // a final line end adds no empty line
  *text = t;
  return true;
}

bool writeRemarkFile(const QString& path, const QString& text, QString* error) {
  const QString bad = uxa::core::firstUnstorableCharacter(text, true);
  if (!bad.isEmpty()) {
    *error = QStringLiteral("O caractere \"%1\" não pode ser gravado no arquivo.").arg(bad);
    return false;
  }
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (!uxa::core::writeTextFile(path, t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n')))) {
    *error = QStringLiteral("Não foi possível gravar o arquivo ") + path;
    return false;
  }
  return true;
}

}  // namespace uxa::transcripts
