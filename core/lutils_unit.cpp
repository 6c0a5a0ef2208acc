/*
 * Sends key and mouse input through the platform objects, and does the arithmetic for offsets,
 * rectangle mapping and distances. The key helpers end in SendKeyDown and SendKeyUp, which post
 * one message each to the given window, while the click acts on the real cursor. Both coordinate
 * conversions share MapAxis, one axis at a time. The spiral is the one piece that keeps state
 * between calls.
 */
#include "core/lutils_unit.h"

#include <cmath>

#include "common/ltypes_unit.h"
#include "diagnostics/ltrace_unit.h"

void SendKeyDown(plat::WindowHandle AHandle, int32_t TheVirtualKey) {
  plat::Windows().SendKeyMessage(AHandle, plat::WM_KEYDOWN_, static_cast<uint64_t>(TheVirtualKey), 0);
}

void SendKeyUp(plat::WindowHandle AHandle, int32_t TheVirtualKey) {
  plat::Windows().SendKeyMessage(AHandle, plat::WM_KEYUP_, static_cast<uint64_t>(TheVirtualKey), 0);
}

void SendKey(plat::WindowHandle AHandle, int32_t TheVirtualKey) {
  SendKeyDown(AHandle, TheVirtualKey);
  SendKeyUp(AHandle, TheVirtualKey);
}

// The cast matters for codes above 127: where char is signed, 0xE9 would be -23 and widen to a
// huge key value; through unsigned char it stays 233.
void SendKeyChar(plat::WindowHandle AHandle, char AKey) { SendKey(AHandle, static_cast<unsigned char>(AKey)); }

// The modifier helpers are halves of a pair: a caller brackets its SendKey calls with Down and Up,
// also on its early exits.
void SendShiftDown(plat::WindowHandle AHandle) { SendKeyDown(AHandle, plat::VK_SHIFT_); }
void SendShiftUp(plat::WindowHandle AHandle) { SendKeyUp(AHandle, plat::VK_SHIFT_); }
void SendCtrlDown(plat::WindowHandle AHandle) { SendKeyDown(AHandle, plat::VK_CONTROL_); }
void SendCtrlUp(plat::WindowHandle AHandle) { SendKeyUp(AHandle, plat::VK_CONTROL_); }

void MouseClick(int32_t X, int32_t Y, bool LeftOrRight) {
  // A -1 in either coordinate means "click where the cursor is", so (-1, 300) does not move it
  // either.
  if (X != -1 && Y != -1) plat::Mouse().SetCursorPos(plat::TPoint{X, Y});
  plat::Clock().Sleep(40);
  plat::Mouse().MouseEvent(LeftOrRight ? plat::MOUSE_LEFTDOWN : plat::MOUSE_RIGHTDOWN);
  plat::Clock().Sleep(20);
  plat::Mouse().MouseEvent(LeftOrRight ? plat::MOUSE_LEFTUP : plat::MOUSE_RIGHTUP);
}

// Returns the stored offset and prepares the next one, so the first call gives (0, 0). Then come
// (-1,0), (-1,-1), (0,-1), (1,-1), (1,0), (1,1), (0,1), (-1,1): nine calls cover the 3x3 square.
plat::TPoint TMySpirale::GetNextSpiralPoint() {
  const plat::TPoint result = FCurPoint;
  FCurPoint.X += DirX[CurDirIndex];
  FCurPoint.Y += DirY[CurDirIndex];
  ++CurDirectionCurrentStep;
  if (CurDirectionCurrentStep >= CurDirectionTotalStep) {
    CurDirIndex = static_cast<uint8_t>((CurDirIndex + 1) % 4);
    // CurSeq tells the first from the second run of one length; the length grows after the second.
    if (CurSeq == 1) {
      CurSeq = 2;
    } else {
      CurSeq = 1;
      ++CurDirectionTotalStep;
    }
    CurDirectionCurrentStep = 0;
  }
  return result;
}

TCursorInfo2 GetCursorInfo2() {
  TCursorInfo2 info;
  info.ptScreenPos = plat::Mouse().GetCursorPos();
  // The platform reads the shape of whichever window is under the cursor (another program's
  // through its input queue); 0 when that failed.
  info.hCursor = plat::Mouse().CurrentCursor();
  return info;
}

plat::TPoint GetCursorOffset(plat::CursorHandle ACursor) { return plat::Mouse().CursorHotSpot(ACursor); }

void DrawCursor(plat::TBitmap* ABmp) {
  if (!ABmp) {
    M.Error("lUtils_unit : DrawCursor : le TBitmap doit etre affecté");
    return;
  }
  const TCursorInfo2 info = GetCursorInfo2();
  GetCursorOffset(info.hCursor);  // the hot spot is not applied: the image goes at (0, 0)
  if (info.hCursor != 0) plat::Mouse().DrawCursor(info.hCursor, *ABmp);
}

plat::TPoint PositionSouris() { return plat::Mouse().GetCursorPos(); }

void DrawRectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, plat::TColor AColor, plat::WindowHandle ADC) {
  plat::IScreen& s = plat::Screen();
  s.DrawLine(ADC, {X1, Y1}, {X2, Y1}, AColor, 3);
  s.DrawLine(ADC, {X2, Y1}, {X2, Y2}, AColor, 3);
  s.DrawLine(ADC, {X2, Y2}, {X1, Y2}, AColor, 3);
  s.DrawLine(ADC, {X1, Y2}, {X1, Y1}, AColor, 3);
}

namespace {
// To.Span * ((v - From.Low) / From.Span) + To.Low, truncated; an empty source span maps to To.Low.
double MapAxis(double v, double fromLow, double fromHigh, double toLow, double toHigh) {
  const double span = fromHigh - fromLow;
  // Without this exit, 0/0 would give NaN, whose conversion to an integer is undefined.
  if (span == 0) return std::trunc(toLow);
  return std::trunc((toHigh - toLow) * ((v - fromLow) / span) + toLow);
}
}  // namespace

// Nothing is clamped: with From 0..100 and To 0..50, 25 gives 12 and 150 gives 75. The result must
// fit 32 bits.
plat::TPoint WowCoordsToScreenCoord(const plat::TRect& From, const plat::TRect& To, const TInt64Point& P) {
  return plat::TPoint{
      static_cast<int32_t>(MapAxis(static_cast<double>(P.X), From.Left, From.Right, To.Left, To.Right)),
      static_cast<int32_t>(MapAxis(static_cast<double>(P.Y), From.Top, From.Bottom, To.Top, To.Bottom))};
}

// Truncation makes a round trip lossy: 25 becomes 12 above, and 12 comes back as 24.
TInt64Point ScreenCoordsToWowCoord(const plat::TRect& From, const plat::TRect& To, const plat::TPoint& P) {
  return Int64Point(static_cast<int64_t>(MapAxis(P.X, From.Left, From.Right, To.Left, To.Right)),
                    static_cast<int64_t>(MapAxis(P.Y, From.Top, From.Bottom, To.Top, To.Bottom)));
}

double Distance(double A, double B, double C, double D) { return std::sqrt((C - A) * (C - A) + (D - B) * (D - B)); }

double Distance(int64_t A, int64_t B, int64_t C, int64_t D) {
  // Exact in 64-bit integers for map-sized differences; coordinates from a damaged file could
  // overflow the squares, so those go through doubles.
  constexpr int64_t kExact = int64_t{1} << 31;
  // The differences are first taken as doubles because C - A could itself overflow. Below 2^31
  // each square is under 2^62, so their sum fits in int64_t.
  const double ddx = static_cast<double>(C) - static_cast<double>(A);
  const double ddy = static_cast<double>(D) - static_cast<double>(B);
  if (std::fabs(ddx) >= kExact || std::fabs(ddy) >= kExact) return std::sqrt(ddx * ddx + ddy * ddy);
  const int64_t dx = C - A, dy = D - B;
  return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

double Distance(const TInt64Point& A, const TInt64Point& B) { return Distance(A.X, A.Y, B.X, B.Y); }
