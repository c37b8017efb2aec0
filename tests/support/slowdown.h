#pragma once
// How long a test waits for another process (the built program, a private
// Firebird server, a web engine, an X server) before it calls the wait a
// failure. Such a bound is never what a test measures: it only keeps a test
// that will never see its event from hanging. On a machine whose cores are
// all busy several times over (a parallel build, the rest of the suite) a
// start that takes a second on a quiet one takes many, so the bound grows
// with the machine's load.
//
// The factor is UXA_TEST_SLOWDOWN when it is set (a number, 1 or more), and
// otherwise the load of the last minute on each core, at least 1 and at most
// kMaxSlowdown: 1 on a quiet machine, 5 at a load of 40 on 8 cores.
#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <thread>

namespace uxa::test {

inline constexpr double kMaxSlowdown = 10;

inline double slowdown() {
  bool ok = false;
  const double named = qEnvironmentVariable("UXA_TEST_SLOWDOWN").toDouble(&ok);
  if (ok && named >= 1) return named;
  double load[1] = {0};
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  if (::getloadavg(load, 1) != 1) return 1;
  return std::clamp(load[0] / cores, 1.0, kMaxSlowdown);
}

// `ms` (a bound chosen for a quiet machine) on this machine as it is now.
inline int scaledMs(int ms) { return int(ms * slowdown()); }

// The same for whole seconds (a deadline handed to the program).
inline int scaledSeconds(int seconds) { return int(seconds * slowdown() + 0.5); }

}  // namespace uxa::test
