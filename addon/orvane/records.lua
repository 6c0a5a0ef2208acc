-- Orvane: the records of the twelve lines, gathered from the game's functions.
-- Every game function is called through Call: a missing function, a Lua error inside it or a nil
-- result gives nil, and each field then takes its "none" value (0, or the marker texts), so that
-- the block is always painted.

Orvane = Orvane or {}
local O = Orvane
local floor = math.floor

O.MAP_SCALE = 1000000     -- map fractions 0..1 become 0..1 000 000
O.FLAG_HOLD = 1.0         -- seconds an error flag (range, facing, sight, sitting) stays reported
O.LOOT_REPORT_TIME = 20   -- seconds "/ov ils" keeps reporting what lies under the cursor

function O.Call(name, a1, a2, a3)
  local f = _G[name]
  if type(f) ~= "function" then return nil end
  local ok, a, b, c, d, e, f6, g, h, i = pcall(f, a1, a2, a3)
  if not ok then return nil end
  return a, b, c, d, e, f6, g, h, i
end
local Call = O.Call

local function Num(v)
  v = tonumber(v)
  if not v or v ~= v then return 0 end
  return v
end

local function Flag(v)
  if v == nil or v == false or v == 0 then return 0 end
  return 1
end

-- Per-refresh state: the indexes the records refer to (line 2 sends these first).
local refs = {}
local function S(text)
  local i = O.Intern(O.strings, text)
  if i > 0 then refs[i] = true end
  return i
end
O.Ref = S

-- A hidden tooltip reads what the game only shows there (aura names on older clients, spell
-- costs). Absent (no CreateFrame) it reads nothing.
local tip, tipName = nil, "OrvaneScanTip"
local function TipLines(setter, a1, a2)
  if not tip then
    local ok, t = pcall(CreateFrame, "GameTooltip", tipName, nil, "GameTooltipTemplate")
    if not ok or not t then return nil end
    tip = t
  end
  if not tip[setter] then return nil end
  pcall(tip.SetOwner, tip, WorldFrame or UIParent, "ANCHOR_NONE")
  pcall(tip.ClearLines, tip)
  if not pcall(tip[setter], tip, a1, a2) then return nil end
  local lines = {}
  local ok, n = pcall(tip.NumLines, tip)
  for k = 1, (ok and tonumber(n) or 0) do
    local fs = _G[tipName .. "TextLeft" .. k]
    local text = fs and fs.GetText and fs:GetText()
    lines[k] = text or ""
  end
  return lines
end
O.TipLines = TipLines

-- An aura's name: newer clients return it first; older ones return the icon's path, and the
-- name is the first line of the aura's tooltip.
local function AuraName(unit, i, debuff)
  local a = Call(debuff and "UnitDebuff" or "UnitBuff", unit, i)
  if a == nil then return nil end
  if type(a) == "string" and not string.find(a, "\\", 1, true) and not string.find(a, "/", 1, true) then
    return a
  end
  local lines = TipLines(debuff and "SetUnitDebuff" or "SetUnitBuff", unit, i)
  if lines and lines[1] and lines[1] ~= "" then return lines[1] end
  return ""  -- an aura without a readable name: skipped, the next ones still read
end

local MAX_AURAS = 40

local function AuraList(unit, debuff)
  local list, seen = {}, {}
  for i = 1, MAX_AURAS do
    local name = AuraName(unit, i, debuff)
    if name == nil then break end
    local idx = name ~= "" and S(name) or 0
    if idx > 0 and not seen[idx] then
      seen[idx] = true
      list[table.getn(list) + 1] = idx
    end
  end
  return list
end

-- The buff block: b buffs then d debuffs, each name once. room = how many indexes fit; debuffs
-- keep up to half of it when both do not fit, and either takes what the other leaves.
local function PutAuras(p, unit, room)
  room = floor(room)
  local buffs, debuffs = {}, {}
  if Call("UnitExists", unit) then
    buffs = AuraList(unit, false)
    debuffs = AuraList(unit, true)
  end
  local d = math.min(table.getn(debuffs), floor(room / 2))
  local b = math.min(table.getn(buffs), room - d)
  d = math.min(table.getn(debuffs), room - b)
  O.Put(p, b, 1)
  for i = 1, b do O.Put(p, buffs[i], 2) end
  O.Put(p, d, 1)
  for i = 1, d do O.Put(p, debuffs[i], 2) end
end

local function Power(unit)
  if _G.UnitPower then return Num(Call("UnitPower", unit)), Num(Call("UnitPowerMax", unit)) end
  return Num(Call("UnitMana", unit)), Num(Call("UnitManaMax", unit))
end

local function Map(v)
  return floor(Num(v) * O.MAP_SCALE + 0.5)
end

local function InGroup()
  local raid = Num(Call("GetNumRaidMembers"))
  local party = Num(Call("GetNumPartyMembers"))
  if raid == 0 and party == 0 and _G.GetNumGroupMembers then
    -- Newer clients count the whole group with one function (the player included).
    local n = Num(Call("GetNumGroupMembers"))
    if Call("IsInRaid") then raid = n else party = math.max(0, n - 1) end
  end
  return raid, party
end

-- The player's map position on the current zone's map; 0, 0 where the game gives none
-- (instances). While the world map shows another map the last position is kept.
O.lastPos = { 0, 0 }
local function MapFrameShown()
  local f = _G.WorldMapFrame
  return f and f.IsVisible and f:IsVisible()
end
function O.PlayerPosition()
  if not MapFrameShown() then Call("SetMapToCurrentZone") end
  local x, y = Call("GetPlayerMapPosition", "player")
  x, y = Map(x), Map(y)
  if x == 0 and y == 0 and MapFrameShown() then return O.lastPos[1], O.lastPos[2] end
  O.lastPos = { x, y }
  return x, y
end

-- Distance classes to the target, from the game's range tests (larger is farther):
-- 1 melee reach (the attack action, found on the action bars, in range), 2 within 10 yards
-- (duel distance; also melee reach when no action bar holds the attack action),
-- 3 within 11 yards (trade distance), 4 within 28 yards (follow distance), 5 beyond or not
-- visible; 0 without a target.
O.attackSlot = nil
O.attackScanAt = -100
local function AttackSlot()
  local s = O.attackSlot
  if s and Call("IsAttackAction", s) then return s end
  O.attackSlot = nil
  -- Without one on the bars, look again every few seconds only.
  local now = O.Now()
  if now - O.attackScanAt < 5 then return nil end
  O.attackScanAt = now
  for slot = 1, 120 do
    if Call("IsAttackAction", slot) then
      O.attackSlot = slot
      return slot
    end
  end
  return nil
end

function O.DistanceClass(unit)
  if not Call("UnitExists", unit) then return 0 end
  if _G.UnitIsVisible and not Call("UnitIsVisible", unit) then return 5 end
  local slot = unit == "target" and AttackSlot()
  if slot then
    local r = Call("IsActionInRange", slot)
    if r == 1 or r == true then return 1 end
  end
  if Call("CheckInteractDistance", unit, 3) then return 2 end
  if Call("CheckInteractDistance", unit, 2) then return 3 end
  if Call("CheckInteractDistance", unit, 4) then return 4 end
  return 5
end

-- Events remembered between refreshes: casts on older clients, automatic attacks, error flags.
O.state = {
  cast = nil, castUntil = 0, channel = nil, channelUntil = 0,
  melee = false, ranged = false,
  flags = { range = -100, facing = -100, close = -100, sight = -100, sitting = -100 },
  lootUntil = -100, loot = { 0, 0 }, mailbox = { 0, 0 }, innkeeper = { 0, 0 },
}

local function Now()
  return Num(Call("GetTime"))
end
O.Now = Now

local function Casting()
  local st = O.state
  if _G.UnitCastingInfo then
    return Call("UnitCastingInfo", "player"), Call("UnitChannelInfo", "player")
  end
  local now = Now()
  local cast = st.cast and now <= st.castUntil and st.cast or nil
  local channel = st.channel and now <= st.channelUntil and st.channel or nil
  return cast, channel
end

local function FlagOn(name)
  return Now() - O.state.flags[name] < O.FLAG_HOLD and 1 or 0
end

-- Record 1: who the player is.
function O.Record1()
  local p = O.NewPayload()
  local raid, party = InGroup()
  local _, powerMax = Power("player")
  O.Put(p, S(Call("UnitName", "player")), 2)
  O.Put(p, S(Call("UnitClass", "player")), 2)
  O.Put(p, S(Call("UnitRace", "player")), 2)
  O.Put(p, Call("UnitLevel", "player"), 1)
  O.Put(p, Call("UnitHealthMax", "player"), 3)
  O.Put(p, Call("UnitPowerType", "player"), 1)
  O.Put(p, powerMax, 3)
  O.Put(p, Call("GetMoney"), 4)
  O.Put(p, Call("UnitXP", "player"), 4)
  O.Put(p, Call("UnitXPMax", "player"), 4)
  O.Put(p, S(Call("GetSubZoneText")), 2)
  O.Put(p, S(Call("GetRealZoneText") or Call("GetZoneText")), 2)
  O.Put(p, (raid > 0 or party > 0) and 1 or 0, 1)
  O.Put(p, OrvaneCompte, 1)
  return p
end

local function Stealthed()
  if _G.IsStealthed then return Flag(Call("IsStealthed")) end
  -- Older clients: the rogue's stealth and the druid's prowl are shapeshift forms.
  for i = 1, Num(Call("GetNumShapeshiftForms")) do
    local icon, _, active = Call("GetShapeshiftFormInfo", i)
    if active and type(icon) == "string" and (string.find(icon, "Stealth") or string.find(icon, "Ambush")) then
      return 1
    end
  end
  return 0
end

local function Point(pt)
  return pt[1], pt[2]
end

-- Record 3: the player's state.
function O.Record3()
  local p = O.NewPayload()
  local st = O.state
  local health = Call("UnitHealth", "player")
  local power = Power("player")
  local cast, channel = Casting()
  local x, y = O.PlayerPosition()
  local dead = Call("UnitIsDeadOrGhost", "player") or Call("UnitIsDead", "player")
  local cx, cy = 0, 0
  if dead then
    local a, b = Call("GetCorpseMapPosition")
    cx, cy = Map(a), Map(b)
  end
  local target = Call("UnitExists", "target") and Call("UnitName", "target") or nil
  O.Put(p, S(Call("UnitName", "player")), 2)
  O.Put(p, health, 3)
  O.Put(p, power, 3)
  O.Put(p, Call("GetComboPoints", "player", "target"), 1)
  O.Put(p, Flag(Call("HasFullControl")), 1)
  O.Put(p, Stealthed(), 1)
  O.Put(p, Flag(Call("UnitAffectingCombat", "player")), 1)
  O.Put(p, cast and S(cast) or 0, 2)
  O.Put(p, channel and (S(channel) > 0 and S(channel) or S("Canalisation")) or 0, 2)
  O.Put(p, x, 3)
  O.Put(p, y, 3)
  O.Put(p, Flag(Call("IsInInstance")), 1)
  O.Put(p, S(target or "PasDeCible"), 2)
  O.Put(p, st.melee and 1 or 0, 1)
  O.Put(p, st.ranged and 1 or 0, 1)
  O.Put(p, FlagOn("range"), 1)
  O.Put(p, O.DistanceClass("target"), 1)
  O.Put(p, FlagOn("facing"), 1)
  O.Put(p, FlagOn("close"), 1)
  O.Put(p, FlagOn("sight"), 1)
  O.Put(p, FlagOn("sitting"), 1)
  O.Put(p, dead and 1 or 0, 1)
  O.Put(p, cx, 3)
  O.Put(p, cy, 3)
  local reporting = Now() < st.lootUntil
  for _, pt in ipairs({ st.loot, st.mailbox, st.innkeeper }) do
    local a, b = Point(pt)
    O.Put(p, reporting and a or 0, 2)
    O.Put(p, reporting and b or 0, 2)
  end
  PutAuras(p, "player", (O.MAX_PAYLOAD - 52 - 2) / 2)
  return p
end

-- Record 5: the target (health as the game gives it: a percentage for most creatures).
function O.Record5()
  local p = O.NewPayload()
  if not Call("UnitExists", "target") then
    O.Put(p, S("PasDeCible"), 2)
    O.Put(p, 0, 8)
    O.Put(p, 0, 2)
    return p
  end
  local power = Power("target")
  local level = Num(Call("UnitLevel", "target"))
  if level < 0 then level = 255 end  -- "??": far above the player
  local class = Call("UnitClassification", "target")
  O.Put(p, S(Call("UnitName", "target") or "PasDeCible"), 2)
  O.Put(p, Call("UnitHealth", "target"), 2)
  O.Put(p, level, 1)
  O.Put(p, power, 2)
  O.Put(p, Flag(Call("UnitAffectingCombat", "target")), 1)
  O.Put(p, Call("UnitIsPlayer", "target") and 1 or 0, 1)
  O.Put(p, (class == "elite" or class == "rareelite" or class == "worldboss") and 1 or 0, 1)
  PutAuras(p, "target", (O.MAX_PAYLOAD - 10 - 2) / 2)
  return p
end

-- Record 7: temporary weapon enchantments (poisons, oils, shaman weapons).
function O.Record7()
  local p = O.NewPayload()
  local main, _, _, off = Call("GetWeaponEnchantInfo")
  O.Put(p, Flag(main), 1)
  O.Put(p, Flag(off), 1)
  return p
end

-- Happiness classes: the game's own 1 (unhappy), 2 (content), 3 (happy); 3 for a pet the game
-- gives none for (a demon); 0 without a pet.
function O.Record8()
  local p = O.NewPayload()
  if not Call("UnitExists", "pet") then
    O.Put(p, S("PasDePet"), 2)
    O.Put(p, 0, 17)
    O.Put(p, 0, 2)
    return p
  end
  local power, powerMax = Power("pet")
  local happiness = Call("GetPetHappiness")
  local target = Call("UnitExists", "pettarget") and Call("UnitName", "pettarget") or nil
  O.Put(p, S(Call("UnitName", "pet") or "PasDePet"), 2)
  O.Put(p, Call("UnitHealth", "pet"), 3)
  O.Put(p, Call("UnitHealthMax", "pet"), 3)
  O.Put(p, Call("UnitLevel", "pet"), 1)
  O.Put(p, power, 3)
  O.Put(p, powerMax, 3)
  O.Put(p, S(target or "PasDeCible"), 2)
  O.Put(p, Flag(Call("UnitAffectingCombat", "pet")), 1)
  O.Put(p, happiness and Num(happiness) or 3, 1)
  PutAuras(p, "pet", (O.MAX_PAYLOAD - 19 - 2) / 2)
  return p
end

-- Spellbook entries: every slot of the character's book (by tabs) and of the pet's, in that
-- order, each with the text "name;rank;cost".
O.descCache = {}
-- The cost is the tooltip's second line when it reads "<number> <power name>".
local function IsPowerName(word)
  for _, g in ipairs({ "MANA", "RAGE", "ENERGY", "FOCUS" }) do
    if _G[g] == word then return true end
  end
  for _, w in ipairs({ "Mana", "Rage", "Énergie", "Focalisation", "Energy", "Focus" }) do
    if w == word then return true end
  end
  return false
end

local function SpellCost(index, book)
  local lines = TipLines("SetSpell", index, book)
  local n, word = O.Match(lines and lines[2] or "", "^(%d+) (.+)$")
  if n and IsPowerName(word) then return tonumber(n) end
  return 0
end

local function SpellDesc(index, book, bookType)
  local name, rank = Call("GetSpellName", index, book)
  if not name then return nil end
  local key = bookType .. ":" .. index .. ":" .. tostring(name) .. ":" .. tostring(rank)
  local d = O.descCache[key]
  if not d then
    d = O.CleanField(name) .. ";" .. O.CleanField(rank or "") .. ";" .. SpellCost(index, book)
    O.descCache[key] = d
  end
  return d
end

function O.SpellEntries()
  local entries = {}
  local book = _G.BOOKTYPE_SPELL or "spell"
  local total = 0
  for tab = 1, Num(Call("GetNumSpellTabs")) do
    local _, _, offset, count = Call("GetSpellTabInfo", tab)
    total = math.max(total, Num(offset) + Num(count))
  end
  for i = 1, math.min(total, O.MAX_INDEX) do
    local d = SpellDesc(i, book, 1)
    if d then entries[table.getn(entries) + 1] = { key = "1:" .. i, offset = i, bookType = 1, value = d } end
  end
  local petBook = _G.BOOKTYPE_PET or "pet"
  local petCount = Num(Call("HasPetSpells"))
  for i = 1, math.min(petCount, O.MAX_INDEX) do
    local d = SpellDesc(i, petBook, 2)
    if d then entries[table.getn(entries) + 1] = { key = "2:" .. i, offset = i, bookType = 2, value = d } end
  end
  return entries
end

function O.Record10(page)
  local p = O.NewPayload()
  O.Put(p, table.getn(page), 1)
  for _, e in ipairs(page) do
    O.Put(p, e.offset, 2)
    O.Put(p, e.bookType, 1)
    O.Put(p, S(e.value), 2)
  end
  return p
end

-- Bag slots: bags 0 to 4, slots from 1, then the equipped items as bag 5 (inventory slots 0 to
-- 19). An empty slot is "slotvide"; the count is the stack size in bags, 1 for a broken item.
O.EQUIPMENT_SLOTS = 19
function O.SlotEntries()
  local entries = {}
  for bag = 0, 4 do
    local n = math.min(Num(Call("GetContainerNumSlots", bag)), 30)
    for slot = 1, n do
      local link = Call("GetContainerItemLink", bag, slot)
      local count = 0
      if link then
        local _, c = Call("GetContainerItemInfo", bag, slot)
        count = Num(c)
      end
      local text = link and O.CleanText(link) or "slotvide"
      entries[table.getn(entries) + 1] = { key = bag * 100 + slot, bag = bag, slot = slot, link = text, count = count,
                                value = text .. "#" .. count }
    end
  end
  for slot = 0, O.EQUIPMENT_SLOTS do
    local link = Call("GetInventoryItemLink", "player", slot)
    local broken = link and Flag(Call("GetInventoryItemBroken", "player", slot)) or 0
    local text = link and O.CleanText(link) or "slotvide"
    entries[table.getn(entries) + 1] = { key = 500 + slot, bag = 5, slot = slot, link = text, count = broken,
                              value = text .. "#" .. broken }
  end
  return entries
end

function O.Record11(page)
  local p = O.NewPayload()
  O.Put(p, table.getn(page), 1)
  for _, e in ipairs(page) do
    O.Put(p, e.bag, 1)
    O.Put(p, e.slot, 1)
    O.Put(p, S(e.link), 2)
    O.Put(p, e.count, 1)
  end
  return p
end

-- Party or raid members: (unit, position) pairs; positions are the raid index, or 1 to 4 in a
-- party.
function O.GroupUnits()
  local units = {}
  local raid, party = InGroup()
  if raid > 0 then
    for i = 1, math.min(raid, 40) do
      if Call("UnitExists", "raid" .. i) then units[table.getn(units) + 1] = { "raid" .. i, i } end
    end
  else
    for i = 1, math.min(party, 4) do
      if Call("UnitExists", "party" .. i) then units[table.getn(units) + 1] = { "party" .. i, i } end
    end
  end
  return units
end

-- Record 12: one member; empty (length 0) outside a group.
function O.Record12(member)
  local p = O.NewPayload()
  if not member or not Call("UnitExists", member[1]) then return p end
  local unit = member[1]
  local power, powerMax = Power(unit)
  local x, y = Call("GetPlayerMapPosition", unit)
  O.Put(p, S(Call("UnitName", unit)), 2)
  O.Put(p, member[2], 1)
  O.Put(p, Call("UnitHealth", unit), 3)
  O.Put(p, Call("UnitHealthMax", unit), 3)
  O.Put(p, Call("UnitLevel", unit), 1)
  O.Put(p, power, 3)
  O.Put(p, powerMax, 3)
  O.Put(p, Call("UnitAffectingCombat", unit) and 1 or 0, 1)
  O.Put(p, Map(x), 3)
  O.Put(p, Map(y), 3)
  PutAuras(p, unit, (O.MAX_PAYLOAD - 23 - 2) / 2)
  return p
end

function O.TakeRefs()
  local r = refs
  refs = {}
  return r
end
