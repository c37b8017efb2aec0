#pragma once
// What every benchmark reports: times in milliseconds, their median, 95th
// percentile, maximum and total, and the processor time spent; the rounds of
// a measurement repeated (the first, cold one beside the best and the
// median); and its verdict: the work that was refused or fell short and the
// goals missed, each printed, and the exit code that says so.
//
// A goal holds for the first round: a secretary runs a document once, on a
// cold program, not seven times in a row.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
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
  // An even count has two middles: its median lies half way between them.
  const std::size_t mid = v.size() / 2;
  s.median = v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
  s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
  s.max = v.back();
  for (double x : v) s.total += x;
  return s;
}

inline double median(const std::vector<double>& v) { return stats(v).median; }

// The rounds of one measurement, in the order they ran.
class Rounds {
 public:
  void add(double ms) { ms_.push_back(ms); }
  int count() const { return int(ms_.size()); }
  double first() const { return ms_.empty() ? 0 : ms_.front(); }
  double best() const { return ms_.empty() ? 0 : *std::min_element(ms_.begin(), ms_.end()); }
  double median() const { return uxa::bench::median(ms_); }
  // "812 ms the first round, 700 ms best, 720 ms median of 7"; seconds from 10 s up.
  QString text() const {
    auto time = [](double ms) {
      return ms >= 10000 ? QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 1)
             : ms >= 1000 ? QStringLiteral("%1 s").arg(ms / 1000, 0, 'f', 2)
                          : QStringLiteral("%1 ms").arg(ms, 0, 'f', ms < 10 ? 1 : 0);
    };
    if (ms_.size() == 1) return time(first()) + QStringLiteral(", one round");
    return QStringLiteral("%1 the first round, %2 best, %3 median of %4")
        .arg(time(first()), time(best()), time(median()))
        .arg(ms_.size());
  }

 private:
  std::vector<double> ms_;
};

// Runs `round` `count` times, adding each round's time (in milliseconds) to
// `rounds`; false as soon as a round gives a negative time (it failed, and
// said why).
inline bool runRounds(int count, const std::function<double()>& round, Rounds* rounds) {
  for (int i = 0; i < count; ++i) {
    const double ms = round();
    if (ms < 0) return false;
    rounds->add(ms);
  }
  return true;
}

// What a benchmark found wrong: work refused or short, goals missed. Each is
// printed when found; exitCode() prints the summary and gives 1 when anything
// was found.
class Verdict {
 public:
  // Work that was refused, fell short or read back wrong.
  void shortfall(const QString& what) {
    std::fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    found_ << what;
  }
  // Checks `condition`, naming the shortfall when it does not hold.
  bool check(bool condition, const QString& what) {
    if (!condition) shortfall(what);
    return condition;
  }
  // A figure that must stay at or below its goal (same unit, "ms" by default).
  bool goal(const QString& what, double value, double limit, const QString& unit = QStringLiteral("ms")) {
    const bool met = value <= limit;
    std::printf("goal %s: %.1f %s against at most %.1f %s: %s\n", qPrintable(what), value, qPrintable(unit), limit,
                qPrintable(unit), met ? "met" : "MISSED");
    if (!met)
      found_ << QStringLiteral("goal missed: %1 (%2 %3 against at most %4 %3)")
                    .arg(what)
                    .arg(value, 0, 'f', 1)
                    .arg(unit)
                    .arg(limit, 0, 'f', 1);
    return met;
  }
  bool ok() const { return found_.isEmpty(); }
  int exitCode() const {
    if (found_.isEmpty()) return 0;
    std::fprintf(stderr, "%lld thing(s) wrong:\n", qlonglong(found_.size()));
    for (const QString& f : found_) std::fprintf(stderr, "  %s\n", qPrintable(f));
    return 1;
  }

 private:
  QStringList found_;
};

}  // namespace uxa::bench
