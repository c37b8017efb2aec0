#include "utilities/idcards.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>

#include "core/roster/roster.h"
#include "core/school/series.h"
#include "core/textroutines.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"

namespace uxa::utilities {

using namespace uxa::report;

namespace {

// The card and what is placed on it, in mm of the band: the artwork's face,
// the photograph's box. The page margins centre the face on the card.
const QSizeF kCardMm(86.0, 54.0);
const QRectF kFaceMm(0.3, 0.3, 81.4, 51.4);
const QRectF kPhotoMm(64.5, 31.9, 15.9, 18.5);
const QRectF kNameMm(26.7, 15.9, 52.9, 7.5);
// Card printers print at 300 dots an inch: finer pixels would never show.
constexpr double kPhotoDpi = 300;

// The photograph as a picture no larger than `fit`, decoded at that size when
// the format can (a JPEG is then never held at full size). The contents decide
// the format: a bitmap named .JPG still shows.
QImage readPhoto(const QString& path, const QSize& fit) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  const QSize stored = reader.size();
  if (fit.isValid() && stored.isValid() && (stored.width() > fit.width() || stored.height() > fit.height()))
    reader.setScaledSize(stored.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  return reader.read();
}

}  // namespace

PupilPhotos::PupilPhotos(const QString& folder) : dir_(folder) {
  for (const QString& name : dir_.entryList(QDir::Files)) names_[name.toCaseFolded()].append(name);
}

QImage PupilPhotos::photo(const QString& rgm, const QSize& fit) const {
  // The number becomes part of a file name: only five digits may.
  static const QRegularExpression fiveDigits(QStringLiteral("^\\d{5}$"));
  if (!fiveDigits.match(rgm).hasMatch()) return QImage();
  for (const QString& extension : {QStringLiteral(".JPG"), QStringLiteral(".BMP")}) {
    const QString wanted = QStringLiteral("F") + rgm + extension;
    // The name as written first, then the same name in any other case.
    QStringList candidates = names_.value(wanted.toCaseFolded());
    if (candidates.removeOne(wanted)) candidates.prepend(wanted);
    for (const QString& name : candidates) {
      const QImage image = readPhoto(dir_.filePath(name), fit);
      if (!image.isNull()) return image;
    }
  }
  return QImage();
}

QSize idCardPhotoPixels() {
  const double dotsPerMm = kPhotoDpi / 25.4;
  return QSize(qRound(kPhotoMm.width() * dotsPerMm), qRound(kPhotoMm.height() * dotsPerMm));
}

QString idCardClassLine(const QString& serieName, const QString& turma, const QString& serie) {
  return serieName + QStringLiteral(" - ") + turma + QStringLiteral(" - ") + uxa::core::nomeCursoAbrev(serie);
}

bool readIdCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, const QString& validade,
                 IdCards* cards, QString* error) {
  *cards = {};
  cards->year = scope.year.trimmed();
  cards->schoolName = scope.unitName;
  cards->logo = scope.logo;
  cards->validade = validade;
  uxa::core::SchoolSeries series;
  if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns({QStringLiteral("A.ALUDATNAS")});
  query.selection = selection;
  query.excludedTypes = {QStringLiteral("T")};
  query.order = uxa::roster::RosterOrder::ByName;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;
  const PupilPhotos photos(scope.filePath(QString()));
  const QSize photoSize = idCardPhotoPixels();
  for (const uxa::roster::RosterPupil& p : pupils) {
    const uxa::core::SchoolSerie serie = series.find(p.serie);
    if (!serie.known()) continue;
    cards->cards.append({p.rgm, p.nome, p.value(QStringLiteral("A.ALUDATNAS")).toDate(),
                         idCardClassLine(serie.name9, p.turma, p.serie), photos.photo(p.rgm, photoSize)});
  }
  return true;
}

namespace {

const QColor kNavy(0, 0, 128);

// The card's own rows for the report: one per card.
class CardRows : public RowSource {
 public:
  explicit CardRows(const QList<IdCard>& cards) : cards_(cards) {}
  int rowCount() const override { return int(cards_.size()); }
  int currentRow() const override { return row_; }
  bool moveTo(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    row_ = row;
    return true;
  }
  QVariant value(const QString&) const override { return QVariant(); }
  const IdCard& card() const { return cards_.at(row_); }

 private:
  QList<IdCard> cards_;
  int row_ = -1;
};

// The type of the pupil's fields.
QFont fieldFont(double points = 8) {
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(points);
  f.setBold(true);
  return f;
}

Label* text(Band* band, const QString& name, const QRectF& rect, const QString& caption = QString()) {
  Label* l = band->addLabel(name, rect, caption);
  l->setFont(fieldFont());
  l->setColor(kNavy);
  return l;
}

// The field's type, or a smaller one when the name would run past its box
// (a name of sixty letters takes three lines of the field's type).
QFont nameFont(const QString& name) {
  // Measured as the page model lays text out, at 96 dots an inch.
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    return image;
  }();
  const double dotsPerMm = 96 / 25.4;
  const QRectF box(0, 0, kNameMm.width() * dotsPerMm, kNameMm.height() * dotsPerMm);
  QFont font;
  for (double points : {8.0, 7.0, 6.0, 5.0}) {
    font = fieldFont(points);
    const QRectF needed =
        QFontMetricsF(font, &device).boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);
    if (needed.width() <= box.width() && needed.height() <= box.height()) break;
  }
  return font;
}

// A printed caption of the artwork.
Label* caption(Band* band, const QString& name, const QRectF& rect, const QString& caption, double points = 5,
               const QColor& color = kNavy) {
  Label* l = band->addLabel(name, rect, caption);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(points);
  l->setFont(f);
  l->setColor(color);
  return l;
}

// The artwork under the fields: the card's face, the school's band with its
// name and logo, the captions, the year down the left edge and the frame of
// the photograph.
void addArtwork(Band* band, const IdCards& cards) {
  Shape* face = band->addShape(QStringLiteral("QRImage1"), kFaceMm, ShapeKind::RoundedRectangle);
  face->setColor(kNavy);
  face->setPenWidth(0.4);
  face->setFill(QColor(0xEE, 0xF3, 0xFB));
  Shape* strip = band->addShape(QStringLiteral("QRFaixa"), QRectF(kFaceMm.topLeft(), QSizeF(kFaceMm.width(), 9.6)));
  strip->setColor(kNavy);
  strip->setFill(kNavy);
  if (!cards.logo.isNull()) band->addImage(QStringLiteral("QRLogo"), QRectF(2, 1.1, 8, 8), cards.logo);
  caption(band, QStringLiteral("QRCapInstituicao"), QRectF(12, 1.0, 68, 2.6), QStringLiteral("INSTITUIÇÃO"), 5, Qt::white);
  Label* school = caption(band, QStringLiteral("QREscola"), QRectF(12, 3.8, 68, 4.6), cards.schoolName.trimmed(), 8,
                          Qt::white);
  school->setBold(true);
  Label* title = caption(band, QStringLiteral("QRTitulo"), QRectF(8, 10.3, 70, 2.7),
                         QStringLiteral("CARTEIRA DE IDENTIFICAÇÃO ESTUDANTIL"), 6);
  title->setBold(true);
  caption(band, QStringLiteral("QRCapNome"), QRectF(26.7, 13.3, 30, 2.6), QStringLiteral("NOME"));
  caption(band, QStringLiteral("QRCapNascimento"), QRectF(26.7, 23.6, 21, 2.6), QStringLiteral("NASCIMENTO"));
  Label* via = caption(band, QStringLiteral("QRCapVia"), QRectF(48.2, 23.6, 8.5, 2.6), QStringLiteral("VIA"));
  via->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  caption(band, QStringLiteral("QRCapValidade"), QRectF(59.8, 23.6, 21.5, 2.6), QStringLiteral("VALIDADE"));
  caption(band, QStringLiteral("QRCapMatricula"), QRectF(26.7, 34.2, 17, 2.6), QStringLiteral("MATRÍCULA"));
  caption(band, QStringLiteral("QRCapAno"), QRectF(45.8, 34.2, 12, 2.6), QStringLiteral("ANO"));
  caption(band, QStringLiteral("QRCapClasse"), QRectF(26.7, 43.4, 30, 2.6), QStringLiteral("CLASSE"));
  // The school year down the left edge, one digit under the other.
  Memo* year = band->addMemo(QStringLiteral("QRAnoLateral"), QRectF(2, 16, 6, 30));
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(11);
  f.setBold(true);
  year->setFont(f);
  year->setColor(kNavy);
  year->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  year->setLines(cards.year.split(QString(), Qt::SkipEmptyParts));
  Frame* frame = band->addFrame(QStringLiteral("QRMolduraFoto"), kPhotoMm, 0.3);
  frame->setColor(kNavy);
}

}  // namespace

uxa::core::print::Printable buildIdCards(const IdCards& cards, const QDate& printDate) {
  auto rows = std::make_shared<CardRows>(cards.cards);
  auto report = std::make_shared<Report>(QStringLiteral("QuickRep1"));
  report->setPrintTime(QDateTime(printDate, QTime(0, 0)));
  // Margins that leave the same border of card round the face on every side.
  Margins margins;
  margins.left = (kCardMm.width() - kFaceMm.width()) / 2 - kFaceMm.left();
  margins.top = (kCardMm.height() - kFaceMm.height()) / 2 - kFaceMm.top();
  margins.right = 0;
  margins.bottom = 0;
  report->setPage(PageSetup::custom(kCardMm, margins));
  report->setMaster(rows.get());
  Band* band = report->addBand(BandType::Detail, QStringLiteral("QRBand3"), kFaceMm.bottom() + kFaceMm.top());
  band->setForceNewPage(true);
  addArtwork(band, cards);
  // Two lines of name, down to the next caption.
  Label* nome = text(band, QStringLiteral("qrnom"), kNameMm);
  nome->setWordWrap(true);
  Label* nas = text(band, QStringLiteral("qrnas"), QRectF(26.7, 26.2, 19.3, 4.5));
  Label* via = text(band, QStringLiteral("QRLabel1"), QRectF(48.2, 26.2, 8.5, 4.5), QStringLiteral("1ª"));
  via->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label* val = text(band, QStringLiteral("qrval"), QRectF(59.8, 26.2, 21.5, 4.5));
  Label* mat = text(band, QStringLiteral("qrmat"), QRectF(26.7, 36.8, 16.9, 4.5));
  Label* ano = text(band, QStringLiteral("QRano"), QRectF(45.8, 36.8, 12.2, 4.5));
  Label* ser = text(band, QStringLiteral("qrser"), QRectF(26.7, 46.0, 30.7, 4.5));
  Image* foto = band->addImage(QStringLiteral("QRFOTO"), kPhotoMm);
  const QString validade = cards.validade;
  const QString year = cards.year;
  band->setBeforePrint([=, rows = rows.get()](BandEvent&) {
    const IdCard& card = rows->card();
    ser->setText(card.classe);
    foto->setImage(card.foto);
    nome->setText(card.nome);
    nome->setFont(nameFont(card.nome));
    mat->setText(card.rgm);
    ano->setText(year);
    nas->setText(card.nascimento.isValid() ? card.nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    val->setText(validade);
  });
  auto doc = uxa::core::print::Printable::banded(report, rows);
  doc.setTitle(QStringLiteral("CARTEIRINHA")).setPreviewName(QStringLiteral("PreviewCarteirinha"));
  doc.setDocumentName(QStringLiteral("carteirinha"));
  return doc;
}

}  // namespace uxa::utilities
