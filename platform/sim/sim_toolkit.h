// Headless controls for the sim platform: they keep their state for tests to read, and tests fire
// their events through the same calls a user's action would make (Click, ClickArrow, Choose...).
// Forms are windows of the simulated desktop, so they take part in focus, z-order and hot keys.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/string_grid.h"
#include "platform/toolkit.h"

namespace sim {

class SimPlatform;
// Gives a control's handle back when the control dies.
void ReleaseControlHandle(SimPlatform& platform, plat::WindowHandle handle);

template <class I>
class SimControl : public I {
 public:
  SimControl(SimPlatform& platform, plat::WindowHandle handle) : FPlatform(platform), FHandle(handle) {}
  ~SimControl() override { ReleaseControlHandle(FPlatform, FHandle); }
  SimControl(const SimControl&) = delete;
  SimControl& operator=(const SimControl&) = delete;
  plat::WindowHandle Handle() const override { return FHandle; }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override {
    FBounds = plat::RectFromBounds(left, top, width, height);
  }
  plat::TRect Bounds() const override { return FBounds; }
  void SetVisible(bool visible) override { FVisible = visible; }
  bool Visible() const override { return FVisible; }
  void SetEnabled(bool enabled) override { FEnabled = enabled; }
  bool Enabled() const override { return FEnabled; }
  void SetCaption(const std::string& caption) override { FCaption = caption; }
  std::string Caption() const override { return FCaption; }
  void SetColor(plat::TColor color) override { FColor = color; }
  plat::TColor Color() const override { return FColor; }
  void SetFontColor(plat::TColor color) override { FFontColor = color; }
  plat::TColor FontColor() const override { return FFontColor; }
  void SetFont(int32_t heightPixels, bool bold) override {
    FFontHeight = heightPixels;
    FBold = bold;
  }
  void Repaint() override { ++FRepaints; }
  // Test view: how often Repaint was asked for, and the font.
  int32_t RepaintCount() const { return FRepaints; }
  int32_t FontHeight() const { return FFontHeight; }
  bool Bold() const { return FBold; }

 protected:
  SimPlatform& FPlatform;
  plat::WindowHandle FHandle;
  plat::TRect FBounds;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FCaption;
  plat::TColor FColor = plat::clDefault;
  plat::TColor FFontColor = 0;
  int32_t FFontHeight = 0;
  bool FBold = false;
  int32_t FRepaints = 0;
};

class SimToolkit final : public plat::IToolkit {
 public:
  explicit SimToolkit(SimPlatform& platform) : FPlatform(platform) {}
  std::unique_ptr<plat::IForm> CreateForm() override;
  std::unique_ptr<plat::IButton> CreateButton(plat::IControl& parent) override;
  std::unique_ptr<plat::ILabel> CreateLabel(plat::IControl& parent) override;
  std::unique_ptr<plat::IPanel> CreatePanel(plat::IControl& parent) override;
  std::unique_ptr<plat::IPanel> CreateGroupBox(plat::IControl& parent) override;
  std::unique_ptr<plat::IEdit> CreateEdit(plat::IControl& parent) override;
  std::unique_ptr<plat::ICheckBox> CreateCheckBox(plat::IControl& parent) override;
  std::unique_ptr<plat::IUpDown> CreateUpDown(plat::IControl& parent) override;
  std::unique_ptr<plat::IComboBox> CreateComboBox(plat::IControl& parent) override;
  std::unique_ptr<plat::IProgressBar> CreateProgressBar(plat::IControl& parent) override;
  std::unique_ptr<plat::IMemo> CreateMemo(plat::IControl& parent) override;
  std::unique_ptr<plat::IPageControl> CreatePageControl(plat::IControl& parent) override;
  std::unique_ptr<plat::IPaintBox> CreatePaintBox(plat::IControl& parent) override;
  std::unique_ptr<plat::IStringGrid> CreateStringGrid(plat::IControl& parent) override;
  // Runs virtual time in 10 ms steps until the main form closes.
  void Run(plat::IForm& mainForm) override;
  void ProcessMessages() override {}

  bool IsControl(plat::WindowHandle h) const { return FControls.count(h) != 0; }
  // Control handles are released when a control dies.
  plat::WindowHandle Register();
  void Unregister(plat::WindowHandle h) { FControls.erase(h); }

 private:
  SimPlatform& FPlatform;
  std::set<plat::WindowHandle> FControls;
};

// Controls whose test hooks go beyond the interface.
class SimPaintBox final : public SimControl<plat::IPaintBox> {
 public:
  using SimControl::SimControl;
  void SetPicture(const plat::TBitmap& picture) override {
    FPicture = picture;
    ++FPictures;
  }
  const plat::TBitmap& Picture() const override { return FPicture; }
  void SetOnMouseDown(std::function<void(plat::TMouseButton, bool, plat::TPoint)> f) override {
    FOnDown = std::move(f);
  }
  void SetOnMouseMove(std::function<void(plat::TPoint)> f) override { FOnMove = std::move(f); }
  void SetOnMouseWheel(std::function<void(int32_t, plat::TPoint)> f) override { FOnWheel = std::move(f); }
  void SetOnClick(std::function<void(plat::TPoint)> f) override { FOnClick = std::move(f); }
  void SetCursorFor(std::function<plat::TCursorShape(plat::TPoint)> f) override { FShapeAt = std::move(f); }
  plat::TCursorShape CursorAt(plat::TPoint p) const { return FShapeAt ? FShapeAt(p) : plat::TCursorShape::Arrow; }
  void MouseDown(plat::TMouseButton b, bool shift, plat::TPoint p) {
    if (FOnDown) FOnDown(b, shift, p);
  }
  void MouseMove(plat::TPoint p) {
    if (FOnMove) FOnMove(p);
  }
  void MouseWheel(int32_t delta, plat::TPoint p) {
    if (FOnWheel) FOnWheel(delta, p);
  }
  // A user's left click at p: the button goes down, then the click once it is released.
  void Click(plat::TPoint p) {
    if (FOnDown) FOnDown(plat::TMouseButton::Left, false, p);
    if (FOnClick) FOnClick(p);
  }
  // How many pictures the surface was handed: each is shown whole, at once.
  int32_t PictureCount() const { return FPictures; }

 private:
  plat::TBitmap FPicture;
  int32_t FPictures = 0;
  std::function<void(plat::TMouseButton, bool, plat::TPoint)> FOnDown;
  std::function<void(plat::TPoint)> FOnClick;
  std::function<void(plat::TPoint)> FOnMove;
  std::function<void(int32_t, plat::TPoint)> FOnWheel;
  std::function<plat::TCursorShape(plat::TPoint)> FShapeAt;
};

// One drawing operation of a string grid, as the sim grid records it.
struct TGridPaintOp {
  bool Text = false;  // a text drawn, else a rectangle filled
  plat::TRect Rect;
  plat::TColor Color = 0;  // fill colour or text colour
  std::string Caption;
  bool Centred = false;
};

// A headless string grid: the shared grid behaviour on a client area the size of its bounds. Text
// is measured at 7 pixels a character; painting records what was drawn for tests to read.
class SimStringGrid final : public plat::TStringGridControl<SimControl<plat::IStringGrid>> {
 public:
  SimStringGrid(SimPlatform& platform, plat::WindowHandle handle) : TStringGridControl(platform, handle) {}
  plat::TPoint GridClientSize() const override { return plat::TPoint{FBounds.Width(), FBounds.Height()}; }
  int32_t MeasureText(const std::string& text) const override;
  void GridChanged() override { ++FChanges; }
  void EditorOpened(const plat::TRect&, const std::string&) override {}
  void EditorTextSet(const std::string&) override {}
  void EditorClosed() override {}
  bool HasNativeEditor() const override { return false; }
  // Test view: paints the grid now and returns what was drawn, in order.
  std::vector<TGridPaintOp> Paint();
  // The colour the cell's rectangle was last filled with when painted (clInvalidColor if none).
  plat::TColor CellFill(int32_t col, int32_t row);
  int32_t ChangeCount() const { return FChanges; }
  void Focus(bool entered) { FCore.FocusChanged(entered); }

 private:
  int32_t FChanges = 0;
};

}  // namespace sim
