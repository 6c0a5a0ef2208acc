-- Compares the character the inspector rebuilt from the screenshots with the scripted state.

local H = require("harness")

local POWER = { [0] = "Mana", [1] = "Rage", [2] = "Focus", [3] = "Energie" }

local function Unique(list)
  local out, seen = {}, {}
  for _, v in ipairs(list or {}) do
    if not seen[v] then
      seen[v] = true
      out[#out + 1] = v
    end
  end
  return out
end

local function ItemName(link)
  if link == nil then return "slotvide" end
  return string.match(link, "|h%[(.-)%]|h") or ""
end

local function Rank(text)
  local n = string.match(text or "", "^Rang ([1-9]%d*)$")
  return tonumber(n) or 0
end

-- expect: values the state does not say by itself (distance class, flags raised by events, the
-- aura lists when they overflow, the cast).
return function(report, g, expect)
  local st = g.state
  local p, u = report.Player, st.player
  H.Eq(p.Name, u.name, "Player.Name")
  H.Eq(p.Classe, u.class, "Player.Classe")
  H.Eq(p.Race, u.race, "Player.Race")
  H.Eq(p.Level, u.level, "Player.Level")
  H.Eq(p.Health, u.health, "Player.Health")
  H.Eq(p.HealthMax, u.healthMax, "Player.HealthMax")
  H.Eq(p.Power, u.power, "Player.Power")
  H.Eq(p.PowerMax, u.powerMax, "Player.PowerMax")
  H.Eq(p.PowerType, POWER[u.powerType or 0], "Player.PowerType")
  local pos = st.inInstance and { 0, 0 } or u.pos
  H.Eq(p.Position.X, H.Map(pos[1]), "Player.Position.X")
  H.Eq(p.Position.Y, H.Map(pos[2]), "Player.Position.Y")
  H.Eq(p.InCombat, u.combat or false, "Player.InCombat")
  H.Eq(p.IsDead, (u.dead or u.ghost) and true or false, "Player.IsDead")
  H.Eq(p.Buffs, expect.playerBuffs or Unique(u.buffs), "Player.Buffs")
  H.Eq(p.Debuffs, expect.playerDebuffs or Unique(u.debuffs), "Player.Debuffs")
  H.Eq(p.Money, u.money, "Player.Money")
  H.Eq(p.XP, u.xp, "Player.XP")
  H.Eq(p.XPMax, u.xpMax, "Player.XPMax")
  H.Eq(p.ComboPoints, u.combo or 0, "Player.ComboPoints")
  H.Eq(p.InteractionDistance, expect.distance, "Player.InteractionDistance")
  H.Eq(p.CurrentSpell, expect.currentSpell or "", "Player.CurrentSpell")
  H.Eq(p.ChannelingEnCours, expect.channeling or false, "Player.ChannelingEnCours")
  H.Eq(p.FullControl, u.fullControl ~= false, "Player.FullControl")
  H.Eq(p.Stealthed, expect.stealthed or false, "Player.Stealthed")
  H.Eq(p.IsInInstance, st.inInstance or false, "Player.IsInInstance")
  H.Eq(p.InsInAGroupOrRaid, (st.party and #st.party > 0) or (st.raid and #st.raid > 0) or false,
       "Player.InsInAGroupOrRaid")
  for _, f in ipairs({ "Action1Auto", "Action2Auto", "HorsPortee", "TourneDosALaCible", "TropPres",
                       "CibleHorsChampVision", "EstAssis" }) do
    H.Eq(p[f], expect[f] or false, "Player." .. f)
  end
  H.Eq(p.EnchantMainHand, u.mainHandEnchant or false, "Player.EnchantMainHand")
  H.Eq(p.EnchantOffHand, u.offHandEnchant or false, "Player.EnchantOffHand")

  local t, tu = report.Target, st.target
  if tu then
    H.Eq(t.Name, expect.targetName or tu.name, "Target.Name")
    H.Eq(t.Health, tu.health, "Target.Health")
    H.Eq(t.Level, tu.level, "Target.Level")
    H.Eq(t.Power, tu.power or 0, "Target.Power")
    H.Eq(t.InCombat, tu.combat or false, "Target.InCombat")
    H.Eq(t.CreatureIsAPlayer, tu.isPlayer or false, "Target.CreatureIsAPlayer")
    H.Eq(t.IsElite, tu.classification == "elite" or tu.classification == "rareelite", "Target.IsElite")
    H.Eq(t.Buffs, Unique(tu.buffs), "Target.Buffs")
    H.Eq(t.Debuffs, Unique(tu.debuffs), "Target.Debuffs")
  else
    H.Eq(t.Name, "PasDeCible", "Target.Name without a target")
    H.Eq({ t.Health, t.Level, t.Power }, { 0, 0, 0 }, "Target health, level, power without a target")
  end

  local pet, pu = report.Pet, st.pet
  if pu then
    H.Eq(pet.Name, pu.name, "Pet.Name")
    H.Eq(pet.Health, pu.health, "Pet.Health")
    H.Eq(pet.HealthMax, pu.healthMax, "Pet.HealthMax")
    H.Eq(pet.Level, pu.level, "Pet.Level")
    H.Eq(pet.Power, pu.power, "Pet.Power")
    H.Eq(pet.PowerMax, pu.powerMax, "Pet.PowerMax")
    H.Eq(pet.InCombat, pu.combat or false, "Pet.InCombat")
    H.Eq(pet.Happiness, pu.happiness or 3, "Pet.Happiness")
    H.Eq(pet.Target, pu.target and pu.target.name or "PasDeCible", "Pet.Target")
    H.Eq(pet.Buffs, Unique(pu.buffs), "Pet.Buffs")
    H.Eq(pet.Debuffs, Unique(pu.debuffs), "Pet.Debuffs")
  else
    H.Eq(pet.Name, "PasDePet", "Pet.Name without a pet")
    H.Eq({ pet.Health, pet.HealthMax, pet.Level, pet.Happiness }, { 0, 0, 0, 0 }, "Pet values without a pet")
  end

  local members = st.party or {}
  H.Eq(#report.Party, #members, "number of party members reported")
  for _, m in ipairs(report.Party) do
    local mu = members[m.PosInRaid]
    if H.Check(mu ~= nil, "party member at position " .. tostring(m.PosInRaid)) then
      local w = "Party[" .. m.PosInRaid .. "]."
      H.Eq(m.Name, mu.name, w .. "Name")
      H.Eq(m.Health, mu.health, w .. "Health")
      H.Eq(m.HealthMax, mu.healthMax, w .. "HealthMax")
      H.Eq(m.Level, mu.level, w .. "Level")
      H.Eq(m.Power, mu.power, w .. "Power")
      H.Eq(m.PowerMax, mu.powerMax, w .. "PowerMax")
      H.Eq(m.InCombat, mu.combat or false, w .. "InCombat")
      H.Eq(m.Position.X, H.Map(mu.pos and mu.pos[1] or 0), w .. "Position.X")
      H.Eq(m.Position.Y, H.Map(mu.pos and mu.pos[2] or 0), w .. "Position.Y")
      H.Eq(m.Buffs, Unique(mu.buffs), w .. "Buffs")
      H.Eq(m.Debuffs, Unique(mu.debuffs), w .. "Debuffs")
    end
  end

  -- Spellbook: every entry of both books.
  local want = {}
  for i, sp in ipairs(st.spells or {}) do want["1:" .. i] = sp end
  for i, sp in ipairs(st.petSpells or {}) do want["2:" .. i] = sp end
  local seen = 0
  for _, s in ipairs(report.SpellBook) do
    local key = s.BookType .. ":" .. s.Offset
    local sp = want[key]
    if H.Check(sp ~= nil, "spellbook entry " .. key .. " not in the state") then
      seen = seen + 1
      H.Eq(s.Name, expect.spellNames and expect.spellNames[key] or sp.name, "SpellBook " .. key .. ".Name")
      H.Eq(s.Rang, Rank(sp.rank), "SpellBook " .. key .. ".Rang")
      H.Eq(s.Cout, sp.cost or 0, "SpellBook " .. key .. ".Cout")
    end
  end
  H.Eq(seen, #(st.spells or {}) + #(st.petSpells or {}), "spellbook entries reported")

  -- Bags 0 to 4 slot by slot, and the equipment (bag 5, slots 0 to 19).
  local cells = {}
  for _, it in ipairs(report.Bags) do cells[it.Bag * 100 + it.Slot] = it end
  local count = 0
  for bag = 0, 4 do
    local b = st.bags and st.bags[bag]
    for slot = 1, b and b.size or 0 do
      count = count + 1
      local item = b.items and b.items[slot]
      local c = cells[bag * 100 + slot]
      local w = "bag " .. bag .. " slot " .. slot
      if H.Check(c ~= nil, w .. " reported") then
        H.Eq(c.Name, expect.itemNames and item and expect.itemNames[item.link] or ItemName(item and item.link), w .. " Name")
        H.Eq(c.Qty, item and (item.count or 1) or 0, w .. " Qty")
      end
    end
  end
  for slot = 0, 19 do
    count = count + 1
    local e = st.equipment and st.equipment[slot]
    local c = cells[500 + slot]
    local w = "equipment slot " .. slot
    if H.Check(c ~= nil, w .. " reported") then
      H.Eq(c.Name, ItemName(e and e.link), w .. " Name")
      H.Eq(c.IsBroken, e and e.broken or false, w .. " IsBroken")
    end
  end
  H.Eq(#report.Bags, count, "bag and equipment cells reported")

  -- The string table: exactly the add-on's, every text at its index.
  local table_ = {}
  for _, s in ipairs(report.Strings) do table_[s.Index] = s.Text end
  local n = 0
  for i, text in pairs(g.env.chainesWOW) do
    n = n + 1
    if table_[i] ~= text then H.Fail("string " .. i .. ": got " .. H.Show(table_[i]) .. ", expected " .. H.Show(text)) end
  end
  H.Eq(#report.Strings, n, "texts in Tarnix's table")
  H.Eq(report.Zone, st.zone, "Zone")
  H.Eq(report.Account, expect.account or "", "Account")
end
