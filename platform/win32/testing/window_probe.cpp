// WindowProbe.exe: lets a shell script look at and close the windows of other programs on the same
// display, the way a user would see them. Prints to standard output; exit code 0 on success.
//   WindowProbe screen                      "<width> <height>" of the screen
//   WindowProbe wait <title> <timeout ms>   waits for a visible top-level window of that exact title,
//                                           then prints its outer rectangle "<left> <top> <right> <bottom>"
//   WindowProbe close <title>               asks every window of that exact title to close (WM_CLOSE)
//   WindowProbe gone <title> <timeout ms>   waits until no window of that exact title is left
//   WindowProbe client <title> <timeout ms> waits for the window, then prints its client area on the
//                                           screen "<left> <top> <width> <height>"
//   WindowProbe text <title> <text> <timeout ms>
//                                           waits until a control inside the window shows a caption
//                                           containing <text> (asked with WM_GETTEXT, as a screen
//                                           reader would), then prints that caption
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& s) {
  std::wstring w(s.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), static_cast<int>(w.size()));
  w.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return w;
}

std::vector<HWND> WindowsTitled(const std::string& title) {
  struct TSearch {
    std::wstring Title;
    std::vector<HWND> Found;
  } search;
  search.Title = Wide(title);
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(p);
        wchar_t text[256] = {};
        GetWindowTextW(h, text, 256);
        if (s->Title == text) s->Found.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

HWND VisibleWindowTitled(const std::string& title) {
  for (HWND h : WindowsTitled(title))
    if (IsWindowVisible(h)) return h;
  return nullptr;
}

// Polls every 50 ms until ready() holds or timeoutMs passed.
template <typename F>
bool WaitFor(F ready, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (ready()) return true;
    if (GetTickCount64() > end) return false;
    Sleep(50);
  }
}

std::string Utf8(const std::wstring& w) {
  std::string s(w.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), static_cast<int>(s.size()), nullptr, nullptr);
  s.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
  return s;
}

// The first caption among the window's controls that contains part; empty when none does. The
// controls belong to another process: WM_GETTEXT is marshalled across, GetWindowText would not be.
std::wstring ControlTextContaining(HWND top, const std::wstring& part) {
  struct TSearch {
    std::wstring Part, Found;
  } search{part, {}};
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(p);
        wchar_t text[512] = {};
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutW(h, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &copied))
          return TRUE;
        if (std::wstring(text).find(s->Part) == std::wstring::npos) return TRUE;
        s->Found = text;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The first push button among the window's controls whose caption is exactly text; null when none.
HWND ButtonCaptioned(HWND top, const std::wstring& text) {
  struct TSearch {
    std::wstring Text;
    HWND Found;
  } search{text, nullptr};
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(p);
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        const LONG_PTR type = GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK;
        if (_wcsicmp(cls, L"Button") != 0 || type == BS_GROUPBOX || type == BS_AUTOCHECKBOX || type == BS_CHECKBOX)
          return TRUE;
        wchar_t caption[512] = {};
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutW(h, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(caption), SMTO_ABORTIFHUNG, 1000,
                                 &copied))
          return TRUE;
        if (s->Text != caption) return TRUE;
        s->Found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

int Usage() {
  std::fputs(
      "usage: WindowProbe screen | wait <title> <ms> | close <title> | gone <title> <ms>"
      " | client <title> <ms> | text <title> <text> <ms> | click <title> <caption> <ms> | key F1\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "screen") {
    std::printf("%d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return 0;
  }
  if (argc < 3) return Usage();
  const std::string title = argv[2];
  const DWORD timeout = argc > 3 ? static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)) : 0;
  if (command == "wait") {
    HWND found = nullptr;
    if (!WaitFor([&] { return (found = VisibleWindowTitled(title)) != nullptr; }, timeout)) return 1;
    RECT r{};
    GetWindowRect(found, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    return 0;
  }
  if (command == "close") {
    const std::vector<HWND> found = WindowsTitled(title);
    for (HWND h : found) PostMessageW(h, WM_CLOSE, 0, 0);
    std::printf("%zu\n", found.size());
    return found.empty() ? 1 : 0;
  }
  if (command == "client") {
    HWND found = nullptr;
    if (!WaitFor([&] { return (found = VisibleWindowTitled(title)) != nullptr; }, timeout)) return 1;
    RECT r{};
    GetClientRect(found, &r);
    POINT origin{0, 0};
    ClientToScreen(found, &origin);
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, r.right - r.left, r.bottom - r.top);
    return 0;
  }
  if (command == "text") {
    if (argc < 5) return Usage();
    const std::wstring part = Wide(argv[3]);
    const DWORD wait = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
    std::wstring found;
    const bool shown = WaitFor(
        [&] {
          HWND h = VisibleWindowTitled(title);
          return h && !(found = ControlTextContaining(h, part)).empty();
        },
        wait);
    if (!shown) return 1;
    std::printf("%s\n", Utf8(found).c_str());
    return 0;
  }
  if (command == "click") {
    // As a click of the user: the button's parent is told, the way the button itself tells it.
    if (argc < 5) return Usage();
    const std::wstring caption = Wide(argv[3]);
    const DWORD wait = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
    HWND button = nullptr;
    if (!WaitFor(
            [&] {
              HWND h = VisibleWindowTitled(title);
              return h && (button = ButtonCaptioned(h, caption)) != nullptr;
            },
            wait))
      return 1;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                        reinterpret_cast<LPARAM>(button), SMTO_ABORTIFHUNG, 5000, &result);
    return 0;
  }
  if (command == "key" && title == "F1") {
    // As the user's key: through the input queue, so that a registered hot key sees it.
    keybd_event(VK_F1, 0, 0, 0);
    Sleep(30);
    keybd_event(VK_F1, 0, KEYEVENTF_KEYUP, 0);
    return 0;
  }
  if (command == "gone") return WaitFor([&] { return WindowsTitled(title).empty(); }, timeout) ? 0 : 1;
  return Usage();
}
