#include "core/textfiles.h"

#include <QFile>
#include <cerrno>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/files/files.h"

namespace uxa::core {

namespace {

QByteArray encodeLines(const QStringList& lines, const char* encoding) {
  QByteArray out;
  for (const QString& line : lines) {
    out += encodeText(line, encoding);
    out += "\r\n";
  }
  return out;
}

}  // namespace

QByteArray encodeText(const QString& text, const char* encoding) {
  QStringEncoder encoder(encoding);
  if (!encoder.isValid()) return text.toLatin1();
  QByteArray out = encoder.encode(text);
  if (!encoder.hasError()) return out;
  // Some character has no byte in the code page: encode one code point at a
  // time and put "?" in its place, as Windows does.
  out.clear();
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    QStringEncoder one(encoding);
    const QByteArray b = one.encode(QStringView(text).mid(i, len));
    out += one.hasError() || b.isEmpty() ? QByteArray("?") : b;
    i += len;
  }
  return out;
}

QString firstUnstorableCharacter(const QString& text, bool multiline) {
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    const qsizetype len = (c.isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    const ushort u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
      const bool lineBreak = u == '\n' || u == '\r' || u == '\t';
      if (!(multiline && lineBreak)) return text.mid(i, 1);
    } else if (u > 0xFF) {
      // Latin-1's letters and signs are all in Windows-1252; only the rest
      // needs the code page's table.
      QStringEncoder one("windows-1252");
      const QByteArray b = one.encode(QStringView(text).mid(i, len));
      if (one.hasError() || b.isEmpty()) return text.mid(i, len);
    }
    i += len;
  }
  return QString();
}

QString decodeText(const QByteArray& bytes, const char* encoding) {
  QStringDecoder decoder(encoding);
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

bool appendTextLines(const QString& path, const QStringList& lines, const char* encoding, QString* error) {
  QFile file;
  // Owner-only whatever mode the file had: one made by an earlier version, or
  // under a looser umask, stops being readable by others before it grows.
  if (!uxa::openForAppend(file, path, error)) return false;
  const qint64 before = file.size();
  const QByteArray bytes = encodeLines(lines, encoding);
  errno = 0;
  if (file.write(bytes) == bytes.size() && file.error() == QFileDevice::NoError) return true;
  const QString why = uxa::writeFailure(path, errno, file.errorString());
  // What part of the lines went in goes out again: the file ends with its
  // last whole line, as before.
  file.resize(before);
  if (error) *error = why;
  return false;
}

bool writeTextFile(const QString& path, const QStringList& lines, const char* encoding, QString* error) {
  return uxa::writeWholeFile(path, encodeLines(lines, encoding), error);
}

std::optional<QStringList> readTextFile(const QString& path, const char* encoding) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QString text = decodeText(file.readAll(), encoding);
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  QStringList lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
    if (nl < 0) nl = text.size();
    qsizetype end = nl;
    if (end > start && text[end - 1] == QLatin1Char('\r')) --end;
    lines << text.mid(start, end - start);
    start = nl + 1;
  }
  return lines;
}

}  // namespace uxa::core
