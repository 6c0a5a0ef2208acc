// The toolkit's building blocks: every control wraps one native window (standard classes are
// subclassed, containers use the backend's own classes). A container hands the notifications its
// children send it (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*, scrolls) back to the child's object.
#pragma once

#include "platform/win32/win32_internal.h"

namespace plat::win32 {

// The state and message handling shared by every control; TControl adapts it to an interface.
class TWinCore {
 public:
  TWinCore() = default;
  virtual ~TWinCore();
  TWinCore(const TWinCore&) = delete;
  TWinCore& operator=(const TWinCore&) = delete;

  HWND Hwnd() const { return FHwnd; }
  // Creates the native window as a child of parent (or top-level when parent is 0).
  bool CreateNative(const wchar_t* cls, DWORD style, DWORD exStyle, HWND parent, TWinCore* parentCore);
  // The colour behind this control's text: its own, else its container's.
  TColor Background() const;
  HBRUSH BackgroundBrush();
  HFONT CurrentFont() const;

  // A notification the container received from this control; true when handled (result set).
  virtual bool OnReflected(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // A message sent to this control's own window; true when handled (result set).
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  virtual TColor DefaultBackground() const;
  virtual void ApplyFont(HFONT font);

  void CoreSetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  TRect CoreBounds() const;
  void CoreSetCaption(const std::string& caption);
  std::string CoreCaption() const;
  void CoreSetFont(int32_t heightPixels, bool bold);
  void Invalidate();

  static TWinCore* Of(HWND h);
  static LRESULT Dispatch(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  // Marks another native window (a part of this control) as belonging to it.
  void Adopt(HWND part);

 protected:
  HWND FHwnd = nullptr;
  TWinCore* FParent = nullptr;
  TColor FColor = clDefault;
  TColor FFontColor = 0;
  HFONT FFont = nullptr;  // owned; null uses the parent's or the system's
  HBRUSH FBrush = nullptr;
  TColor FBrushColor = clInvalidColor;
  bool FSubclassed = false;
};

template <class I>
class TControl : public I, public TWinCore {
 public:
  WindowHandle Handle() const override { return FromHwnd(FHwnd); }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override {
    CoreSetBounds(left, top, width, height);
  }
  TRect Bounds() const override { return CoreBounds(); }
  void SetVisible(bool visible) override { ShowWindow(FHwnd, visible ? SW_SHOW : SW_HIDE); }
  bool Visible() const override { return (GetWindowLongPtrW(FHwnd, GWL_STYLE) & WS_VISIBLE) != 0; }
  void SetEnabled(bool enabled) override { EnableWindow(FHwnd, enabled); }
  bool Enabled() const override { return IsWindowEnabled(FHwnd) != FALSE; }
  void SetCaption(const std::string& caption) override { CoreSetCaption(caption); }
  std::string Caption() const override { return CoreCaption(); }
  void SetColor(TColor color) override {
    FColor = color;
    Invalidate();
  }
  TColor Color() const override { return FColor; }
  void SetFontColor(TColor color) override {
    FFontColor = color;
    Invalidate();
  }
  TColor FontColor() const override { return FFontColor; }
  void SetFont(int32_t heightPixels, bool bold) override { CoreSetFont(heightPixels, bold); }
  void Repaint() override {
    RedrawWindow(FHwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
};

// Window classes of the backend's own windows.
extern const wchar_t kFormClass[];
extern const wchar_t kPanelClass[];
extern const wchar_t kPaintBoxClass[];

HWND ParentHwnd(IControl& parent);
TWinCore* ParentCore(IControl& parent);
COLORREF SystemColor(int index);

// Panels are also the pages of page controls.
std::unique_ptr<IPanel> NewPanel(HWND parent, TWinCore* parentCore);
std::unique_ptr<IPanel> NewGroupBox(HWND parent, TWinCore* parentCore);
std::unique_ptr<IPageControl> NewPageControl(HWND parent, TWinCore* parentCore);
std::unique_ptr<IPaintBox> NewPaintBox(HWND parent, TWinCore* parentCore);
std::unique_ptr<IUpDown> NewUpDown(HWND parent, TWinCore* parentCore);
std::unique_ptr<IButton> NewButton(HWND parent, TWinCore* parentCore);
std::unique_ptr<ILabel> NewLabel(HWND parent, TWinCore* parentCore);
std::unique_ptr<IEdit> NewEdit(HWND parent, TWinCore* parentCore);
std::unique_ptr<ICheckBox> NewCheckBox(HWND parent, TWinCore* parentCore);
std::unique_ptr<IComboBox> NewComboBox(HWND parent, TWinCore* parentCore);
std::unique_ptr<IProgressBar> NewProgressBar(HWND parent, TWinCore* parentCore);
std::unique_ptr<IMemo> NewMemo(HWND parent, TWinCore* parentCore);
std::unique_ptr<IStringGrid> NewStringGrid(HWND parent, TWinCore* parentCore);

}  // namespace plat::win32
