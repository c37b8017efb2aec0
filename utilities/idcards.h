#pragma once
// The student ID cards: one card of 86 x 54 mm per printed page for each
// pupil of a série, a class or one student number of the scope's year, with
// name, birth date, the validity typed by the secretary, the student number,
// the school year, the class and the pupil's photograph over the card's
// artwork (the school's name and logo, the field captions, the year down the
// left edge and the photograph's frame).
//
// Rules:
//   - transferred pupils get no card; a pupil whose série the unit does not
//     list is not found; a série or class is printed in name order;
//   - the class line is the série's name of the nine-year course
//     (CLADESSER2), " - ", the turma, " - " and the course's abbreviation
//     ("E.I.", "E.F.", "E.M."; nothing for other séries);
//   - the photograph is "F" + the student number + ".JPG" in the working
//     directory (or ".BMP"), found whatever the case of its name, JPEG or
//     BMP whatever its extension says; a missing or unreadable file prints
//     the card without it, and no message; the folder is listed once per
//     run, and each photograph is read at no more than the card prints it
//     (a phone's photograph of 4000 x 3000 would otherwise hold 48 MB);
//   - the artwork sits centred on the card, every item inside it; a name too
//     long for two lines of the card's type prints smaller until it fits.
//   - the validity prints as typed, blanks of its mask included.
#include <QDate>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"

namespace uxa::utilities {

struct IdCard {
  QString rgm;
  QString nome;
  QDate nascimento;
  QString classe;  // the class line
  QImage foto;     // null: none
};

struct IdCards {
  QString year;
  QString schoolName;
  QImage logo;
  QString validade;
  QList<IdCard> cards;
};

// The photographs of a folder, listed when made: a run over the whole school
// looks each pupil up without reading the folder again.
class PupilPhotos {
 public:
  explicit PupilPhotos(const QString& folder);
  // The photograph of a student number, shrunk to fit `fit` pixels with its
  // proportions kept (an empty size: as stored; a smaller one is never
  // enlarged); null when there is none, when it cannot be read, or when the
  // number is not five digits.
  QImage photo(const QString& rgm, const QSize& fit = QSize()) const;

 private:
  QDir dir_;
  QHash<QString, QStringList> names_;  // the folder's files by their name in one case
};

// The pixels of the card's photograph box as the card prints it.
QSize idCardPhotoPixels();

// The class line of a série name, turma and série code.
QString idCardClassLine(const QString& serieName, const QString& turma, const QString& serie);

bool readIdCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, const QString& validade,
                 IdCards* cards, QString* error = nullptr);
uxa::core::print::Printable buildIdCards(const IdCards& cards, const QDate& printDate);

}  // namespace uxa::utilities
