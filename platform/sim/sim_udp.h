// The sim platform's datagram socket: a real non-blocking UDP socket on this machine, whose events
// are delivered from the sim run loop (RunFor, PumpNetwork) so that handlers run on the test's
// thread between timer events, as they would on the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

namespace sim {

class SimPlatform;

class SimUdpSocket final : public plat::IUdpSocket {
 public:
  explicit SimUdpSocket(SimPlatform& owner);
  ~SimUdpSocket() override;
  bool Connect(const std::string& address, uint16_t port) override;
  bool IsConnected() const override { return FConnected; }
  int64_t Send(const std::string& datagram) override;
  void SetOnReceive(std::function<void(const std::string&)> onReceive) override { FOnReceive = std::move(onReceive); }
  void SetOnCanSend(std::function<void()> onCanSend) override { FOnCanSend = std::move(onCanSend); }
  // Delivers what arrived since the last call.
  void Poll();

 private:
  SimPlatform& FOwner;
  int FSocket = -1;
  bool FConnected = false;
  bool FCanSendPending = false;
  std::function<void(const std::string&)> FOnReceive;
  std::function<void()> FOnCanSend;
};

// A socket that takes every datagram and sends it nowhere: whole runs that must not talk to this
// machine's network, where only the number of datagrams matters.
class SimSinkSocket final : public plat::IUdpSocket {
 public:
  explicit SimSinkSocket(uint64_t& counter) : FCounter(counter) {}
  bool Connect(const std::string&, uint16_t) override { return true; }
  bool IsConnected() const override { return true; }
  int64_t Send(const std::string& datagram) override {
    ++FCounter;
    return static_cast<int64_t>(datagram.size());
  }
  void SetOnReceive(std::function<void(const std::string&)>) override {}
  void SetOnCanSend(std::function<void()>) override {}

 private:
  uint64_t& FCounter;
};

}  // namespace sim
