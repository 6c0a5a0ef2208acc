/*
 * Turns the key and mouse messages of one window into calls on the practice world, and works out
 * where corpses and the bobber show in it. An event first advances the world to its own time, then
 * is noted and acted on. CursorAreas builds the rectangles and CursorAt picks one of them, for
 * clicks in OnMouse and for passing over in CursorSeen. CursorSeen stores the corpse in
 * LootLatchId, from which LootPos gives BuildBlock a position for the add-on. Chat line, modifier
 * keys, open bags and latch are kept in the world's character, not in this class.
 */
#include "practice/practice_client.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/platform_types.h"

namespace practice {

namespace {
constexpr double kPi = 3.14159265358979323846;

// If several flags are set, the first match in this order gives the name. It serves the log alone.
std::string ButtonName(uint32_t flags) {
  if (flags & plat::MOUSE_LEFTDOWN) return "left down";
  if (flags & plat::MOUSE_LEFTUP) return "left up";
  if (flags & plat::MOUSE_RIGHTDOWN) return "right down";
  if (flags & plat::MOUSE_RIGHTUP) return "right up";
  return "none";
}

// A box with its edges included, dx and dy being half sizes: 40 and 12 around the release button
// at (520, 180) cover 480 to 560 by 168 to 192.
bool Near(TOrvanePoint p, double x, double y, double dx, double dy) {
  return std::fabs(p.X - x) <= dx && std::fabs(p.Y - y) <= dy;
}
}  // namespace

TOrvanePoint ProjectToScene(const TUnit& viewer, double x, double y) {
  const double dx = x - viewer.X, dy = y - viewer.Y;
  const double h = viewer.Heading * kPi / 180.0;
  const double forward = dx * std::cos(h) - dy * std::sin(h);  // along (cos h, -sin h)
  const double right = dx * std::sin(h) + dy * std::cos(h);    // along (sin h, cos h)
  // Screen Y grows downwards, so forward is subtracted. With heading 0, a point 150 map units
  // further along X has forward 150 and right 0, and shows at (512, 374).
  return TOrvanePoint{512.0 + right / kMapUnitsPerOrvane, 384.0 - forward / kMapUnitsPerOrvane};
}

TPracticeClient::TPracticeClient(TPracticeWorld& world, int32_t character, uint64_t holdMs)
    : FWorld(world), FCharacter(character), FAddon(world, character, holdMs) {}

// --- Keys -----------------------------------------------------------------------------------------

void TPracticeClient::OnKey(uint64_t t, uint32_t message, uint64_t virtualKey,
                            const std::function<std::string()>& clipboard) {
  // Time is advanced first, so that the key acts on the world as it stands at t.
  FWorld.AdvanceTo(t);
  TCharacter* c = FWorld.Character(FCharacter);
  if (!c) return;
  const bool down = message == plat::WM_KEYDOWN_;
  if (!down && message != plat::WM_KEYUP_) return;
  FWorld.Note(FCharacter, "key", std::string(down ? "down " : "up ") + std::to_string(virtualKey));
  // Modifiers are recorded before the chat line is looked at, so Ctrl is known when V pastes into
  // an open line.
  if (virtualKey == plat::VK_SHIFT_) c->Shift = down;
  if (virtualKey == plat::VK_CONTROL_) c->Ctrl = down;
  if (!down) {
    // Releasing a movement key always stops that movement, chat line open or not.
    if (virtualKey == 'Z' || virtualKey == 'S' || virtualKey == 'Q' || virtualKey == 'D')
      FWorld.SetKey(FCharacter, static_cast<char>(virtualKey), false);
    return;
  }
  OnKeyDown(virtualKey, clipboard);
}

// OnKey has checked that the character exists. While the chat line is open, a key other than Enter
// or Ctrl+V is swallowed, so pasting is how text gets into the line.
void TPracticeClient::OnKeyDown(uint64_t vk, const std::function<std::string()>& clipboard) {
  TCharacter& c = Character();
  if (c.ChatOpen) {
    if (vk == plat::VK_RETURN_) {
      // The line is copied, then closed and cleared before the command runs, so the command
      // already finds the chat shut.
      c.ChatOpen = false;
      const std::string line = c.ChatLine;
      c.ChatLine.clear();
      FWorld.Note(FCharacter, "chat", line);
      if (!line.empty() && !ExecuteChatLine(FWorld, FCharacter, line)) FWorld.Note(FCharacter, "not understood", line);
    } else if (vk == 'V' && c.Ctrl) {
      c.ChatLine += clipboard ? clipboard() : std::string();
    }
    return;
  }
  switch (vk) {
    case plat::VK_RETURN_:
      c.ChatOpen = true;
      c.ChatLine.clear();
      break;
    case plat::VK_TAB_: FWorld.TabTarget(FCharacter); break;
    case 'M': FWorld.ToggleMap(FCharacter); break;
    case 'H': FWorld.PressClickerKey(FCharacter); break;
    case plat::VK_SPACE_: FWorld.Jump(FCharacter); break;
    case 'Z':
    case 'S':
    case 'Q':
    case 'D': FWorld.SetKey(FCharacter, static_cast<char>(vk), true); break;
    default: break;
  }
}

// --- Mouse and cursor -----------------------------------------------------------------------------

void TPracticeClient::OnMouse(uint64_t t, uint32_t flags, TOrvanePoint p, bool shiftHeld) {
  FWorld.AdvanceTo(t);
  TCharacter* c = FWorld.Character(FCharacter);
  if (!c) return;
  const TUnit& me = FWorld.CharUnit(*c);
  const bool shift = c->Shift || shiftHeld;
  std::ostringstream text;
  text << ButtonName(flags) << (shift ? " shift " : " ") << std::lround(p.X) << "," << std::lround(p.Y);
  FWorld.Note(FCharacter, "click", text.str());
  if (flags & plat::MOUSE_LEFTDOWN) {
    // The tests run in order and the first that fits takes the click, so one click does one thing.
    if (me.Dead && !c->Ghost && Near(p, kReleaseX, kReleaseY, 40, 12)) return FWorld.Release(FCharacter);
    if (c->Ghost && Near(p, kAcceptX, kAcceptY, 40, 12)) return FWorld.AcceptResurrection(FCharacter);
    if (c->BagsOpen && Near(p, kFeedBagX, kFeedBagY, 30, 30)) return FWorld.ClickFoodInBags(FCharacter);
    if (c->FoodOnCursor && Near(p, kPetPortraitX, kPetPortraitY, 30, 30)) return FWorld.ClickPetPortrait(FCharacter);
    // A click anywhere else puts back what the cursor held.
    c->FoodOnCursor = false;
    return;
  }
  if (!(flags & plat::MOUSE_RIGHTDOWN)) return;
  int32_t unit = 0;
  const TCursorKind kind = CursorAt(p, &unit);
  if (kind == TCursorKind::Normal) return;
  if (!shift)
    return FWorld.Note(FCharacter, kind == TCursorKind::Bobber ? "fish" : "loot", "right click without shift");
  if (kind == TCursorKind::Bobber) return FWorld.ClickBobber(FCharacter);
  FWorld.LootCorpse(FCharacter, unit);
  // Looting may leave a skin to take, so the latch is dropped only once the corpse has nothing
  // more to give.
  if (c->LootLatchId == unit && !FWorld.IsLootable(*FWorld.Unit(unit), *c)) c->LootLatchId = 0;
}

std::vector<TCursorArea> TPracticeClient::CursorAreas() const {
  std::vector<TCursorArea> areas;
  const TCharacter* c = FWorld.Character(FCharacter);
  if (!c) return areas;
  const TUnit& me = FWorld.CharUnit(*c);
  if (me.Dead && !c->Ghost) return areas;
  for (const TUnit& u : FWorld.Units()) {
    if (!FWorld.IsLootable(u, *c)) continue;
    const TOrvanePoint s = ProjectToScene(me, u.X, u.Y);
    areas.push_back(
        TCursorArea{{s.X - kCorpseHalfWidth, s.Y - kCorpseHalfHeight, s.X + kCorpseHalfWidth, s.Y + kCorpseHalfHeight},
                    TCursorKind::Loot,
                    u.Id});
  }
  TOrvaneRect bobber;
  // The bobber goes in last, and CursorAt searches from the back, so it wins over a corpse lying
  // under it.
  if (BobberRect(bobber)) areas.push_back(TCursorArea{bobber, TCursorKind::Bobber, 0});
  return areas;
}

// On Normal unitId is left untouched, so callers set it to 0 beforehand.
TCursorKind TPracticeClient::CursorAt(TOrvanePoint p, int32_t* unitId) const {
  const auto areas = CursorAreas();
  for (auto it = areas.rbegin(); it != areas.rend(); ++it) {
    if (!it->Rect.Contains(p)) continue;
    if (unitId) *unitId = it->UnitId;
    return it->Kind;
  }
  return TCursorKind::Normal;
}

bool TPracticeClient::BobberRect(TOrvaneRect& r) const {
  const TCharacter* c = FWorld.Character(FCharacter);
  if (!c || !c->Bobber.Visible(FWorld.Now())) return false;
  const double x = c->Bobber.CenterX, y = c->Bobber.CenterY;
  r = TOrvaneRect{x - kBobberHalfSize, y - kBobberHalfSize, x + kBobberHalfSize, y + kBobberHalfSize};
  return true;
}

// Moving off a corpse keeps the latch, and another lootable corpse replaces it. Staying on the
// same one adds no second note.
void TPracticeClient::CursorSeen(TOrvanePoint p) {
  TCharacter* c = FWorld.Character(FCharacter);
  if (!c || !c->IlsMode) return;
  int32_t unit = 0;
  if (CursorAt(p, &unit) == TCursorKind::Loot && unit != c->LootLatchId) {
    c->LootLatchId = unit;
    FWorld.Note(FCharacter, "ils", "corpse " + FWorld.Unit(unit)->Name);
  }
}

// The latch may outlive the loot, so the corpse is tested again on each call, and its place is
// worked out from where the viewer now stands.
std::pair<int32_t, int32_t> TPracticeClient::LootPos() const {
  const TCharacter* c = FWorld.Character(FCharacter);
  if (!c || !c->IlsMode || c->LootLatchId == 0) return {0, 0};
  const TUnit* u = FWorld.Unit(c->LootLatchId);
  if (!u || !FWorld.IsLootable(*u, *c)) return {0, 0};
  const TOrvanePoint s = ProjectToScene(FWorld.CharUnit(*c), u->X, u->Y);
  // A zero coordinate reads as "none": a corpse at the very edge is reported one unit inside.
  return {std::clamp<int32_t>(static_cast<int32_t>(std::lround(s.X)), 1, 1023),
          std::clamp<int32_t>(static_cast<int32_t>(std::lround(s.Y)), 1, 767)};
}

// The world is not advanced here: LootPos uses its current state, and now goes to the add-on
// alone.
TBlock TPracticeClient::BuildBlock(uint64_t now) { return FAddon.Build(now, LootPos()); }

}  // namespace practice
