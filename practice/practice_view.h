// The picture of PracticeClient.exe's window: a simple top-down view of the world around the
// character (heading up), creatures, corpses, the bobber and the death dialogs, with the add-on's
// block painted over its top-left corner exactly as the game window would show it.
// Also the program's windows themselves: one top-level window per character of one shared world,
// built on the toolkit (real windows in PracticeClient.exe, simulated ones in the tests), and the
// command line that says which characters and where their windows go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/platform.h"
#include "platform/toolkit.h"
#include "practice/practice_client.h"

namespace practice {

// Renders the scene at the bitmap's size (the window's client size) and paints the block on top.
void RenderScene(TPracticeClient& client, const TBlock& block, plat::TBitmap& out);

// --- The command line -----------------------------------------------------------------------------

inline constexpr int32_t kMaxPracticeCharacters = 4;

struct TPracticeOptions {
  std::string Scenario = "./Data/Practice/Durotar.ini";
  std::string Wtf = "./Data/WTF/Account";
  std::string Events;
  std::vector<int32_t> Characters{1};  // one window each, in this order
  uint64_t Seed = 1;
  int32_t Width = 1024, Height = 768;
  bool SizeGiven = false;
  int32_t Left = -1, Top = -1;  // the first window's outer top-left; -1: where the system puts it
  int32_t PlanLayout = 0;
  bool ListWindows = false;
};

// Reads the arguments (the program's name left out). False, with error saying what is wrong, for an
// unknown option, a missing or malformed value, a repeated character, more than four characters,
// or --character and --characters together.
bool ParsePracticeOptions(const std::vector<std::string>& args, TPracticeOptions& out, std::string& error);
// False, with error, when a chosen character is not in the world's scenario.
bool CheckPracticeCharacters(const TPracticeWorld& world, const std::vector<int32_t>& characters, std::string& error);

// Where one window goes: its client size and its outer top-left (-1, -1: where the system puts it).
struct TPracticeWindowPlace {
  int32_t Left = -1, Top = -1;
  int32_t Width = 1024, Height = 768;
  bool operator==(const TPracticeWindowPlace& o) const {
    return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
  }
};

// The places of the options' windows on a screen, frame being a window's outer size minus its
// client size. One character: --size and --position as given. Several characters and neither
// option: side by side as PlanPracticeWindows lays them out (those the screen cannot hold uncovered
// are cascaded over the others). Several characters with --size or --position: every window that
// size, in one row from --position (0,0 when not given), each right of the previous one.
std::vector<TPracticeWindowPlace> PlacePracticeWindows(const TPracticeOptions& o, plat::TPoint screen,
                                                       plat::TPoint frame);

// --- The windows ----------------------------------------------------------------------------------

// One character's game window titled "World of Warcraft": the scene and its block repainted every
// 50 ms, the keys sent to the form and the mouse on the picture going to the character's client.
// Every positionEveryMs (0: never) it logs a "position" event "X Y" of its character, so that a
// test outside the process can follow where the characters go.
class TPracticeGameWindow {
 public:
  TPracticeGameWindow(TPracticeWorld& world, int32_t character, const TPracticeWindowPlace& place,
                      uint64_t positionEveryMs);
  ~TPracticeGameWindow();
  TPracticeGameWindow(const TPracticeGameWindow&) = delete;
  TPracticeGameWindow& operator=(const TPracticeGameWindow&) = delete;

  plat::IForm& Form() { return *FForm; }
  plat::IPaintBox& View() { return *FView; }
  TPracticeClient& Client() { return FClient; }
  // The user closed the window: it no longer paints or takes input, and its character stands still.
  bool Closed() const { return FClosed; }

 private:
  uint64_t Now() const;
  TOrvanePoint ToOrvane(plat::TPoint p) const;
  void Wire();
  void Frame();
  void OnClosed();

  TPracticeClient FClient;
  int32_t FWidth, FHeight;
  uint64_t FPositionEvery, FNextPosition = 0;
  bool FClosed = false;
  std::unique_ptr<plat::IForm> FForm;
  std::unique_ptr<plat::IPaintBox> FView;
  std::unique_ptr<plat::ITimer> FTimer;
  plat::TBitmap FPicture;
};

// Several characters of one world in one process, a window each. Closing a window removes that
// window only (the world goes on for the others); Run returns once the last one is closed.
class TPracticeSession {
 public:
  TPracticeSession(TPracticeWorld& world, const std::vector<int32_t>& characters,
                   const std::vector<TPracticeWindowPlace>& places, uint64_t positionEveryMs = 1000);
  ~TPracticeSession();
  TPracticeSession(const TPracticeSession&) = delete;
  TPracticeSession& operator=(const TPracticeSession&) = delete;

  void Show();
  // Runs the event loop until every window is closed.
  void Run();
  // The windows still open, in the order of the characters.
  std::vector<TPracticeGameWindow*> Windows() const;
  bool Ended() const { return FEnded; }

 private:
  void Sweep();

  std::vector<std::unique_ptr<TPracticeGameWindow>> FWindows;
  // Never shown: the event loop runs until it closes, which the sweeper does after the last window.
  std::unique_ptr<plat::IForm> FKeeper;
  std::unique_ptr<plat::ITimer> FSweeper;
  bool FEnded = false;
};

}  // namespace practice
