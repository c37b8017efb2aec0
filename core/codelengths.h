#pragma once
// The codes a secretary types to find or key a row (unit, school year,
// série, turma, roll number, student number, subject) and the length of the
// column that keeps each one (schema/uxa.sql: UNINUMUNI, PARDATLET,
// CLACODSER, HISTIPTUR, HISNUMCHA, ALUNUMMAT, MATCODMAT and every column that
// repeats them).
//
// A code typed longer than its column matches no row and could never be
// stored; handed to the database it only brings back the engine's own
// English truncation error. So a store that takes a typed code checks it
// with one call before any statement runs:
//   - a search or a list finds nothing (the caller says "Nenhum registro
//     encontrado." as for any empty result);
//   - a save or a run is refused with tooLongCodeMessage naming the box, and
//     nothing is written.
// Blanks around a code do not count: the stores bind it trimmed. The boxes of the screens hold no more than
// these lengths (core/forms/codeboxes.h).
#include <QString>
#include <initializer_list>

#include "core/scope.h"
#include "core/values.h"

namespace uxa::core {

enum class CodeKind { Unit, Year, Serie, Turma, Roll, Rgm, Subject };

// 2, 4, 2, 1, 2, 5, 3.
int codeLength(CodeKind kind);
// How a message names the box of the code: "Unidade", "Ano", "Série",
// "Turma", "Chamada", "RGM", "Matéria".
QString codeCaption(CodeKind kind);

struct TypedCode {
  CodeKind kind;
  QString text;
};

// The refusal of the first code longer than its column, naming its box
// ("Valor "5SX" inválido em "Série": até 2 caracteres."); empty when every
// code fits.
QString tooLongCode(std::initializer_list<TypedCode> codes);
// The same for the unit, year, série and turma of a class, then `more`.
QString tooLongCode(const ClassKey& key, std::initializer_list<TypedCode> more = {});
// The same for the unit and year a scope works in.
QString tooLongCode(const Scope& scope);

// Whether every code fits its column.
inline bool codesFit(std::initializer_list<TypedCode> codes) { return tooLongCode(codes).isEmpty(); }
inline bool codesFit(const ClassKey& key, std::initializer_list<TypedCode> more = {}) {
  return tooLongCode(key, more).isEmpty();
}
inline bool codesFit(const Scope& scope) { return tooLongCode(scope).isEmpty(); }

// A store's result refused with `message` before anything was written: its
// `ok` left false, the message to show.
template <typename Result>
Result refusedResult(const QString& message) {
  Result result;
  result.message = message;
  return result;
}

}  // namespace uxa::core
