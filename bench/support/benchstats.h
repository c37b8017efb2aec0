#pragma once
// What every benchmark reports: times in milliseconds, their median, 95th
// percentile, maximum and total.
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace uxa::bench {

inline double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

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
