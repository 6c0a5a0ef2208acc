// A plain UDP socket of this machine on 127.0.0.1, standing for the diagnostics server in tests.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

class LoopbackPeer {
 public:
  LoopbackPeer() {
    FFd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len);
    FPort = ntohs(a.sin_port);
    timeval tv{0, 200000};  // loopback delivers at once; this only bounds a test that fails
    ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~LoopbackPeer() { Close(); }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  uint16_t Port() const { return FPort; }
  void Close() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }
  // The next datagram, "<nothing>" when none came; remembers its sender for Reply.
  std::string Receive() {
    static char buf[65536];
    socklen_t len = sizeof FLastSender;
    const ssize_t n = ::recvfrom(FFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&FLastSender), &len);
    return n < 0 ? std::string("<nothing>") : std::string(buf, static_cast<size_t>(n));
  }
  void Reply(const std::string& s) { SendTo(FLastSender, s); }
  void SendTo(const sockaddr_in& to, const std::string& s) {
    ::sendto(FFd, s.data(), s.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
  const sockaddr_in& LastSender() const { return FLastSender; }

 private:
  int FFd = -1;
  uint16_t FPort = 0;
  sockaddr_in FLastSender{};
};
