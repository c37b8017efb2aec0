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
//     the card without it, and no message;
//   - the validity prints as typed, blanks of its mask included.
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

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

// The photograph of a student number in `folder`: null when there is none,
// when it cannot be read, or when the number is not five digits.
QImage pupilPhoto(const QString& folder, const QString& rgm);

// The class line of a série name, turma and série code.
QString idCardClassLine(const QString& serieName, const QString& turma, const QString& serie);

bool readIdCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, const QString& validade,
                 IdCards* cards, QString* error = nullptr);
uxa::core::print::Printable buildIdCards(const IdCards& cards, const QDate& printDate);

}  // namespace uxa::utilities
