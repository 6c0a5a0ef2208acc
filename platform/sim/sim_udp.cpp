#include "platform/sim/sim_udp.h"

#ifndef _WIN32
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace sim {

#ifdef _WIN32
// The Windows build carries the simulated desktop for the offline tools only (reading a screenshot
// through the channel), which open no sockets: there a simulated socket never connects, and its
// user sees the same failure as for an unreachable address.
SimUdpSocket::SimUdpSocket(SimPlatform& owner) : FOwner(owner) { FOwner.FSockets.push_back(this); }

SimUdpSocket::~SimUdpSocket() {
  auto& v = FOwner.FSockets;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool SimUdpSocket::Connect(const std::string&, uint16_t) { return false; }

int64_t SimUdpSocket::Send(const std::string&) { return -1; }

void SimUdpSocket::Poll() {}

#else

SimUdpSocket::SimUdpSocket(SimPlatform& owner) : FOwner(owner) {
  FSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (FSocket >= 0) ::fcntl(FSocket, F_SETFL, ::fcntl(FSocket, F_GETFL) | O_NONBLOCK);
  FOwner.FSockets.push_back(this);
}

SimUdpSocket::~SimUdpSocket() {
  auto& v = FOwner.FSockets;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  if (FSocket >= 0) ::close(FSocket);
}

bool SimUdpSocket::Connect(const std::string& address, uint16_t port) {
  if (FSocket < 0) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
  // A connected datagram socket only receives from its peer.
  FConnected = ::connect(FSocket, found->ai_addr, found->ai_addrlen) == 0;
  ::freeaddrinfo(found);
  FCanSendPending = FConnected;
  return FConnected;
}

int64_t SimUdpSocket::Send(const std::string& datagram) {
  if (!FConnected) return -1;
  const ssize_t n = ::send(FSocket, datagram.data(), datagram.size(), MSG_NOSIGNAL);
  return n < 0 ? -1 : static_cast<int64_t>(n);
}

void SimUdpSocket::Poll() {
  if (FSocket < 0 || !FConnected) return;
  if (FCanSendPending) {
    FCanSendPending = false;
    if (FOnCanSend) FOnCanSend();
  }
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t n = ::recv(FSocket, buffer.data(), buffer.size(), 0);
    if (n < 0) {
      // A refused earlier send reports here once; the socket stays usable.
      if (errno == ECONNREFUSED) continue;
      return;
    }
    if (FOnReceive) FOnReceive(std::string(buffer.data(), static_cast<size_t>(n)));
  }
}

#endif

}  // namespace sim
