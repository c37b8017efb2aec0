#include "utilities/idcards.h"

#include <QDir>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>

#include "core/roster/roster.h"
#include "core/textroutines.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"

namespace uxa::utilities {

using namespace uxa::report;

QImage pupilPhoto(const QString& folder, const QString& rgm) {
  // The number becomes part of a file name: only five digits may.
  if (!QRegularExpression(QStringLiteral("^\\d{5}$")).match(rgm).hasMatch()) return QImage();
  const QDir dir(folder);
  for (const QString& extension : {QStringLiteral(".JPG"), QStringLiteral(".BMP")}) {
    const QString wanted = QStringLiteral("F") + rgm + extension;
    const QStringList found = dir.entryList({wanted}, QDir::Files | QDir::CaseSensitive);
    QStringList candidates = found;
    for (const QString& name : dir.entryList(QDir::Files))
      if (name.compare(wanted, Qt::CaseInsensitive) == 0 && !candidates.contains(name)) candidates << name;
    for (const QString& name : candidates) {
      // The contents decide the format: a bitmap named .JPG still shows.
      QImageReader reader(dir.filePath(name));
      reader.setDecideFormatFromContent(true);
      const QImage image = reader.read();
      if (!image.isNull()) return image;
    }
  }
  return QImage();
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
  QMap<QString, QString> serieNames;
  if (!uxa::db::forEachRow(scope.db(), QStringLiteral("SELECT CLACODSER, CLADESSER2 FROM UXADCLA WHERE CLANUMUNI = ?"),
                           {scope.unit},
                           [&](const uxa::db::RowReader& r) { serieNames.insert(r.text(0), r.text(1)); }, error))
    return false;
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns({QStringLiteral("A.ALUDATNAS")});
  query.selection = selection;
  query.excludedTypes = {QStringLiteral("T")};
  query.order = uxa::roster::RosterOrder::ByName;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;
  const QString folder = scope.filePath(QString());
  for (const uxa::roster::RosterPupil& p : pupils) {
    if (!serieNames.contains(p.serie)) continue;
    cards->cards.append({p.rgm, p.nome, p.value(QStringLiteral("A.ALUDATNAS")).toDate(),
                         idCardClassLine(serieNames.value(p.serie), p.turma, p.serie), pupilPhoto(folder, p.rgm)});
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

Label* text(Band* band, const QString& name, const QRectF& rect, const QString& caption = QString()) {
  Label* l = band->addLabel(name, rect, caption);
  QFont f(QStringLiteral("Arial"));
  f.setPointSizeF(8);
  f.setBold(true);
  l->setFont(f);
  l->setColor(kNavy);
  return l;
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
  Shape* face = band->addShape(QStringLiteral("QRImage1"), QRectF(0.3, 0.3, 81.4, 51.4), ShapeKind::RoundedRectangle);
  face->setColor(kNavy);
  face->setPenWidth(0.4);
  face->setFill(QColor(0xEE, 0xF3, 0xFB));
  Shape* strip = band->addShape(QStringLiteral("QRFaixa"), QRectF(0.3, 0.3, 81.4, 9.6));
  strip->setColor(kNavy);
  strip->setFill(kNavy);
  if (!cards.logo.isNull()) band->addImage(QStringLiteral("QRLogo"), QRectF(2, 1.1, 8, 8), cards.logo);
  caption(band, QStringLiteral("QRCapInstituicao"), QRectF(12, 1.0, 68, 2.6), QStringLiteral("INSTITUIÇÃO"), 5, Qt::white);
  Label* school = caption(band, QStringLiteral("QREscola"), QRectF(12, 3.8, 68, 4.6), cards.schoolName.trimmed(), 8,
                          Qt::white);
  school->setBold(true);
  Label* title = caption(band, QStringLiteral("QRTitulo"), QRectF(8, 10.6, 70, 3.2),
                         QStringLiteral("CARTEIRA DE IDENTIFICAÇÃO ESTUDANTIL"), 6);
  title->setBold(true);
  caption(band, QStringLiteral("QRCapNome"), QRectF(26.7, 13.3, 30, 2.6), QStringLiteral("NOME"));
  caption(band, QStringLiteral("QRCapNascimento"), QRectF(26.7, 23.6, 21, 2.6), QStringLiteral("NASCIMENTO"));
  Label* via = caption(band, QStringLiteral("QRCapVia"), QRectF(48.2, 23.6, 8.5, 2.6), QStringLiteral("VIA"));
  via->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  caption(band, QStringLiteral("QRCapValidade"), QRectF(59.8, 23.6, 23, 2.6), QStringLiteral("VALIDADE"));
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
  Frame* frame = band->addFrame(QStringLiteral("QRMolduraFoto"), QRectF(65.1, 33.1, 15.9, 18.5), 0.3);
  frame->setColor(kNavy);
}

}  // namespace

uxa::core::print::Printable buildIdCards(const IdCards& cards, const QDate& printDate) {
  auto rows = std::make_shared<CardRows>(cards.cards);
  auto report = std::make_shared<Report>(QStringLiteral("QuickRep1"));
  report->setPrintTime(QDateTime(printDate, QTime(0, 0)));
  Margins margins;
  margins.top = 2;
  margins.right = 2;
  margins.left = 0;
  margins.bottom = 0;
  report->setPage(PageSetup::custom(QSizeF(86.0, 54.0), margins));
  report->setMaster(rows.get());
  Band* band = report->addBand(BandType::Detail, QStringLiteral("QRBand3"), 55.0);
  band->setForceNewPage(true);
  addArtwork(band, cards);
  Label* nome = text(band, QStringLiteral("qrnom"), QRectF(26.7, 15.9, 52.9, 4.5));
  nome->setWordWrap(true);
  Label* nas = text(band, QStringLiteral("qrnas"), QRectF(26.7, 26.2, 19.3, 4.5));
  Label* via = text(band, QStringLiteral("QRLabel1"), QRectF(48.2, 26.2, 8.5, 4.5), QStringLiteral("1ª"));
  via->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label* val = text(band, QStringLiteral("qrval"), QRectF(59.8, 26.2, 23.5, 4.5));
  Label* mat = text(band, QStringLiteral("qrmat"), QRectF(26.7, 36.8, 16.9, 4.5));
  Label* ano = text(band, QStringLiteral("QRano"), QRectF(45.8, 36.8, 12.2, 4.5));
  Label* ser = text(band, QStringLiteral("qrser"), QRectF(26.7, 46.0, 30.7, 4.5));
  Image* foto = band->addImage(QStringLiteral("QRFOTO"), QRectF(65.1, 33.1, 15.9, 18.5));
  const QString validade = cards.validade;
  const QString year = cards.year;
  band->setBeforePrint([=, rows = rows.get()](BandEvent&) {
    const IdCard& card = rows->card();
    ser->setText(card.classe);
    foto->setImage(card.foto);
    nome->setText(card.nome);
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
