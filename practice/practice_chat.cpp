// The chat-command interpreter: what the game does with a line sent from its chat box. A line is
// carried out only when every part of it is understood; anything else changes nothing.
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "practice/practice_client.h"
#include "practice/practice_ini.h"

namespace practice {

namespace {

struct TArg {
  std::string Text;
  bool Quoted = false;
};

struct TCall {
  std::string Name;
  std::vector<TArg> Args;
};

// Works as one cursor, FPos, that moves forward over a private copy of the text. A helper that
// fails returns false, and Parse gives up at once, so calls may then hold the calls read before
// the failure and must not be used.
class TScriptParser {
 public:
  explicit TScriptParser(const std::string& s) : FText(s) {}

  // Calls such as Name(args) or Name "text", separated by optional ';'.
  bool Parse(std::vector<TCall>& calls) {
    for (SkipBlanks(); FPos < FText.size(); SkipBlanks()) {
      TCall call;
      // A ';' is swallowed just after a call, so a leading ';' or a second one in a row reaches
      // this point, reads as an empty name and refuses the line.
      if (!Identifier(call.Name)) return false;
      SkipBlanks();
      if (Peek() == '"') {
        TArg a;
        if (!Quoted(a.Text)) return false;
        a.Quoted = true;
        call.Args.push_back(a);
      } else if (!Arguments(call.Args)) {
        return false;
      }
      calls.push_back(call);
      SkipBlanks();
      // The separator may be missing: "PetAttack() PetFollow()" gives two calls.
      if (Peek() == ';') ++FPos;
    }
    return !calls.empty();
  }

 private:
  // At the end of the text '\0' matches none of the characters tested for, so an unclosed
  // "CastSpell(3," ends in a refusal instead of an endless loop.
  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }
  void SkipBlanks() {
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) ++FPos;
  }
  // Reads numbers as well as names, so '-' is taken in first place: "-2" is one word, while "3-1"
  // stops after the 3 and Arguments refuses it.
  bool Identifier(std::string& out) {
    const size_t start = FPos;
    while (FPos < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '_' ||
                                   (FText[FPos] == '-' && FPos == start)))
      ++FPos;
    out = FText.substr(start, FPos - start);
    return !out.empty();
  }
  // Expects FPos on the opening quote and leaves it after the closing one. There is no escape
  // sign: the next quote ends the text.
  bool Quoted(std::string& out) {
    const size_t close = FText.find('"', FPos + 1);
    if (close == std::string::npos) return false;
    out = FText.substr(FPos + 1, close - FPos - 1);
    FPos = close + 1;
    return true;
  }
  bool Arguments(std::vector<TArg>& args) {
    if (Peek() != '(') return false;
    ++FPos;
    for (SkipBlanks(); Peek() != ')'; SkipBlanks()) {
      TArg a;
      if (Peek() == '"') {
        if (!Quoted(a.Text)) return false;
        a.Quoted = true;
      } else if (!Identifier(a.Text)) {
        return false;
      }
      args.push_back(a);
      SkipBlanks();
      if (Peek() == ',') ++FPos;
      else if (Peek() != ')') return false;
    }
    ++FPos;
    return true;
  }

  std::string FText;
  size_t FPos = 0;
};

// Quotes make an argument text, so a quoted "3" does not count as a number.
bool IsNumber(const TArg& a) {
  int64_t v = 0;
  return !a.Quoted && ParseInt(a.Text, v);
}

// The result of ParseInt is not looked at here, because Understood has already passed the argument
// through IsNumber.
int32_t Number(const TArg& a) {
  int64_t v = 0;
  ParseInt(a.Text, v);
  return static_cast<int32_t>(v);
}

// Whether the game knows the call with these arguments.
bool Understood(const TCall& c) {
  // Names and argument counts here must agree with Run: a call accepted here without a branch
  // there would count as done and do nothing.
  const size_t n = c.Args.size();
  if (c.Name == "CastSpell")
    return n == 2 && IsNumber(c.Args[0]) && !c.Args[1].Quoted &&
           (c.Args[1].Text == "BOOKTYPE_SPELL" || c.Args[1].Text == "BOOKTYPE_PET");
  if (c.Name == "TargetUnit" || c.Name == "DoEmote") return n == 1 && c.Args[0].Quoted;
  if (c.Name == "TargetLastTarget" || c.Name == "TargetLastEnemy" || c.Name == "ClearTarget" || c.Name == "PetAttack" ||
      c.Name == "PetFollow" || c.Name == "OpenAllBags")
    return n == 0;
  if (c.Name == "UseContainerItem")
    return (n == 2 || n == 3) && IsNumber(c.Args[0]) && IsNumber(c.Args[1]) && (n == 2 || IsNumber(c.Args[2]));
  if (c.Name == "PickupInventoryItem") return n == 1 && IsNumber(c.Args[0]);
  return false;
}

// Reads Args without checking their count, so it may be given just the calls that Understood
// accepted. The first matching branch wins, which is why DoEmote with "STAND" comes before the
// general DoEmote.
void Run(TPracticeWorld& w, int32_t ch, const TCall& c) {
  if (c.Name == "CastSpell")
    w.CastSpell(ch, Number(c.Args[0]), c.Args[1].Text == "BOOKTYPE_PET" ? kBookPet : kBookSpell);
  else if (c.Name == "TargetUnit") w.TargetByName(ch, c.Args[0].Text);
  else if (c.Name == "TargetLastTarget") w.TargetLastTarget(ch);
  else if (c.Name == "TargetLastEnemy") w.TargetLastEnemy(ch);
  else if (c.Name == "ClearTarget") w.ClearTarget(ch);
  else if (c.Name == "PetAttack") w.PetAttack(ch);
  else if (c.Name == "PetFollow") w.PetFollow(ch);
  else if (c.Name == "OpenAllBags") w.OpenAllBags(ch);
  else if (c.Name == "UseContainerItem") w.UseContainerItem(ch, Number(c.Args[0]), Number(c.Args[1]));
  else if (c.Name == "PickupInventoryItem") w.PickupInventoryItem(ch, Number(c.Args[0]));
  else if (c.Name == "DoEmote" && c.Args[0].Text == "STAND") w.Stand(ch);
  else if (c.Name == "DoEmote") w.Note(ch, "emote", c.Args[0].Text);
}

std::string Lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

bool ExecuteChatLine(TPracticeWorld& world, int32_t ch, const std::string& line) {
  const std::string text = Trim(line);
  const size_t space = text.find(' ');
  // Without a space, npos as the length takes the whole text. The command word alone is lowered:
  // "/Target Bob" gives "/target" and "Bob".
  const std::string command = Lower(text.substr(0, space));
  const std::string rest = space == std::string::npos ? std::string() : Trim(text.substr(space + 1));
  if (command == "/script") {
    std::vector<TCall> calls;
    if (!TScriptParser(rest).Parse(calls)) return false;
    // All the calls are checked before the first one runs. In a single loop, "PetAttack(); Foo()"
    // would send the pet off before Foo was refused.
    for (const TCall& c : calls)
      if (!Understood(c)) return false;
    for (const TCall& c : calls) Run(world, ch, c);
    return true;
  }
  // The comma drops whatever the world call gives: true means that the command was recognised, not
  // that it had an effect.
  if (command == "/assist" && !rest.empty()) return world.Assist(ch, rest), true;
  if (command == "/follow" && !rest.empty()) return world.Follow(ch, rest), true;
  if (command == "/target" && !rest.empty()) return world.TargetByName(ch, rest), true;
  if (command == "/orvaneutils" && rest == "peche") return world.StartFishing(ch), true;
  if (command == "/ov" && rest == "ils") return world.StartIls(ch), true;
  return false;
}

}  // namespace practice
