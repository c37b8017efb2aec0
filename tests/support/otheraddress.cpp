#include "tests/support/otheraddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace uxa::test {

// State read by the object and by all its threads; `relayed` both counts connections and numbers
// them for rotation.
struct OtherAddress::Shared {
  int listener = -1;
  int port = 0;
  QString error;
  in_addr from{};
  bool rotating = false;
  std::atomic<int> relayed{0};
  int serverPort = 0;
  std::atomic<bool> stopping{false};
  std::atomic<bool> cut{false};
  std::mutex mutex;
  std::vector<int> sockets;  // every socket of every relayed connection
  std::thread acceptor;
  std::vector<std::thread> threads;  // one a relayed connection, added under `mutex`
};

namespace {

sockaddr_in loopback(in_addr address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr = address;
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// The n-th address after `from` (n = 0: `from`), past the .0 and .255 of each block.
in_addr nthAddress(in_addr from, int n) {
  uint32_t a = ntohl(from.s_addr);
  for (int i = 0; i < n; ++i) {
    ++a;
    while ((a & 0xff) == 0 || (a & 0xff) == 0xff) ++a;
  }
  in_addr out{};
  out.s_addr = htonl(a);
  return out;
}

// Passes bytes both ways until either side closes or the relay stops; once
// cut, passes nothing and leaves both sides open.
void pump(int a, int b, const std::atomic<bool>& stopping, const std::atomic<bool>& cut) {
  pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
  char buffer[65536];
  while (!stopping) {
    if (cut) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    // The 200 ms timeout lets the loop see `stopping` even when no byte ever comes.
    const int ready = ::poll(fds, 2, 200);
    if (ready < 0 && errno != EINTR) return;
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
      // A recv of 0 (peer closed) or an error ends the pump; the thread then shuts down both
      // sockets, so the other side sees the end as well.
      if (n <= 0) return;
      // send may take fewer bytes than asked, hence the loop. MSG_NOSIGNAL makes a closed peer an
      // error return rather than a SIGPIPE.
      for (ssize_t sent = 0; sent < n;) {
        const ssize_t s = ::send(fds[1 - i].fd, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
        if (s <= 0) return;
        sent += s;
      }
    }
  }
}

}  // namespace

OtherAddress::OtherAddress(int serverPort, const QString& from, Rotation rotation)
    : shared_(std::make_shared<Shared>()) {
  Shared& s = *shared_;
  s.serverPort = serverPort;
  s.rotating = rotation == Rotation::EachConnection;
  if (::inet_pton(AF_INET, from.toLatin1().constData(), &s.from) != 1) {
    s.error = QStringLiteral("not an address: ") + from;
    return;
  }
  s.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  in_addr local{};
  local.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname then reads back into `at`.
  sockaddr_in at = loopback(local, 0);
  socklen_t length = sizeof at;
  if (s.listener < 0 || ::bind(s.listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      ::listen(s.listener, 16) != 0 || ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
    s.error = QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  s.port = ntohs(at.sin_port);
  // The thread keeps its own reference, so the block stays alive while the thread runs.
  std::shared_ptr<Shared> shared = shared_;
  s.acceptor = std::thread([shared] {
    while (!shared->stopping) {
      pollfd fd{shared->listener, POLLIN, 0};
      if (::poll(&fd, 1, 200) <= 0) continue;
      const int client = ::accept4(shared->listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      // The post-increment yields the old count, so the first connection gets n = 0, which is
      // `from` itself.
      const int n = shared->relayed++;
      // Binding the source address before connect is what makes the server see the client at that
      // address.
      sockaddr_in source = loopback(shared->rotating ? nthAddress(shared->from, n) : shared->from, 0);
      in_addr local{};
      local.s_addr = htonl(INADDR_LOOPBACK);
      sockaddr_in target = loopback(local, shared->serverPort);
      // If any step fails, both sockets are closed and nothing is recorded, but `relayed` has
      // already counted the attempt.
      if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
          ::connect(server, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(client);
        if (server >= 0) ::close(server);
        continue;
      }
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->sockets.push_back(client);
      shared->sockets.push_back(server);
      shared->threads.emplace_back([shared, client, server] {
        pump(client, server, shared->stopping, shared->cut);
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
      });
    }
  });
}

OtherAddress::~OtherAddress() {
  Shared& s = *shared_;
  s.stopping = true;
  // Once the acceptor has ended, no connection is added.
  if (s.acceptor.joinable()) s.acceptor.join();
  // Each pump sees `stopping` within one poll timeout, so every join ends.
  for (std::thread& thread : s.threads) thread.join();
  // Sockets are closed only after every pump has joined, so no thread uses a descriptor that was
  // closed or reused.
  for (int socket : s.sockets) ::close(socket);
  if (s.listener >= 0) ::close(s.listener);
}

void OtherAddress::cut() { shared_->cut = true; }

int OtherAddress::port() const { return shared_->port; }
int OtherAddress::connections() const { return shared_->relayed; }
QString OtherAddress::error() const { return shared_->error; }

}  // namespace uxa::test
