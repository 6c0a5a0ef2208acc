// The cursor and mouse buttons against the stand-in game window, and the cursor's image.
#include "win32_fixture.h"

namespace win32_test {
namespace {

using plat::TPoint;

// Sum of the pixels of a 32 x 32 picture of the cursor drawn over a fixed background.
uint64_t Fingerprint(plat::CursorHandle cursor) {
  // The sum takes in colour values but not their places, so unequal sums show that two pictures
  // differ. The fixed background adds the same amount wherever nothing is drawn.
  plat::TBitmap bmp(32, 32, plat::RGBColor(1, 2, 3));
  plat::Mouse().DrawCursor(cursor, bmp);
  uint64_t sum = 0;
  for (plat::TColor c : bmp.Pixels()) sum += c;
  return sum;
}

// The cursor moves in screen coordinates while the log speaks in client ones, so the expected 60
// 50 and 250 180 check the conversion both ways, wherever the window stands.
TEST_F(GameWindowTest, ClicksLandAtTheClientPointUnderTheCursor) {
  StartGame();
  const TPoint left = ClientToScreen(60, 50), right = ClientToScreen(250, 180);
  MoveCursor(left);
  EXPECT_EQ(plat::Mouse().GetCursorPos(), left);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTDOWN);
  PumpFor(20);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTUP);
  MoveCursor(right);
  plat::Mouse().MouseEvent(plat::MOUSE_RIGHTDOWN);
  PumpFor(20);
  plat::Mouse().MouseEvent(plat::MOUSE_RIGHTUP);
  EXPECT_EQ(WaitForLog(4), (std::vector<std::string>{"LBUTTONDOWN 60 50", "LBUTTONUP 60 50", "RBUTTONDOWN 250 180",
                                                     "RBUTTONUP 250 180"}));
}

TEST_F(GameWindowTest, CursorOfAnotherProgramTellsItsShapes) {
  StartGame();
  // The answer of PumpUntil is dropped: after a second without a cursor the lambda returns 0,
  // which the ASSERT_NE lines below turn into a failure.
  auto cursorAt = [&](int32_t x, int32_t y) {
    MoveCursor(ClientToScreen(x, y));
    plat::CursorHandle c = 0;
    PumpUntil([&] { return (c = plat::Mouse().CurrentCursor()) != 0; }, 1000);
    return c;
  };
  const plat::CursorHandle arrow = cursorAt(40, 120);
  const plat::CursorHandle hand = cursorAt(280, 120);
  // Another point with the same shape: the handle must follow the shape and not the position.
  const plat::CursorHandle arrowAgain = cursorAt(60, 100);
  ASSERT_NE(arrow, 0u);
  ASSERT_NE(hand, 0u);
  EXPECT_NE(arrow, hand);
  EXPECT_EQ(arrow, arrowAgain);
  EXPECT_NE(Fingerprint(arrow), Fingerprint(hand));
  EXPECT_EQ(Fingerprint(arrow), Fingerprint(arrowAgain));
}

TEST_F(Win32Test, OwnCursorIsDrawnWithItsTransparency) {
  auto form = plat::Toolkit().CreateForm();
  form->SetClientSize(200, 200);
  form->SetPosition(300, 300);
  form->Show();
  PumpFor(100);
  plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(form->Handle(), TPoint{100, 100}));
  plat::CursorHandle cursor = 0;
  // The predicate stores the handle as it tests it, so the cursor drawn below is the one that
  // ended the wait.
  ASSERT_TRUE(PumpUntil([&] { return (cursor = plat::Mouse().CurrentCursor()) != 0; }, 1000));
  const plat::TColor background = plat::RGBColor(1, 2, 3);
  plat::TBitmap bmp(40, 40, background);
  plat::Mouse().DrawCursor(cursor, bmp);
  // Of the 40 x 40 = 1600 pixels more than half must keep the background; a cursor drawn as an
  // opaque 32 x 32 square would leave just 576.
  int kept = 0, drawn = 0;
  for (plat::TColor c : bmp.Pixels()) (c == background ? kept : drawn)++;
  EXPECT_GT(drawn, 20);
  EXPECT_GT(kept, 800);
  EXPECT_EQ(bmp.Pixel(39, 39), background);  // beyond the cursor image
}

// Handle 0 stands for no cursor: all 64 pixels keep the value 77 and the hot spot is the origin.
TEST_F(Win32Test, NoCursorDrawsNothing) {
  plat::TBitmap bmp(8, 8, 77);
  plat::Mouse().DrawCursor(0, bmp);
  EXPECT_EQ(bmp.Pixels(), std::vector<plat::TColor>(64, 77));
  EXPECT_EQ(plat::Mouse().CursorHotSpot(0), (TPoint{0, 0}));
}

}  // namespace
}  // namespace win32_test
