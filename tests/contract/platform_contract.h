// What every backend of the platform interface promises, written once: the contract tests in
// platform_contract_test.cpp run against an environment that each backend provides (the simulated
// desktop natively, the real one under Windows or Wine).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace contract {

// A plain datagram socket on 127.0.0.1, outside the interface under test.
class IUdpPeer {
 public:
  virtual ~IUdpPeer() = default;
  virtual uint16_t Port() const = 0;
  // Waits up to timeoutMs for one datagram; gives its text and its sender's port.
  virtual std::optional<std::string> Receive(uint32_t timeoutMs, uint16_t* fromPort) = 0;
  virtual bool SendTo(uint16_t port, const std::string& datagram) = 0;
};

class IContractEnv {
 public:
  virtual ~IContractEnv() = default;

  // The backend under test; the tests install it for their duration.
  virtual plat::IPlatform& Platform() = 0;

  // Opens the stand-in game: "World of Warcraft", a 320 x 240 client area painted in the four
  // quadrants of game_layout::Quadrants(false), the arrow cursor over its left half and another
  // shape over its right half; and "World of Warcraft 2", 320 x 240 of the second window's colour,
  // beside it without overlapping. False when they did not appear.
  virtual bool OpenGame() = 0;
  // Ends the stand-in game: both windows go away.
  virtual void CloseGame() = 0;
  // The key and mouse-button messages a game window received, oldest first, as
  // "KEYDOWN <key>", "KEYUP <key>", "LBUTTONDOWN <x> <y>" (client point), "LBUTTONUP", "RBUTTONDOWN",
  // "RBUTTONUP".
  virtual std::vector<std::string> Received(bool secondWindow) = 0;

  // The user presses and releases a key of the keyboard, whichever window is in front.
  virtual void PressKey(uint32_t virtualKey) = 0;

  // Lets ms milliseconds pass with the event loop running: virtual time on the simulated desktop,
  // real time on a real one.
  virtual void Pass(uint32_t ms) = 0;

  virtual std::unique_ptr<IUdpPeer> OpenUdpPeer() = 0;
};

// Provided by each backend's test program.
std::unique_ptr<IContractEnv> MakeContractEnv();

}  // namespace contract
