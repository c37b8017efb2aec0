#include "platform/report/pagespool.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/files/files.h"

namespace uxa::report {

namespace {

// The file's layout is private to one run of the program: a page is a block
// of QDataStream values, and what pages share is written as its index in the
// spool's tables.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

bool isGraphic(ItemKind kind) {
  return kind == ItemKind::Line || kind == ItemKind::Frame || kind == ItemKind::Shape || kind == ItemKind::Bar ||
         kind == ItemKind::Chart;
}

// Why the spool's file in `folder` failed, in Portuguese: a full disk in the
// backup's words, a folder that is missing or may not be written by name;
// the system's own text only as a second line.
QString spoolFailure(const QString& what, const QString& folder, int systemError, const QFileDevice& file) {
  QString reason;
  if (file.error() == QFileDevice::ResourceError || uxa::diskFull(folder + QStringLiteral("/."), systemError))
    return QStringLiteral("Espaço insuficiente no disco para gravar as páginas do documento na pasta temporária %1.")
        .arg(folder);
  switch (systemError) {
    case ENOENT:
    case ENOTDIR:
      reason = QStringLiteral("a pasta temporária %1 não existe.").arg(folder);
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      reason = QStringLiteral("não há permissão para gravar na pasta temporária %1.").arg(folder);
      break;
    default:
      reason = QStringLiteral("o arquivo da pasta temporária %1 não pôde ser usado.").arg(folder);
      break;
  }
  QString text = what + QLatin1Char(' ') + reason;
  const QString detail = systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : file.errorString();
  if (!detail.isEmpty()) text += QLatin1Char('\n') + detail;
  return text;
}

void writeRect(QDataStream& out, const QRectF& r) { out << r.x() << r.y() << r.width() << r.height(); }

QRectF readRect(QDataStream& in) {
  double x, y, w, h;
  in >> x >> y >> w >> h;
  return QRectF(x, y, w, h);
}

}  // namespace

PageSpool::PageSpool() : file_(QDir::temp().filePath(QStringLiteral("uxa-paginas-XXXXXX"))) {}

PageSpool::~PageSpool() = default;

QString PageSpool::folder() const { return QFileInfo(file_.fileTemplate()).absolutePath(); }

QString PageSpool::writeFailure(int systemError) const {
  return spoolFailure(QStringLiteral("Não foi possível gravar as páginas no arquivo temporário:"), folder(),
                      systemError, file_);
}

bool PageSpool::openFile() {
  if (file_.isOpen()) return true;
  errno = 0;
  if (!file_.open()) {
    error_ = spoolFailure(QStringLiteral("Não foi possível criar o arquivo temporário das páginas:"), folder(), errno,
                          file_);
    return false;
  }
  // The open file is all the spool needs: without a name, a run that is
  // killed leaves no pages behind in the temporary folder.
  ::unlink(QFile::encodeName(file_.fileName()).constData());
  return true;
}

int PageSpool::nameIndex(const QString& name) {
  const auto found = nameByText_.constFind(name);
  if (found != nameByText_.constEnd()) return *found;
  names_.push_back(name);
  nameByText_.insert(name, int(names_.size()) - 1);
  return int(names_.size()) - 1;
}

// The items of a page mostly repeat the font of the item before, and a copy
// of a font compares equal at once: the last one is tried first.
int PageSpool::fontIndex(const QFont& font) {
  if (lastFont_ >= 0 && fonts_[std::size_t(lastFont_)] == font) return lastFont_;
  for (std::size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i] == font && fonts_[i].resolveMask() == font.resolveMask()) return lastFont_ = int(i);
  }
  fonts_.push_back(font);
  return lastFont_ = int(fonts_.size()) - 1;
}

int PageSpool::setupIndex(const PageSetup& setup) {
  for (std::size_t i = 0; i < setups_.size(); ++i)
    if (setups_[i] == setup) return int(i);
  setups_.push_back(setup);
  return int(setups_.size()) - 1;
}

int PageSpool::imageIndex(const QImage& image) {
  if (image.isNull()) return -1;
  const auto found = imageByKey_.constFind(image.cacheKey());
  if (found != imageByKey_.constEnd()) return *found;
  images_.push_back(image);
  imageByKey_.insert(image.cacheKey(), int(images_.size()) - 1);
  return int(images_.size()) - 1;
}

// A rich text is a copy made for each page it prints on; copies of the same
// text laid out at the same width are one.
int PageSpool::richTextIndex(const std::shared_ptr<QTextDocument>& doc) {
  if (!doc) return -1;
  const QString key = QString::number(doc->textWidth()) + QLatin1Char('\n') + doc->toHtml();
  const auto found = richTextByContent_.constFind(key);
  if (found != richTextByContent_.constEnd()) return *found;
  richTexts_.push_back(doc);
  richTextByContent_.insert(key, int(richTexts_.size()) - 1);
  return int(richTexts_.size()) - 1;
}

QByteArray PageSpool::encode(const Page& page) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(kStreamVersion);
  out << qint32(page.number) << qint32(setupIndex(page.setup)) << quint32(page.items.size());
  for (const PageItem& item : page.items) {
    out << quint8(item.kind) << qint32(nameIndex(item.name)) << item.text;
    writeRect(out, item.rect);
    out << qint32(fontIndex(item.font)) << item.bold << item.color << qint32(item.alignment) << item.wordWrap;
    if (item.kind == ItemKind::Image) out << qint32(imageIndex(item.image));
    if (item.kind == ItemKind::RichText) out << qint32(richTextIndex(item.richText));
    if (isGraphic(item.kind)) {
      out << item.line << item.penWidthMm << qint32(item.penStyle) << qint32(item.shape) << item.fillColor
          << qint32(item.fillStyle) << item.value;
    }
    if (item.kind == ItemKind::Chart) {
      out << quint32(item.chartSeries.size());
      for (const ChartSeriesValues& series : item.chartSeries) out << series.name << series.values << series.labels;
    }
  }
  return bytes;
}

Page PageSpool::decode(const QByteArray& bytes) const {
  QDataStream in(bytes);
  in.setVersion(kStreamVersion);
  Page page;
  qint32 number, setup;
  quint32 count;
  in >> number >> setup >> count;
  page.number = number;
  page.setup = setups_[std::size_t(setup)];
  page.items.resize(count);
  for (PageItem& item : page.items) {
    quint8 kind;
    qint32 name, font, alignment;
    in >> kind >> name >> item.text;
    item.kind = ItemKind(kind);
    item.name = names_[std::size_t(name)];
    item.rect = readRect(in);
    in >> font >> item.bold >> item.color >> alignment >> item.wordWrap;
    item.font = fonts_[std::size_t(font)];
    item.alignment = Qt::Alignment(alignment);
    if (item.kind == ItemKind::Image) {
      qint32 image;
      in >> image;
      if (image >= 0) item.image = images_[std::size_t(image)];
    }
    if (item.kind == ItemKind::RichText) {
      qint32 rich;
      in >> rich;
      if (rich >= 0) item.richText = richTexts_[std::size_t(rich)];
    }
    if (isGraphic(item.kind)) {
      qint32 penStyle, shape, fillStyle;
      in >> item.line >> item.penWidthMm >> penStyle >> shape >> item.fillColor >> fillStyle >> item.value;
      item.penStyle = Qt::PenStyle(penStyle);
      item.shape = ShapeKind(shape);
      item.fillStyle = Qt::BrushStyle(fillStyle);
    }
    if (item.kind == ItemKind::Chart) {
      quint32 series;
      in >> series;
      item.chartSeries.resize(series);
      for (ChartSeriesValues& s : item.chartSeries) in >> s.name >> s.values >> s.labels;
    }
  }
  if (in.status() != QDataStream::Ok) error_ = QStringLiteral("Uma página do arquivo temporário não pôde ser lida.");
  return page;
}

void PageSpool::addPage(Page&& page) {
  if (!ok() || !openFile()) return;
  const QByteArray bytes = encode(page);
  errno = 0;
  if ((file_.pos() != end_ && !file_.seek(end_)) || file_.write(bytes) != bytes.size()) {
    error_ = writeFailure(errno);
    return;
  }
  index_.push_back({end_, bytes.size()});
  end_ += bytes.size();
  unflushed_ = true;
}

void PageSpool::setItemText(int page, std::size_t item, const QString& text) {
  texts_[page][item] = text;
  if (page == currentIndex_ && item < current_.items.size()) current_.items[item].text = text;
}

void PageSpool::addDocument(Document&& doc) {
  for (Page& page : doc.pages) addPage(std::move(page));
  doc.pages.clear();
}

const Page& PageSpool::pageAt(int index) const {
  if (index == currentIndex_) return current_;
  current_ = Page();
  currentIndex_ = -1;
  if (index < 0 || index >= pageCount() || !ok()) return current_;
  if (unflushed_) {
    // The last pages may still wait in the buffer: a disk that fills now is
    // a write that failed, not a page that cannot be read.
    errno = 0;
    if (!file_.flush()) {
      error_ = writeFailure(errno);
      return current_;
    }
    unflushed_ = false;
  }
  const Place& place = index_[std::size_t(index)];
  QByteArray bytes;
  errno = 0;
  if (file_.seek(place.offset)) bytes = file_.read(place.size);
  if (bytes.size() != place.size) {
    error_ = spoolFailure(QStringLiteral("Não foi possível ler as páginas do arquivo temporário:"), folder(), errno,
                          file_);
    return current_;
  }
  current_ = decode(bytes);
  const auto texts = texts_.find(index);
  if (texts != texts_.end())
    for (const auto& [item, text] : texts->second)
      if (item < current_.items.size()) current_.items[item].text = text;
  currentIndex_ = index;
  return current_;
}

Document PageSpool::toDocument() const {
  Document doc;
  doc.pages.reserve(std::size_t(pageCount()));
  for (int i = 0; i < pageCount(); ++i) doc.pages.push_back(pageAt(i));
  return doc;
}

}  // namespace uxa::report
