// One practice game window's client side, shared by both front-ends: the game's key bindings and
// chat line, the chat-command interpreter, mouse clicks on the release and accept buttons, corpses
// and the bobber, the cursor shapes, and what the scene shows where. Points are Orvane coordinates
// (the add-on's 1024 x 768 space stretched over the client area).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "practice/practice_addon.h"
#include "practice/practice_world.h"

namespace practice {

constexpr double kMapUnitsPerOrvane = 15.0;  // scale of the scene: the character at the centre, heading up
// A body at a few steps covers a good part of the screen: at melee range its cursor area reaches
// the first ring of the loot sweep whatever the window's frame shifts.
constexpr double kCorpseHalfWidth = 40.0, kCorpseHalfHeight = 30.0;
constexpr double kBobberHalfSize = 20.0;
constexpr double kReleaseX = 520, kReleaseY = 180, kAcceptX = 513, kAcceptY = 180;
// Feeding the pet by hand: a click on the food in the open bags takes it onto the cursor, a click on
// the pet's portrait gives it to the pet (after the feeding spell, the click on the food is enough).
constexpr double kFeedBagX = 900, kFeedBagY = 600, kPetPortraitX = 80, kPetPortraitY = 80;

struct TOrvanePoint {
  double X = 0, Y = 0;
};

struct TOrvaneRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(TOrvanePoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
};

enum class TCursorKind { Normal, Loot, Bobber };

struct TCursorArea {
  TOrvaneRect Rect;
  TCursorKind Kind;
  int32_t UnitId;  // the corpse, 0 for the bobber
};

// Where a map point shows in the scene of a viewer: the viewer at (512, 384), its heading up.
TOrvanePoint ProjectToScene(const TUnit& viewer, double x, double y);
// The chat line understood as the game would: true when it was a command the game knows.
bool ExecuteChatLine(TPracticeWorld& world, int32_t ch, const std::string& line);

class TPracticeClient {
 public:
  TPracticeClient(TPracticeWorld& world, int32_t character, uint64_t holdMs);

  // A key message (WM_KEYDOWN 0x100 / WM_KEYUP 0x101) at time t. clipboard gives the text to paste.
  void OnKey(uint64_t t, uint32_t message, uint64_t virtualKey, const std::function<std::string()>& clipboard);
  // A mouse button transition (MOUSE_LEFTDOWN ...) at an Orvane point. Shift counts as held when
  // a Shift key-down message came (the program's way) or when shiftHeld says so (a person's way).
  void OnMouse(uint64_t t, uint32_t flags, TOrvanePoint p, bool shiftHeld = false);
  // The cursor passed over p (the add-on's "ils" mode remembers a lootable corpse seen there).
  void CursorSeen(TOrvanePoint p);
  // The areas where the cursor takes a special shape, later entries first.
  std::vector<TCursorArea> CursorAreas() const;
  TCursorKind CursorAt(TOrvanePoint p, int32_t* unitId = nullptr) const;
  // The pixel block as the add-on paints it now.
  TBlock BuildBlock(uint64_t now);
  bool BlockStepDue(uint64_t now) const { return FAddon.StepDue(now); }
  // The corpse reported by "/ov ils", in Orvane coordinates; (0, 0) when none.
  std::pair<int32_t, int32_t> LootPos() const;
  // The bobber's area, when it shows.
  bool BobberRect(TOrvaneRect& r) const;

  TPracticeWorld& World() { return FWorld; }
  int32_t CharacterIndex() const { return FCharacter; }
  TCharacter& Character() { return *FWorld.Character(FCharacter); }
  TAddon& Addon() { return FAddon; }

 private:
  void OnKeyDown(uint64_t virtualKey, const std::function<std::string()>& clipboard);
  TPracticeWorld& FWorld;
  int32_t FCharacter;
  TAddon FAddon;
};

}  // namespace practice
