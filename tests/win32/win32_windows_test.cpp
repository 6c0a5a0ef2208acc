// Windows, geometry, screen copies and key messages against the stand-in game window.
#include "win32_fixture.h"

namespace win32_test {
namespace {

using plat::TPoint;
using plat::TRect;

// Shortens the colour constants the expectations compare pixels with; constexpr needs RGBColor to
// be constexpr as well.
constexpr plat::TColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return plat::RGBColor(r, g, b); }

// The second window's title begins with the whole of the first one's, so a search by prefix would
// find two windows for the shorter title. One result for each title, with different handles, shows
// that the whole title is compared.
TEST_F(GameWindowTest, FindsTheGameWindowByItsExactTitleOnly) {
  StartGame(/*second=*/true);
  const auto exact = WindowsTitled("World of Warcraft");
  ASSERT_EQ(exact.size(), 1u);
  const auto second = WindowsTitled("World of Warcraft 2");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(exact[0], second[0]);
  EXPECT_EQ(plat::Windows().WindowTitle(second[0], 17), "World of Warcraft");  // cut to 17 characters
  // A limit of 0 gives an empty string although the window has a title.
  EXPECT_EQ(plat::Windows().WindowTitle(second[0], 0), "");
  EXPECT_TRUE(plat::Windows().IsWindow(exact[0]));
}

TEST_F(GameWindowTest, EnumerationStopsWhenTheCallbackSaysSo) {
  StartGame();
  int calls = 0;
  // The callback returns true at its first call (1 < 2) and false at its second (2 < 2), so the
  // count stays at 2 only if false ends the enumeration at once.
  plat::Windows().EnumWindows([&](plat::WindowHandle) { return ++calls < 2; });
  EXPECT_EQ(calls, 2);
}

TEST_F(GameWindowTest, GeometryOfTheGameWindow) {
  StartGame();
  auto& w = plat::Windows();
  EXPECT_EQ(w.GetClientRect(FGameWindow), (TRect{0, 0, game_layout::kClientWidth, game_layout::kClientHeight}));
  const TRect outer = w.GetWindowRect(FGameWindow);
  const TPoint origin = w.ClientToScreen(FGameWindow, TPoint{0, 0});
  EXPECT_EQ(outer.Left, game_layout::kLeft);
  EXPECT_TRUE(outer.Contains(origin));
  // The last client pixel lies at origin plus size minus 1, so both far corners of the client area
  // are tested against the outer rectangle.
  EXPECT_TRUE(
      outer.Contains(TPoint{origin.X + game_layout::kClientWidth - 1, origin.Y + game_layout::kClientHeight - 1}));
  EXPECT_EQ(w.ScreenToClient(FGameWindow, TPoint{origin.X + 7, origin.Y + 9}), (TPoint{7, 9}));
  EXPECT_EQ(w.WindowFromPoint(TPoint{origin.X + 100, origin.Y + 100}), FGameWindow);
}

TEST_F(Win32Test, DeadHandlesGiveNeutralAnswers) {
  auto form = plat::Toolkit().CreateForm();
  // The handle is taken while the form exists, because after the reset there is no form left to
  // ask.
  const plat::WindowHandle dead = form->Handle();
  form.reset();
  auto& w = plat::Windows();
  EXPECT_FALSE(w.IsWindow(dead));
  EXPECT_FALSE(w.IsWindow(0));
  EXPECT_EQ(w.WindowTitle(dead), "");
  EXPECT_EQ(w.GetClientRect(dead), TRect{});
  EXPECT_EQ(w.GetWindowRect(dead), TRect{});
  EXPECT_FALSE(w.SetForegroundWindow(dead));
  EXPECT_FALSE(w.SetFocus(dead));
}

TEST_F(GameWindowTest, ScreenCopyOfTheClientAreaIsPixelExact) {
  StartGame();
  const TPoint origin = ClientToScreen(0, 0);
  plat::TBitmap shot;
  plat::Screen().CopyScreen(
      plat::RectFromBounds(origin.X, origin.Y, game_layout::kClientWidth, game_layout::kClientHeight), shot);
  ASSERT_EQ(shot.Width(), game_layout::kClientWidth);
  ASSERT_EQ(shot.Height(), game_layout::kClientHeight);
  // Mismatches are counted and checked once, so a wrong copy gives one failure with a number
  // instead of a message for each pixel.
  int wrong = 0;
  for (const auto& q : game_layout::Quadrants(false))
    for (int32_t y = q.Top; y < q.Bottom; ++y)
      for (int32_t x = q.Left; x < q.Right; ++x) wrong += shot.Pixel(x, y) != Rgb(q.R, q.G, q.B);
  EXPECT_EQ(wrong, 0);
}

TEST_F(Win32Test, ScreenCopyBeyondTheScreenEdgeIsBlack) {
  const TPoint screen = plat::Screen().ScreenSize();
  ASSERT_GT(screen.X, 100);
  auto form = plat::Toolkit().CreateForm();
  form->SetColor(Rgb(255, 0, 0));
  form->SetClientSize(100, 100);
  form->Show();
  const TPoint client = plat::Windows().ClientToScreen(form->Handle(), TPoint{0, 0});
  // SetPosition moves the outer window, while the test needs the client area at a known place, so
  // the outer left edge is shifted by the distance the client origin has to travel. On a screen
  // 1920 wide the client origin lands at 1880, and 40 of its 100 columns stay visible.
  form->SetPosition(form->Bounds().Left + (screen.X - 40 - client.X), form->Bounds().Top);
  PumpFor(200);
  // Read again after the move; 10 rows down, the 10 copied rows lie well inside the client height
  // of 100.
  const int32_t top = plat::Windows().ClientToScreen(form->Handle(), TPoint{0, 0}).Y + 10;
  plat::TBitmap shot;
  // The copy starts 20 pixels before the right edge and is 40 wide, so column 19 is the last one
  // on the screen and column 20 the first one beyond it.
  plat::Screen().CopyScreen(plat::RectFromBounds(screen.X - 20, top, 40, 10), shot);
  ASSERT_EQ(shot.Width(), 40);
  EXPECT_EQ(shot.Pixel(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(shot.Pixel(19, 9), Rgb(255, 0, 0));
  EXPECT_EQ(shot.Pixel(20, 0), 0u);
  EXPECT_EQ(shot.Pixel(39, 9), 0u);
}

TEST_F(GameWindowTest, KeyMessagesArriveInOrderBeforeTheCallReturns) {
  StartGame();
  auto& w = plat::Windows();
  w.SendKeyMessage(FGameWindow, plat::WM_KEYDOWN_, plat::VK_RETURN_, 0);
  w.SendKeyMessage(FGameWindow, plat::WM_KEYUP_, plat::VK_RETURN_, 0);
  // The control key goes down before key 86 and up after it, so the expected log also shows that
  // nested key presses keep their order.
  w.SendKeyMessage(FGameWindow, plat::WM_KEYDOWN_, plat::VK_CONTROL_, 0);
  w.SendKeyMessage(FGameWindow, plat::WM_KEYDOWN_, 86, 0);
  w.SendKeyMessage(FGameWindow, plat::WM_KEYUP_, 86, 0);
  w.SendKeyMessage(FGameWindow, plat::WM_KEYUP_, plat::VK_CONTROL_, 0);
  // Synchronous delivery: every line is in the log already.
  EXPECT_EQ(LogLines(),
            (std::vector<std::string>{"KEYDOWN 13", "KEYUP 13", "KEYDOWN 17", "KEYDOWN 86", "KEYUP 86", "KEYUP 17"}));
}

TEST_F(GameWindowTest, ForegroundAndFocusMoveToTheGameWindow) {
  StartGame();
  auto form = plat::Toolkit().CreateForm();
  form->Show();
  // Another window takes the foreground first, so the later switch to the game window is a real
  // change and not the state it started in.
  ASSERT_TRUE(plat::Windows().SetForegroundWindow(form->Handle()));
  PumpFor(50);
  EXPECT_EQ(plat::Windows().GetForegroundWindow(), form->Handle());
  EXPECT_TRUE(plat::Windows().SetForegroundWindow(FGameWindow));
  PumpFor(50);
  EXPECT_EQ(plat::Windows().GetForegroundWindow(), FGameWindow);
  EXPECT_TRUE(plat::Windows().SetFocus(FGameWindow));
  EXPECT_EQ(plat::Windows().GetFocus(), FGameWindow);
}

TEST_F(GameWindowTest, LinesDrawnOnTheWindowAndOnTheScreenShowAtOnce) {
  StartGame();
  const plat::TColor magenta = Rgb(255, 0, 255), cyan = Rgb(0, 255, 255);
  plat::Screen().DrawLine(FGameWindow, TPoint{10, 20}, TPoint{100, 20}, magenta, 3);
  const TPoint origin = ClientToScreen(0, 0);
  // With handle 0 the points are screen coordinates, so the client origin is added; the line above
  // passes client coordinates with the window's handle.
  plat::Screen().DrawLine(0, TPoint{origin.X + 10, origin.Y + 200}, TPoint{origin.X + 100, origin.Y + 200}, cyan, 1);
  plat::TBitmap shot;
  plat::Screen().CopyScreen(plat::RectFromBounds(origin.X, origin.Y, 120, 220), shot);
  EXPECT_EQ(shot.Pixel(50, 20), magenta);
  // A pen 3 wide centred on row 20 covers rows 19 to 21, so row 21 is coloured and row 25 is not.
  // Column 50 is far from both ends of the line.
  EXPECT_EQ(shot.Pixel(50, 21), magenta);
  EXPECT_EQ(shot.Pixel(50, 25), Rgb(200, 30, 40));  // beyond the pen's width
  EXPECT_EQ(shot.Pixel(50, 200), cyan);
  EXPECT_EQ(shot.Pixel(50, 201), Rgb(30, 60, 220));
}

}  // namespace
}  // namespace win32_test
