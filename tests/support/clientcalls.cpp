/*
 * Stands in for the database client library's functions in tests: each function defined below
 * finds the library's own with dlsym(RTLD_NEXT) and calls it through pass. Before the call, check
 * records a test failure, listing the calling frames, unless uncheckedClientCalls, clientCallsOver
 * or uxa::db::clientCallWatched() excuses it. A hook set with setClientCallHook is told of each
 * call twice: before it, with a result of 0, and after it, with the library's status.
 * callsOutsideTheWatch reports how many calls failed the check.
 */
#include "tests/support/clientcalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <string>

#include "platform/db/serverwait.h"

namespace uxa::test {

namespace {

// Atomic so that a hook set on one thread is seen by calls made on others. While it is null, no
// hook is called.
std::atomic<ClientCallHook> hook{nullptr};
// Counts the calls that failed check. It only grows, since nothing here resets it.
std::atomic<int> outside{0};

// The functions that made the call, named as the source names them.
std::string callers() {
  // At most 24 frames are captured, so deeper callers are left out of the report.
  void* frames[24];
  const int count = backtrace(frames, 24);
  std::string out;
  // The first frames are this file's.
  for (int i = 3; i < count; ++i) {
    Dl_info info;
    // Frames that dladdr cannot place in any loaded object are skipped and get no line.
    if (!dladdr(frames[i], &info)) continue;
    out += "\n  ";
    if (!info.dli_sname) {
      // A function the file does not export: its place, for addr2line -Cfe.
      char place[32];
      // The offset is taken from the object's load base. For example, an address of 0x7f0000401234
      // in an object loaded at 0x7f0000400000 gives +0x1234. Thirty-two bytes hold "+0x", every
      // hex digit of an unsigned long and the terminator.
      std::snprintf(place, sizeof place, "+0x%lx",
                    static_cast<unsigned long>(static_cast<char*>(frames[i]) - static_cast<char*>(info.dli_fbase)));
      // An object with no file name is shown as ?.
      out += std::string(info.dli_fname ? info.dli_fname : "?") + place;
      continue;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    // A status of 0 means the name was demangled. Otherwise the symbol is shown as dladdr gave it,
    // as happens for a plain C name.
    out += status == 0 && demangled ? demangled : info.dli_sname;
    // __cxa_demangle allocates its result with malloc, so it is released here. When demangling
    // failed the pointer is null, and free does nothing with it.
    std::free(demangled);
  }
  return out;
}

void check(const char* name) {
  // The call is let through silently when any one of the three conditions holds. Only a call that
  // meets none of them is counted and reported.
  if (uncheckedClientCalls > 0 || clientCallsOver.load() || uxa::db::clientCallWatched()) return;
  ++outside;
  const std::string what = std::string(name) +
                           " on the window's thread outside the watch: a server silent there would hold the window" +
                           callers();
  // ADD_FAILURE marks the running test as failed but lets it continue, so pass still goes on to
  // make the library call.
  ADD_FAILURE() << what;
}

template <typename Call>
ISC_STATUS pass(ClientCall kind, const char* name, Call call) {
  check(name);
  // The hook is read once, so the before and after calls reach the same function even if
  // setClientCallHook changes it in between.
  const ClientCallHook h = hook.load();
  if (h) h(kind, false, 0);
  // Runs the library's own function, and its status is passed back unchanged.
  const ISC_STATUS result = call();
  if (h) h(kind, true, result);
  return result;
}

template <typename Function>
Function clientLibrary(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Whether the information asked of a statement includes the count of the
// rows it changed.
bool asksRowCount(const ISC_SCHAR* items, short length) {
  // A null items, or a length of zero or less, asks for nothing and gives false. For example,
  // items {isc_info_sql_stmt_type, isc_info_sql_records} with a length of 2 gives true at i = 1.
  for (short i = 0; items && i < length; ++i)
    if (items[i] == isc_info_sql_records) return true;
  return false;
}

}  // namespace

// Passing null stops any hook from being called.
void setClientCallHook(ClientCallHook h) { hook.store(h); }

int callsOutsideTheWatch() { return outside.load(); }

}  // namespace uxa::test

using uxa::test::ClientCall;

// Each defines the client library's function `name` with the parameters
// `params`, and passes `args` on to the library's own.
#define UXA_CLIENT_CALL(kind, name, params, args)                                              \
  extern "C" ISC_STATUS ISC_EXPORT name params {                                               \
    using Real = ISC_STATUS(*) params;                                                         \
    static const Real real = uxa::test::clientLibrary<Real>(#name);                            \
    return uxa::test::pass(kind, #name, [&] { return real args; });                            \
  }

// The kind argument is evaluated inside each function on every call, so isc_dsql_sql_info is
// reported as RowCount only when its items include isc_info_sql_records. Each real pointer is a
// function-local static, so dlsym runs just once, on the first call, and C++ makes that first
// initialisation thread-safe.
UXA_CLIENT_CALL(ClientCall::Attach, isc_attach_database,
                (ISC_STATUS * s, short n, const ISC_SCHAR* file, isc_db_handle* db, short l, const ISC_SCHAR* dpb),
                (s, n, file, db, l, dpb))
UXA_CLIENT_CALL(ClientCall::Detach, isc_detach_database, (ISC_STATUS * s, isc_db_handle* db), (s, db))
UXA_CLIENT_CALL(ClientCall::Allocate, isc_dsql_allocate_statement,
                (ISC_STATUS * s, isc_db_handle* db, isc_stmt_handle* st), (s, db, st))
UXA_CLIENT_CALL(ClientCall::Prepare, isc_dsql_prepare,
                (ISC_STATUS * s, isc_tr_handle* tr, isc_stmt_handle* st, unsigned short l, const ISC_SCHAR* sql,
                 unsigned short d, XSQLDA* da),
                (s, tr, st, l, sql, d, da))
UXA_CLIENT_CALL(ClientCall::Describe, isc_dsql_describe,
                (ISC_STATUS * s, isc_stmt_handle* st, unsigned short d, XSQLDA* da), (s, st, d, da))
UXA_CLIENT_CALL(ClientCall::DescribeBind, isc_dsql_describe_bind,
                (ISC_STATUS * s, isc_stmt_handle* st, unsigned short d, XSQLDA* da), (s, st, d, da))
UXA_CLIENT_CALL(ClientCall::Execute, isc_dsql_execute,
                (ISC_STATUS * s, isc_tr_handle* tr, isc_stmt_handle* st, unsigned short d, const XSQLDA* da),
                (s, tr, st, d, da))
UXA_CLIENT_CALL(ClientCall::ExecuteWithOutput, isc_dsql_execute2,
                (ISC_STATUS * s, isc_tr_handle* tr, isc_stmt_handle* st, unsigned short d, const XSQLDA* in,
                 const XSQLDA* out),
                (s, tr, st, d, in, out))
UXA_CLIENT_CALL(ClientCall::ExecuteImmediate, isc_dsql_execute_immediate,
                (ISC_STATUS * s, isc_db_handle* db, isc_tr_handle* tr, unsigned short l, const ISC_SCHAR* sql,
                 unsigned short d, const XSQLDA* da),
                (s, db, tr, l, sql, d, da))
UXA_CLIENT_CALL(ClientCall::Fetch, isc_dsql_fetch,
                (ISC_STATUS * s, isc_stmt_handle* st, unsigned short d, const XSQLDA* da), (s, st, d, da))
UXA_CLIENT_CALL(ClientCall::Free, isc_dsql_free_statement, (ISC_STATUS * s, isc_stmt_handle* st, unsigned short o),
                (s, st, o))
UXA_CLIENT_CALL(uxa::test::asksRowCount(items, l) ? ClientCall::RowCount : ClientCall::StatementInfo, isc_dsql_sql_info,
                (ISC_STATUS * s, isc_stmt_handle* st, short l, const ISC_SCHAR* items, short bl, ISC_SCHAR* b),
                (s, st, l, items, bl, b))
UXA_CLIENT_CALL(ClientCall::Begin, isc_start_multiple, (ISC_STATUS * s, isc_tr_handle* tr, short n, void* teb),
                (s, tr, n, teb))
UXA_CLIENT_CALL(ClientCall::OpenBlob, isc_open_blob2,
                (ISC_STATUS * s, isc_db_handle* db, isc_tr_handle* tr, isc_blob_handle* b, ISC_QUAD* id,
                 ISC_USHORT l, const ISC_UCHAR* bpb),
                (s, db, tr, b, id, l, bpb))
UXA_CLIENT_CALL(ClientCall::CreateBlob, isc_create_blob2,
                (ISC_STATUS * s, isc_db_handle* db, isc_tr_handle* tr, isc_blob_handle* b, ISC_QUAD* id, short l,
                 const ISC_SCHAR* bpb),
                (s, db, tr, b, id, l, bpb))
UXA_CLIENT_CALL(ClientCall::GetSegment, isc_get_segment,
                (ISC_STATUS * s, isc_blob_handle* b, unsigned short* got, unsigned short l, ISC_SCHAR* buffer),
                (s, b, got, l, buffer))
UXA_CLIENT_CALL(ClientCall::PutSegment, isc_put_segment,
                (ISC_STATUS * s, isc_blob_handle* b, unsigned short l, const ISC_SCHAR* buffer), (s, b, l, buffer))
UXA_CLIENT_CALL(ClientCall::CloseBlob, isc_close_blob, (ISC_STATUS * s, isc_blob_handle* b), (s, b))
UXA_CLIENT_CALL(ClientCall::ArrayBounds, isc_array_lookup_bounds,
                (ISC_STATUS * s, isc_db_handle* db, isc_tr_handle* tr, const ISC_SCHAR* table,
                 const ISC_SCHAR* column, ISC_ARRAY_DESC* desc),
                (s, db, tr, table, column, desc))
UXA_CLIENT_CALL(ClientCall::ArrayGet, isc_array_get_slice,
                (ISC_STATUS * s, isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD* id, const ISC_ARRAY_DESC* desc,
                 void* slice, ISC_LONG* length),
                (s, db, tr, id, desc, slice, length))
UXA_CLIENT_CALL(ClientCall::ArrayPut, isc_array_put_slice,
                (ISC_STATUS * s, isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD* id, const ISC_ARRAY_DESC* desc,
                 void* slice, ISC_LONG* length),
                (s, db, tr, id, desc, slice, length))
UXA_CLIENT_CALL(ClientCall::QueueEvents, isc_que_events,
                (ISC_STATUS * s, isc_db_handle* db, ISC_LONG* id, short l, const ISC_UCHAR* events,
                 ISC_EVENT_CALLBACK callback, void* argument),
                (s, db, id, l, events, callback, argument))
UXA_CLIENT_CALL(ClientCall::CancelEvents, isc_cancel_events, (ISC_STATUS * s, isc_db_handle* db, ISC_LONG* id),
                (s, db, id))
UXA_CLIENT_CALL(ClientCall::DatabaseInfo, isc_database_info,
                (ISC_STATUS * s, isc_db_handle* db, short l, const ISC_SCHAR* items, short bl, ISC_SCHAR* b),
                (s, db, l, items, bl, b))
