#pragma once
// Stops the test's own server (ownserver.h) at a chosen round trip of the
// database client: this header defines the executable's own
// isc_dsql_prepare, isc_dsql_execute and isc_dsql_fetch, which Qt's Firebird
// plugin binds to (the executable exports them, as the program exports its
// isc_start_transaction: uxa_export_server_stops in tests/CMakeLists.txt) and
// which pass on to the client library's. Include it in one source file of
// an executable.
#include <ibase.h>

#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <mutex>

namespace uxa::test {

// Where the server stops answering.
enum class StopAt {
  Now,           // not here: the test stops it itself (or nothing is armed)
  Prepare,       // at the next statement's prepare
  Execute,       // at the next statement's execute
  Fetch,         // at the next row fetched
  AfterLastRow,  // once a read's last row was fetched: the driver's end of the read
  AfterExecute,  // once a statement ran: the save's next statement, commit or rollback
};

namespace serverstops {
inline std::atomic<StopAt> at{StopAt::Now};
inline std::atomic<bool> armed{false};
inline std::mutex mutex;
inline std::function<void()> freeze;

// Stops the server once, when armed for `here`.
inline void stopIfAt(StopAt here) {
  if (at.load() != here) return;
  bool expected = true;
  if (!armed.compare_exchange_strong(expected, false)) return;
  std::lock_guard<std::mutex> lock(mutex);
  if (freeze) freeze();
}

template <typename Function>
Function clientLibrary(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
}  // namespace serverstops

// Arms one stop of the server at `at`, made by `freeze`; StopAt::Now disarms.
inline void stopServerAt(StopAt at, std::function<void()> freeze) {
  std::lock_guard<std::mutex> lock(serverstops::mutex);
  serverstops::freeze = std::move(freeze);
  serverstops::at = at;
  serverstops::armed = at != StopAt::Now;
}

// Whether the armed stop was made.
inline bool serverStopped() { return !serverstops::armed.load() && serverstops::at.load() != StopAt::Now; }

}  // namespace uxa::test

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_prepare(ISC_STATUS* status, isc_tr_handle* transaction,
                                                 isc_stmt_handle* statement, unsigned short length,
                                                 const ISC_SCHAR* sql, unsigned short dialect, XSQLDA* sqlda) {
  using Prepare = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short, const ISC_SCHAR*,
                                 unsigned short, XSQLDA*);
  static const Prepare real = uxa::test::serverstops::clientLibrary<Prepare>("isc_dsql_prepare");
  uxa::test::serverstops::stopIfAt(uxa::test::StopAt::Prepare);
  return real(status, transaction, statement, length, sql, dialect, sqlda);
}

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_execute(ISC_STATUS* status, isc_tr_handle* transaction,
                                                 isc_stmt_handle* statement, unsigned short dialect,
                                                 const XSQLDA* sqlda) {
  using Execute = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*, isc_stmt_handle*, unsigned short, const XSQLDA*);
  static const Execute real = uxa::test::serverstops::clientLibrary<Execute>("isc_dsql_execute");
  uxa::test::serverstops::stopIfAt(uxa::test::StopAt::Execute);
  const ISC_STATUS result = real(status, transaction, statement, dialect, sqlda);
  uxa::test::serverstops::stopIfAt(uxa::test::StopAt::AfterExecute);
  return result;
}

extern "C" ISC_STATUS ISC_EXPORT isc_dsql_fetch(ISC_STATUS* status, isc_stmt_handle* statement, unsigned short dialect,
                                               const XSQLDA* sqlda) {
  using Fetch = ISC_STATUS (*)(ISC_STATUS*, isc_stmt_handle*, unsigned short, const XSQLDA*);
  static const Fetch real = uxa::test::serverstops::clientLibrary<Fetch>("isc_dsql_fetch");
  uxa::test::serverstops::stopIfAt(uxa::test::StopAt::Fetch);
  const ISC_STATUS result = real(status, statement, dialect, sqlda);
  if (result == 100) uxa::test::serverstops::stopIfAt(uxa::test::StopAt::AfterLastRow);
  return result;
}
