#pragma once
// What the help screen's tests play and where from: a small Flash movie
// written here, and the built program's folder copied elsewhere as a school
// moves it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <utility>

#include "core/admin/help.h"

namespace uxa::test {

// Writes the bits of a Flash file: fields of any width, most significant bit
// first, each tag's header before its body.
class SwfWriter {
 public:
  void bits(quint32 value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (bitPos_ == 0) bytes_.append('\0');
      if ((value >> i) & 1u) bytes_[bytes_.size() - 1] = char(bytes_.back() | (0x80 >> bitPos_));
      bitPos_ = (bitPos_ + 1) % 8;
    }
  }
  void align() { bitPos_ = 0; }
  void u8(int v) { align(), bytes_.append(char(v)); }
  void u16(int v) { u8(v & 0xff), u8((v >> 8) & 0xff); }
  void u32(quint32 v) { u16(int(v & 0xffff)), u16(int(v >> 16)); }
  // A rectangle in twips, its fields as wide as the widest value needs.
  void rect(int xmin, int xmax, int ymin, int ymax) {
    const int n = 16;
    align();
    bits(n, 5);
    for (int v : {xmin, xmax, ymin, ymax}) bits(quint32(v) & 0xffffu, n);
    align();
  }
  void tag(int code, const QByteArray& body) {
    align();
    if (body.size() < 63) {
      u16((code << 6) | int(body.size()));
    } else {
      u16((code << 6) | 0x3f);
      u32(quint32(body.size()));
    }
    bytes_ += body;
  }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
  int bitPos_ = 0;
};

// The stage's background colour (0xRRGGBB): where it shows, the movie plays.
constexpr quint32 kMovieBackground = 0x2060C0;

struct Movie {
  int width, height, frameRate, frames;
};

// An uncompressed movie: a background colour and a red square that moves
// across the stage over `frames` frames.
inline QByteArray flashMovie(const Movie& m) {
  SwfWriter body;
  body.rect(0, m.width * 20, 0, m.height * 20);
  body.u16(m.frameRate << 8);  // 8.8 fixed point
  body.u16(m.frames);
  SwfWriter colour;
  for (int shift : {16, 8, 0}) colour.u8(int(kMovieBackground >> shift) & 0xff);
  body.tag(9, colour.bytes());  // SetBackgroundColor
  const int side = 60 * 20;
  SwfWriter shape;
  shape.u16(1);  // character id
  shape.rect(0, side, 0, side);
  shape.u8(1), shape.u8(0x00), shape.u8(0xE0), shape.u8(0x20), shape.u8(0x20);  // one solid red fill
  shape.u8(0);                                                                   // no line style
  shape.bits(1, 4), shape.bits(0, 4);  // fill and line index bits
  shape.bits(0b000101, 6);             // style change: fill style 1, move to
  shape.bits(1, 5), shape.bits(0, 1), shape.bits(0, 1);
  shape.bits(1, 1);  // fill style 1
  const int edge = 13;  // bits of each delta (side fits in 12 bits and a sign)
  for (auto [dx, dy] : {std::pair{side, 0}, std::pair{0, side}, std::pair{-side, 0}, std::pair{0, -side}}) {
    shape.bits(0b11, 2), shape.bits(edge - 2, 4), shape.bits(1, 1);  // straight, general line
    shape.bits(quint32(dx) & 0x1fffu, edge), shape.bits(quint32(dy) & 0x1fffu, edge);
  }
  shape.bits(0, 6);  // end of shape
  body.tag(2, shape.bytes());  // DefineShape
  for (int frame = 0; frame < m.frames; ++frame) {
    SwfWriter place;
    place.u8(frame == 0 ? 0x06 : 0x05);  // a character (first frame) or a move, with a matrix
    place.u16(1);                        // depth
    if (frame == 0) place.u16(1);
    place.bits(0, 1), place.bits(0, 1);  // no scale, no rotation
    place.bits(17, 5), place.bits(quint32(frame * 20 * 20) & 0x1ffffu, 17), place.bits(quint32(40 * 20), 17);
    body.tag(26, place.bytes());  // PlaceObject2
    body.tag(1, {});              // ShowFrame
  }
  body.tag(0, {});  // End
  SwfWriter file;
  for (char c : QByteArrayLiteral("FWS")) file.u8(c);
  file.u8(10);  // version
  file.u32(quint32(8 + body.bytes().size()));
  return file.bytes() + body.bytes();
}

// The built program's folder as a school copies it elsewhere: the program,
// the player module and Ruffle's folder, nothing of the build or the source.
// `builtDir`: the folder of the built program `programFile`.
class CopiedProgram {
 public:
  CopiedProgram(const QString& builtDir, const QString& programFile) : programFile_(programFile) {
    const QDir built(builtDir);
    QDir copy(dir_.path());
    for (const QString& name : {programFile, uxa::core::helpPlayerModuleName()})
      ok_ = ok_ && QFile::copy(built.filePath(name), copy.filePath(name));
    ok_ = ok_ && copy.mkdir(QStringLiteral("ruffle"));
    const QDir ruffle(built.filePath(QStringLiteral("ruffle")));
    for (const QString& name : ruffle.entryList(QDir::Files))
      ok_ = ok_ && QFile::copy(ruffle.filePath(name), copy.filePath(QStringLiteral("ruffle/") + name));
  }
  bool ok() const { return ok_ && dir_.isValid(); }
  QString path() const { return dir_.path(); }
  QString program() const { return QDir(dir_.path()).filePath(programFile_); }

 private:
  QTemporaryDir dir_;
  QString programFile_;
  bool ok_ = true;
};

}  // namespace uxa::test
