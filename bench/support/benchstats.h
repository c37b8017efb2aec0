#pragma once
// What every benchmark reports: times in milliseconds, their median, 95th
// percentile, maximum and total, and the processor time spent.
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <vector>

namespace uxa::bench {

inline double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The processor time of the whole process so far, in seconds (all threads,
// the embedded database engine's included): on a busy machine it shows what
// the work costs where the wall clock shows how long it waited.
inline double cpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

struct Stats {
  double median = 0, p95 = 0, max = 0, total = 0;
};

inline Stats stats(std::vector<double> v) {
  Stats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.median = v[v.size() / 2];
  s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
  s.max = v.back();
  for (double x : v) s.total += x;
  return s;
}

inline double median(const std::vector<double>& v) { return stats(v).median; }

}  // namespace uxa::bench
