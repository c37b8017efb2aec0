#include "platform/db/transactionstart.h"

#include <ibase.h>

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <mutex>
#include <vector>

#include "platform/db/serverwait.h"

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

// The attachment each transaction begun here belongs to, so that its end
// crosses to the database's thread like the round trips of its connection
// (serverwait.h): the driver ends the transaction of a read itself.
std::mutex& beganMutex() {
  static auto* m = new std::mutex;  // never destroyed: a transaction may end after main()
  return *m;
}
struct Began {
  isc_db_handle database = 0;
  bool writes = false;  // begun to write: its commit may make a save
};
QHash<isc_tr_handle, Began>& beganOn() {
  static auto* b = new QHash<isc_tr_handle, Began>;
  return *b;
}

// The ends of transactions that failed in this thread, while a
// TransactionEnds lives.
thread_local int endsWatched = 0;
thread_local QString* endFailure = nullptr;

// The engine's error of `status` as the driver words it (engineText, errors.h).
QString statusText(const ISC_STATUS* status, const char* what) {
  QString text;
  char buffer[512];
  const ISC_STATUS* at = status;
  while (fb_interpret(buffer, sizeof buffer, &at)) {
    if (!text.isEmpty()) text += QStringLiteral(" - ");
    text += QString::fromUtf8(buffer);
  }
  return QStringLiteral("Firebird %1: %2 (%3)").arg(isc_sqlcode(status)).arg(text, QLatin1String(what));
}

using EndFunction = ISC_STATUS (*)(ISC_STATUS*, isc_tr_handle*);

}  // namespace

// Ends `transaction` with the client library's own `name`, watched.
ISC_STATUS endTransaction(const char* name, const char* what, ISC_STATUS* status, isc_tr_handle* transaction) {
  static std::mutex found;
  static QHash<QByteArray, EndFunction>* real = new QHash<QByteArray, EndFunction>;
  EndFunction end = nullptr;
  {
    std::lock_guard<std::mutex> lock(found);
    end = real->value(name);
    if (!end) {
      end = reinterpret_cast<EndFunction>(dlsym(RTLD_NEXT, name));
      real->insert(name, end);
    }
  }
  if (!end) {
    status[0] = isc_arg_gds;
    status[1] = isc_network_error;
    status[2] = isc_arg_end;
    return status[1];
  }
  Began began;
  if (transaction) {
    std::lock_guard<std::mutex> lock(beganMutex());
    began = beganOn().take(*transaction);
  }
  const bool commitsWrites = began.writes && qstrcmp(name, "isc_commit_transaction") == 0;
  ISC_STATUS result = 0;
  uxa::db::attachmentRoundTrip(began.database, [&] {
    const CommitInFlight flight(commitsWrites);
    result = end(status, transaction);
    return result == 0;
  });
  if (result && endsWatched > 0 && endFailure && endFailure->isEmpty()) *endFailure = statusText(status, what);
  return result;
}

TransactionEnds::TransactionEnds() : previous_(endFailure) {
  ++endsWatched;
  endFailure = &failure_;
}

TransactionEnds::~TransactionEnds() {
  --endsWatched;
  endFailure = previous_;
}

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
  if (!result) {
    ++(readOnlyStarts ? readOnlyBegun : writingBegun);
    if (count == 1 && elements[0].database) {
      std::lock_guard<std::mutex> lock(beganMutex());
      beganOn().insert(*transaction, {*elements[0].database, !readOnlyStarts});
    }
  }
  return result;
}

// Take the place of the client library's ends of a transaction, as
// isc_start_transaction above takes the place of its begin: the end runs as
// a round trip of its connection (serverwait.h), whoever asks for it.
extern "C" ISC_STATUS ISC_EXPORT isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* transaction) {
  return uxa::db::endTransaction("isc_commit_transaction", "Unable to commit transaction", status, transaction);
}

extern "C" ISC_STATUS ISC_EXPORT isc_rollback_transaction(ISC_STATUS* status, isc_tr_handle* transaction) {
  return uxa::db::endTransaction("isc_rollback_transaction", "Unable to rollback transaction", status, transaction);
}
