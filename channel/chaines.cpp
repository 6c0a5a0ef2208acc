// The string table, the store of partial strings, the saved table of texts and the accounts.
#include <algorithm>
#include <fstream>

#include "channel/interfaceorvane_unit.h"
#include "channel/records_unit.h"
#include "common/lstring_manager_unit.h"
#include "diagnostics/ltrace_unit.h"

// --- TListOfString --------------------------------------------------------------------------------

TListOfString::TListOfString() { M.Mess("TListOfString.Create"); }

// Returns a copy, and an empty text for an index outside the table, so a caller cannot tell an
// absent entry from an empty one.
std::string TListOfString::Get(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return "";
  return FStringList[static_cast<size_t>(Index)];
}

// Gives functions that return a reference an empty text to refer to; being static, it outlives the
// call.
const std::string& TListOfString::NoText() {
  static const std::string kNone;
  return kNone;
}

void TListOfString::Put(int32_t Index, const std::string& AValue) {
  // The add-on's indexes are two bytes: a larger one (from a damaged file) must not grow the table.
  if (Index < 0 || Index > CONST_MAX_STRING_INDEX) return;
  // Growing leaves empty entries in the gap: with 3 entries, storing at index 5 makes 6, and
  // entries 3 and 4 stay empty.
  if (Index >= Count()) FStringList.resize(static_cast<size_t>(Index) + 1);
  std::string& entry = FStringList[static_cast<size_t>(Index)];
  // Keeps FFilled equal to the number of non-empty entries, so it must run before the old text is
  // overwritten. Filling an empty entry adds 1, emptying a filled one subtracts 1, and replacing
  // text by text changes nothing.
  FFilled += static_cast<int32_t>(!AValue.empty()) - static_cast<int32_t>(!entry.empty());
  entry = AValue;
}

int32_t TListOfString::CountFilled(int32_t AFirst, int32_t ALast) const {
  const int32_t first = std::max(AFirst, 0);
  const int32_t last = std::min(ALast, Count() - 1);
  // Also covers an empty table, where last becomes -1.
  if (first > last) return 0;
  const auto filledIn = [this](int32_t from, int32_t to) {  // from..to, both included
    int32_t count = 0;
    for (int32_t i = from; i <= to; ++i)
      if (!FStringList[static_cast<size_t>(i)].empty()) ++count;
    return count;
  };
  // Whichever is shorter: the range itself, or the entries outside it taken from the total.
  if (last - first + 1 <= Count() / 2) return filledIn(first, last);
  // With 10 entries and the range 2..9, 8 exceeds 5, so only entries 0 and 1 are examined and
  // subtracted from the total; the second call gets 10..9 and counts nothing.
  return FFilled - filledIn(0, first - 1) - filledIn(last + 1, Count() - 1);
}

// --- TChainesPartiellesManager --------------------------------------------------------------------

TChainesPartiellesManager::TChainesPartiellesManager() { M.Mess(" TChainesPartiellesManager.Create"); }

// Returns the position in the store, or -1. A position holds only until the next erase.
int32_t TChainesPartiellesManager::Find(int32_t AnIndex, int32_t APartie) const {
  for (size_t i = 0; i < ChainesPartielles.size(); ++i)
    if (ChainesPartielles[i].Index == AnIndex && ChainesPartielles[i].Partie == APartie) return static_cast<int32_t>(i);
  return -1;
}

void TChainesPartiellesManager::AddChaine(int32_t AnIndex, int32_t APartie, int32_t ANombreTotalDeParties,
                                          const std::string& AChaine) {
  const int32_t found = Find(AnIndex, APartie);
  const TPartieDeChaine part{AnIndex, APartie, ANombreTotalDeParties, AChaine};
  if (found >= 0) ChainesPartielles[static_cast<size_t>(found)] = part;  // a repeated part replaces the earlier copy
  else ChainesPartielles.push_back(part);
}

// The number of parts is taken from part 1, so a text is incomplete until that part arrives, even
// when the others are already stored.
bool TChainesPartiellesManager::IsComplete(int32_t AnIndex) const {
  const int32_t first = Find(AnIndex, 1);
  if (first < 0) return false;
  const int32_t n = ChainesPartielles[static_cast<size_t>(first)].NombreTotalDeParties;
  for (int32_t k = 1; k <= n; ++k)
    if (Find(AnIndex, k) < 0) return false;
  return true;
}

std::string TChainesPartiellesManager::GetChaineAndDelete(int32_t AnIndex) {
  if (!IsComplete(AnIndex)) {
    M.Error("TChainesPartiellesManager.GetChaineAndDelete : tentative de recuperation de chaine incomplete");
    return "";
  }
  // Read before the loop, because its first turn erases part 1.
  const int32_t n = ChainesPartielles[static_cast<size_t>(Find(AnIndex, 1))].NombreTotalDeParties;
  std::string result;
  for (int32_t k = 1; k <= n; ++k) {
    // Looked up again at each turn, since erasing shifts the positions. Parts stored in the order
    // 2, 1, 3 are found at positions 1, 0 and 0, and are joined by number, not by arrival.
    const int32_t at = Find(AnIndex, k);
    result += ChainesPartielles[static_cast<size_t>(at)].Chaine;
    ChainesPartielles.erase(ChainesPartielles.begin() + at);
  }
  return result;
}

// --- TInterfaceOrvane: texts and accounts --------------------------------------------------------

void TInterfaceOrvane::AcquisitionDonneesChaine(TLigne& ALigne) {
  const TRecordString r = ReadRecordString(ALigne);
  // Tracks the highest index seen, and counts a text in several parts from its first part
  // received, before it is complete.
  EstimatedChainesTotalCount = std::max(EstimatedChainesTotalCount, r.Index);
  if (r.Parts > 1) {
    if (!ChainesDeCaracteresWow->Get(r.Index).empty()) return;  // a reassembled text is never replaced by parts
    ChainesPartiellesManager->AddChaine(r.Index, r.Part, r.Parts, r.Text);
    if (ChainesPartiellesManager->IsComplete(r.Index))
      ChainesDeCaracteresWow->Put(r.Index, ChainesPartiellesManager->GetChaineAndDelete(r.Index));
    return;
  }
  // A text in a single part does replace the one already stored, unlike a text in several parts.
  ChainesDeCaracteresWow->Put(r.Index, r.Text);
}

// Entry 0 is left out because it stands for no text; CountFilled cuts the upper bound to the size
// of the table.
int32_t TInterfaceOrvane::CountAvailableChainesWow() const { return ChainesDeCaracteresWow->CountFilled(1, 5000); }

namespace {
// 1-based position of needle in s, 0 when absent.
size_t Pos1(const std::string& s, const std::string& needle) {
  const size_t p = s.find(needle);
  return p == std::string::npos ? 0 : p + 1;
}
}  // namespace

// Merges the saved texts into the table without clearing it: an index found in the file replaces
// its entry, the others stay. An unreadable file changes nothing.
void TInterfaceOrvane::LoadDefaultChaines(const std::string& ChainesWowFileName) {
  std::ifstream in(plat::NativePath(ChainesWowFileName), std::ios::binary);
  if (!in) {
    M.Mess("TInterfaceOrvane.LoadDefaultChaines : fichier illisible : ", ChainesWowFileName);
    return;
  }
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    // The file is opened in binary mode, so the carriage return of a Windows line end is still
    // there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inTable) {
      inTable = line.rfind("chainesWOW = {", 0) == 0;
      continue;
    }
    const size_t b = Pos1(line, "] = \"");
    if (b == 0) continue;
    // In the line [12] = "Epee", the bracket is at a = 1 and b = 4. Since a is 1-based, it is also
    // the 0-based start of the index text, and b - a - 1 = 2 characters give 12.
    const size_t a = Pos1(line, "[");
    // In the same line the first quote is at 8, so c = 9, and the quote-comma is at 13: substr(8,
    // 4) gives Epee. Without a quote-comma the position is 0 and the text is empty.
    const size_t c = Pos1(line, "\"") + 1;
    const size_t quoteComma = Pos1(line, "\",");
    const std::string indexText = b > a + 1 ? line.substr(a, b - a - 1) : std::string();
    const int32_t index = SM.MyStrToInt(indexText);
    if (index < 0) continue;
    // From the first quote to the last character before the first quote-comma.
    const std::string text = quoteComma > c ? line.substr(c - 1, quoteComma - c) : std::string();
    ChainesDeCaracteresWow->Put(index, text);
  }
}

// Folder WTF and account MAIN give WTF\MAIN\SavedVariables\orvane.lua. An empty folder gets no
// separator, so the path stays relative.
std::string TInterfaceOrvane::SavedVariablesFileName(const std::string& compte) const {
  std::string folder = FRepertoireWTF;
  // The folder is typed by the user: a missing separator must not glue the account to it.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + compte + "\\SavedVariables\\orvane.lua";
}

void TInterfaceOrvane::SetCompteCourant(const std::string& AValue) {
  // Type 1 records repeat the account, and this keeps each of them from reading the file again.
  if (AValue == FCompteCourant) return;
  FCompteCourant = AValue;
  LoadDefaultChaines(SavedVariablesFileName(AValue));
}

void TInterfaceOrvane::LoadComptes() {
  // Cleared before the file is opened, so a missing file leaves an empty list and no account
  // number can match.
  Comptes.clear();
  std::ifstream in(CONST_COMPTES_FILENAME, std::ios::binary);
  if (!in) {
    M.Mess("TInterfaceOrvane.LoadComptes : liste des comptes absente : ", CONST_COMPTES_FILENAME);
    return;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are kept too, because the account number of a type 1 record is the line's
    // 1-based position in this file.
    Comptes.push_back(line);
  }
}
