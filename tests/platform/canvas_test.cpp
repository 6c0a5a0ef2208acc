// Drawing on an off-screen picture and showing it on a paint box of the simulated desktop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/bitmap.h"
#include "platform/sim/sim_toolkit.h"
#include "support/sim_fixture.h"

namespace {

using plat::TBitmap;
using plat::TPoint;
using plat::TRect;

constexpr plat::TColor kBack = 0x111111, kPen = 0xFF0000, kBrush = plat::clDefault;

// What each pixel of a 12 x 10 picture became: 'P' pen, 'B' brush, '.' untouched.
std::vector<std::string> Shape(const TBitmap& b) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < b.Width(); ++x) {
      const plat::TColor c = b.Pixel(x, y);
      row += c == kPen ? 'P' : c == kBrush ? 'B' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(CanvasTest, RectangleFillsItsInsideAndOutlinesItsBorderRightAndBottomExcluded) {
  struct TCase {
    TRect R;
    std::vector<std::string> Expected;
  };
  const std::vector<TCase> cases = {
      // A route vertex drawn at (3, 2) with +-3: the right and bottom edges stop one pixel short.
      {{0, 0, 6, 5}, {"PPPPPP......", "PBBBBP......", "PBBBBP......", "PBBBBP......", "PPPPPP......"}},
      // Too small for an inside: all pen.
      {{2, 1, 4, 3}, {"............", "..PP........", "..PP........", "............", "............"}},
      // Half off the picture: clipped, the visible part drawn as it would be.
      {{-2, -2, 3, 3}, {"BBP.........", "BBP.........", "PPP.........", "............", "............"}},
      {{8, 3, 14, 12}, {"............", "............", "............", "........PPPP", "........PBBB"}},
      // Empty and reversed rectangles draw nothing.
      {{5, 2, 5, 4}, {"............", "............", "............", "............", "............"}},
      {{6, 4, 2, 1}, {"............", "............", "............", "............", "............"}},
  };
  for (const TCase& c : cases) {
    TBitmap b(12, 5, kBack);
    b.Rectangle(c.R, kPen, kBrush);
    EXPECT_EQ(Shape(b), c.Expected) << c.R.Left << "," << c.R.Top << "," << c.R.Right << "," << c.R.Bottom;
  }
}

class PaintBoxTest : public SimTest {};

TEST_F(PaintBoxTest, ShowsTheWholePictureAtOnceAndReportsClicksMovesAndTheWheel) {
  auto form = plat::Toolkit().CreateForm();
  auto box = plat::Toolkit().CreatePaintBox(*form);
  auto& sim = static_cast<sim::SimPaintBox&>(*box);
  std::vector<std::string> events;
  box->SetOnMouseDown([&](plat::TMouseButton b, bool, TPoint p) {
    events.push_back("down " + std::to_string(static_cast<int>(b)) + " " + std::to_string(p.X) + "," +
                     std::to_string(p.Y));
  });
  box->SetOnClick([&](TPoint p) { events.push_back("click " + std::to_string(p.X) + "," + std::to_string(p.Y)); });
  box->SetOnMouseMove([&](TPoint p) { events.push_back("move " + std::to_string(p.X) + "," + std::to_string(p.Y)); });
  box->SetOnMouseWheel([&](int32_t d, TPoint p) {
    events.push_back("wheel " + std::to_string(d) + " " + std::to_string(p.X) + "," + std::to_string(p.Y));
  });
  TBitmap picture(20, 10, plat::clDefault);
  picture.Rectangle(TRect{2, 2, 8, 8}, 0x008000, plat::clDefault);
  box->SetPicture(picture);
  picture.Fill(0);  // the box keeps its own copy
  EXPECT_EQ(sim.PictureCount(), 1);
  EXPECT_EQ(box->Picture().Pixel(2, 2), 0x008000u);
  EXPECT_EQ(box->Picture().Pixel(3, 3), plat::clDefault);
  sim.MouseMove(TPoint{4, 5});
  sim.Click(TPoint{4, 5});
  sim.MouseDown(plat::TMouseButton::Right, false, TPoint{1, 1});
  sim.MouseWheel(-120, TPoint{7, 3});
  EXPECT_EQ(events, (std::vector<std::string>{"move 4,5", "down 0 4,5", "click 4,5", "down 1 1,1", "wheel -120 7,3"}));
}

}  // namespace
