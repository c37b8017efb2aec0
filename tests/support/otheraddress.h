#pragma once
// Another desktop of the school, on this one machine: a relay that listens on
// 127.0.0.1 and reaches a server from another loopback address (127.0.0.2 by
// default), so the server sees a client at an address of its own, as it sees
// the desktops of a school's network. Bytes pass unchanged both ways; the
// relay only ever talks to addresses of this machine, and ends its
// connections when it is destroyed. A rotating relay gives each new
// connection the next address (127.0.1.1, 127.0.1.2 ...), as a machine
// with many addresses, or many machines, would.
#include <QString>
#include <memory>

namespace uxa::test {

class OtherAddress {
 public:
  enum class Rotation { None, EachConnection };
  // Relays to the server at 127.0.0.1:`serverPort` from `from`; rotating, from
  // `from` for the first connection and the next address for each after it.
  explicit OtherAddress(int serverPort, const QString& from = QStringLiteral("127.0.0.2"),
                        Rotation rotation = Rotation::None);
  ~OtherAddress();
  OtherAddress(const OtherAddress&) = delete;
  OtherAddress& operator=(const OtherAddress&) = delete;

  // The port on 127.0.0.1 that reaches the server through the relay; 0 when
  // the relay could not start (error() says why).
  int port() const;
  QString error() const;
  // From now on nothing passes either way, as when a network cable is
  // pulled: every connection stays open on both sides, silent, until the
  // relay is destroyed (new ones are still accepted, and are as silent).
  void cut();
  // How many connections were relayed so far.
  int connections() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace uxa::test
