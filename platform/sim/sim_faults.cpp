/*
 * Wraps an inner platform and makes some of the calls passing through it fail, each kind of fault
 * with its own probability. Timer events are bracketed as turns on a stack, and the window handles
 * used during a turn tell which game window it is working on; that window is the preferred victim
 * of the next strike. Faults and the input that gets through are recorded with the simulated time.
 * Covers, moves and minimisings are undone by events scheduled on the simulator, which hold a
 * pointer to this object, so it must outlive them.
 */
#include "platform/sim/sim_faults.h"

#include <algorithm>
#include <sstream>

namespace sim {

namespace {

constexpr size_t kKinds = 11;

// The enumerator's value is the index into both the probabilities and the names, so a new kind
// needs its name at the matching place and a larger kKinds.
size_t Slot(TFaultKind k) { return static_cast<size_t>(k); }

bool IsModifier(uint64_t vk) { return vk == plat::VK_SHIFT_ || vk == plat::VK_CONTROL_ || vk == 0x12; }

std::string Hex(WindowHandle w) {
  std::ostringstream s;
  s << "0x" << std::hex << w;
  return s.str();
}

}  // namespace

const char* FaultName(TFaultKind k) {
  static const char* const kNames[kKinds] = {"foreground", "clipboard", "key",   "click", "pixel",
                                              "cover",      "move",      "minimise", "close", "datagram", "write"};
  return kNames[Slot(k)];
}

const std::vector<TFaultKind>& AllFaultKinds() {
  static const std::vector<TFaultKind> kAll{TFaultKind::Foreground, TFaultKind::Clipboard, TFaultKind::Key,
                                            TFaultKind::Click,      TFaultKind::Pixel,     TFaultKind::Cover,
                                            TFaultKind::Move,       TFaultKind::Minimize,  TFaultKind::Close,
                                            TFaultKind::Datagram,   TFaultKind::Write};
  return kAll;
}

// Kinds are added to out as they are read, so a failure keeps the earlier ones: "key,foo" inserts
// the key fault, then returns false with the error set. An empty list is an error; a trailing
// comma is accepted, but an empty item between two commas is an unknown fault.
bool ParseFaultKinds(const std::string& list, std::set<TFaultKind>& out, std::string& error) {
  std::stringstream in(list);
  std::string item;
  bool any = false;
  while (std::getline(in, item, ',')) {
    any = true;
    if (item == "all") {
      out.insert(AllFaultKinds().begin(), AllFaultKinds().end());
      continue;
    }
    const auto& all = AllFaultKinds();
    const auto it = std::find_if(all.begin(), all.end(), [&](TFaultKind k) { return item == FaultName(k); });
    if (it == all.end()) {
      error = "unknown fault \"" + item + "\"";
      return false;
    }
    out.insert(*it);
  }
  if (!any) error = "no fault named";
  return any;
}

// A timer of the program: each of its events is a turn.
class TFaultyPlatform::TTurnTimer final : public plat::ITimer {
 public:
  TTurnTimer(TFaultyPlatform& owner, std::unique_ptr<plat::ITimer> inner, TTimerInfo* info)
      : FOwner(owner), FInner(std::move(inner)), FInfo(info) {}
  void SetInterval(uint32_t ms) override { FInner->SetInterval(ms); }
  uint32_t Interval() const override { return FInner->Interval(); }
  void SetEnabled(bool enabled) override { FInner->SetEnabled(enabled); }
  bool Enabled() const override { return FInner->Enabled(); }
  void SetOnTimer(std::function<void()> onTimer) override {
    // Wrapping an empty function would make the timer throw std::bad_function_call at its first
    // event, so the null is passed on.
    if (!onTimer) return FInner->SetOnTimer(nullptr);
    FInner->SetOnTimer([this, onTimer = std::move(onTimer)] {
      FOwner.BeginTurn(FInfo);
      onTimer();
      FOwner.EndTurn();
    });
  }

 private:
  TFaultyPlatform& FOwner;
  std::unique_ptr<plat::ITimer> FInner;
  TTimerInfo* FInfo;
};

// A datagram socket whose sends may fail.
class TFaultyPlatform::TFaultySocket final : public plat::IUdpSocket {
 public:
  TFaultySocket(TFaultyPlatform& owner, std::unique_ptr<plat::IUdpSocket> inner)
      : FOwner(owner), FInner(std::move(inner)) {}
  bool Connect(const std::string& address, uint16_t port) override { return FInner->Connect(address, port); }
  bool IsConnected() const override { return FInner->IsConnected(); }
  int64_t Send(const std::string& datagram) override {
    if (FOwner.Roll(TFaultKind::Datagram)) {
      FOwner.Record(TFaultKind::Datagram, 0, "send of " + std::to_string(datagram.size()) + " bytes failed");
      return -1;
    }
    return FInner->Send(datagram);
  }
  void SetOnReceive(std::function<void(const std::string&)> f) override { FInner->SetOnReceive(std::move(f)); }
  void SetOnCanSend(std::function<void()> f) override { FInner->SetOnCanSend(std::move(f)); }

 private:
  TFaultyPlatform& FOwner;
  std::unique_ptr<plat::IUdpSocket> FInner;
};

TFaultyPlatform::TFaultyPlatform(plat::IPlatform& inner, SimPlatform& sim, uint64_t seed)
    : FInner(inner), FSim(sim), FRandom(seed ^ 0x6a09e667f3bcc909ull) {}

TFaultyPlatform::~TFaultyPlatform() = default;

void TFaultyPlatform::SetFault(TFaultKind k, double probability) {
  FProbability[Slot(k)] = std::clamp(probability, 0.0, 1.0);
}

bool TFaultyPlatform::Roll(TFaultKind k) {
  const double p = FProbability[Slot(k)];
  if (p <= 0) return false;  // a kind switched off draws nothing: the other kinds' runs stay as they were
  // The draw is below 1.0, so a probability of 1 hits on every roll.
  return std::uniform_real_distribution<double>(0.0, 1.0)(FRandom) < p;
}

void TFaultyPlatform::Record(TFaultKind k, WindowHandle w, const std::string& text) {
  FFaults.push_back(TFaultRecord{FSim.Now(), k, w, text});
}

// The window the current turn works for. The turn's own target comes first; before there is one,
// the timer's history answers, provided it has named a single window. A timer that has only asked
// about window 5 yields 5; once it also asks about 7, the answer is 0 until the turn targets a
// window.
WindowHandle TFaultyPlatform::ActingWindow() const {
  if (FTurns.empty()) return 0;
  const TTurn& t = FTurns.back();
  if (t.Target != 0) return t.Target;
  return t.Timer && !t.Timer->Several ? t.Timer->Named : 0;
}

bool TFaultyPlatform::TurnRunning(uint64_t turn) const {
  return std::any_of(FTurns.begin(), FTurns.end(), [&](const TTurn& t) { return t.Id == turn; });
}

// Remembers the handle on the timer, not the turn, so the knowledge carries over to its later
// events. Several is not cleared again here: one second handle ends the guess for good.
void TFaultyPlatform::Names(WindowHandle w) {
  if (FTurns.empty() || !FTurns.back().Timer || w == 0) return;
  TTimerInfo& info = *FTurns.back().Timer;
  if (info.Named == 0) info.Named = w;
  else if (info.Named != w) info.Several = true;
}

void TFaultyPlatform::Targets(WindowHandle w) {
  Names(w);
  // The first window acted on stays the turn's target, even if the turn later acts on another.
  if (!FTurns.empty() && FTurns.back().Target == 0) FTurns.back().Target = w;
}

void TFaultyPlatform::BeginTurn(TTimerInfo* timer) {
  FTurns.push_back(TTurn{FNextTurn++, timer, 0});
}

void TFaultyPlatform::EndTurn() {
  // The callback runs before the pop, so ActingWindow and TurnRunning still answer for the turn
  // that is ending.
  if (OnTurnEnd) OnTurnEnd();
  if (!FTurns.empty()) FTurns.pop_back();
}

void TFaultyPlatform::MaybeStrikeWindow() {
  if (FStriking || FGameWindows.empty()) return;
  FStriking = true;  // a fault's own calls strike nothing more
  std::vector<WindowHandle>& alive = FAlive;  // storage kept between strikes
  alive.clear();
  for (WindowHandle w : FGameWindows)
    if (FSim.Window(w) && FInner.Windows().IsWindow(w)) alive.push_back(w);
  const WindowHandle acting = ActingWindow();
  // The acting window is struck if it is still alive; otherwise a living game window is drawn at
  // random. With none alive w is 0, which switches off every strike below.
  const WindowHandle w = std::find(alive.begin(), alive.end(), acting) != alive.end() ? acting
                         : alive.empty()                                           ? 0
                                         : alive[static_cast<size_t>(FRandom() % alive.size())];
  const uint64_t back = FSim.Now() + FFaultDurationMs;
  if (w != 0 && Roll(TFaultKind::Cover)) {
    // Another program's window over the whole client area, on top, until it goes away again.
    const TRect client = FSim.Windows().GetClientRect(w);
    const plat::TPoint at = FSim.Windows().ClientToScreen(w, {0, 0});
    const WindowHandle cover = FSim.CreateWindow("Bloc-notes", plat::RectFromBounds(at.X, at.Y, client.Width(),
                                                                                    client.Height()));
    FSim.Window(cover)->Client.Fill(plat::RGBColor(255, 255, 255));
    FCovers.push_back(cover);
    Record(TFaultKind::Cover, w, "covered by " + Hex(cover));
    FSim.At(back, [this, cover] {
      FSim.CloseWindow(cover);
      FCovers.erase(std::remove(FCovers.begin(), FCovers.end(), cover), FCovers.end());
    });
  }
  if (w != 0 && Roll(TFaultKind::Move)) {
    const plat::TPoint at = FSim.Windows().ClientToScreen(w, {0, 0});
    // emplace keeps the first origin when moves overlap. A client area at 100,100 goes to 124,124
    // and, struck again before its return, to 148,148, yet the stored origin stays 100,100. The
    // first return restores that and erases the entry, so the second finds nothing to do.
    FMovedFrom.emplace(w, at);
    FSim.MoveClientTo(w, {at.X + 24, at.Y + 24});
    Record(TFaultKind::Move, w, "moved by 24, 24");
    FSim.At(back, [this, w] {
      const auto from = FMovedFrom.find(w);
      if (from == FMovedFrom.end()) return;  // back already with an earlier move's return
      if (FSim.Window(w) && FInner.Windows().IsWindow(w)) FSim.MoveClientTo(w, from->second);
      FMovedFrom.erase(from);
    });
  }
  // A window already minimised is left out, whoever minimised it; otherwise the scheduled return
  // would restore a window that this strike had not minimised.
  if (w != 0 && !FInner.Windows().IsIconic(w) && Roll(TFaultKind::Minimize)) {
    FSim.Minimize(w, true);
    Record(TFaultKind::Minimize, w, "minimised");
    FSim.At(back, [this, w] {
      if (FSim.Window(w) && FInner.Windows().IsWindow(w)) FSim.Minimize(w, false);
    });
  }
  // Closing comes last because the strikes above need a living window. It has no return, and the
  // pending move and minimise returns check that the window still exists.
  if (w != 0 && Roll(TFaultKind::Close)) {
    FSim.CloseWindow(w);
    Record(TFaultKind::Close, w, "closed");
  }
  FStriking = false;
}

std::unique_ptr<plat::ITimer> TFaultyPlatform::CreateTimer() {
  // Each TTimerInfo has its own heap allocation, so the raw pointers held by timers and turns stay
  // valid when FTimerInfos grows.
  FTimerInfos.push_back(std::make_unique<TTimerInfo>());
  return std::make_unique<TTurnTimer>(*this, FInner.Clock().CreateTimer(), FTimerInfos.back().get());
}

bool TFaultyPlatform::IsWindow(WindowHandle w) {
  Names(w);
  return FInner.Windows().IsWindow(w);
}

bool TFaultyPlatform::IsIconic(WindowHandle w) {
  Names(w);
  return FInner.Windows().IsIconic(w);
}

bool TFaultyPlatform::SetForegroundWindow(WindowHandle w) {
  Targets(w);
  // A refusal is rolled only where the call would change something: a dead window or one already
  // in front goes straight to the inner platform and draws no random number.
  if (FInner.Windows().IsWindow(w) && FInner.Windows().GetForegroundWindow() != w &&
      Roll(TFaultKind::Foreground)) {
    Record(TFaultKind::Foreground, w, "foreground refused");
    return false;
  }
  return FInner.Windows().SetForegroundWindow(w);
}

bool TFaultyPlatform::SetFocus(WindowHandle w) {
  Targets(w);
  return FInner.Windows().SetFocus(w);
}

plat::TRect TFaultyPlatform::GetClientRect(WindowHandle w) {
  Names(w);
  return FInner.Windows().GetClientRect(w);
}

plat::TRect TFaultyPlatform::GetWindowRect(WindowHandle w) {
  Names(w);
  return FInner.Windows().GetWindowRect(w);
}

plat::TPoint TFaultyPlatform::ClientToScreen(WindowHandle w, plat::TPoint p) {
  Names(w);
  return FInner.Windows().ClientToScreen(w, p);
}

plat::TPoint TFaultyPlatform::ScreenToClient(WindowHandle w, plat::TPoint p) {
  Names(w);
  return FInner.Windows().ScreenToClient(w, p);
}

void TFaultyPlatform::SendKeyMessage(WindowHandle w, uint32_t message, uint64_t wParam, int64_t lParam) {
  // Targets must run before the strike: it makes w the turn's target, if the turn has none yet, so
  // a strike hits the window being typed into, not a random one.
  Targets(w);
  MaybeStrikeWindow();  // between two steps of a sequence
  const bool down = message == plat::WM_KEYDOWN_;
  const auto key = std::make_pair(w, wParam);
  if (down && Roll(TFaultKind::Key)) {
    FLostKeys.insert(key);
    Record(TFaultKind::Key, w, "key " + std::to_string(wParam) + " lost");
    return;
  }
  // A message other than key-down counts as the release. Erasing the pair while testing it
  // swallows a single release, so the next full keystroke gets through.
  if (!down && FLostKeys.erase(key)) return;  // the rest of a lost keystroke
  // The strike above may just have closed w. The message is still forwarded, but it is not
  // recorded as input and does not touch the held modifiers.
  if (!FInner.Windows().IsWindow(w)) return FInner.Windows().SendKeyMessage(w, message, wParam, lParam);
  FInputs.push_back(TInputRecord{FSim.Now(), CurrentTurn(), ActingWindow(), w, false, static_cast<uint32_t>(wParam),
                                 down});
  if (IsModifier(wParam)) {
    if (down) FHeld.insert({w, static_cast<uint32_t>(wParam)});
    else FHeld.erase({w, static_cast<uint32_t>(wParam)});
  }
  // Counts a Ctrl+V whose clipboard differs from the text last requested. If SetText("bob") was
  // refused while the clipboard held "max", the paste would insert "max" and is counted. Ctrl must
  // be held in the same window, and nothing counts before the first SetText.
  if (down && wParam == 'V' && FHeld.count({w, plat::VK_CONTROL_}) && FAskedClipboardSet &&
      FInner.Clipboard().GetText() != FAskedClipboard)
    ++FStalePastes;
  FInner.Windows().SendKeyMessage(w, message, wParam, lParam);
}

bool TFaultyPlatform::SetCursorPos(plat::TPoint p) {
  if (OnMouseUse) OnMouseUse();
  return FInner.Mouse().SetCursorPos(p);
}

void TFaultyPlatform::MouseEvent(uint32_t flags) {
  if (OnMouseUse) OnMouseUse();
  const bool down = flags == plat::MOUSE_LEFTDOWN || flags == plat::MOUSE_RIGHTDOWN;
  if (down && Roll(TFaultKind::Click)) {
    FClickLost = true;
    Record(TFaultKind::Click, ActingWindow(), "click lost");
    return;
  }
  // Without this the window would get a button-up that had no button-down. One flag serves both
  // buttons.
  if (!down && FClickLost) {  // the button-up of the lost click
    FClickLost = false;
    return;
  }
  // Looked up before the event is injected, because the click itself may change which window lies
  // under the cursor.
  const WindowHandle under = FInner.Windows().WindowFromPoint(FInner.Mouse().GetCursorPos());
  FInputs.push_back(TInputRecord{FSim.Now(), CurrentTurn(), ActingWindow(), under, true, flags, down});
  FInner.Mouse().MouseEvent(flags);
}

bool TFaultyPlatform::SetText(const std::string& text) {
  // The request is stored before the roll, so a refused text is still what later pastes are
  // compared with.
  FAskedClipboard = text;
  FAskedClipboardSet = true;
  if (Roll(TFaultKind::Clipboard)) {
    Record(TFaultKind::Clipboard, ActingWindow(), "clipboard busy");
    return false;
  }
  return FInner.Clipboard().SetText(text);
}

// n counts from the first input ever recorded, not from the start of what is left. With 10 already
// dropped and 25 held, n = 15 removes 5; n = 50 removes all 25 and leaves the total at 35, not 50.
void TFaultyPlatform::DropInputs(size_t n) {
  if (n <= FInputsDropped) return;
  const size_t drop = std::min(n - FInputsDropped, FInputs.size());
  FInputs.erase(FInputs.begin(), FInputs.begin() + static_cast<std::ptrdiff_t>(drop));
  FInputsDropped += drop;
}

void TFaultyPlatform::CopyScreen(const plat::TRect& r, TBitmap& dst) {
  FInner.Screen().CopyScreen(r, dst);
  // The size is tested after the copy, which resizes dst to r; an empty picture would make the
  // modulo below divide by zero.
  if (dst.Width() <= 0 || dst.Height() <= 0 || !Roll(TFaultKind::Pixel)) return;
  const int32_t x = static_cast<int32_t>(FRandom() % static_cast<uint64_t>(dst.Width()));
  const int32_t y = static_cast<int32_t>(FRandom() % static_cast<uint64_t>(dst.Height()));
  // Inverting all three colour bytes guarantees a visible change: 0x00102030 becomes 0x00EFDFCF.
  dst.SetPixel(x, y, dst.Pixel(x, y) ^ 0x00FFFFFFu);
  Record(TFaultKind::Pixel, 0, "pixel " + std::to_string(x) + "," + std::to_string(y) + " flipped");
}

std::unique_ptr<plat::IUdpSocket> TFaultyPlatform::CreateUdpSocket() {
  return std::make_unique<TFaultySocket>(*this, FInner.System().CreateUdpSocket());
}

bool TFaultyPlatform::WriteFileData(const std::string& fileName, const std::string& content, bool append) {
  if (!Roll(TFaultKind::Write)) return FInner.System().WriteFileData(fileName, content, append);
  // The first half really reaches the file, rounded down: 2 of 5 bytes. Without append the old
  // content is gone as well, which is the case ReplaceFile covers by writing to a temporary and
  // removing it on failure.
  const std::string half = content.substr(0, content.size() / 2);
  FInner.System().WriteFileData(fileName, half, append);
  Record(TFaultKind::Write, 0,
         "write of " + fileName + " stopped after " + std::to_string(half.size()) + " of " +
             std::to_string(content.size()) + " bytes");
  return false;
}

// Closed windows are filtered out here, when the list is read; their entries stay in FHeld.
std::vector<std::pair<WindowHandle, uint32_t>> TFaultyPlatform::HeldModifiers() const {
  std::vector<std::pair<WindowHandle, uint32_t>> held;
  for (const auto& h : FHeld)
    if (FSim.Window(h.first) && FInner.Windows().IsWindow(h.first)) held.push_back(h);  // a closed window holds nothing
  return held;
}

}  // namespace sim
