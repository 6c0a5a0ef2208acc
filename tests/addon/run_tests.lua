-- The Orvane add-ons under the fake game, read back by Tarnix's own inspector.
--   lua5.1 run_tests.lua ADDON_DIR TARNIX_INSPECT WORK_DIR [TEST_NAME_PART]

local here = string.match(arg[0], "^(.*)/[^/]*$") or "."
package.path = here .. "/?.lua;" .. package.path

local H = require("harness")
local CheckModel = require("model_check")

local only = arg[4]
if not (arg[1] and arg[2] and arg[3]) then
  io.stderr:write("usage: lua5.1 run_tests.lua ADDON_DIR TARNIX_INSPECT WORK_DIR [TEST]\n")
  os.exit(2)
end
H.Sh("mkdir -p '" .. arg[3] .. "'")
-- The tests change folders: every path absolute.
local function Absolute(path)
  local dir, base = string.match(path, "^(.-)/?([^/]*)$")
  local p = io.popen("cd '" .. (dir == "" and "." or dir) .. "' && pwd")
  local abs = p:read("*l")
  p:close()
  return abs .. "/" .. base
end
H.ADDON_DIR, H.INSPECT, H.WORK = Absolute(arg[1]), Absolute(arg[2]), Absolute(arg[3])

local Link = H.Link
local tests = {}
local function Test(name, f) tests[#tests + 1] = { name = name, f = f } end

local function Player(t)
  local p = { name = "Gromak", class = "Démoniste", race = "Orc", level = 24, health = 310, healthMax = 455,
              powerType = 0, power = 520, powerMax = 690, money = 123456, xp = 4200, xpMax = 15400,
              pos = { 0.4123, 0.6789 }, buffs = {}, debuffs = {}, faction = "Horde" }
  for k, v in pairs(t or {}) do p[k] = v end
  return p
end

local function Base(t)
  local s = { clientWidth = 1024, clientHeight = 768, realm = "Kirin Tor", zone = "Durotar",
              subzone = "Vallée des épreuves", player = Player(), attackSlot = 1 }
  for k, v in pairs(t or {}) do s[k] = v end
  return s
end

-- Runs a scenario until everything was painted, and checks what Tarnix rebuilds from the pictures.
local function Scenario(name, state, events, expect)
  local dir = H.Folder(name)
  local g = H.Session(state, dir)
  for _, e in ipairs(events or {}) do
    if e.slash then g:Slash(e.slash) else g:Fire(unpack(e)) end
  end
  H.Converge(g)
  -- Casts and error flags last a moment: sent again before the last picture.
  for _, e in ipairs(events or {}) do
    if not e.slash then g:Fire(unpack(e)) end
  end
  H.Step(g)
  local report, rc = H.Inspect(g)
  if not report then return g end
  H.AllValid(report, rc)
  CheckModel(report, g, expect)
  H.NoAddonErrors(g)
  return g, report
end

---------------------------------------------------------------------------------------------------
-- Scripted states.

local boar = { name = "Sanglier des rochers", health = 54, level = 23, power = 0, combat = true, distance = 20,
               buffs = {}, debuffs = { "Corruption", "Malédiction d'agonie", "Corruption" } }

Test("warlock with a pet in combat", function()
  -- An older client: handlers get no arguments, only the globals this, event, arg1...
  local state = Base({
    oldHandlers = true,
    player = Player({ combat = true, buffs = { "Armure démoniaque", "Vigueur" }, debuffs = { "Poison faible" } }),
    target = boar,
    pet = { name = "Grakrak", level = 23, health = 280, healthMax = 300, power = 190, powerMax = 250, combat = true,
            target = boar, buffs = { "Bouclier de feu" }, debuffs = {} },
    spells = {
      { name = "Trait de l'ombre", rank = "Rang 3", cost = 45 },
      { name = "Corruption", rank = "Rang 2", cost = 35 },
      { name = "Drain de vie", rank = "Rang 1", cost = 55 },
      { name = "Invocation d'un diablotin", rank = "", cost = 0 },
    },
    petSpells = { { name = "Éclair de feu", rank = "Rang 2", cost = 20 }, { name = "Bouclier de feu", rank = "Rang 1", cost = 0 } },
    bags = { [0] = { size = 16, items = { [1] = { link = Link(6265, "Fragment d'âme", "a335ee"), count = 1 },
                                          [2] = { link = Link(2070, "Pain de Darnassus"), count = 12 } } } },
    equipment = { [16] = { link = Link(1388, "Bâton noueux") } },
  })
  Scenario("warlock", state, {
    { "SPELLCAST_START", "Trait de l'ombre", 2500 },
    { "UI_ERROR_MESSAGE", "Hors de portée." },
  }, { distance = 4, currentSpell = "Trait de l'ombre", HorsPortee = true,
       playerDebuffs = { "Poison faible" }, playerBuffs = { "Armure démoniaque", "Vigueur" } })
end)

Test("hunter at rest", function()
  -- A client that gives aura names directly and scales its interface: 1280 x 1024, UI scale 0.8.
  local state = Base({
    clientWidth = 1280, clientHeight = 1024, uiScale = 0.8, auraNames = true, zone = "Les Tarides",
    subzone = "La Croisée",
    player = Player({ name = "Tahena", class = "Chasseresse", race = "Tauren", health = 600, healthMax = 600,
                      power = 200, powerMax = 540, pos = { 0.5213, 0.2904 },
                      buffs = { "Nourriture", "Aspect du faucon" } }),
    pet = { name = "Griffe", level = 22, health = 350, healthMax = 350, power = 100, powerMax = 100, happiness = 2,
            buffs = {}, debuffs = {} },
    spells = { { name = "Tir des arcanes", rank = "Rang 2", cost = 35 }, { name = "Nourrir le familier", rank = "", cost = 0 } },
    equipment = { [18] = { link = Link(2504, "Arc renforcé") }, [16] = { link = Link(1384, "Hachette") } },
  })
  Scenario("hunter", state, { { "UI_ERROR_MESSAGE", "Vous devez être debout pour faire cela" } },
           { distance = 0, EstAssis = true })
end)

Test("dead character", function()
  local state = Base({
    player = Player({ name = "Brakka", class = "Guerrière", race = "Orc", health = 0, powerType = 1, power = 0,
                      powerMax = 100, ghost = true, fullControl = true, corpse = { 0.3111, 0.7222 },
                      buffs = { "Fantôme" } }),
  })
  local g, report = Scenario("dead", state, { { "PLAYER_DEAD" } }, { distance = 0 })
  if report then
    local r3 = H.Record(report, 3)
    H.Eq({ r3.Dead, r3.CorpseX, r3.CorpseY }, { "1", tostring(H.Map(0.3111)), tostring(H.Map(0.7222)) },
         "dead flag and corpse position in the player record")
  end
end)

Test("party of four", function()
  -- A client whose size the add-on cannot ask (no physical size, no resolution setting): 800 x 600.
  local members = {
    { name = "Ysolde", level = 25, health = 400, healthMax = 480, power = 300, powerMax = 610, combat = true,
      pos = { 0.401, 0.702 }, buffs = { "Mot de pouvoir : Robustesse" }, debuffs = {} },
    { name = "Korgan", level = 26, health = 0, healthMax = 700, power = 0, powerMax = 100, dead = true,
      pos = { 0.399, 0.699 }, buffs = {}, debuffs = { "Poison faible" } },
    { name = "Mirelle", level = 24, health = 350, healthMax = 350, power = 80, powerMax = 100,
      pos = nil, buffs = {}, debuffs = {} },  -- out of sight: no map position
  }
  local state = Base({
    clientWidth = 800, clientHeight = 600, physicalSize = false,
    player = Player({ name = "Orvenne", class = "Prêtresse", race = "Morte-vivante", combat = true }),
    party = members, target = { name = "Kobold", health = 80, level = 24, combat = true, distance = 8 },
    spells = { { name = "Fouet mental", rank = "Rang 2", cost = 90 } },
  })
  Scenario("party", state, { { "SPELLCAST_CHANNEL_START", 3000, "Fouet mental" } },
           { distance = 2, channeling = true })
end)

Test("raid of six", function()
  local raid = {}
  for i = 1, 6 do
    raid[i] = { name = "Membre" .. i, level = 20 + i, health = 100 * i, healthMax = 700, power = 10 * i, powerMax = 500,
                pos = { 0.1 * i, 0.05 * i }, buffs = {}, debuffs = {} }
  end
  local state = Base({ raid = raid, party = nil })
  local dir = H.Folder("raid")
  local g = H.Session(state, dir)
  H.Converge(g)
  local report, rc = H.Inspect(g)
  if not report then return end
  H.AllValid(report, rc)
  H.Eq(report.Player.InsInAGroupOrRaid, true, "in a raid")
  local got = {}
  for _, m in ipairs(report.Party) do got[m.PosInRaid] = m.Name .. "/" .. m.Health .. "/" .. m.Position.X end
  for i = 1, 6 do
    H.Eq(got[i], "Membre" .. i .. "/" .. 100 * i .. "/" .. H.Map(0.1 * i), "raid member " .. i)
  end
  H.NoAddonErrors(g)
end)

Test("a newer client's group count", function()
  local state = Base({ groupMembers = true, party = { { name = "Ysolde", level = 25, health = 1, healthMax = 2 } } })
  local g = H.Session(state, H.Folder("groupcount"))
  for _ = 1, 3 do H.Step(g) end
  local report, rc = H.Inspect(g)
  if not report then return end
  H.AllValid(report, rc)
  H.Eq({ H.Record(report, 1).InGroup, H.Record(report, 12).Position }, { "1", "1" }, "the party member read")
  -- In a raid, the raid's members by their raid index.
  local raid = { { name = "A", level = 1 }, { name = "B", level = 2 }, { name = "C", level = 3 } }
  g = H.Session(Base({ groupMembers = true, raid = raid }), H.Folder("groupcount-raid"))
  for _ = 1, 8 do H.Step(g) end
  report, rc = H.Inspect(g)
  if not report then return end
  local seen = {}
  for _, img in ipairs(report.Images) do
    local r = img.Lines[12].Record
    if r and r.Position then seen[tonumber(r.Position)] = tonumber(r.Level) end
  end
  H.Eq({ seen[1], seen[2], seen[3], seen[4] }, { 1, 2, 3, nil }, "raid members 1 to 3 at their raid index")
  H.NoAddonErrors(g)
end)

Test("full bag", function()
  -- A rogue in stealth, in melee with an elite player, every bag slot taken; the main hand broken.
  local bags = {}
  local sizes = { [0] = 16, 14, 14, 12, 10 }
  local n = 0
  for bag = 0, 4 do
    bags[bag] = { size = sizes[bag], items = {} }
    for slot = 1, sizes[bag] do
      n = n + 1
      bags[bag].items[slot] = { link = Link(1000 + n, "Objet " .. n), count = (n % 20) + 1 }
    end
  end
  local state = Base({
    player = Player({ name = "Sifflelame", class = "Voleuse", race = "Troll", powerType = 3, power = 60, powerMax = 100,
                      combo = 3, combat = true, mainHandEnchant = true, buffs = { "Camouflage" } }),
    forms = { { "Interface\\Icons\\Ability_Stealth", "Camouflage", 1 } },
    target = { name = "Garde de Hurlevent", health = 90, level = 30, power = 0, combat = true, isPlayer = true,
               classification = "elite", distance = 3, buffs = { "Bénédiction de puissance" } },
    bags = bags,
    equipment = { [16] = { link = Link(2207, "Dague de jambiya"), broken = true }, [17] = { link = Link(2208, "Poignard") },
                  [1] = { link = Link(3000, "Bandeau en cuir") } },
  })
  local g = Scenario("fullbag", state, { { "PLAYER_ENTER_COMBAT" } },
                     { distance = 1, stealthed = true, Action1Auto = true })
end)

Test("long texts and characters outside the alphabet", function()
  local long = "Invocation de l'esprit ancestral des grandes plaines du Nord qui ne se laisse jamais oublier " ..
      "par les voyageurs égarés dans la brume"
  local odd = 'Ogre "le Rusé"\\ du\nmarais'
  -- A newer client: colours through SetColorTexture, casts read with UnitCastingInfo.
  local state = Base({
    auraNames = true, modernTextures = true, castingInfo = { cast = long },
    player = Player({ buffs = { odd } }),
    target = { name = odd, health = 100, level = 30, distance = 50 },
    spells = { { name = long, rank = "Rang 12", cost = 1234 }, { name = "Trait;étrange", rank = "Rang 1", cost = 5 } },
    bags = { [0] = { size = 4, items = { [2] = { link = Link(99999, "Grande épée à deux mains du champion de la garde d'élite"), count = 1 } } } },
  })
  local clean = "Ogre 'le Rusé'/ du marais"
  state.player.buffs = { odd }
  local g, report = Scenario("longtexts", state, nil, {
    distance = 5, playerBuffs = { clean }, spellNames = { ["1:2"] = "Trait,étrange" }, targetName = clean,
    currentSpell = long,
  })
  if report then
    local desc = long .. ";Rang 12;1234"
    local parts = 0
    for _, img in ipairs(report.Images) do
      for _, ln in ipairs({ 2, 6 }) do
        local r = img.Lines[ln].Record
        if r and r.Text and string.find(desc, r.Text, 1, true) and tonumber(r.Parts) > 1 then
          parts = math.max(parts, tonumber(r.Parts))
        end
      end
    end
    H.Eq(parts, 3, "the long spell description travels in three parts")
  end
end)

---------------------------------------------------------------------------------------------------
-- Faults: nothing to read, functions missing or failing.

Test("a game that returns nil everywhere", function()
  local state = {
    clientWidth = 1024, clientHeight = 768, inInstance = true, noTooltips = true,
    player = { pos = { 0.5, 0.5 } },            -- no name, no class, no values
    target = { },                               -- a target the game says nothing about
    pet = { },
    party = { { name = "Loin" } },              -- out of range: no health, no position
    bags = { [0] = { size = 3, items = { [1] = { link = nil } } }, [2] = { size = nil } },
    spells = { { name = nil } },
    missing = { "GetPhysicalScreenSize", "GetMoney", "UnitXP", "GetZoneText", "GetRealZoneText", "GetCVar",
                "GetSpellName", "IsAttackAction", "GetWeaponEnchantInfo" },
    failing = { "UnitBuff", "UnitDebuff", "GetContainerItemLink", "GetInventoryItemLink", "CheckInteractDistance",
                "GetPlayerMapPosition", "UnitCastingInfo", "GetNumSkillLines" },
  }
  local dir = H.Folder("nilworld")
  local g = H.Session(state, dir)
  g:Fire("SPELLCAST_START", nil, nil)
  g:Fire("UI_ERROR_MESSAGE", nil)
  for _ = 1, 12 do H.Step(g) end
  g:Slash("/ov ils")
  g:Slash("/orvaneutils peche")
  g:Slash("/ov compte")
  H.Step(g)
  local report, rc = H.Inspect(g)
  if not report then return end
  H.AllValid(report, rc)
  H.NoAddonErrors(g)
  local r1, r3, r5, r8 = H.Record(report, 1), H.Record(report, 3), H.Record(report, 5), H.Record(report, 8)
  H.Eq({ r1.NameIndex, r1.Level, r1.HealthMax, r1.Money, r1.ZoneIndex }, { "0", "0", "0", "0", "0" },
       "type 1 without a name, level, health, money or zone")
  H.Eq({ r3.X, r3.Y, r3.InInstance }, { "0", "0", "1" }, "position 0, 0 inside an instance")
  H.Eq(r3.Distance, "5", "a target the range tests say nothing about counts as beyond reach")
  H.Eq(report.Target.Name, "PasDeCible", "a target without a name reads as none")
  H.Eq(r5.Health, "0", "a target without health")
  H.Eq(report.Pet.Name, "PasDePet", "a pet without a name reads as none")
  H.Eq(r8.Happiness, "3", "a pet the game gives no happiness for")
  H.Check(#report.Party <= 1, "one party member at most")
  H.Eq(#g.calls, 0, "no fishing cast without a fishing spell")
  for _, img in ipairs(report.Images) do
    H.Eq(img.Lines[11].Checksum, "valid", img.File .. ": the bag line is painted")
  end
end)

---------------------------------------------------------------------------------------------------
-- Sizes of the game window: with and without the add-on knowing it.

Test("window sizes", function()
  local sizes = {
    { 1024, 768 }, { 800, 600 }, { 640, 480 }, { 1920, 1080 }, { 1366, 768 }, { 2560, 1440 }, { 1201, 803 },
    { 1280, 960, nophys = true }, { 1920, 1080, nophys = true }, { 720, 576, nophys = true },
    { 640, 480, nophys = true },
    { 1024, 768, uiScale = 0.64 }, { 1600, 900, cvar = "1600x900" },
  }
  for _, s in ipairs(sizes) do
    local state = Base({ clientWidth = s[1], clientHeight = s[2], uiScale = s.uiScale })
    if s.nophys or s.cvar then state.physicalSize = false end
    if s.cvar then state.cvars = { gxWindow = "1", gxWindowedResolution = s.cvar } end
    local name = s[1] .. "x" .. s[2] .. (s.nophys and "-unknown" or "") .. (s.uiScale and "-ui" or "") ..
        (s.cvar and "-cvar" or "")
    H.current = "window sizes " .. name
    local g = H.Session(state, H.Folder("size-" .. name))
    H.Step(g)
    local report, rc = H.Inspect(g)
    if report then
      H.AllValid(report, rc)
      H.Eq(H.Record(report, 1).Level, "24", name .. ": the level read back")
      H.Eq(H.Record(report, 3).X, tostring(H.Map(0.4123)), name .. ": the position read back")
    end
  end
end)

---------------------------------------------------------------------------------------------------
-- The two commands.

Test("/orvaneutils peche casts the fishing line at once", function()
  local spells = {
    { name = "Attaque", icon = "Interface\\Icons\\INV_Sword_04" },
    { name = "Premiers soins", icon = "Interface\\Icons\\Spell_Holy_SealOfSacrifice" },
    { name = "Pêche", icon = "Interface\\Icons\\Trade_Fishing", channel = 20000 },
  }
  local g = H.Session(Base({ spells = spells }), H.Folder("peche"))
  g:Run(0.5)
  local t0 = g.time
  g:Slash("/orvaneutils peche")
  H.Eq(#g.calls, 1, "one cast")
  local c = g.calls[1]
  if c then
    H.Eq({ c.index, c.book }, { 3, "spell" }, "CastSpell on the fishing spell of the character's book")
    H.Check(c.time - t0 < 1.4, "cast within 1.4 s of the command")
  end
  -- The channel shows in the player's record at the next painting.
  g:Update(1 / 30)
  H.Shoot(g)
  local report = H.Inspect(g, { g.shots[#g.shots] })
  local idx = report and tonumber(H.Record(report, 3).ChannelIndex)
  H.Eq(idx and g.env.chainesWOW[idx], "Pêche", "the fishing channel in the player record")
  -- Found by name when the icon is another one; nothing cast without it.
  spells[3].icon = "Interface\\Icons\\Autre"
  g.calls = {}
  g:Slash("/orvaneutils peche")
  H.Eq(g.calls[1] and g.calls[1].index, 3, "the fishing spell found by its name")
  g.state.spells = { spells[1], spells[2] }
  g.calls = {}
  g:Slash("/orvaneutils peche")
  H.Eq(#g.calls, 0, "no cast without a fishing spell")
  H.Check(string.find(g.chat[#g.chat] or "", "pêche", 1, true) ~= nil, "the player is told: " .. tostring(g.chat[#g.chat]))
  H.NoAddonErrors(g)
end)

Test("/ov ils reports the lootable corpse under the cursor", function()
  local corpse = { name = "Sanglier", dead = true, tappedByPlayer = true, tapped = true }
  local g = H.Session(Base({ cursor = { 300, 400 }, mouseover = corpse }), H.Folder("ils"))
  local function Loot()
    H.Step(g)
    local report = H.Inspect(g, { g.shots[#g.shots] })
    local r = report and H.Record(report, 3) or {}
    return { tonumber(r.LootX), tonumber(r.LootY) }
  end
  H.Eq(Loot(), { 0, 0 }, "nothing reported before the command")
  g:Slash("/ov ils")
  g.state.mouseover, g.state.cursor = nil, { 100, 100 }
  H.Eq(Loot(), { 0, 0 }, "nothing while the cursor is over empty ground")
  g.state.cursor, g.state.mouseover = { 512, 300 }, corpse
  g:Update(1 / 30)
  g.state.cursor, g.state.mouseover = { 700, 650 }, nil
  H.Eq(Loot(), { 512, 300 }, "the corpse's point, kept after the cursor moved on")
  g.state.cursor, g.state.mouseover = { 400, 300 }, corpse
  for x = 405, 440, 5 do
    g:Update(1 / 30)
    g.state.cursor = { x, 310 }
  end
  g:Update(1 / 30)
  g.state.mouseover = nil
  H.Eq(Loot(), { 420, 305 }, "the middle of the stretch the cursor travelled over the corpse")
  g.state.cursor, g.state.mouseover = { 0, 768 }, corpse
  H.Eq(Loot(), { 1, 767 }, "a point on the window's edge stays inside (a zero coordinate would mean none)")
  g.state.cursor, g.state.mouseover = { 200, 200 }, { name = "Loup", dead = true, tapped = true }
  H.Eq(Loot(), { 1, 767 }, "a corpse tapped by someone else is not reported")
  g.state.mouseover = { name = "Loup", dead = false }
  H.Eq(Loot(), { 1, 767 }, "a living creature is not reported")
  g:Slash("/ov ils")
  H.Eq(Loot(), { 0, 0 }, "a new command forgets the last corpse")
  g.state.cursor, g.state.mouseover = { 400, 200 }, corpse
  g:Run(25)
  g.state.mouseover = nil
  H.Eq(Loot(), { 0, 0 }, "the report ends 20 s after the command")
  -- The mailbox, from the game's tooltip.
  g:Slash("/ov ils")
  g.state.cursor = { 640, 480 }
  local tt = g.env.GameTooltip
  tt:ClearLines()
  tt:AddLine("Boîte aux lettres")
  tt:Show()
  H.Step(g)
  local report = H.Inspect(g, { g.shots[#g.shots] })
  local r = report and H.Record(report, 3) or {}
  H.Eq({ r.MailboxX, r.MailboxY }, { "640", "480" }, "the mailbox under the cursor")
  H.NoAddonErrors(g)
end)

---------------------------------------------------------------------------------------------------
-- The account number and the saved variables, read back by Tarnix.

local function ReadFile(path)
  local f = io.open(path, "rb")
  if not f then return nil end
  local t = f:read("*a")
  f:close()
  return t
end

-- The character lines of an orvaneutils.lua file by the character sheet's rules: the lines
-- between "PersoDB = {" and the next "}", fields split at ';', field 3 "UnitName", field 4 the name,
-- each label followed by its value.
local function SheetRows(path)
  local rows = {}
  local inside = false
  for line in string.gmatch(ReadFile(path) or "", "([^\n]*)\n") do
    if not inside then
      inside = line == "PersoDB = {"
    elseif line == "}" then
      break
    else
      local f = {}
      for x in string.gmatch(line .. ";", "([^;]*);") do f[#f + 1] = x end
      if f[3] == "UnitName" then
        local row = { name = f[4] }
        for i = 1, #f - 1 do row[f[i]] = row[f[i]] or f[i + 1] end
        rows[f[4]] = row
      end
    end
  end
  return rows
end

Test("account number and saved variables across sessions", function()
  local dir = H.Folder("saved")
  local state = Base({
    spells = { { name = "Trait de l'ombre", rank = "Rang 3", cost = 45 } },
    skills = { { "Professions", header = true }, { "Dépeçage", 120 }, { "Couture", 75 }, { "Pêche", 33 } },
  })
  local g = H.Session(state, dir, "COMPTEB")
  g:Slash("/ov compte 2")
  H.Converge(g)
  local report, rc = H.Inspect(g)
  if report then
    H.AllValid(report, rc)
    H.Eq(H.Record(report, 1).Account, "2", "the account number in the identity record")
    H.Eq(report.Account, "COMPTEB", "Tarnix's current account: line 2 of its account list")
  end
  local tableBefore = {}
  for i, t in pairs(g.env.chainesWOW) do tableBefore[i] = t end
  g:Logout()
  local file = H.Wtf(dir, "COMPTEB") .. "/SavedVariables/orvane.lua"

  -- Tarnix's reader of the saved table gets every text at its index.
  local g2 = H.Session(Base({ zone = "Les Tarides", player = Player({ buffs = { "Armure démoniaque" } }) }), dir, "COMPTEB")
  H.Eq(g2.env.OrvaneCompte, 2, "the account number kept by the game between sessions")
  for i, t in pairs(tableBefore) do
    if g2.env.chainesWOW[i] ~= t then H.Fail("index " .. i .. " changed between sessions") end
  end
  H.Step(g2)
  local r2 = H.Inspect(g2, { g2.shots[1] }, file)
  if r2 then
    local read = {}
    for _, s in ipairs(r2.Strings) do read[s.Index] = s.Text end
    local n = 0
    for i, t in pairs(tableBefore) do
      n = n + 1
      if read[i] ~= t then H.Fail("saved text " .. i .. ": Tarnix read " .. H.Show(read[i]) .. ", saved " .. H.Show(t)) end
    end
    H.Check(n > 5, "the saved table holds the session's texts (" .. n .. ")")
    H.Eq(r2.Player.Name, "Gromak", "the name known from the saved table on the very first picture")
  end
  local newZone = g2.env.Orvane.strings.byText["Les Tarides"]
  H.Check(newZone and newZone > g.env.Orvane.strings.last, "a new text takes a new index after the saved ones")

  -- The character sheet's lines.
  g2:Logout()
  local rows = SheetRows(H.Wtf(dir, "COMPTEB") .. "/SavedVariables/orvaneutils.lua")
  local row = rows["Gromak"]
  if H.Check(row ~= nil, "a PersoDB line for the character") then
    H.Eq({ row.UnitLevel, row["Dépeçage"], row["Travail du cuir"], row["Couture"], row["Cuisine"], row["Pêche"] },
         { "24", "120", "0", "75", "0", "33" }, "level and skills in the character's line")
  end
  -- A second character of the account adds its own line; the first one stays.
  local g3 = H.Session(Base({ player = Player({ name = "Tahena", level = 40 }), skills = { { "Cuisine", 150 } } }), dir,
                       "COMPTEB")
  g3:Logout()
  rows = SheetRows(H.Wtf(dir, "COMPTEB") .. "/SavedVariables/orvaneutils.lua")
  H.Eq({ rows.Gromak and rows.Gromak.UnitLevel, rows.Tahena and rows.Tahena["Cuisine"] }, { "24", "150" },
       "both characters of the account in PersoDB")
  H.NoAddonErrors(g)
  H.NoAddonErrors(g2)
end)

Test("saved variables from an older version or edited by hand", function()
  local dir = H.Folder("handedited")
  local sv = H.Wtf(dir) .. "/SavedVariables"
  H.Sh("mkdir -p '" .. sv .. "'")
  local f = assert(io.open(sv .. "/orvane.lua", "wb"))
  f:write('\nchainesWOW = {\n\t[1] = "Gromak",\n\t[2] = "Gromak",\n\t[3] = 42,\n\t["x"] = "Lune",\n\t[0] = "Zero",\n' ..
          '\t[70000] = "Loin",\n\t[5] = "Durotar",\n\t[6] = { "niche" },\n\t[7] = "ok\\"guillemet",\n\t[2.5] = "demi",\n}\n' ..
          'OrvaneCompte = "trois"\n')
  f:close()
  f = assert(io.open(sv .. "/orvaneutils.lua", "wb"))
  f:write('\nPersoDB = {\n\t["Vieux - Kirin Tor"] = "Kirin Tor;Horde;UnitName;Vieux;UnitLevel;30;Cuisine;12",\n' ..
          '\t["Casse"] = 12,\n\t[4] = "x",\n}\n')
  f:close()
  local g = H.Session(Base(), dir)
  local O = g.env.Orvane
  H.Eq({ g.env.chainesWOW[1], g.env.chainesWOW[5], g.env.chainesWOW[7] }, { "Gromak", "Durotar", "ok'guillemet" },
       "well-formed entries kept, at their indexes")
  local n = 0
  for _ in pairs(g.env.chainesWOW) do n = n + 1 end
  H.Eq(n, 3, "everything else dropped")
  H.Eq(g.env.OrvaneCompte, 0, "an unreadable account number becomes 0")
  H.Step(g)
  H.Eq(O.strings.byText["Démoniste"], 8, "new texts after the highest kept index")
  H.Check(g.env.PersoDB["Vieux - Kirin Tor"] ~= nil and g.env.PersoDB["Casse"] == nil and g.env.PersoDB[4] == nil,
          "PersoDB keeps its text lines only")
  for _ = 1, 3 do H.Step(g) end
  g:Logout()
  local report, rc = H.Inspect(g, nil, H.Wtf(dir) .. "/SavedVariables/orvane.lua")
  if report then
    H.AllValid(report, rc)
    local read = {}
    for _, s in ipairs(report.Strings) do read[s.Index] = s.Text end
    for i, t in pairs(g.env.chainesWOW) do
      if read[i] ~= t then H.Fail("rewritten text " .. i .. ": Tarnix read " .. H.Show(read[i])) end
    end
  end
  -- A file the game could not run (a syntax error) leaves the variables unset: a fresh table.
  f = assert(io.open(sv .. "/orvane.lua", "wb"))
  f:write('\nchainesWOW = {\n\t[1] = "Gromak"\n\t[2] = \n')
  f:close()
  local g2 = H.Session(Base(), dir)
  H.Step(g2)
  H.Eq(g2.env.Orvane.strings.byText["Gromak"], 1, "a fresh table after an unreadable file")
  H.NoAddonErrors(g)
  H.NoAddonErrors(g2)
end)

---------------------------------------------------------------------------------------------------
-- The sources keep to what Lua 5.0 (the oldest classic clients) and 5.1 share.

-- The code of a Lua source without its comments and strings.
local function CodeOnly(src)
  local out, i, n = {}, 1, string.len(src)
  while i <= n do
    local c = string.sub(src, i, i)
    local long = string.match(src, "^%[(=*)%[", i)
    if string.sub(src, i, i + 1) == "--" then
      local lvl = string.match(src, "^%-%-%[(=*)%[", i)
      if lvl then
        local _, e = string.find(src, "]" .. lvl .. "]", i, true)
        i = (e or n) + 1
      else
        i = (string.find(src, "\n", i, true) or n) + 1
        out[#out + 1] = "\n"
      end
    elseif c == '"' or c == "'" then
      local j = i + 1
      while j <= n and string.sub(src, j, j) ~= c do
        if string.sub(src, j, j) == "\\" then j = j + 1 end
        j = j + 1
      end
      out[#out + 1] = '""'
      i = j + 1
    elseif long then
      local _, e = string.find(src, "]" .. long .. "]", i, true)
      out[#out + 1] = '""'
      i = (e or n) + 1
    else
      out[#out + 1] = c
      i = i + 1
    end
  end
  return table.concat(out)
end

Test("the add-on's sources use only what Lua 5.0 and 5.1 share", function()
  local forbidden = { { "#", "the length operator" }, { "%%", "the modulo operator" }, { "%.%.%.", "varargs" },
                      { "select%s*%(", "select" }, { "%.match%s*%(", "string.match" }, { "gmatch", "string.gmatch" },
                      { "gfind", "string.gfind" } }
  local files = { "orvane/wire.lua", "orvane/records.lua", "orvane/orvane.lua", "orvaneutils/orvaneutils.lua" }
  for _, file in ipairs(files) do
    local f = assert(io.open(H.ADDON_DIR .. "/" .. file, "rb"))
    local code = CodeOnly(f:read("*a"))
    f:close()
    local line = 1
    for l in string.gmatch(code, "([^\n]*)\n?") do
      for _, fb in ipairs(forbidden) do
        if string.find(l, fb[1]) then H.Fail(file .. ":" .. line .. ": " .. fb[2] .. ": " .. l) end
      end
      line = line + 1
    end
    H.Check(line > 20, file .. " read")
  end
  -- The stripper itself: what is in strings and comments does not count, what is in code does.
  H.Eq(CodeOnly('x = "#%" .. y -- #\nz = [[ # ]] % 2'), 'x = "" .. y \nz = "" % 2', "comments and strings removed")
end)

---------------------------------------------------------------------------------------------------
-- The wire format's pieces, on their own.

Test("line bytes and texts", function()
  local g = H.Session(Base(), H.Folder("wire"))
  local O = g.env.Orvane
  local p = O.NewPayload()
  O.Put(p, 0x0A0B0C, 3)
  local line = O.EncodeLine(1, 2, p)
  H.Eq({ line[7], line[8] }, { 0x00, 0xA2 }, "checksum of 01 02 03 0A 0B 0C")
  local cases = {
    { 300, 1, { 255 } }, { -5, 2, { 0, 0 } }, { nil, 2, { 0, 0 } }, { 0 / 0, 1, { 0 } }, { "12", 2, { 0, 12 } },
    { 2 ^ 31, 4, { 128, 0, 0, 0 } }, { 2 ^ 40, 4, { 255, 255, 255, 255 } }, { 1.6, 1, { 2 } }, { true, 1, { 0 } },
  }
  for _, c in ipairs(cases) do
    local q = O.NewPayload()
    O.Put(q, c[1], c[2])
    local got = {}
    for i = 1, q.n do got[i] = q[i] end
    H.Eq(got, c[3], "Put(" .. tostring(c[1]) .. ", " .. c[2] .. ")")
  end
  local big = O.NewPayload()
  for i = 1, 71 do big[i] = 1 end
  big.n = 71
  local l2, ok = O.EncodeLine(1, 3, big)
  H.Eq({ l2[3], ok, O.LineIsValid(l2) }, { 0, false, true }, "a payload over 70 bytes gives a valid empty line")
  H.Eq(#O.Parts(string.rep("a", 65)), 1, "65 characters: one part")
  H.Eq(#O.Parts(string.rep("a", 66)), 2, "66 characters: two parts")
  H.Eq(#O.Parts(O.CleanText(string.rep("a", 20000))), 255, "a text beyond 255 parts is cut to 255 parts")
  H.Eq(string.len(O.CleanText(string.rep("a", 20000))), 65 * 255, "texts cut at 255 parts")
  -- The sender: the least-sent text first, every part of a text in order.
  local s = O.NewStrings({ [1] = "un", [2] = string.rep("b", 70), [3] = "trois" })
  local sender = O.NewSender()
  local seq = {}
  for _ = 1, 5 do
    local q = O.SenderStep(s, sender, s.texts)
    seq[#seq + 1] = q[1] * 256 + q[2] .. "." .. q[3] .. "/" .. q[4]
  end
  H.Eq(seq, { "1.1/1", "2.1/2", "2.2/2", "3.1/1", "1.1/1" }, "the sender's order")
  local q = O.SenderStep(s, sender, { [1] = true, [3] = true })
  H.Eq(q[1] * 256 + q[2], 3, "a candidate sent fewer times goes first")
end)

---------------------------------------------------------------------------------------------------

local t0 = os.clock()
local ran = 0
for _, t in ipairs(tests) do
  if not only or string.find(t.name, only, 1, true) then
    H.current = t.name
    local before = H.failures
    local ok, err = pcall(t.f)
    if not ok then H.Fail("error: " .. tostring(err)) end
    ran = ran + 1
    io.write(H.failures == before and "ok   " or "FAIL ", t.name, "\n")
  end
end
io.write(string.format("%d test(s), %d check(s), %d failure(s), %.1f s of processor time\n", ran, H.checks,
                       H.failures, os.clock() - t0))
os.exit(H.failures == 0 and ran > 0 and 0 or 1)
