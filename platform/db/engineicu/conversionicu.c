/*
 * The embedded engine's character conversions, served by the ICU already
 * loaded into the program.
 *
 * Firebird 3 finds the ICU library it converts text with by trying names:
 * first "libicuuc.so.5" (the version it ships on Windows, 5.2), then every
 * version from 4.19 to 7.19, three spellings each. On a system with ICU 72
 * that is about 160 names that do not exist, each one a search through the
 * library folders (some 1,900 failed file opens), at the first open of a
 * database, while the secretary waits for the login.
 *
 * This library answers the first name the engine asks for: its file is
 * named "libicuuc.so.5" (the engine checks that a symbol comes from the file
 * of that name), its soname is the same (so the dynamic loader hands it over
 * without opening any file once it is loaded: platform/db/engineroot.cpp
 * loads it before the engine starts), and it exports the entry points the
 * engine looks up, under the names it looks for (ICU 5.2's: "<name>_52"),
 * each one passing straight to the ICU the program already uses.
 *
 * The engine asks for nothing else of the conversion library: a missing
 * entry point would make it go on searching, never fail.
 */
#include <unicode/uloc.h>
#include <unicode/putil.h>
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#define EXPORTED __attribute__((visibility("default")))

EXPORTED void u_init_52(UErrorCode* status) { u_init(status); }
EXPORTED void u_setDataDirectory_52(const char* directory) { u_setDataDirectory(directory); }

EXPORTED UConverter* ucnv_open_52(const char* name, UErrorCode* status) { return ucnv_open(name, status); }
EXPORTED void ucnv_close_52(UConverter* converter) { ucnv_close(converter); }
EXPORTED int32_t ucnv_fromUChars_52(UConverter* converter, char* dest, int32_t destCapacity, const UChar* src,
                                    int32_t srcLength, UErrorCode* status) {
  return ucnv_fromUChars(converter, dest, destCapacity, src, srcLength, status);
}
EXPORTED void ucnv_fromUnicode_52(UConverter* converter, char** target, const char* targetLimit,
                                  const UChar** source, const UChar* sourceLimit, int32_t* offsets, UBool flush,
                                  UErrorCode* status) {
  ucnv_fromUnicode(converter, target, targetLimit, source, sourceLimit, offsets, flush, status);
}
EXPORTED void ucnv_toUnicode_52(UConverter* converter, UChar** target, const UChar* targetLimit,
                                const char** source, const char* sourceLimit, int32_t* offsets, UBool flush,
                                UErrorCode* status) {
  ucnv_toUnicode(converter, target, targetLimit, source, sourceLimit, offsets, flush, status);
}
EXPORTED void ucnv_getInvalidChars_52(const UConverter* converter, char* bytes, int8_t* length, UErrorCode* status) {
  ucnv_getInvalidChars(converter, bytes, length, status);
}
EXPORTED int8_t ucnv_getMaxCharSize_52(const UConverter* converter) { return ucnv_getMaxCharSize(converter); }
EXPORTED int8_t ucnv_getMinCharSize_52(const UConverter* converter) { return ucnv_getMinCharSize(converter); }
EXPORTED void ucnv_setFromUCallBack_52(UConverter* converter, UConverterFromUCallback action, const void* context,
                                       UConverterFromUCallback* oldAction, const void** oldContext,
                                       UErrorCode* status) {
  ucnv_setFromUCallBack(converter, action, context, oldAction, oldContext, status);
}
EXPORTED void ucnv_setToUCallBack_52(UConverter* converter, UConverterToUCallback action, const void* context,
                                     UConverterToUCallback* oldAction, const void** oldContext, UErrorCode* status) {
  ucnv_setToUCallBack(converter, action, context, oldAction, oldContext, status);
}
EXPORTED void UCNV_TO_U_CALLBACK_STOP_52(const void* context, UConverterToUnicodeArgs* args, const char* codeUnits,
                                         int32_t length, UConverterCallbackReason reason, UErrorCode* status) {
  UCNV_TO_U_CALLBACK_STOP(context, args, codeUnits, length, reason, status);
}
EXPORTED void UCNV_FROM_U_CALLBACK_STOP_52(const void* context, UConverterFromUnicodeArgs* args,
                                           const UChar* codeUnits, int32_t length, UChar32 codePoint,
                                           UConverterCallbackReason reason, UErrorCode* status) {
  UCNV_FROM_U_CALLBACK_STOP(context, args, codeUnits, length, codePoint, reason, status);
}

EXPORTED UChar32 u_tolower_52(UChar32 c) { return u_tolower(c); }
EXPORTED UChar32 u_toupper_52(UChar32 c) { return u_toupper(c); }
EXPORTED int32_t u_strCompare_52(const UChar* s1, int32_t length1, const UChar* s2, int32_t length2,
                                 UBool codePointOrder) {
  return u_strCompare(s1, length1, s2, length2, codePointOrder);
}
EXPORTED int32_t u_countChar32_52(const UChar* s, int32_t length) { return u_countChar32(s, length); }
EXPORTED UChar32 utf8_nextCharSafeBody_52(const uint8_t* s, int32_t* pi, int32_t length, UChar32 c, UBool strict) {
  return utf8_nextCharSafeBody(s, pi, length, c, strict);
}

/* What the collations take from the common library, beside their own
   (collationicu.c): the engine names the collations' ICU after this one. */
EXPORTED void u_versionToString_52(const UVersionInfo versionArray, char* versionString) {
  u_versionToString(versionArray, versionString);
}
EXPORTED int32_t uloc_countAvailable_52(void) { return uloc_countAvailable(); }
EXPORTED const char* uloc_getAvailable_52(int32_t n) { return uloc_getAvailable(n); }
EXPORTED USet* uset_open_52(UChar32 start, UChar32 end) { return uset_open(start, end); }
EXPORTED void uset_close_52(USet* set) { uset_close(set); }
EXPORTED int32_t uset_getItemCount_52(const USet* set) { return uset_getItemCount(set); }
EXPORTED int32_t uset_getItem_52(const USet* set, int32_t itemIndex, UChar32* start, UChar32* end, UChar* str,
                                 int32_t strCapacity, UErrorCode* ec) {
  return uset_getItem(set, itemIndex, start, end, str, strCapacity, ec);
}
