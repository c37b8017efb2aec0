#pragma once
// Stops the test's own server (ownserver.h) at a chosen round trip of the
// database client, through the hook of the client's calls every test
// executable defines (clientcalls.h).
#include <atomic>
#include <functional>
#include <mutex>

#include "tests/support/clientcalls.h"

namespace uxa::test {

// Where the server stops answering.
enum class StopAt {
  Now,           // not here: the test stops it itself (or nothing is armed)
  Prepare,       // at the next statement's prepare
  Execute,       // at the next statement's execute
  Fetch,         // at the next row fetched
  AfterLastRow,  // once a read's last row was fetched: the driver's end of the read
  AfterExecute,  // once a statement ran: the save's next statement, commit or rollback
  RowCount,      // when the count of the rows a statement changed is asked
  AfterRowCount, // once that count came: the save's next step (its commit, for a last write)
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

inline void onClientCall(ClientCall call, bool ended, ISC_STATUS result) {
  switch (call) {
    case ClientCall::Prepare:
      if (!ended) stopIfAt(StopAt::Prepare);
      break;
    case ClientCall::Execute:
      stopIfAt(ended ? StopAt::AfterExecute : StopAt::Execute);
      break;
    case ClientCall::Fetch:
      if (!ended) stopIfAt(StopAt::Fetch);
      if (ended && result == 100) stopIfAt(StopAt::AfterLastRow);
      break;
    case ClientCall::RowCount:
      stopIfAt(ended ? StopAt::AfterRowCount : StopAt::RowCount);
      break;
    default:
      break;
  }
}
}  // namespace serverstops

// Arms one stop of the server at `at`, made by `freeze`; StopAt::Now disarms.
inline void stopServerAt(StopAt at, std::function<void()> freeze) {
  std::lock_guard<std::mutex> lock(serverstops::mutex);
  serverstops::freeze = std::move(freeze);
  serverstops::at = at;
  serverstops::armed = at != StopAt::Now;
  setClientCallHook(at != StopAt::Now ? &serverstops::onClientCall : nullptr);
}

// Whether the armed stop was made.
inline bool serverStopped() { return !serverstops::armed.load() && serverstops::at.load() != StopAt::Now; }

}  // namespace uxa::test
