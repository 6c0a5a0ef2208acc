// TestGameWindow.exe: a stand-in for the game client, for the Windows backend's tests.
// Usage: TestGameWindow <log file> [second] [left=N] [top=N] [block=FILE]
// Opens "World of Warcraft" (and with "second", "World of Warcraft 2" in front of it), paints the
// client area in four known quadrants, shows the arrow cursor over the left half and the hand over
// the right half, and logs the key and mouse-button messages it receives, one flushed line each:
//   KEYDOWN <wParam> | KEYUP <wParam> | LBUTTONDOWN <x> <y> | LBUTTONUP <x> <y> | RBUTTONDOWN ... | RBUTTONUP ...
// Lines of the second window start with "W2 ".
// left=/top= move the first window. block=FILE makes its client area 800 x 600 and paints over the
// quadrants the add-on's block that FILE describes ("<line> <75 bytes>" per line); the file is read
// again whenever it changes, so that a test can show the reader a new frame.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/win32/testing/test_game_layout.h"

namespace {

FILE* gLog = nullptr;
HWND gSecond = nullptr;
std::string gBlockFile;
std::string gBlockText;  // the file's content as last read
std::map<int, game_layout::TLineBytes> gBlock;
constexpr UINT_PTR kBlockTimer = 1;

void Log(HWND h, const char* what, long a, long b, bool two) {
  if (!gLog) return;
  const char* prefix = h == gSecond ? "W2 " : "";
  if (two) std::fprintf(gLog, "%s%s %ld %ld\n", prefix, what, a, b);
  else std::fprintf(gLog, "%s%s %ld\n", prefix, what, a);
  std::fflush(gLog);
}

void Fill(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g, uint8_t b) {
  RECT rect{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(RGB(r, g, b));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// Parses the block file; false (and nothing changed) when a line is malformed.
bool ParseBlock(const std::string& text, std::map<int, game_layout::TLineBytes>& block) {
  std::map<int, game_layout::TLineBytes> parsed;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) {
    std::istringstream fields(row);
    int line = 0;
    if (!(fields >> line)) continue;  // blank line
    if (line < 1 || line > 12) return false;
    game_layout::TLineBytes bytes{};
    for (uint8_t& b : bytes) {
      int v = -1;
      if (!(fields >> v) || v < 0 || v > 255) return false;
      b = static_cast<uint8_t>(v);
    }
    parsed[line] = bytes;
  }
  block.swap(parsed);
  return true;
}

// Re-reads the block file; true when the block changed.
bool ReloadBlock() {
  std::ifstream in(gBlockFile, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str() == gBlockText || !ParseBlock(text.str(), gBlock)) return false;
  gBlockText = text.str();
  return true;
}

void PaintContent(HWND h, HDC dc, int32_t width, int32_t height) {
  for (const game_layout::TQuadrant& q : game_layout::Quadrants(h == gSecond)) {
    // The quadrants are laid out for the small window: stretch them over this one.
    Fill(dc, q.Left * width / game_layout::kClientWidth, q.Top * height / game_layout::kClientHeight,
         q.Right * width / game_layout::kClientWidth, q.Bottom * height / game_layout::kClientHeight, q.R, q.G, q.B);
  }
  if (h == gSecond) return;
  for (const auto& [line, bytes] : gBlock)
    for (const game_layout::TBlockSquare& s : game_layout::BlockSquares(width, height, line, bytes))
      Fill(dc, s.Left, s.Top, s.Right, s.Bottom, s.R, s.G, s.B);
}

void Paint(HWND h) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(h, &ps);
  RECT client{};
  GetClientRect(h, &client);
  // Drawn off screen and copied in one go: a capture never sees a half-painted block.
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  PaintContent(h, memory, client.right, client.bottom);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(h, &ps);
}

bool SetShapeCursor(HWND h) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(h, &p);
  RECT client{};
  GetClientRect(h, &client);
  const bool hand = p.x >= client.right / 2;
  SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
  return true;
}

LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  const long x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_PAINT: Paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (wParam == kBlockTimer && ReloadBlock()) InvalidateRect(h, nullptr, FALSE);
      return 0;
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

HWND Open(const wchar_t* title, int left, int top, int width, int height, bool second) {
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  HWND h = CreateWindowExW(0, L"TestGameWindow", title, WS_OVERLAPPEDWINDOW, left, top, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Known as the second window before its first paint, which takes its colours from that.
  if (second) gSecond = h;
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
  bool second = false;
  int left = game_layout::kLeft, top = game_layout::kTop;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "second") second = true;
    else if (a.rfind("left=", 0) == 0) left = std::atoi(a.c_str() + 5);
    else if (a.rfind("top=", 0) == 0) top = std::atoi(a.c_str() + 4);
    else if (a.rfind("block=", 0) == 0) gBlockFile = a.substr(6);
  }
  if (!gBlockFile.empty()) ReloadBlock();
  const bool big = !gBlockFile.empty();
  HWND first = Open(L"World of Warcraft", left, top, big ? game_layout::kBlockClientWidth : game_layout::kClientWidth,
                    big ? game_layout::kBlockClientHeight : game_layout::kClientHeight, false);
  if (big) SetTimer(first, kBlockTimer, 50, nullptr);
  if (second)
    Open(L"World of Warcraft 2", game_layout::kSecondLeft, game_layout::kTop, game_layout::kClientWidth,
         game_layout::kClientHeight, true);
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (gLog) std::fclose(gLog);
  return 0;
}
