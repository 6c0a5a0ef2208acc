// A Winsock datagram socket whose events arrive on the user-interface thread (WSAAsyncSelect to a
// message-only window). Confirmed under Wine 8 over 127.0.0.1.
#include <ws2tcpip.h>

#include "platform/win32/win32_internal.h"

namespace plat::win32 {
namespace {

// Winsock stays started for the life of the process: sockets may outlive any one platform object.
bool StartWinsock() {
  static bool ok = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ok;
}

// IPv4 address of a dotted quad or a host name; false when it names nothing.
bool ResolveIpv4(const std::string& address, uint16_t port, sockaddr_in& out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (address.empty() || getaddrinfo(address.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  out = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  out.sin_port = htons(port);
  freeaddrinfo(found);
  return true;
}

class TWin32UdpSocket final : public IUdpSocket {
 public:
  TWin32UdpSocket()
      : FWindow([this](UINT msg, WPARAM, LPARAM lParam) {
          if (msg != WM_TARNIX_SOCKET) return false;
          OnSocketEvent(WSAGETSELECTEVENT(lParam));
          return true;
        }) {
    if (!StartWinsock() || !FWindow.Handle()) return;
    FSocket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (FSocket != INVALID_SOCKET) WSAAsyncSelect(FSocket, FWindow.Handle(), WM_TARNIX_SOCKET, FD_READ | FD_WRITE);
  }
  ~TWin32UdpSocket() override {
    if (FSocket != INVALID_SOCKET) closesocket(FSocket);
  }

  bool Connect(const std::string& address, uint16_t port) override {
    sockaddr_in peer{};
    if (FSocket == INVALID_SOCKET || !ResolveIpv4(address, port, peer)) return false;
    FConnected = connect(FSocket, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0;
    return FConnected;
  }
  bool IsConnected() const override { return FConnected; }

  int64_t Send(const std::string& datagram) override {
    if (!FConnected) return -1;
    const int sent = send(FSocket, datagram.data(), static_cast<int>(datagram.size()), 0);
    return sent == SOCKET_ERROR ? -1 : sent;
  }

  void SetOnReceive(std::function<void(const std::string&)> onReceive) override { FOnReceive = std::move(onReceive); }
  void SetOnCanSend(std::function<void()> onCanSend) override { FOnCanSend = std::move(onCanSend); }

 private:
  void OnSocketEvent(WORD event) {
    if (event == FD_READ) ReceiveOne();
    if (event == FD_WRITE && FOnCanSend) {
      auto handler = FOnCanSend;
      handler();
    }
  }

  // One datagram per FD_READ: Winsock posts another while more are queued. Errors (such as the
  // reset a connected datagram socket reports after an unreachable peer) are dropped.
  void ReceiveOne() {
    std::string buf(65536, '\0');
    const int n = recv(FSocket, buf.data(), static_cast<int>(buf.size()), 0);
    if (n == SOCKET_ERROR || !FOnReceive) return;
    buf.resize(static_cast<size_t>(n));
    auto handler = FOnReceive;  // the handler may destroy this socket
    handler(buf);
  }

  THiddenWindow FWindow;
  SOCKET FSocket = INVALID_SOCKET;
  bool FConnected = false;
  std::function<void(const std::string&)> FOnReceive;
  std::function<void()> FOnCanSend;
};

}  // namespace

std::unique_ptr<IUdpSocket> CreateUdpSocket() { return std::make_unique<TWin32UdpSocket>(); }

}  // namespace plat::win32
