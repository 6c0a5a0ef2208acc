-- OrvaneUtils: "/orvaneutils peche" casts the fishing line; the saved table PersoDB keeps one line
-- per character of the account (level and profession skills) for Tarnix's character sheet.

OrvaneUtils = OrvaneUtils or {}
local U = OrvaneUtils

-- The skills as the French client names them; Tarnix looks for these labels.
U.SKILLS = { "Dépeçage", "Travail du cuir", "Couture", "Cuisine", "Pêche" }
U.FISHING_ICON = "Trade_Fishing"
U.FISHING_NAMES = { ["Pêche"] = true, ["Fishing"] = true }
U.errors = {}

local function Call(name, a1, a2)
  local f = _G[name]
  if type(f) ~= "function" then return nil end
  local ok, a, b, c, d, e, f6 = pcall(f, a1, a2)
  if not ok then return nil end
  return a, b, c, d, e, f6
end

local function Say(text)
  local f = _G.DEFAULT_CHAT_FRAME
  if f and f.AddMessage then pcall(f.AddMessage, f, "OrvaneUtils : " .. text) end
end

local function Safe(where, f, a1, a2)
  local ok, a = pcall(f, a1, a2)
  if ok then return a end
  U.errors[table.getn(U.errors) + 1] = where .. " : " .. tostring(a)
  Say("erreur " .. where .. " : " .. tostring(a))
  return nil
end

-- A field of a character line: no ';' (the separator), no '"' or '\' (which the game would escape
-- in the saved file), no control characters.
function U.Clean(text)
  local t = tostring(text or "")
  t = string.gsub(t, '[;"\\%c]', " ")
  return t
end

-- The fishing spell: the spellbook entry with the fishing icon, or by its name.
function U.FindFishing()
  local book = _G.BOOKTYPE_SPELL or "spell"
  local total = 0
  for tab = 1, tonumber(Call("GetNumSpellTabs")) or 0 do
    local _, _, offset, count = Call("GetSpellTabInfo", tab)
    total = math.max(total, (tonumber(offset) or 0) + (tonumber(count) or 0))
  end
  local byName
  for i = 1, total do
    local icon = Call("GetSpellTexture", i, book)
    if type(icon) == "string" and string.find(icon, U.FISHING_ICON, 1, true) then return i end
    local name = Call("GetSpellName", i, book)
    if not byName and name and U.FISHING_NAMES[name] then byName = i end
  end
  return byName
end

-- Cast at once, within the command's own key press: the bobber shows well before the 1.4 s that
-- Tarnix waits.
function U.Peche()
  local i = U.FindFishing()
  if not i then
    Say("aucun sort de pêche dans le grimoire")
    return false
  end
  local ok, err = pcall(CastSpell, i, _G.BOOKTYPE_SPELL or "spell")
  if not ok then
    Say("lancer impossible : " .. tostring(err))
    return false
  end
  return true
end

-- Skills read from the skill frame's lines. A skill under a collapsed header is not listed: its
-- last known value stays.
local function ReadSkills(previous)
  local values = {}
  for _, s in ipairs(U.SKILLS) do values[s] = previous[s] or "0" end
  for i = 1, tonumber(Call("GetNumSkillLines")) or 0 do
    local name, isHeader, _, rank = Call("GetSkillLineInfo", i)
    if name and not isHeader and values[name] then values[name] = tostring(tonumber(rank) or 0) end
  end
  return values
end

-- The skills a saved line gives, label followed by value.
function U.ParseLine(line)
  local fields = {}
  local text, at = tostring(line or ""), 1
  while at <= string.len(text) + 1 do
    local stop = string.find(text, ";", at, true) or string.len(text) + 1
    fields[table.getn(fields) + 1] = string.sub(text, at, stop - 1)
    at = stop + 1
  end
  local skills = {}
  for i = 1, table.getn(fields) - 1 do
    for _, s in ipairs(U.SKILLS) do
      if fields[i] == s and not skills[s] and string.find(fields[i + 1], "^%d+$") then skills[s] = fields[i + 1] end
    end
  end
  return fields, skills
end

-- "realm;faction;UnitName;name;UnitLevel;level;Dépeçage;v;Travail du cuir;v;Couture;v;Cuisine;v;Pêche;v;"
-- The closing ';' keeps the last value apart from the quote and comma the saved file puts after
-- the text: the character sheet reads each value up to the next ';'.
function U.CharacterLine(previous)
  local name = Call("UnitName", "player")
  if type(name) ~= "string" or name == "" or name == _G.UNKNOWNOBJECT then return nil end
  local _, old = U.ParseLine(previous)
  local skills = ReadSkills(old)
  local parts = {
    U.Clean(Call("GetRealmName")), U.Clean(Call("UnitFactionGroup", "player")),
    "UnitName", U.Clean(name), "UnitLevel", tostring(tonumber(Call("UnitLevel", "player")) or 0),
  }
  for _, s in ipairs(U.SKILLS) do
    parts[table.getn(parts) + 1] = s
    parts[table.getn(parts) + 1] = skills[s]
  end
  return U.Clean(name) .. " - " .. U.Clean(Call("GetRealmName")), table.concat(parts, ";") .. ";"
end

function U.UpdateCharacter()
  if type(PersoDB) ~= "table" then PersoDB = {} end
  local current
  local name = Call("UnitName", "player")
  local key = type(name) == "string" and (U.Clean(name) .. " - " .. U.Clean(Call("GetRealmName"))) or nil
  if key then current = PersoDB[key] end
  local k, line = U.CharacterLine(current)
  if k then PersoDB[k] = line end
end

-- Saved table from an older version or edited by hand: text entries are kept (cleaned of what
-- the saved file could not hold), anything else is dropped.
function U.LoadSaved()
  local clean, dropped = {}, 0
  if type(PersoDB) == "table" then
    for k, v in pairs(PersoDB) do
      if type(k) == "string" and type(v) == "string" then
        clean[(string.gsub(k, '["\\%c]', " "))] = (string.gsub(v, '["\\%c]', " "))
      else
        dropped = dropped + 1
      end
    end
  elseif PersoDB ~= nil then
    dropped = 1
  end
  PersoDB = clean
  if dropped > 0 then Say(dropped .. " entrée(s) illisible(s) de PersoDB écartée(s)") end
end

function U.OnEvent(event, a1)
  if event == "ADDON_LOADED" then
    if type(a1) == "string" and string.lower(a1) == "orvaneutils" then U.LoadSaved() end
  else
    U.UpdateCharacter()
  end
end

function U.Command(msg)
  local _, _, word = string.find(tostring(msg or ""), "^%s*(%S*)")
  local cmd = string.lower(word or "")
  if cmd == "peche" or cmd == "pêche" then
    U.Peche()
  else
    Say("/orvaneutils peche : lancer la ligne")
  end
end

function U.Start()
  local f = CreateFrame("Frame", "OrvaneUtilsFrame")
  for _, e in ipairs({ "ADDON_LOADED", "PLAYER_ENTERING_WORLD", "SKILL_LINES_CHANGED", "PLAYER_LEVEL_UP",
                       "PLAYER_LOGOUT" }) do
    f:RegisterEvent(e)
  end
  f:SetScript("OnEvent", function(self, event, a1)
    if event == nil then event, a1 = _G.event, _G.arg1 end
    Safe("evenement", U.OnEvent, event, a1)
  end)
  SLASH_ORVANEUTILS1 = "/orvaneutils"
  SlashCmdList = SlashCmdList or {}
  SlashCmdList["ORVANEUTILS"] = function(msg) Safe("commande", U.Command, msg) end
end

Safe("demarrage", U.Start)
