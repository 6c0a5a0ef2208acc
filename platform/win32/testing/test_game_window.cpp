// TestGameWindow.exe: a stand-in for the game client, for the Windows backend's tests.
// Usage: TestGameWindow <log file> [second]
// Opens "World of Warcraft" (and with "second", "World of Warcraft 2" in front of it), paints the
// client area in four known quadrants, shows the arrow cursor over the left half and the hand over
// the right half, and logs the key and mouse-button messages it receives, one flushed line each:
//   KEYDOWN <wParam> | KEYUP <wParam> | LBUTTONDOWN <x> <y> | LBUTTONUP <x> <y> | RBUTTONDOWN ... | RBUTTONUP ...
// Lines of the second window start with "W2 ".
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <string>

#include "platform/win32/testing/test_game_layout.h"

namespace {

FILE* gLog = nullptr;
HWND gSecond = nullptr;

void Log(HWND h, const char* what, long a, long b, bool two) {
  if (!gLog) return;
  const char* prefix = h == gSecond ? "W2 " : "";
  if (two) std::fprintf(gLog, "%s%s %ld %ld\n", prefix, what, a, b);
  else std::fprintf(gLog, "%s%s %ld\n", prefix, what, a);
  std::fflush(gLog);
}

void Paint(HWND h) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  for (const game_layout::TQuadrant& q : game_layout::Quadrants(h == gSecond)) {
    RECT r{q.Left, q.Top, q.Right, q.Bottom};
    HBRUSH brush = CreateSolidBrush(RGB(q.R, q.G, q.B));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  EndPaint(h, &ps);
}

bool SetShapeCursor(HWND h) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(h, &p);
  const bool hand = p.x >= game_layout::kClientWidth / 2;
  SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
  return true;
}

LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  const long x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_PAINT: Paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) return SetShapeCursor(h);
      break;
    case WM_KEYDOWN: Log(h, "KEYDOWN", static_cast<long>(wParam), 0, false); return 0;
    case WM_KEYUP: Log(h, "KEYUP", static_cast<long>(wParam), 0, false); return 0;
    case WM_LBUTTONDOWN: Log(h, "LBUTTONDOWN", x, y, true); return 0;
    case WM_LBUTTONUP: Log(h, "LBUTTONUP", x, y, true); return 0;
    case WM_RBUTTONDOWN: Log(h, "RBUTTONDOWN", x, y, true); return 0;
    case WM_RBUTTONUP: Log(h, "RBUTTONUP", x, y, true); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

HWND Open(const wchar_t* title, int left) {
  RECT r{0, 0, game_layout::kClientWidth, game_layout::kClientHeight};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND h = CreateWindowExW(0, L"TestGameWindow", title, WS_OVERLAPPEDWINDOW, left, game_layout::kTop,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(h, SW_SHOWNOACTIVATE);
  UpdateWindow(h);
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  gLog = std::fopen(argv[1], "w");
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TestGameWindow";
  RegisterClassExW(&wc);
  Open(L"World of Warcraft", game_layout::kLeft);
  if (argc > 2 && std::string(argv[2]) == "second") gSecond = Open(L"World of Warcraft 2", game_layout::kSecondLeft);
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (gLog) std::fclose(gLog);
  return 0;
}
