// The toolkit's string grid on a real window: keys sent as real key messages to the grid and to its
// in-place editor, a real mouse click, the wheel, and the selection painted on the screen.
#include "win32_fixture.h"

namespace win32_test {
namespace {

using plat::TPoint;

constexpr uint32_t kKeyDown = 0x0100, kChar = 0x0102, kWheel = 0x020A;
constexpr uint32_t kReturn = 0x0D, kEscape = 0x1B, kDown = 0x28, kRight = 0x27, kF2 = 0x71;

class GridTest : public Win32Test {
 protected:
  GridTest() : FForm(plat::Toolkit().CreateForm()) {
    FForm->SetClientSize(400, 200);
    FForm->SetPosition(300, 300);
    FGrid = plat::Toolkit().CreateStringGrid(*FForm);
    FGrid->SetBounds(10, 10, 380, 180);
    FGrid->SetColCount(4);
    FGrid->SetRowCount(30);
    FGrid->SetOptions(true, false);
    for (int32_t r = 1; r < 30; ++r) FGrid->SetCell(1, r, "ligne " + std::to_string(r));
    FForm->Show();
    plat::Windows().SetForegroundWindow(FForm->Handle());
    plat::Windows().SetFocus(FGrid->Handle());
    PumpFor(100);
  }
  // A key as the keyboard sends it: a key-down, then the character when it has one.
  static void Key(plat::WindowHandle to, uint32_t vk) { plat::Windows().SendKeyMessage(to, kKeyDown, vk, 1); }
  static void Char(plat::WindowHandle to, char c) {
    plat::Windows().SendKeyMessage(to, kChar, static_cast<uint8_t>(c), 1);
  }
  std::unique_ptr<plat::IForm> FForm;
  std::unique_ptr<plat::IStringGrid> FGrid;
};

TEST_F(GridTest, KeyboardMovesEditsAcceptsAndCancels) {
  const plat::WindowHandle grid = FGrid->Handle();
  Key(grid, kDown);
  Key(grid, kRight);
  EXPECT_EQ(FGrid->Row(), 2);
  EXPECT_EQ(FGrid->Col(), 2);
  Key(grid, kF2);
  ASSERT_TRUE(FGrid->EditorMode());
  // The editor is a real edit control that took the focus; the characters go to it.
  const plat::WindowHandle editor = plat::Windows().GetFocus();
  ASSERT_NE(editor, grid);
  Char(editor, 'O');
  Char(editor, 'k');
  EXPECT_EQ(FGrid->EditorText(), "Ok");
  Key(editor, kReturn);
  EXPECT_FALSE(FGrid->EditorMode());
  EXPECT_EQ(FGrid->Cell(2, 2), "Ok");
  EXPECT_EQ(plat::Windows().GetFocus(), grid);
  // Escape gives the cell its text back.
  Key(grid, kReturn);
  Char(plat::Windows().GetFocus(), 'z');
  Key(plat::Windows().GetFocus(), kEscape);
  EXPECT_EQ(FGrid->Cell(2, 2), "Ok");
  // Typing on a selected cell replaces its text; Down leaves the cell and accepts.
  Key(grid, kDown);
  Char(grid, '4');
  ASSERT_TRUE(FGrid->EditorMode());
  Char(plat::Windows().GetFocus(), '2');
  Key(plat::Windows().GetFocus(), kDown);
  EXPECT_EQ(FGrid->Cell(2, 3), "42");
  EXPECT_EQ(FGrid->Row(), 4);
}

TEST_F(GridTest, MouseSelectsWheelScrollsSelectionIsPainted) {
  const plat::TRect cell = FGrid->CellRect(3, 5);
  const TPoint target = plat::Windows().ClientToScreen(FGrid->Handle(), TPoint{cell.Left + 5, cell.Top + 5});
  plat::Mouse().SetCursorPos(target);
  PumpFor(20);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTDOWN);
  PumpFor(20);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return FGrid->Row() == 5; }));
  EXPECT_EQ(FGrid->Col(), 3);
  PumpFor(100);
  // The selected cell shows the highlight colour on the screen.
  plat::TBitmap shot;
  const TPoint corner = plat::Windows().ClientToScreen(FGrid->Handle(), TPoint{cell.Left, cell.Top});
  plat::Screen().CopyScreen(plat::RectFromBounds(corner.X + cell.Width() - 6, corner.Y + 3, 1, 1), shot);
  EXPECT_EQ(shot.Pixel(0, 0), 0xD77800u);
  // One notch toward the user scrolls three rows.
  const int32_t top = FGrid->TopRow();
  const uint64_t down = static_cast<uint64_t>(static_cast<uint16_t>(-120)) << 16;
  const int64_t at = (static_cast<int64_t>(target.Y) << 16) | target.X;
  plat::Windows().SendKeyMessage(FGrid->Handle(), kWheel, down, at);
  EXPECT_EQ(FGrid->TopRow(), top + 3);
}

}  // namespace
}  // namespace win32_test
