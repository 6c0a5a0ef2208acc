// The toolkit's controls on real windows: state kept, events fired, colours shown on the screen.
#include "win32_fixture.h"

namespace win32_test {
namespace {

using plat::TPoint;
using plat::TRect;

// The controls are local to each test and FForm belongs to the fixture, so the controls are
// destroyed before the form that holds them.
class ToolkitTest : public Win32Test {
 protected:
  ToolkitTest() : FForm(plat::Toolkit().CreateForm()) {
    // The form is shown here, before a test adds anything, so controls are created on a window
    // that is already visible. The tests rely on the 400 x 300 client area and on the position.
    FForm->SetClientSize(400, 300);
    FForm->SetPosition(500, 400);
    FForm->Show();
  }
  // The colour on the screen at a client point of control c.
  static plat::TColor ScreenPixel(const plat::IControl& c, int32_t x, int32_t y) {
    // The pixel is read from the screen and not from the control, so the test sees what was really
    // painted there, including anything that covers the control.
    const TPoint p = plat::Windows().ClientToScreen(c.Handle(), TPoint{x, y});
    plat::TBitmap shot;
    plat::Screen().CopyScreen(plat::RectFromBounds(p.X, p.Y, 1, 1), shot);
    return shot.Pixel(0, 0);
  }
  // Counts the pixels of the control's client area that have exactly this colour. Smoothed edges
  // of letters have other shades and are not counted, which is why the tests on text ask for a
  // modest number.
  static int CountOnScreen(const plat::IControl& c, plat::TColor colour) {
    const TRect r = plat::Windows().GetClientRect(c.Handle());
    const TPoint p = plat::Windows().ClientToScreen(c.Handle(), TPoint{0, 0});
    plat::TBitmap shot;
    plat::Screen().CopyScreen(plat::RectFromBounds(p.X, p.Y, r.Width(), r.Height()), shot);
    return static_cast<int>(std::count(shot.Pixels().begin(), shot.Pixels().end(), colour));
  }
  std::unique_ptr<plat::IForm> FForm;
};

TEST_F(ToolkitTest, FormKeepsCaptionSizeAndPosition) {
  FForm->SetCaption("Tarnix — Sensibilité");
  EXPECT_EQ(FForm->Caption(), "Tarnix — Sensibilité");
  EXPECT_EQ(plat::Windows().WindowTitle(FForm->Handle()), "Tarnix — Sensibilité");
  EXPECT_EQ(FForm->ClientSize(), (TPoint{400, 300}));
  EXPECT_EQ(FForm->Bounds().Left, 500);
  EXPECT_EQ(FForm->Bounds().Top, 400);
  // The width may equal the client width, since a window can have no side borders, but the height
  // must be greater because of the title bar.
  EXPECT_GE(FForm->OuterSize().X, 400);
  EXPECT_GT(FForm->OuterSize().Y, 300);  // a title bar is counted even without a window manager
  EXPECT_TRUE(FForm->Visible());
  FForm->Hide();
  EXPECT_FALSE(FForm->Visible());
}

TEST_F(ToolkitTest, CloseAsksTheFormWhichMayRefuse) {
  bool allow = false;
  int asked = 0;
  // The handler captures allow by reference, so one handler first refuses and then accepts. A
  // refusal leaves the form visible; an acceptance hides it without destroying its window.
  FForm->SetOnClose([&] {
    ++asked;
    return allow;
  });
  FForm->Close();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(FForm->Visible());
  allow = true;
  FForm->Close();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(FForm->Visible());
  EXPECT_TRUE(plat::Windows().IsWindow(FForm->Handle()));  // the object still owns a live window
}

TEST_F(ToolkitTest, RunReturnsWhenTheMainFormCloses) {
  auto timer = plat::Clock().CreateTimer();
  int ticks = 0;
  // The timer can tick because Run pumps the messages. The third tick closes the form, and a count
  // of exactly 3 shows that Run returned before a fourth.
  timer->SetOnTimer([&] {
    if (++ticks == 3) FForm->Close();
  });
  timer->SetInterval(20);
  timer->SetEnabled(true);
  plat::Toolkit().Run(*FForm);
  EXPECT_EQ(ticks, 3);
}

TEST_F(ToolkitTest, HotKeyReachesTheFormWhileAnotherWindowHasTheFocus) {
  std::vector<int32_t> ids;
  FForm->SetOnHotKey([&](int32_t id) { ids.push_back(id); });
  // The hot key is registered for the first form's window with the id 0, and that id is what the
  // handler receives. Zero is a valid id here and not a sign of failure.
  ASSERT_TRUE(plat::Windows().RegisterHotKey(FForm->Handle(), 0, 0, plat::VK_F1_));
  auto other = plat::Toolkit().CreateForm();
  other->Show();
  // The other form is brought to the front so that an ordinary key press would go there; only the
  // registration can bring F1 back to FForm.
  plat::Windows().SetForegroundWindow(other->Handle());
  PumpFor(50);
  PressKey(plat::VK_F1_);
  EXPECT_TRUE(PumpUntil([&] { return !ids.empty(); }));
  EXPECT_EQ(ids, std::vector<int32_t>{0});
}

TEST_F(ToolkitTest, FormReportsKeyMessagesSentToIt) {
  std::vector<std::pair<uint32_t, uint64_t>> keys;
  FForm->SetOnKey([&](uint32_t message, uint64_t key) { keys.emplace_back(message, key); });
  // No pumping follows the two sends: the handler must have run by the time each call returns, and
  // in the order of the calls.
  plat::Windows().SendKeyMessage(FForm->Handle(), plat::WM_KEYDOWN_, plat::VK_SPACE_, 0);
  plat::Windows().SendKeyMessage(FForm->Handle(), plat::WM_KEYUP_, plat::VK_SPACE_, 0);
  EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, uint64_t>>{{plat::WM_KEYDOWN_, plat::VK_SPACE_},
                                                              {plat::WM_KEYUP_, plat::VK_SPACE_}}));
}

TEST_F(ToolkitTest, ButtonClickFiresItsEventWhenEnabled) {
  auto button = plat::Toolkit().CreateButton(*FForm);
  int clicks = 0;
  button->SetOnClick([&] { ++clicks; });
  button->SetCaption("detect fenetres wow");
  button->SetBounds(10, 20, 150, 25);
  EXPECT_EQ(button->Caption(), "detect fenetres wow");
  EXPECT_EQ(button->Bounds(), plat::RectFromBounds(10, 20, 150, 25));
  // Click() stands for the user's click and runs the handler before it returns, so the count can
  // be read at once. On a disabled button it does nothing.
  button->Click();
  EXPECT_EQ(clicks, 1);
  button->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  button->Click();
  EXPECT_EQ(clicks, 1);
  // The button is a window of its own, which is what lets other tests turn its client points into
  // screen points.
  EXPECT_NE(button->Handle(), FForm->Handle());
}

TEST_F(ToolkitTest, ButtonReactsToARealMouseClick) {
  auto button = plat::Toolkit().CreateButton(*FForm);
  int clicks = 0;
  button->SetOnClick([&] { ++clicks; });
  button->SetBounds(50, 50, 100, 30);
  PumpFor(100);
  // The point 50, 15 is the middle of the 100 x 30 button, in the button's own coordinates.
  plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(button->Handle(), TPoint{50, 15}));
  PumpFor(30);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTDOWN);
  // Press and release are kept apart by some pumping, so that the button handles the first before
  // the second arrives.
  PumpFor(30);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTUP);
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }, 1000));
}

TEST_F(ToolkitTest, LabelShowsAccentsInItsFontColour) {
  auto label = plat::Toolkit().CreateLabel(*FForm);
  label->SetBounds(10, 10, 200, 30);
  label->SetCaption("Sensibilité(3%-10%)");
  // Large letters have strokes wide enough to hold pixels of pure red; in small smoothed text
  // there might be few.
  label->SetFont(20, true);
  const plat::TColor red = plat::RGBColor(255, 0, 0);
  label->SetFontColor(red);
  label->Repaint();
  EXPECT_EQ(label->Caption(), "Sensibilité(3%-10%)");
  EXPECT_EQ(label->FontColor(), red);
  EXPECT_GT(CountOnScreen(*label, red), 20);
}

// A caption wider than its label stays on one line, cut at the label's right edge: nothing is
// written below the first line.
TEST_F(ToolkitTest, ALabelNeverWrapsItsCaption) {
  auto label = plat::Toolkit().CreateLabel(*FForm);
  // The label is far too narrow for the caption but tall enough for several lines, so a wrapped
  // text would have room to appear.
  label->SetBounds(10, 10, 80, 60);
  label->SetCaption("lvl 1 - 9 : Durotar, autour de Tranchecolline");
  const plat::TColor red = plat::RGBColor(255, 0, 0);
  label->SetFontColor(red);
  label->Repaint();
  PumpFor(50);
  const TPoint p = plat::Windows().ClientToScreen(label->Handle(), TPoint{0, 0});
  plat::TBitmap top, below;
  // The 60 rows are read as two strips: rows 0 to 19 must hold the text and rows 20 to 59 must
  // hold no red at all.
  plat::Screen().CopyScreen(plat::RectFromBounds(p.X, p.Y, 80, 20), top);
  plat::Screen().CopyScreen(plat::RectFromBounds(p.X, p.Y + 20, 80, 40), below);
  EXPECT_GT(std::count(top.Pixels().begin(), top.Pixels().end(), red), 20);
  EXPECT_EQ(std::count(below.Pixels().begin(), below.Pixels().end(), red), 0);
}

// The combo box shows a text of its own, not among its items, as at design time.
TEST_F(ToolkitTest, AComboBoxShowsItsOwnText) {
  auto combo = plat::Toolkit().CreateComboBox(*FForm);
  combo->SetBounds(10, 10, 150, 21);
  combo->SetCaption("POIType_ComboBox");
  combo->Repaint();
  PumpFor(50);
  EXPECT_EQ(combo->Caption(), "POIType_ComboBox");
  // Written in black on the box, left of its button.
  const TPoint p = plat::Windows().ClientToScreen(combo->Handle(), TPoint{0, 0});
  plat::TBitmap face;
  // The copy starts 3 pixels in, past the border, and stops at 113 of the 150 pixels, so that dark
  // pixels of the frame or of the button's arrow are not taken for text.
  plat::Screen().CopyScreen(plat::RectFromBounds(p.X + 3, p.Y + 3, 110, 15), face);
  EXPECT_GT(std::count(face.Pixels().begin(), face.Pixels().end(), plat::RGBColor(0, 0, 0)), 40);
  // A text of its own selects nothing: the index stays at -1 until an item is chosen, and the
  // item's text then takes the place of the old one.
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItems({"Mailbox", "Vendeur"});
  combo->Choose(1);
  EXPECT_EQ(combo->Caption(), "Vendeur");
  // What the user types is the text too.
  combo->SetCaption("Exit Point");
  EXPECT_EQ(combo->Caption(), "Exit Point");
}

TEST_F(ToolkitTest, PanelsShowTheirColourAndContainTheirChildren) {
  auto panel = plat::Toolkit().CreatePanel(*FForm);
  panel->SetBounds(20, 30, 120, 80);
  const plat::TColor blue = plat::RGBColor(0, 0, 255), green = plat::RGBColor(0, 255, 64);
  panel->SetColor(blue);
  auto inner = plat::Toolkit().CreatePanel(*panel);
  // The inner panel leaves a rim of 4 pixels on each side: 4 + 112 + 4 = 120 and 4 + 72 + 4 = 80.
  // Point 1, 1 is therefore on the blue rim and point 60, 40 on the green.
  inner->SetBounds(4, 4, 112, 72);
  inner->SetColor(green);
  FForm->Repaint();
  EXPECT_EQ(panel->Color(), blue);
  EXPECT_EQ(ScreenPixel(*panel, 1, 1), blue);
  EXPECT_EQ(ScreenPixel(*panel, 60, 40), green);
  // Positions add up through the parents: 20 + 4 = 24 and 30 + 4 = 34 in the form.
  EXPECT_EQ(plat::Windows().ClientToScreen(inner->Handle(), TPoint{0, 0}),
            plat::Windows().ClientToScreen(FForm->Handle(), TPoint{24, 34}));
  // The default colour is given back as the same special value, not as the colour it would be
  // painted with.
  panel->SetColor(plat::clDefault);
  EXPECT_EQ(panel->Color(), plat::clDefault);
}

TEST_F(ToolkitTest, GroupBoxPlacesChildrenInsideAndAboveItsFrame) {
  auto group = plat::Toolkit().CreateGroupBox(*FForm);
  group->SetBounds(10, 10, 200, 150);
  group->SetCaption("Fragments");
  EXPECT_EQ(group->Caption(), "Fragments");
  auto child = plat::Toolkit().CreatePanel(*group);
  child->SetBounds(0, 0, 50, 50);  // over the frame's corner
  const plat::TColor yellow = plat::RGBColor(255, 255, 0);
  child->SetColor(yellow);
  FForm->Repaint();
  // A child's position counts from the outer corner of the group box and not from inside its
  // frame, so 0, 0 in the box is 10, 10 in the form.
  EXPECT_EQ(plat::Windows().ClientToScreen(child->Handle(), TPoint{0, 0}),
            plat::Windows().ClientToScreen(FForm->Handle(), TPoint{10, 10}));
  // All 2500 pixels must be yellow: neither the frame nor the caption may be painted over the
  // child.
  EXPECT_EQ(CountOnScreen(*child, yellow), 50 * 50);
}

TEST_F(ToolkitTest, EditReportsEachNewText) {
  auto edit = plat::Toolkit().CreateEdit(*FForm);
  int changes = 0;
  edit->SetOnChange([&] { ++changes; });
  edit->SetCaption("WTF\\Account\\é");
  EXPECT_EQ(edit->Caption(), "WTF\\Account\\é");
  EXPECT_EQ(changes, 1);
  // Setting the text that is already there is not a change and must not call the handler again.
  // Code that reacts to OnChange can thus write the same text back without starting a loop.
  edit->SetCaption("WTF\\Account\\é");
  EXPECT_EQ(changes, 1);
}

TEST_F(ToolkitTest, CheckBoxKeepsItsStateAndClickToggles) {
  auto box = plat::Toolkit().CreateCheckBox(*FForm);
  int clicks = 0;
  box->SetOnClick([&] { ++clicks; });
  // Setting the state from code is silent, while Click() both toggles the box and calls the
  // handler. Once the box is disabled, Click() does neither.
  box->SetChecked(true);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 0);
  box->Click();
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 1);
  box->SetEnabled(false);
  box->Click();
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToolkitTest, UpDownStepsAfterAskingAndShowsThePositionInItsEdit) {
  auto edit = plat::Toolkit().CreateEdit(*FForm);
  auto spin = plat::Toolkit().CreateUpDown(*FForm);
  edit->SetBounds(10, 10, 60, 22);
  // From here on the edit follows the spinner: each new position is written there as text.
  spin->SetAssociate(edit.get());
  spin->SetRange(1, 10);
  spin->SetPosition(8);
  EXPECT_EQ(edit->Caption(), "8");
  std::vector<std::string> events;
  bool allow = true;
  // OnChanging runs before the step, so it still sees the old position, and it can veto the step
  // by setting its argument to false.
  spin->SetOnChanging([&](bool& a) {
    events.push_back("changing " + std::to_string(spin->Position()));
    a = allow;
  });
  spin->SetOnClick(
      [&](bool up) { events.push_back(std::string(up ? "up " : "down ") + std::to_string(spin->Position())); });
  // From 8 the first two clicks give 9 and 10. The third asks, stays at 10 and still reports "up
  // 10". The refused fourth leaves just its "changing 10", with no click event after it.
  spin->ClickArrow(true);
  spin->ClickArrow(true);
  spin->ClickArrow(true);  // clamped at the maximum
  allow = false;
  spin->ClickArrow(false);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 8", "up 9", "changing 9", "up 10", "changing 10", "up 10",
                                              "changing 10"}));
  EXPECT_EQ(spin->Position(), 10);
  EXPECT_EQ(edit->Caption(), "10");
  // A position set from code is held to the range as well: 50 becomes 10.
  spin->SetPosition(50);
  EXPECT_EQ(spin->Position(), 10);
  EXPECT_EQ(spin->Min(), 1);
  EXPECT_EQ(spin->Max(), 10);
}

TEST_F(ToolkitTest, ComboBoxChoosesAndKeepsItsItems) {
  auto combo = plat::Toolkit().CreateComboBox(*FForm);
  int changes = 0;
  combo->SetOnChange([&] { ++changes; });
  combo->SetItems({"Elwynn", "Désolace", "Tanaris"});
  EXPECT_EQ(combo->Items(), (std::vector<std::string>{"Elwynn", "Désolace", "Tanaris"}));
  EXPECT_EQ(combo->ItemIndex(), -1);
  // Selecting by index from code does not call OnChange; Choose acts as the user and does.
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(changes, 0);
  combo->Choose(1);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Caption(), "Désolace");
  EXPECT_EQ(changes, 1);
  // There are three items, so index 7 is out of range. It clears the selection instead of keeping
  // the old one or failing.
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetItems({"x"});
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ToolkitTest, ProgressBarShowsItsBarColour) {
  auto bar = plat::Toolkit().CreateProgressBar(*FForm);
  bar->SetBounds(10, 10, 200, 20);
  EXPECT_EQ(bar->Max(), 100);
  // The maximum is raised from its default of 100 first, so that 250 is in range when the position
  // is set.
  bar->SetMax(250);
  bar->SetPosition(250);
  const plat::TColor green = plat::RGBColor(0, 255, 64);
  bar->SetColor(green);
  bar->Repaint();
  EXPECT_EQ(bar->Max(), 250);
  EXPECT_EQ(bar->Position(), 250);
  EXPECT_EQ(bar->Color(), green);
  // A full bar covers up to 200 x 20 = 4000 pixels. Half of that is enough, which allows for a
  // border or for gaps in the bar.
  EXPECT_GT(CountOnScreen(*bar, green), 200 * 10);
}

TEST_F(ToolkitTest, MemoKeepsItsLines) {
  auto memo = plat::Toolkit().CreateMemo(*FForm);
  EXPECT_EQ(memo->LineCount(), 0);
  memo->AddLine("TForm1.FormCreate");
  // An empty text still makes a line of its own, so the count is 3. After Clear() the memo has no
  // lines, not one empty line.
  memo->AddLine("");
  memo->AddLine("Zone non définie");
  EXPECT_EQ(memo->LineCount(), 3);
  EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"TForm1.FormCreate", "", "Zone non définie"}));
  memo->Clear();
  EXPECT_EQ(memo->LineCount(), 0);
  EXPECT_TRUE(memo->Lines().empty());
}

TEST_F(ToolkitTest, MemoShowsAddedLinesOnceTheEventLoopRuns) {
  auto memo = plat::Toolkit().CreateMemo(*FForm);
  memo->SetBounds(10, 10, 200, 100);
  PumpFor(50);
  const plat::TColor text = plat::RGBColor(0, 0, 0);
  // The empty memo must show no black at all; otherwise the count after AddLine would prove
  // nothing about the text.
  ASSERT_EQ(CountOnScreen(*memo, text), 0);
  memo->AddLine("WWWW MMMM");
  // There is no call to Repaint here: the new line has to appear through the normal handling of
  // messages.
  PumpFor(100);
  EXPECT_GT(CountOnScreen(*memo, text), 20);
}

TEST_F(ToolkitTest, MemoTakesMoreThanTheDefaultTextLimit) {
  auto memo = plat::Toolkit().CreateMemo(*FForm);
  const std::string line(99, 'x');
  for (int i = 0; i < 500; ++i) memo->AddLine(line);  // 50 000 characters
  EXPECT_EQ(memo->LineCount(), 500);
  // The last line is the one that a text limit would cut or drop, so it is compared in full
  // besides the count.
  EXPECT_EQ(memo->Lines().back(), line);
}

TEST_F(ToolkitTest, PageControlShowsOnlyTheActivePage) {
  auto pages = plat::Toolkit().CreatePageControl(*FForm);
  pages->SetBounds(0, 0, 400, 300);
  // The page control owns its pages and hands out references, which are valid as long as pages
  // exists.
  plat::IPanel& first = pages->AddPage("Main");
  plat::IPanel& second = pages->AddPage("Params");
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->PageCaption(1), "Params");
  // An index past the last page gives an empty caption instead of an error.
  EXPECT_EQ(pages->PageCaption(2), "");
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  EXPECT_TRUE(first.Visible());
  EXPECT_FALSE(second.Visible());
  pages->SetActivePageIndex(1);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_FALSE(first.Visible());
  EXPECT_TRUE(second.Visible());
  // An index with no page is ignored and page 1 stays active, unlike the combo box, where such an
  // index clears the selection.
  pages->SetActivePageIndex(5);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  const TRect page = second.Bounds();
  EXPECT_GT(page.Top, 0);  // below the tabs
  EXPECT_LE(page.Bottom, 300);
}

TEST_F(ToolkitTest, PageControlReportsTheUsersTabChoice) {
  auto pages = plat::Toolkit().CreatePageControl(*FForm);
  pages->SetBounds(0, 0, 400, 300);
  pages->AddPage("Main");
  plat::IPanel& second = pages->AddPage("Params");
  int changes = 0;
  // The handler is set after the pages are added, so the count holds the change made by the click
  // and nothing from the setup.
  pages->SetOnChange([&] { ++changes; });
  PumpFor(100);
  // The second tab sits right of the first, in the strip above the pages.
  const TPoint tab = plat::Windows().ClientToScreen(pages->Handle(), TPoint{70, second.Bounds().Top / 2});
  plat::Mouse().SetCursorPos(tab);
  PumpFor(30);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTDOWN);
  PumpFor(30);
  plat::Mouse().MouseEvent(plat::MOUSE_LEFTUP);
  EXPECT_TRUE(PumpUntil([&] { return changes == 1; }, 1000));
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_TRUE(second.Visible());
}

TEST_F(ToolkitTest, PaintBoxShowsItsPictureAndReportsTheMouse) {
  auto box = plat::Toolkit().CreatePaintBox(*FForm);
  box->SetBounds(100, 100, 64, 48);
  // The picture is half the size of the box. Finding its pixel 5, 6 at the same point of the box
  // shows that it is drawn from the top left corner without stretching; at double size it would be
  // at 10, 12.
  plat::TBitmap picture(32, 24, plat::RGBColor(10, 20, 30));
  picture.SetPixel(5, 6, plat::RGBColor(200, 100, 50));
  box->SetPicture(picture);
  box->Repaint();
  EXPECT_EQ(box->Picture().Pixels(), picture.Pixels());
  EXPECT_EQ(ScreenPixel(*box, 0, 0), plat::RGBColor(10, 20, 30));
  EXPECT_EQ(ScreenPixel(*box, 5, 6), plat::RGBColor(200, 100, 50));
  std::vector<std::pair<plat::TMouseButton, TPoint>> downs;
  std::vector<TPoint> moves;
  // The handlers get points in the box's own coordinates, so the 12, 7 used to place the cursor
  // must come back unchanged.
  box->SetOnMouseDown([&](plat::TMouseButton b, bool, TPoint p) { downs.emplace_back(b, p); });
  box->SetOnMouseMove([&](TPoint p) { moves.push_back(p); });
  plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(box->Handle(), TPoint{12, 7}));
  PumpFor(30);
  plat::Mouse().MouseEvent(plat::MOUSE_RIGHTDOWN);
  plat::Mouse().MouseEvent(plat::MOUSE_RIGHTUP);
  // The wait is asserted because the next lines read the first entry of the list, which must
  // exist.
  ASSERT_TRUE(PumpUntil([&] { return !downs.empty(); }, 1000));
  EXPECT_EQ(downs[0].first, plat::TMouseButton::Right);
  EXPECT_EQ(downs[0].second, (TPoint{12, 7}));
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back(), (TPoint{12, 7}));
}

TEST_F(ToolkitTest, PaintBoxShowsTheCursorShapeAskedForEachPoint) {
  auto box = plat::Toolkit().CreatePaintBox(*FForm);
  box->SetBounds(100, 100, 100, 60);
  // The shape is chosen for each point: the columns 0 to 49 show the arrow and those from 50 on
  // the hand. The points 10 and 20 are thus on one side and 80 on the other.
  box->SetCursorFor([](TPoint p) { return p.X < 50 ? plat::TCursorShape::Arrow : plat::TCursorShape::Hand; });
  PumpFor(50);
  auto cursorAt = [&](int32_t x, int32_t y) {
    plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(box->Handle(), TPoint{x, y}));
    // The box changes the cursor when it handles the mouse move, so messages must be pumped before
    // the current cursor is read.
    PumpFor(50);
    return plat::Mouse().CurrentCursor();
  };
  const plat::CursorHandle arrow = cursorAt(10, 30), hand = cursorAt(80, 30), arrowAgain = cursorAt(20, 20);
  EXPECT_NE(arrow, 0u);
  EXPECT_NE(arrow, hand);
  EXPECT_EQ(arrow, arrowAgain);
}

TEST_F(ToolkitTest, PaintBoxUnderTheCursorGetsTheWheel) {
  auto edit = plat::Toolkit().CreateEdit(*FForm);  // holds the focus, as the wheel's first target
  edit->SetBounds(10, 10, 80, 22);
  auto box = plat::Toolkit().CreatePaintBox(*FForm);
  box->SetBounds(100, 100, 100, 60);
  std::vector<std::pair<int32_t, TPoint>> turns;
  box->SetOnMouseWheel([&](int32_t delta, TPoint p) { turns.emplace_back(delta, p); });
  plat::Windows().SetForegroundWindow(FForm->Handle());
  // The focus is on the edit while the cursor is over the box. The turn of the wheel must follow
  // the cursor, although Windows may hand the message to the focused window.
  plat::Windows().SetFocus(edit->Handle());
  plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(box->Handle(), TPoint{30, 40}));
  PumpFor(50);
  TurnWheel(-120);
  ASSERT_TRUE(PumpUntil([&] { return !turns.empty(); }, 1000));
  EXPECT_EQ(turns[0].first, -120);
  // A wheel message carries a screen position, so this also checks that the handler gets it
  // converted to the box's client coordinates.
  EXPECT_EQ(turns[0].second, (TPoint{30, 40}));
}

TEST_F(ToolkitTest, UpDownArrowsReactToRealClicks) {
  auto edit = plat::Toolkit().CreateEdit(*FForm);
  auto spin = plat::Toolkit().CreateUpDown(*FForm);
  edit->SetBounds(10, 10, 80, 24);
  spin->SetAssociate(edit.get());
  spin->SetRange(0, 99);
  spin->SetPosition(5);
  std::vector<std::string> events;
  // This handler leaves its argument alone, and the steps go through: a change is allowed unless
  // the handler refuses it.
  spin->SetOnChanging([&](bool&) { events.push_back("changing " + std::to_string(spin->Position())); });
  spin->SetOnClick(
      [&](bool up) { events.push_back(std::string(up ? "up " : "down ") + std::to_string(spin->Position())); });
  PumpFor(50);
  const TRect r = plat::Windows().GetClientRect(spin->Handle());
  auto clickAt = [&](int32_t y) {
    plat::Mouse().SetCursorPos(plat::Windows().ClientToScreen(spin->Handle(), TPoint{r.Width() / 2, y}));
    PumpFor(30);
    plat::Mouse().MouseEvent(plat::MOUSE_LEFTDOWN);
    PumpFor(30);
    plat::Mouse().MouseEvent(plat::MOUSE_LEFTUP);
    PumpFor(50);
  };
  // The arrows are one above the other, each taking half the height, so a quarter and three
  // quarters of the way down are their middles. The first click goes from 5 to 6 and the second
  // back to 5.
  clickAt(r.Height() / 4);
  clickAt(r.Height() * 3 / 4);
  EXPECT_EQ(events, (std::vector<std::string>{"changing 5", "up 6", "changing 6", "down 5"}));
  EXPECT_EQ(edit->Caption(), "5");
}

}  // namespace
}  // namespace win32_test
