// What the Windows backend's tests need beyond the seam: starting the stand-in game program, real
// key presses (which the seam never makes), and a plain datagram peer. Free of <windows.h>.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace win32_test {

// The folder of the running test program, with a trailing separator.
std::string ExeFolder();

// A child process, ended (if still running) when this object goes.
class TChildProcess {
 public:
  // Starts exe with a command-line tail; false when it could not start.
  bool Start(const std::string& exe, const std::string& arguments);
  ~TChildProcess();

 private:
  void* FProcess = nullptr;
};

// Runs the thread's event loop for about ms milliseconds, then returns even when events keep
// coming (the toolkit's ProcessMessages drains until the queue is empty, which never happens while
// timer handlers take longer than their intervals).
void PumpMessagesFor(uint32_t ms);

// Presses and releases a key through the system's input queue, as a keyboard would.
void PressKey(uint32_t virtualKey);
// Turns the mouse wheel at the cursor; delta > 0 away from the user (120 per notch).
void TurnWheel(int32_t delta);

// Saves a picture of the whole display as a PNG file at unixPath (a path of the host system), for a
// person to look at. Under Wine only: ImageMagick's import runs as a host program. False when no file
// appeared within timeoutMs.
bool SaveDisplayScreenshot(const std::string& unixPath, uint32_t timeoutMs = 15000);

// A datagram socket bound to 127.0.0.1 on a free port.
class TUdpPeer {
 public:
  TUdpPeer();
  ~TUdpPeer();
  TUdpPeer(const TUdpPeer&) = delete;
  TUdpPeer& operator=(const TUdpPeer&) = delete;
  uint16_t Port() const { return FPort; }
  // Waits up to timeoutMs for one datagram; gives its text and sender port.
  std::optional<std::string> Receive(uint32_t timeoutMs, uint16_t* fromPort = nullptr);
  bool SendTo(uint16_t port, const std::string& datagram);

 private:
  uintptr_t FSocket;
  uint16_t FPort = 0;
};

}  // namespace win32_test
