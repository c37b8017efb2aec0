#pragma once
// A clock for the wait that answers a password (core/accesstrace.h): while it
// lives, the delays are recorded instead of waited, so a test sees how the
// delay grows without waiting for it. Leaving restores the real wait.
#include <QList>
#include <chrono>

#include "core/accesstrace.h"

namespace uxa::test {

class GuessClock {
 public:
  GuessClock() {
    uxa::core::guessWait().setWait([this](std::chrono::milliseconds delay) {
      waits << delay.count();
      return true;
    });
  }
  ~GuessClock() { uxa::core::guessWait().setWait(nullptr); }
  GuessClock(const GuessClock&) = delete;
  GuessClock& operator=(const GuessClock&) = delete;

  QList<qint64> waits;  // in milliseconds, in order
};

}  // namespace uxa::test
