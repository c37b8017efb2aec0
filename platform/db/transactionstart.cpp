#include "platform/db/transactionstart.h"

#include <ibase.h>

#include <QtGlobal>

#include <atomic>
#include <cstdarg>
#include <vector>

namespace uxa::db {

namespace {

constexpr int kDefaultLockTimeout = 5;
std::atomic<int> lockTimeout{kDefaultLockTimeout};
std::atomic<long long> writingBegun{0};
std::atomic<long long> readOnlyBegun{0};
thread_local bool readOnlyStarts = false;
thread_local int lockWaitLimit = 0;  // 0: none

// isc_start_multiple's element: one database and its parameters. The
// client library's header does not declare it; its layout is the engine's.
struct TransactionElement {
  isc_db_handle* database;
  int parametersLength;
  const char* parameters;
};

// A snapshot that writes and waits for a held row at most `seconds`.
std::vector<char> writingParameters(int seconds) {
  std::vector<char> tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait,
                           isc_tpb_lock_timeout, 4};
  for (int shift = 0; shift < 32; shift += 8) tpb.push_back(char((unsigned(seconds) >> shift) & 0xff));
  return tpb;
}

// A snapshot that only reads: it takes no lock and its end writes nothing.
const std::vector<char>& readingParameters() {
  static const std::vector<char> tpb = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency};
  return tpb;
}

// The wait of a writing transaction this thread begins now.
int lockWaitSeconds() {
  const int timeout = lockTimeout.load();
  return lockWaitLimit > 0 ? qBound(1, lockWaitLimit, timeout) : timeout;
}

}  // namespace

int lockTimeoutSeconds() { return lockTimeout.load(); }

void setLockTimeoutSeconds(int seconds) {
  lockTimeout.store(seconds >= 1 && seconds <= 600 ? seconds : kDefaultLockTimeout);
}

LockWaitLimit::LockWaitLimit(int seconds) : previous_(lockWaitLimit) { lockWaitLimit = qMax(seconds, 1); }

LockWaitLimit::~LockWaitLimit() { lockWaitLimit = previous_; }

ReadOnlyStarts::ReadOnlyStarts(bool readOnly) : previous_(readOnlyStarts) {
  readOnlyStarts = readOnlyStarts || readOnly;
}

ReadOnlyStarts::~ReadOnlyStarts() { readOnlyStarts = previous_; }

StartSettings startSettings() { return {readOnlyStarts, lockWaitLimit}; }

AdoptedStarts::AdoptedStarts(const StartSettings& settings) : previous_(startSettings()) {
  readOnlyStarts = settings.readOnly;
  lockWaitLimit = settings.lockWaitLimit;
}

AdoptedStarts::~AdoptedStarts() {
  readOnlyStarts = previous_.readOnly;
  lockWaitLimit = previous_.lockWaitLimit;
}

BegunTransactions begunTransactions() { return {writingBegun.load(), readOnlyBegun.load()}; }

}  // namespace uxa::db

// Takes the place of the client library's function (see transactionstart.h):
// the same arguments, a database handle, a parameter length and the
// parameters for each of `count` databases.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transaction,
                                                              short count, ...) {
  using namespace uxa::db;
  const std::vector<char> writing = writingParameters(lockWaitSeconds());
  const std::vector<char>& parameters = readOnlyStarts ? readingParameters() : writing;
  std::vector<TransactionElement> elements(size_t(count > 0 ? count : 0));
  va_list args;
  va_start(args, count);
  for (TransactionElement& e : elements) {
    e.database = va_arg(args, isc_db_handle*);
    e.parametersLength = va_arg(args, int);
    e.parameters = va_arg(args, const char*);
    if (e.parametersLength == 0 || !e.parameters) {
      e.parametersLength = int(parameters.size());
      e.parameters = parameters.data();
    }
  }
  va_end(args);
  const ISC_STATUS result = isc_start_multiple(status, transaction, count, elements.data());
  if (!result) ++(readOnlyStarts ? readOnlyBegun : writingBegun);
  return result;
}
