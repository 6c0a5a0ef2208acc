// Free helpers of the input layer: key messages to a window, the raw mouse click, rectangles on a
// surface, the map <-> drawing conversions, distances and bounds.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct TInt64Point;

void SendKeyDown(plat::WindowHandle AHandle, int32_t TheVirtualKey);
void SendKeyUp(plat::WindowHandle AHandle, int32_t TheVirtualKey);
// Down then up, no pause between.
void SendKey(plat::WindowHandle AHandle, int32_t TheVirtualKey);
// The character's code as the key: "M" is 77, "m" 109.
void SendKeyChar(plat::WindowHandle AHandle, char AKey);
void SendShiftDown(plat::WindowHandle AHandle);
void SendShiftUp(plat::WindowHandle AHandle);
void SendCtrlDown(plat::WindowHandle AHandle);
void SendCtrlUp(plat::WindowHandle AHandle);

// Square spiral of whole offsets around (0, 0): runs of 1, 1, 2, 2, 3, 3... turning left, up, right,
// down (screen orientation).
class TMySpirale {
 public:
  TMySpirale() = default;
  // The current offset, then one step along the spiral.
  plat::TPoint GetNextSpiralPoint();

 private:
  plat::TPoint FCurPoint{0, 0};
  int32_t DirX[4] = {-1, 0, 1, 0};
  int32_t DirY[4] = {0, -1, 0, 1};
  uint8_t CurDirIndex = 0;
  int32_t CurDirectionTotalStep = 1;
  int32_t CurDirectionCurrentStep = 0;
  uint8_t CurSeq = 1;
};

// The mouse cursor as the window under it shows it; handle 0 when it cannot be read.
struct TCursorInfo2 {
  plat::CursorHandle hCursor = 0;
  plat::TPoint ptScreenPos{0, 0};
};
TCursorInfo2 GetCursorInfo2();
plat::TPoint GetCursorOffset(plat::CursorHandle ACursor);
// Draws the current cursor at (0, 0) of ABmp over what is there; with a 0 handle nothing changes.
void DrawCursor(plat::TBitmap* ABmp);

// Moves the cursor (unless X or Y is -1), waits 40 ms, button down, waits 20 ms, button up.
void MouseClick(int32_t X, int32_t Y, bool LeftOrRight);
plat::TPoint PositionSouris();
// Outline with a solid pen 3 pixels wide on a window's client area, or the screen (target 0).
void DrawRectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, plat::TColor AColor, plat::WindowHandle ADC);

// Linear map from one rectangle to the other, truncated toward zero.
plat::TPoint WowCoordsToScreenCoord(const plat::TRect& FromSystRect, const plat::TRect& ToSystRect,
                                    const TInt64Point& SrcPoint);
TInt64Point ScreenCoordsToWowCoord(const plat::TRect& FromSystRect, const plat::TRect& ToSystRect,
                                   const plat::TPoint& SrcPoint);

double Distance(double A, double B, double C, double D);
double Distance(int64_t A, int64_t B, int64_t C, int64_t D);
double Distance(const TInt64Point& A, const TInt64Point& B);

inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int64_t Max(int64_t a, int64_t b) { return a > b ? a : b; }
inline int64_t Min(int64_t a, int64_t b) { return a < b ? a : b; }
// Min(TheMax, Max(TheMin, TheVal)): when the bounds cross, the upper one wins.
inline int64_t LimitToMinMax(int64_t TheVal, int64_t TheMin, int64_t TheMax) {
  return Min(TheMax, Max(TheMin, TheVal));
}
// Both bounds included, in either order.
inline bool ComprisEntre(int32_t Val, int32_t TheMin, int32_t TheMax) {
  return Min(TheMin, TheMax) <= Val && Val <= Max(TheMin, TheMax);
}
inline int32_t BooleanToInteger(bool ABool, int32_t ATrueResult, int32_t AFalseResult) {
  return ABool ? ATrueResult : AFalseResult;
}
