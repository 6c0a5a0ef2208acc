#include "input/keyboardandmousemanager_unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/lutils_unit.h"
#include "creatures/creatures_unit.h"
#include "diagnostics/ltrace_unit.h"

TKeyboardAndMouseManager::TKeyboardAndMouseManager(TCreatureManager* AParentCreatureManager)
    : FParentCreatureManager(AParentCreatureManager) {
  CursorBmp.SetSize(32, 32);
  FSearchLootTimer = plat::Clock().CreateTimer();
  FSearchLootTimer->SetInterval(100);
  FSearchLootTimer->SetEnabled(false);
  FSearchLootTimer->SetOnTimer([this] { OnLootTimer(); });
  WowRect = plat::Windows().GetClientRect(WowHandle());
}

TKeyboardAndMouseManager* TKeyboardAndMouseManager::FSourisPrisePar = nullptr;

TKeyboardAndMouseManager::~TKeyboardAndMouseManager() { RendreSouris(); }

bool TKeyboardAndMouseManager::PrendreSouris() {
  if (FSourisPrisePar && FSourisPrisePar != this) return false;
  FSourisPrisePar = this;
  return true;
}

void TKeyboardAndMouseManager::RendreSouris() {
  if (FSourisPrisePar == this) FSourisPrisePar = nullptr;
}

plat::WindowHandle TKeyboardAndMouseManager::WowHandle() const { return FParentCreatureManager->WowHandle; }

plat::TPoint TKeyboardAndMouseManager::OrvaneCoordsToScreenCoords(int32_t X, int32_t Y) {
  const plat::TRect client = plat::Windows().GetClientRect(WowHandle());
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double cx = std::nearbyint(client.Width() * (X * (1.0 / 1024)));
  const double cy = std::nearbyint(client.Height() * (Y / 768.0));
  return plat::Windows().ClientToScreen(WowHandle(), plat::TPoint{static_cast<int32_t>(cx), static_cast<int32_t>(cy)});
}

plat::TPoint TKeyboardAndMouseManager::OrvaneCoordsToScreenCoords(plat::TPoint APoint) {
  return OrvaneCoordsToScreenCoords(APoint.X, APoint.Y);
}

plat::TRect TKeyboardAndMouseManager::OrvaneCoordsToScreenCoords(const plat::TRect& ARect) {
  const plat::TPoint topLeft = OrvaneCoordsToScreenCoords(ARect.Left, ARect.Top);
  const plat::TPoint bottomRight = OrvaneCoordsToScreenCoords(ARect.Right, ARect.Bottom);
  return plat::TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

void TKeyboardAndMouseManager::MouseClick(int32_t X, int32_t Y, bool LeftOrRight, int32_t WaitCycles) {
  // Every caller clicks at once; a delayed click is only recorded (nothing replays them).
  if (WaitCycles != 0) {
    DelayedMouseClicks.emplace_back(X, Y, LeftOrRight, WaitCycles);
    return;
  }
  // A click goes to whatever window is under the point: when the game window was closed, minimised,
  // moved away or covered by another program since the point was computed, the click would land in
  // that other window (another character's game, or a program of the user's). It is not made.
  const plat::TPoint at = X != -1 && Y != -1 ? plat::TPoint{X, Y} : plat::Mouse().GetCursorPos();
  const plat::WindowHandle under = plat::Windows().WindowFromPoint(at);
  if (under != WowHandle()) {
    M.Mess("Clic annulé : la fenêtre du jeu n'est pas sous le point " + std::to_string(at.X) + "," +
           std::to_string(at.Y));
    return;
  }
  ::MouseClick(X, Y, LeftOrRight);
}

void TKeyboardAndMouseManager::MouseClick(plat::TPoint APoint, bool LeftOrRight, int32_t WaitCycles) {
  MouseClick(APoint.X, APoint.Y, LeftOrRight, WaitCycles);
}

void TKeyboardAndMouseManager::SetMousePos(int32_t X, int32_t Y) { plat::Mouse().SetCursorPos(plat::TPoint{X, Y}); }

void TKeyboardAndMouseManager::SetMousePos(plat::TPoint APoint) { plat::Mouse().SetCursorPos(APoint); }

void TKeyboardAndMouseManager::SendInConsole(const std::string& AText) {
  const plat::WindowHandle w = WowHandle();
  // A clipboard that another program holds open keeps its old content: pasting it would type that
  // text (the previous command, or the user's own) into the game's chat line. Nothing is typed until
  // the text is on it; a program holding it usually lets go within milliseconds, so it is tried
  // again, and only after that is the command dropped.
  constexpr int kEssais = 5;
  int essai = 1;
  while (!plat::Clipboard().SetText(AText)) {
    if (essai == kEssais) {
      M.Mess("Presse-papiers occupé : commande non envoyée :", AText);
      return;
    }
    ++essai;
    plat::Clock().Sleep(40);
  }
  ++FCommandesSansEffet;
  SendKey(w, plat::VK_RETURN_);
  plat::Clock().Sleep(10);
  SendCtrlDown(w);
  plat::Clock().Sleep(10);
  SendKey(w, 86);  // V
  plat::Clock().Sleep(10);
  SendCtrlUp(w);
  plat::Clock().Sleep(10);
  SendKey(w, plat::VK_RETURN_);
  plat::Clock().Sleep(10);
}

void TKeyboardAndMouseManager::BasculerLigneDeDiscussion(const char* why) {
  M.Mess(std::string(why) + " : ligne de discussion peut-être restée ouverte, Entrée envoyée");
  SendKey(WowHandle(), plat::VK_RETURN_);
  plat::Clock().Sleep(10);
  FCommandesSansEffet = 0;
}

void TKeyboardAndMouseManager::SurveillerLigneDeDiscussion() {
  const TCreature& p = *FParentCreatureManager->Player;
  TEffets now{p.Position, p.Power, p.Health, p.HasTarget() ? p.Target->Name : std::string(), p.Buffs, p.EstAssis,
              p.IsCastingOrChanelingASpell()};
  const TEffets& was = FEffets;
  const bool effet = now.Position != was.Position || now.Power != was.Power || now.Health > was.Health ||
                     now.Cible != was.Cible || now.Buffs != was.Buffs || now.Assis != was.Assis ||
                     (now.Incante && !was.Incante);
  FEffets = std::move(now);
  if (effet) FCommandesSansEffet = 0;
  else if (FCommandesSansEffet >= (p.InCombat() ? kCommandesSansEffetEnCombat : kCommandesSansEffet))
    BasculerLigneDeDiscussion("Commandes sans effet");
}

void TKeyboardAndMouseManager::SendNourrirFamilier() {
  SendInConsole("/script OpenAllBags()");
  plat::Clock().Sleep(200);
  MouseClick(OrvaneCoordsToScreenCoords(900, 600), true, 0);
  plat::Clock().Sleep(200);
  MouseClick(OrvaneCoordsToScreenCoords(80, 80), true, 0);
  plat::Clock().Sleep(200);
  SendInConsole("/script OpenAllBags()");
}

void TKeyboardAndMouseManager::ToggleMap() {
  M.Mess("Toggle Map");
  SendKeyChar(WowHandle(), 'M');
  plat::Clock().Sleep(50);
  SendKeyChar(WowHandle(), 'M');
}

void TKeyboardAndMouseManager::ChercheCible() {
  TCreature& player = *FParentCreatureManager->Player;
  if (player.Target) player.Target->Name = "PasDeCible";
  SendKey(WowHandle(), plat::VK_TAB_);
  player.DateAcquisitionCibleCourante = CurrentTick();
  player.EnAttenteRefreshType5 = true;
}

bool TKeyboardAndMouseManager::QuitterDeForce() { return true; }

void TKeyboardAndMouseManager::SetWowAsForegroundWindow() {
  const plat::WindowHandle w = WowHandle();
  if (plat::Windows().GetForegroundWindow() != w) {
    if (!plat::Windows().SetForegroundWindow(w)) M.Mess("Premier plan refusé pour la fenêtre du jeu");
    plat::Clock().Sleep(50);
  }
  if (plat::Windows().GetFocus() != w) {
    plat::Windows().SetFocus(w);
    plat::Clock().Sleep(50);
  }
}

void TKeyboardAndMouseManager::CreationHotKey(plat::WindowHandle FormHandle) {
  plat::Windows().RegisterHotKey(FormHandle, TOGGLEBOTHOTKEYID, 0, plat::VK_F1_);
}

int32_t TKeyboardAndMouseManager::SommeDeControle(const plat::TBitmap& ABmp) {
  uint32_t sum = 0;  // wraps like the 32-bit value it is, so the order of the terms does not matter
  const int32_t w = ABmp.Width();
  const int32_t h = ABmp.Height();
  if (w > 0 && h > 0) {
    // Row by row over the pixels inside (x and y from 1), then the last column and the last row at
    // once: those w + h - 1 reads fall outside the bitmap and give clInvalidColor.
    // Two pixels at a time: their reds and blues summed side by side in four 16-bit fields of one
    // word, their greens in two 32-bit fields of another, emptied into the total before a field
    // could overflow (255 pixels of 255).
    for (int32_t y = 1; y < h; ++y) {
      const plat::TColor* row = ABmp.Row(y);
      for (int32_t x = 1; x < w;) {
        const int32_t end = std::min(w, x + 255);
        uint64_t redBlue = 0, green = 0;
        for (; x + 1 < end; x += 2) {
          uint64_t two;
          std::memcpy(&two, row + x, sizeof two);
          redBlue += two & 0x00FF00FF00FF00FFull;
          green += (two >> 8) & 0x000000FF000000FFull;
        }
        if (x < end) {
          redBlue += row[x] & 0x00FF00FFu;
          green += (row[x] >> 8) & 0xFFu;
          ++x;
        }
        for (int32_t field = 0; field < 4; ++field) sum += static_cast<uint32_t>((redBlue >> (16 * field)) & 0xFFFFu);
        sum += static_cast<uint32_t>(green & 0xFFFFFFFFu) + static_cast<uint32_t>(green >> 32);
      }
    }
    constexpr uint32_t outside =
        plat::RedOf(plat::clInvalidColor) + plat::GreenOf(plat::clInvalidColor) + plat::BlueOf(plat::clInvalidColor);
    sum += static_cast<uint32_t>(w + h - 1) * outside;
  }
  LastSommeControle = static_cast<int32_t>(sum);
  return LastSommeControle;
}

void TKeyboardAndMouseManager::MyDrawCursor(plat::TBitmap* ABmp) { DrawCursor(ABmp); }

int32_t TKeyboardAndMouseManager::SommeDeControleCurseurCourant() {
  MyDrawCursor(&CursorBmp);
  if (CursorBmp.Width() == FCursorSummedWidth && CursorBmp.Pixels() == FCursorSummedPixels) {
    LastSommeControle = FCursorSummedValue;
    return LastSommeControle;
  }
  FCursorSummedValue = SommeDeControle(CursorBmp);
  FCursorSummedWidth = CursorBmp.Width();
  FCursorSummedPixels = CursorBmp.Pixels();
  return FCursorSummedValue;
}
