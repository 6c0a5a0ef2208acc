// The system cursor: position, injected button transitions, the shape another program shows, and
// its image.
#include <algorithm>

#include "platform/win32/win32_internal.h"

namespace plat::win32 {
namespace {

HCURSOR ToCursor(CursorHandle c) { return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(c)); }

// A stand-in image for a cursor handle whose pixels this process cannot read. Cursor images belong
// to the process that loaded them; under Wine 8, DrawIconEx and GetIconInfo on another program's
// cursor fail and draw nothing, yet the handles stay distinct and stable per shape. So the picture is
// derived from the handle alone: equal handles give equal pixels, different handles different ones.
void DrawHandlePattern(CursorHandle cursor, TBitmap& bmp) {
  uint64_t state = cursor;
  auto next = [&state] {  // splitmix64: every output bit depends on every bit of the handle
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  };
  const int32_t w = std::min<int32_t>(bmp.Width(), GetSystemMetrics(SM_CXCURSOR));
  const int32_t h = std::min<int32_t>(bmp.Height(), GetSystemMetrics(SM_CYCURSOR));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) bmp.SetPixel(x, y, static_cast<TColor>(next() & 0x00FFFFFF));
}

// Draws with the cursor's own masks; false when the system cannot render this handle here.
bool DrawRealCursor(HCURSOR cursor, TBitmap& bmp) {
  ICONINFO info{};
  if (!GetIconInfo(cursor, &info)) return false;
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  TDibSurface surface(bmp.Width(), bmp.Height());
  if (!surface.Ok()) return false;
  surface.LoadFrom(bmp);
  if (!DrawIconEx(surface.Dc(), 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL)) return false;
  surface.StoreTo(bmp);
  return true;
}

class TWin32Mouse final : public IMouse {
 public:
  TPoint GetCursorPos() override {
    POINT p{};
    ::GetCursorPos(&p);
    return TPoint{p.x, p.y};
  }

  bool SetCursorPos(TPoint p) override { return ::SetCursorPos(p.X, p.Y) != FALSE; }

  void MouseEvent(uint32_t flags) override { mouse_event(flags, 0, 0, 0, 0); }

  CursorHandle CurrentCursor() override {
    POINT p{};
    if (!::GetCursorPos(&p)) return 0;
    HWND w = WindowFromPoint(p);
    if (!w || !IsWindow(w)) return 0;
    // Another thread's cursor is read only with its input attached; without it, none.
    const TInputAttachment attachment(w);
    if (!attachment.SharesInput()) return 0;
    return reinterpret_cast<uintptr_t>(GetCursor());
  }

  void DrawCursor(CursorHandle cursor, TBitmap& bmp) override {
    if (cursor == 0 || bmp.Width() <= 0 || bmp.Height() <= 0) return;
    if (!DrawRealCursor(ToCursor(cursor), bmp)) DrawHandlePattern(cursor, bmp);
  }

  TPoint CursorHotSpot(CursorHandle cursor) override {
    ICONINFO info{};
    if (cursor == 0 || !GetIconInfo(ToCursor(cursor), &info)) return {};
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return TPoint{static_cast<int32_t>(info.xHotspot), static_cast<int32_t>(info.yHotspot)};
  }
};

}  // namespace

std::unique_ptr<IMouse> CreateMouse() { return std::make_unique<TWin32Mouse>(); }

}  // namespace plat::win32
