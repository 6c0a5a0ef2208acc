/*
 * Drives real input, processes and sockets for tests of the Windows backend. Key and wheel events
 * enter the system's input stream rather than a chosen window, so a window of the test's own
 * thread reacts only once its messages are pumped. The child process and the UDP socket belong to
 * their objects, whose destructors end or close them. Process starts, screenshots and UDP
 * transfers report failure through the return value.
 */
#include "platform/win32/testing/win32_test_support.h"

// The sockets header must come before the system header.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include "platform/win32/win32_internal.h"

namespace win32_test {

// Keeps the trailing separator, so a file name can be appended directly: C:\t\a.exe gives C:\t\.
std::string ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  s.erase(s.find_last_of(L"\\/") + 1);
  return plat::win32::Narrow(s);
}

bool TChildProcess::Start(const std::string& exe, const std::string& arguments) {
  // The quotes keep a program path with spaces as one token; arguments are passed on as written,
  // so the caller quotes those.
  std::wstring line = L"\"" + plat::win32::Widen(exe) + L"\" " + plat::win32::Widen(arguments);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  FProcess = pi.hProcess;
  return true;
}

TChildProcess::~TChildProcess() {
  if (!FProcess) return;
  // A zero timeout only asks whether the child still runs. Termination is asynchronous, hence the
  // second wait, limited to five seconds.
  if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(FProcess, 0);
    WaitForSingleObject(FProcess, 5000);
  }
  CloseHandle(FProcess);
}

void PumpMessagesFor(uint32_t ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  MSG msg{};
  while (GetTickCount64() < end) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Nothing waiting: sleep until something arrives or the time is up.
      const ULONGLONG now = GetTickCount64();
      // The clock is read again because the unsigned difference would wrap to a huge wait once the
      // end has passed.
      if (now < end) MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
      continue;
    }
    if (msg.message == WM_QUIT) {
      // Posted again so that an outer message loop also sees the quit; pumping then stops before
      // the time is up.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PressKey(uint32_t virtualKey) {
  // Press and release go in one call, so no other input can fall between them.
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = static_cast<WORD>(virtualKey);
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

void TurnWheel(int32_t delta) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // The field is unsigned, so a turn toward the user travels as two's complement: -120 becomes
  // 4294967176.
  in.mi.mouseData = static_cast<DWORD>(delta);
  SendInput(1, &in, sizeof(INPUT));
}

bool SaveDisplayScreenshot(const std::string& unixPath, uint32_t timeoutMs) {
  // Wine's own translation of a host path; absent on Windows, where there is no host display.
  using ToDos = WCHAR* (*)(const char*);
  const auto toDos = reinterpret_cast<ToDos>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (!toDos) return false;
  WCHAR* dos = toDos(unixPath.c_str());
  if (!dos) return false;
  const std::wstring dosPath(dos);
  HeapFree(GetProcessHeap(), 0, dos);
  // An old picture would end the polling below at once and pass for the new one.
  DeleteFileW(dosPath.c_str());
  // Written under another name and renamed, so that the file shows up complete. Confirmed under
  // Wine 8: CreateProcess runs a host program, but its handle cannot be waited on; hence the polling.
  const std::string temporary = unixPath + ".part.png";
  const std::string folder = unixPath.substr(0, unixPath.find_last_of('/') + 1);
  // One argument for sh: no double quotes inside it (the command line is split the Windows way).
  const std::string script = "mkdir -p '" + folder + "' && import -window root '" + temporary + "' && mv '" +
                             temporary + "' '" + unixPath + "'";
  std::wstring line = L"/bin/sh -c \"" + plat::win32::Widen(script) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  // The file is checked before the clock, so a picture that appears during the last sleep still
  // counts.
  while (GetFileAttributesW(dosPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() > end) return false;
    Sleep(100);
  }
  return true;
}

TUdpPeer::TUdpPeer() {
  WSADATA data{};
  WSAStartup(MAKEWORD(2, 2), &data);
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  FSocket = s;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still zero here, which makes the system pick a free one; getsockname then reads it
  // back.
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) return;
  int len = sizeof(a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  FPort = ntohs(a.sin_port);
}

TUdpPeer::~TUdpPeer() {
  if (static_cast<SOCKET>(FSocket) != INVALID_SOCKET) closesocket(static_cast<SOCKET>(FSocket));
  WSACleanup();
}

std::optional<std::string> TUdpPeer::Receive(uint32_t timeoutMs, uint16_t* fromPort) {
  const SOCKET s = static_cast<SOCKET>(FSocket);
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
  timeval tv{static_cast<long>(timeoutMs / 1000), static_cast<long>((timeoutMs % 1000) * 1000)};
  if (select(0, &set, nullptr, nullptr, &tv) != 1) return std::nullopt;
  char buf[65536];
  sockaddr_in from{};
  int len = sizeof(from);
  const int n = recvfrom(s, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&from), &len);
  // An empty datagram gives zero and returns an empty string, distinct from nullopt for a timeout
  // or error.
  if (n < 0) return std::nullopt;
  if (fromPort) *fromPort = ntohs(from.sin_port);
  return std::string(buf, static_cast<size_t>(n));
}

// True means the whole datagram was accepted for sending, not that anyone received it.
bool TUdpPeer::SendTo(uint16_t port, const std::string& datagram) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);
  return sendto(static_cast<SOCKET>(FSocket), datagram.data(), static_cast<int>(datagram.size()), 0,
                reinterpret_cast<sockaddr*>(&to), sizeof(to)) == static_cast<int>(datagram.size());
}

}  // namespace win32_test
