#pragma once
// The calls of the database client library as a test sees them.
//
// Every test executable defines the client library's calls that wait for the
// server's answer (an attach or a detach, a statement's allocation, prepare,
// description, execute, fetch, information and drop, a blob's or an array's
// reads and writes, events, the begin of a transaction, the database's
// information) and exports them (uxa_test, cmake/uxa.cmake): Qt's Firebird
// plugin, loaded at run time, and the program's own code bind to these,
// which pass on to the client library's. Each of them
// - fails the test running when the window's thread makes it outside the
//   watch (clientCallWatched, platform/db/serverwait.h), naming the call and
//   the code that made it: a server silent at that moment would hold the
//   window for good;
// - tells the test's hook (setClientCallHook) before it runs and after.
// The program's own begin and ends of a transaction (isc_start_transaction,
// isc_commit_transaction, isc_rollback_transaction: transactionstart.h) run
// as round trips of their connection by construction; the begin reaches the
// client through isc_start_multiple, checked here. The client's helpers that
// ask no server (fb_interpret, isc_sqlcode, isc_vax_integer...) are left
// alone.
#include <ibase.h>

#include <atomic>

namespace uxa::test {

enum class ClientCall {
  Attach,
  Detach,
  Allocate,
  Prepare,
  Describe,
  DescribeBind,
  Execute,
  ExecuteWithOutput,  // isc_dsql_execute2: a procedure's call
  ExecuteImmediate,
  Fetch,
  Free,
  StatementInfo,
  RowCount,  // the statement's information asked for the count of changed rows
  Begin,
  OpenBlob,
  CreateBlob,
  GetSegment,
  PutSegment,
  CloseBlob,
  ArrayBounds,
  ArrayGet,
  ArrayPut,
  QueueEvents,
  CancelEvents,
  DatabaseInfo,
};

// Called by the thread that makes a call, before it (`ended` false) and after
// it (`ended` true, with the call's status).
using ClientCallHook = void (*)(ClientCall call, bool ended, ISC_STATUS result);
// Sets the hook; nullptr removes it.
void setClientCallHook(ClientCallHook hook);

// While one lives, the calls of this thread are not checked: a test's own
// setting up and reading back, which the program never does on its window.
inline thread_local int uncheckedClientCalls = 0;
class UncheckedClientCalls {
 public:
  UncheckedClientCalls() { ++uncheckedClientCalls; }
  ~UncheckedClientCalls() { --uncheckedClientCalls; }
  UncheckedClientCalls(const UncheckedClientCalls&) = delete;
  UncheckedClientCalls& operator=(const UncheckedClientCalls&) = delete;
};

// Set once the tests have run: the application's end closes what a test
// left open, where the program ends its connections itself within the end's
// deadline (platform/db/detach.h).
inline std::atomic<bool> clientCallsOver{false};

// The calls the window's thread made outside the watch since the process
// began (each also failed the test that made it).
int callsOutsideTheWatch();

}  // namespace uxa::test
