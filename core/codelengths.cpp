/*
 * Keeps one table giving each kind of typed code its column length and the caption of its box,
 * looked up by kind. The tooLongCode overloads check codes in the order given and return the
 * message for the first one whose trimmed text is longer than its column. When every code fits
 * they return an empty string.
 */
#include "core/codelengths.h"

#include "core/fieldmessages.h"

namespace uxa::core {

namespace {

struct CodeColumn {
  CodeKind kind;
  int length;
  const char16_t* caption;
};

constexpr CodeColumn kColumns[] = {
    {CodeKind::Unit, 2, u"Unidade"}, {CodeKind::Year, 4, u"Ano"},   {CodeKind::Serie, 2, u"Série"},
    {CodeKind::Turma, 1, u"Turma"},  {CodeKind::Roll, 2, u"Chamada"}, {CodeKind::Rgm, 5, u"RGM"},
    {CodeKind::Subject, 3, u"Matéria"},
};

const CodeColumn& columnOf(CodeKind kind) {
  for (const CodeColumn& c : kColumns)
    if (c.kind == kind) return c;
  // Falls back to the first row (Unit, 2). Every CodeKind enumerator has a row, so this return is
  // reached only for a value outside the enum.
  return kColumns[0];
}

}  // namespace

int codeLength(CodeKind kind) { return columnOf(kind).length; }

QString codeCaption(CodeKind kind) { return QString::fromUtf16(columnOf(kind).caption); }

QString tooLongCode(std::initializer_list<TypedCode> codes) {
  // For example, Serie "5SX" trims to 3 characters, which is more than 2, so the message names
  // "Série" with a limit of 2.
  for (const TypedCode& code : codes)
    if (code.text.trimmed().size() > codeLength(code.kind))
      return tooLongMessage(codeCaption(code.kind), code.text, codeLength(code.kind));
  return QString();
}

QString tooLongCode(const ClassKey& key, std::initializer_list<TypedCode> more) {
  const QString refused = tooLongCode({{CodeKind::Unit, key.unit},
                                       {CodeKind::Year, key.year},
                                       {CodeKind::Serie, key.serie},
                                       {CodeKind::Turma, key.turma}});
  // The class's own four codes are checked first, so their refusal wins over one in `more`.
  return refused.isEmpty() ? tooLongCode(more) : refused;
}

QString tooLongCode(const Scope& scope) {
  return tooLongCode({{CodeKind::Unit, scope.unit}, {CodeKind::Year, scope.year}});
}

}  // namespace uxa::core
