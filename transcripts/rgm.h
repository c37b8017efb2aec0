#pragma once
// The five-digit form of a student number (RGM) that every statement of the
// transcripts uses, as each screen and document brings a typed number to it.
//
// The two entry screens read what was typed as a number (formataRgm); the
// printed transcripts pad the typed text as it stands (completaRgm), and they
// do not agree on a text of more than five characters, so the caller names
// its reading. None of them reads the database.
#include <QString>

namespace uxa::transcripts {

// The five-digit form of the whole number a text holds, blanks around it
// allowed ("7" gives "00007", " 123 " gives "00123"); a longer number keeps all
// its digits ("123456"). A text that holds no whole number of 0 or more (an
// empty text, letters, "12,5", "-3") gives "00000".
QString formataRgm(const QString& text);

// How a printed transcript reads a text longer than five characters.
enum class RgmReading {
  // The eight-year primary and the secondary transcripts: such a text gives an
  // empty number, which finds no pupil.
  LongerGivesEmpty,
  // The teacher-training and the nine-year transcripts: its first five
  // characters are kept ("123456" gives "12345").
  FirstFive,
};

// The typed text trimmed and left-padded with zeros to five characters: an
// empty text gives "00000", "7" gives "00007", a five-character text stays as
// it is. The text is not read as a number: "ab" gives "000ab". A longer text
// follows `reading`.
QString completaRgm(const QString& text, RgmReading reading);

}  // namespace uxa::transcripts
