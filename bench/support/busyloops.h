#pragma once
// Other work beside a benchmark: processes that only spin, each keeping one
// processor busy, as long as the object lives (also when the benchmark ends
// early on a failure).
#include <QProcess>
#include <QString>
#include <memory>
#include <vector>

namespace uxa::bench {

class BusyLoops {
 public:
  explicit BusyLoops(int count) {
    for (int i = 0; i < count; ++i) {
      loops_.push_back(std::make_unique<QProcess>());
      loops_.back()->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
      loops_.back()->waitForStarted();
    }
  }
  ~BusyLoops() {
    for (auto& loop : loops_) {
      loop->kill();
      loop->waitForFinished(5000);
    }
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

 private:
  std::vector<std::unique_ptr<QProcess>> loops_;
};

}  // namespace uxa::bench
