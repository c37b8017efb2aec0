#pragma once
// The process's time zone (TZ) set for a while, as a program started under
// it would have it; the zone it had comes back when this goes.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace uxa::test {

class ScopedTimeZone {
 public:
  ScopedTimeZone() : before_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {}
  explicit ScopedTimeZone(const char* zone) : ScopedTimeZone() { set(zone); }
  ~ScopedTimeZone() {
    if (had_)
      qputenv("TZ", before_);
    else
      qunsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  void set(const char* zone) {
    qputenv("TZ", zone);
    tzset();
  }

 private:
  QByteArray before_;
  bool had_;
};

}  // namespace uxa::test
