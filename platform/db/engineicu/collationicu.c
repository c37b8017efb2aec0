/*
 * The embedded engine's collations, served by the ICU already loaded into
 * the program: the companion of conversionicu.c. Once the engine has found
 * its conversion library as ICU 5.2, it looks for the collations' library
 * under the same version ("libicui18n.so.5", entry points "<name>_52") for
 * every collation that uses ICU (UNICODE, UNICODE_CI_AI...). This library
 * answers that name the same way, each entry point passing straight to the
 * program's ICU, so those collations sort as they always did.
 */
#include <unicode/ucol.h>
#include <unicode/utrans.h>

#define EXPORTED __attribute__((visibility("default")))

EXPORTED UCollator* ucol_open_52(const char* locale, UErrorCode* status) { return ucol_open(locale, status); }
EXPORTED void ucol_close_52(UCollator* collator) { ucol_close(collator); }
EXPORTED void ucol_setAttribute_52(UCollator* collator, UColAttribute attribute, UColAttributeValue value,
                                   UErrorCode* status) {
  ucol_setAttribute(collator, attribute, value, status);
}
EXPORTED int32_t ucol_getSortKey_52(const UCollator* collator, const UChar* source, int32_t sourceLength,
                                    uint8_t* result, int32_t resultLength) {
  return ucol_getSortKey(collator, source, sourceLength, result, resultLength);
}
EXPORTED UCollationResult ucol_strcoll_52(const UCollator* collator, const UChar* source, int32_t sourceLength,
                                          const UChar* target, int32_t targetLength) {
  return ucol_strcoll(collator, source, sourceLength, target, targetLength);
}
EXPORTED void ucol_getVersion_52(const UCollator* collator, UVersionInfo info) { ucol_getVersion(collator, info); }
EXPORTED void ucol_getContractionsAndExpansions_52(const UCollator* collator, USet* contractions, USet* expansions,
                                                   UBool addPrefixes, UErrorCode* status) {
  ucol_getContractionsAndExpansions(collator, contractions, expansions, addPrefixes, status);
}

/* The engine asks for this older form of the call; ICU still serves it. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
EXPORTED UTransliterator* utrans_open_52(const char* id, UTransDirection dir, const UChar* rules,
                                         int32_t rulesLength, UParseError* parseError, UErrorCode* status) {
  return utrans_open(id, dir, rules, rulesLength, parseError, status);
}
#pragma GCC diagnostic pop
EXPORTED void utrans_close_52(UTransliterator* trans) { utrans_close(trans); }
EXPORTED void utrans_transUChars_52(const UTransliterator* trans, UChar* text, int32_t* textLength,
                                    int32_t textCapacity, int32_t start, int32_t* limit, UErrorCode* status) {
  utrans_transUChars(trans, text, textLength, textCapacity, start, limit, status);
}
