#include "channel/interfaceorvane_unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "creatures/creatures_unit.h"
#include "diagnostics/ldebug_unit.h"
#include "diagnostics/ltrace_unit.h"
#include "input/keyboardandmousemanager_unit.h"

// --- TLigne ---------------------------------------------------------------------------------------

bool TLigne::Checksum() const {
  const int32_t n = GetTotalDataSize();
  if (n > 70) return false;  // no room left for the checksum inside the line
  // Bytes 1 to n + 3, eight at a time: their even and odd bytes summed side by side in four 16-bit
  // fields (at most ten words of 255s each, far below a field's limit), then the last few one by one.
  const int32_t count = n + 3;
  uint64_t fields = 0;
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, Data.data() + 1 + i, sizeof word);
    fields += (word & 0x00FF00FF00FF00FFull) + ((word >> 8) & 0x00FF00FF00FF00FFull);
  }
  int32_t sum = 123;
  for (int32_t field = 0; field < 4; ++field) sum += static_cast<int32_t>((fields >> (16 * field)) & 0xFFFFu);
  for (; i < count; ++i) sum += Data[static_cast<size_t>(1 + i)];
  return sum == Data[static_cast<size_t>(n + 4)] * 256 + Data[static_cast<size_t>(n + 5)];
}

// --- TInterfaceOrvane: capture and lines ------------------------------------------------------------

TInterfaceOrvane::TInterfaceOrvane(TCreatureManager* AParentCreatureManager, const std::string& ARepertoireWTF)
    : WowHandle(AParentCreatureManager->WowHandle),
      FParentCreatureManager(AParentCreatureManager),
      FRepertoireWTF(ARepertoireWTF) {
  FTimer = plat::Clock().CreateTimer();
  FTimer->SetInterval(200);
  FTimer->SetOnTimer([this] { localOnTimer(); });
  FTimer->SetEnabled(true);
  ChainesPartiellesManager = std::make_unique<TChainesPartiellesManager>();
  ChainesDeCaracteresWow = std::make_unique<TListOfString>();
  AdaptationLectureALaTailleEcranWow();
  LoadComptes();
}

TInterfaceOrvane::~TInterfaceOrvane() = default;

void TInterfaceOrvane::AdaptationLectureALaTailleEcranWow() {
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  DebutBlocPixelsOrvane = km.OrvaneCoordsToScreenCoords(1, 1);
  FinBlocPixelsOrvane = km.OrvaneCoordsToScreenCoords(900, 12);
  CurBitmap.SetSize(FinBlocPixelsOrvane.X - DebutBlocPixelsOrvane.X, FinBlocPixelsOrvane.Y - DebutBlocPixelsOrvane.Y);
}

void TInterfaceOrvane::CopierPixelsTousTypes() {
  // The corners as AdaptationLectureALaTailleEcranWow finds them; the copy itself gives CurBitmap
  // the block's size and writes every pixel, so the capture is not blanked first.
  TKeyboardAndMouseManager& km = *FParentCreatureManager->KMManager;
  DebutBlocPixelsOrvane = km.OrvaneCoordsToScreenCoords(1, 1);
  FinBlocPixelsOrvane = km.OrvaneCoordsToScreenCoords(900, 12);
  const int32_t w = std::max(0, FinBlocPixelsOrvane.X - DebutBlocPixelsOrvane.X);
  const int32_t h = std::max(0, FinBlocPixelsOrvane.Y - DebutBlocPixelsOrvane.Y);
  plat::Screen().CopyScreen(plat::RectFromBounds(DebutBlocPixelsOrvane.X, DebutBlocPixelsOrvane.Y, w, h), CurBitmap);
}

plat::TPoint TInterfaceOrvane::GetCoordonnesPixelsLigne(int32_t AnIdx) const {
  const int64_t w = CurBitmap.Width();
  const int32_t column = AnIdx <= 6 ? AnIdx - 1 : AnIdx - 7;
  const double x = std::nearbyint(static_cast<double>(column * w) / 6.0) + 1;
  const int32_t y = AnIdx <= 6 ? 1 : CurBitmap.Height() / 2 + 1;
  return plat::TPoint{static_cast<int32_t>(x), y};
}

void TInterfaceOrvane::StepChannelOneTowardGreen() {
  const plat::TColor c = M.SuiviGetColor(1);
  M.SuiviSetColor(1, plat::RGBColor(static_cast<uint8_t>(std::max(0, plat::RedOf(c) - 1)),
                                    static_cast<uint8_t>(std::min(255, plat::GreenOf(c) + 1)), plat::BlueOf(c)));
}

void TInterfaceOrvane::ReportBadLine() {
  M.SuiviSetColor(1, plat::RGBColor(255, 0, 0));
  M.Suivi(3, "pb lecture ", FParentCreatureManager->Player->Name);
}

void TInterfaceOrvane::JudgeConnection(bool lineGood) {
  // The verdict weighs the recent lines only: counted since the start, an hour of good lines would
  // keep a window covered for good judged alive for hours, its model frozen and acted upon.
  if (CSStatsOK + CSStatsFailed > kLignesJugees) {
    CSStatsOK /= 2;
    CSStatsFailed /= 2;
  }
  // At most 10 failures before any judgement; then alive while there is a good line for two bad.
  if (CSStatsFailed > 10 && static_cast<double>(CSStatsOK) / CSStatsFailed < 0.5) {
    ConnexionOrvaneOK = false;
    CSStatsOK = 0;
    CSStatsFailed = 0;
    ReportBadLine();
    return;
  }
  // Only a line that passed brings a lost channel back: right after the reset the failures of a
  // covered window must not read as a recovery.
  if (lineGood) ConnexionOrvaneOK = true;
  if (ConnexionOrvaneOK) StepChannelOneTowardGreen();
}

TLigne TInterfaceOrvane::EchantillonnerLigne(int32_t Idx) const {
  // The pixels' offsets from the line's first depend on the capture's width alone: worked out
  // again only when it changes.
  if (FSampleOffsetsWidth != CurBitmap.Width()) {
    FSampleOffsetsWidth = CurBitmap.Width();
    const double step = FSampleOffsetsWidth / 150.0;
    for (int32_t i = 1; i <= TLigne::kPixels; ++i)
      FSampleOffsets[static_cast<size_t>(i)] = static_cast<int32_t>(std::nearbyint((i - 1) * step));
  }
  const plat::TPoint p = GetCoordonnesPixelsLigne(Idx);
  TLigne line;
  // The offsets only grow: a line whose first and last pixels are inside is read straight from its row.
  const bool inside = p.Y >= 0 && p.Y < CurBitmap.Height() && p.X + FSampleOffsets[1] >= 0 &&
                      p.X + FSampleOffsets[static_cast<size_t>(TLigne::kPixels)] < CurBitmap.Width();
  const auto store = [&line](int32_t i, plat::TColor c) {
    line.Couleurs[static_cast<size_t>(i)] = c;
    line.Data[static_cast<size_t>(3 * i - 2)] = plat::RedOf(c);
    line.Data[static_cast<size_t>(3 * i - 1)] = plat::GreenOf(c);
    line.Data[static_cast<size_t>(3 * i)] = plat::BlueOf(c);
  };
  if (inside) {
    const plat::TColor* row = CurBitmap.Row(p.Y) + p.X;
    for (int32_t i = 1; i <= TLigne::kPixels; ++i) store(i, row[FSampleOffsets[static_cast<size_t>(i)]]);
  } else {
    for (int32_t i = 1; i <= TLigne::kPixels; ++i)
      store(i, CurBitmap.Pixel(p.X + FSampleOffsets[static_cast<size_t>(i)], p.Y));
  }
  return line;
}

std::optional<TLigne> TInterfaceOrvane::LireLigne(int32_t Idx, bool CheckIt) {
  std::optional<TLigne> line = EchantillonnerLigne(Idx);
  if (CheckIt) {
    const bool good = line->Checksum();
    if (good) {
      ++CSStatsOK;
      StepChannelOneTowardGreen();
    } else {
      ++CSStatsFailed;
      line.reset();
      ReportBadLine();
    }
    JudgeConnection(good);
  }
  if (line && line->GetTotalDataSize() == 0) line.reset();
  return line;
}

void TInterfaceOrvane::AcquisitionDesDonnees() {
  M.Suivi(1, "Connection Orvane");
  CopierPixelsTousTypes();
  // Line 2's texts are stored before the later records look them up; lines 4 and 9 carry nothing.
  for (int32_t type : {1, 2, 3, 5, 6, 7, 8, 10, 11, 12}) {
    std::optional<TLigne> line = LireLigne(type, true);
    if (line) DecodeRecord(type, *line);
  }
}

void TInterfaceOrvane::localOnTimer() {
  TDeclareScope scope("TInterfaceOrvane.localOnTimer");
  AcquisitionDesDonnees();
}

void TInterfaceOrvane::ToggleActivateTimer() { FTimer->SetEnabled(!FTimer->Enabled()); }
