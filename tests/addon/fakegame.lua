-- A stand-in for the game client, just large enough to run the Orvane add-ons headless: the
-- functions they call, answered from a scripted state; frames, textures and tooltips; events,
-- frame updates and slash commands; the saved-variables files; and a renderer that turns the
-- textures into the pixels of a client area.
--
-- Units of the screen: a parentless frame of scale 1 sees the screen as 768 units high and
-- 768 * width / height units wide; UIParent is scaled by the state's uiScale.

local Fake = {}
Fake.__index = Fake

-- Texture paths of the aura icons on older clients (the name is in the tooltip).
local function Icon(name)
  return "Interface\\Icons\\Fake_" .. string.gsub(name, "[^%w]", "_")
end

local function Copy(t)
  if type(t) ~= "table" then return t end
  local c = {}
  for k, v in pairs(t) do c[k] = Copy(v) end
  return c
end

---------------------------------------------------------------------------------------------------
-- Regions: frames, textures, font strings, tooltips.

local Region = {}
Region.__index = Region

local function Byte(v)
  if type(v) ~= "number" or v < 0 or v > 1 then error("fake: colour component out of 0..1: " .. tostring(v)) end
  return math.floor(v * 255 + 0.5)
end

function Fake:NewRegion(kind, name, parent)
  local r = setmetatable({ game = self, kind = kind, name = name, parent = parent, anchor = nil, w = 0, h = 0,
                           shown = true, scale = 1, scripts = {}, events = {}, children = {} }, Region)
  self.regions[#self.regions + 1] = r
  if name then self.env[name] = r end
  if kind == "Texture" and self.state.modernTextures then
    r.SetColorTexture = function(t, red, g, b, alpha)
      t.fakeRGB = { Byte(red), Byte(g), Byte(b) }
      t.alpha = alpha or 1
    end
  end
  return r
end

function Region:SetPoint(point, a, b, c, d)
  if point ~= "TOPLEFT" then error("fake: only TOPLEFT anchors are drawn, got " .. tostring(point)) end
  local rel, x, y
  if type(a) == "number" or a == nil then
    rel, x, y = self.parent, a or 0, b or 0
  else
    if b ~= "TOPLEFT" then error("fake: only TOPLEFT to TOPLEFT anchors, got " .. tostring(b)) end
    rel, x, y = a, c or 0, d or 0
  end
  self.anchor = { rel = rel, x = x, y = y }
end
function Region:ClearAllPoints() self.anchor = nil end
function Region:SetAllPoints() error("fake: SetAllPoints is not drawn") end
function Region:SetWidth(w) self.w = w end
function Region:SetHeight(h) self.h = h end
function Region:GetWidth() return self.w end
function Region:GetHeight() return self.h end
function Region:SetScale(s) self.scale = s end
function Region:GetScale() return self.scale end
function Region:GetEffectiveScale()
  local s = self.scale
  if self.parent then s = s * self.parent:GetEffectiveScale() end
  return s
end
function Region:SetFrameStrata(s) self.strata = s end
function Region:SetFrameLevel(l) self.level = l end
function Region:Show() self.shown = true end
function Region:Hide() self.shown = false end
function Region:IsShown() return self.shown end
function Region:IsVisible()
  if not self.shown then return false end
  if self.parent then return self.parent:IsVisible() end
  return true
end
function Region:RegisterEvent(e) self.events[e] = true end
function Region:UnregisterEvent(e) self.events[e] = nil end
function Region:SetScript(what, f) self.scripts[what] = f end
function Region:GetScript(what) return self.scripts[what] end
function Region:CreateTexture(name, layer)
  local t = self.game:NewRegion("Texture", name, self)
  t.layer = layer
  self.children[#self.children + 1] = t
  return t
end
function Region:SetBlendMode(mode) self.blend = mode end

function Region:SetTexture(a, g, b, alpha)
  if type(a) == "number" then
    if self.game.state.modernTextures then error("fake: this client wants SetColorTexture for colours") end
    self.fakeRGB = { Byte(a), Byte(g), Byte(b) }
    self.alpha = alpha or 1
  else
    self.fakeRGB, self.path = nil, a
  end
end
function Region:SetVertexColor() end

-- Font strings and tooltips.
function Region:GetText() return self.text end
function Region:SetText(t) self.text = t end

function Region:SetOwner() self.owned = true end
function Region:ClearLines()
  self.lines = {}
  for k = 1, 30 do
    local fs = self.game.env[(self.name or "") .. "TextLeft" .. k]
    if fs then fs.text = nil end
  end
end
function Region:NumLines() return #(self.lines or {}) end
function Region:AddLine(text)
  self.lines = self.lines or {}
  local k = #self.lines + 1
  self.lines[k] = text
  local fname = (self.name or "") .. "TextLeft" .. k
  local fs = self.game.env[fname] or self.game:NewRegion("FontString", fname, self)
  fs.text = text
end
function Region:SetSpell(index, book)
  local sp = self.game:Spell(index, book)
  if not sp then return end
  self:AddLine(sp.name)
  if sp.tooltip2 then
    self:AddLine(sp.tooltip2)
  elseif sp.cost and sp.cost > 0 then
    self:AddLine(sp.cost .. " " .. (sp.power or "Mana"))
  else
    self:AddLine("Instantané")
  end
end
function Region:SetUnitBuff(unit, i)
  local u = self.game:Unit(unit)
  local name = u and u.buffs and u.buffs[i]
  if name then self:AddLine(name) end
end
function Region:SetUnitDebuff(unit, i)
  local u = self.game:Unit(unit)
  local name = u and u.debuffs and u.debuffs[i]
  if name then self:AddLine(name) end
end

---------------------------------------------------------------------------------------------------
-- The game.

-- state: the scripted game state (see run_tests.lua); wtf: the folder of the account's saved
-- variables (…/WTF/Account/NAME); the account's files are read from and written to
-- wtf/SavedVariables/.
function Fake.New(state, wtf)
  local self = setmetatable({ state = state, wtf = wtf, regions = {}, time = 1000, calls = {}, chat = {},
                              loaded = {} }, Fake)
  local env = {}
  for _, k in ipairs({ "string", "math", "table", "pairs", "ipairs", "type", "tostring", "tonumber", "select",
                       "pcall", "error", "unpack", "next", "setmetatable", "getmetatable", "rawget", "rawset",
                       "assert" }) do
    env[k] = _G[k]
  end
  env._G = env
  self.env = env
  self:InstallApi()
  return self
end

function Fake:ScreenUnits()
  local st = self.state
  return 768 * st.clientWidth / st.clientHeight, 768
end

-- The unit a token names, or nil.
function Fake:Unit(token)
  local st = self.state
  if token == "player" then return st.player end
  if token == "target" then return st.target end
  if token == "pet" then return st.pet end
  if token == "pettarget" then return st.pet and st.pet.target end
  if token == "mouseover" then return st.mouseover end
  local n = string.match(token or "", "^party(%d)$")
  if n then return st.party and st.party[tonumber(n)] end
  n = string.match(token or "", "^raid(%d+)$")
  if n then return st.raid and st.raid[tonumber(n)] end
  return nil
end

function Fake:Spell(index, book)
  local list = (book == "pet") and self.state.petSpells or self.state.spells
  return list and list[index]
end

function Fake:InstallApi()
  local env, game = self.env, self
  local st = function() return game.state end
  local function U(token) return game:Unit(token) end
  local function B(v) if v then return 1 end return nil end  -- the old clients' 1-or-nil booleans

  env.BOOKTYPE_SPELL, env.BOOKTYPE_PET = "spell", "pet"
  -- The French client's error texts that the add-on compares with.
  env.ERR_OUT_OF_RANGE = "Hors de portée."
  env.SPELL_FAILED_OUT_OF_RANGE = "Hors de portée"
  env.ERR_BADATTACKPOS = "Vous êtes trop loin !"
  env.SPELL_FAILED_UNIT_NOT_INFRONT = "La cible doit être devant vous"
  env.ERR_BADATTACKFACING = "Vous êtes dans la mauvaise direction !"
  env.SPELL_FAILED_TOO_CLOSE = "Cible trop proche"
  env.SPELL_FAILED_LINE_OF_SIGHT = "Cible hors du champ de vision"
  env.SPELL_FAILED_NOT_STANDING = "Vous devez être debout pour faire cela"
  env.ERR_CANTATTACK_NOTSTANDING = "Vous ne pouvez pas attaquer en étant assis !"
  env.MANA, env.RAGE, env.ENERGY, env.FOCUS = "Mana", "Rage", "Énergie", "Focalisation"
  env.SlashCmdList = {}

  env.DEFAULT_CHAT_FRAME = { AddMessage = function(_, text) game.chat[#game.chat + 1] = text end }
  env.UIParent = game:NewRegion("Frame", "UIParent", nil)
  env.UIParent.scale = st().uiScale or 1
  env.UIParent.screen = true
  env.WorldFrame = game:NewRegion("Frame", "WorldFrame", nil)
  env.WorldFrame.screen = true
  env.WorldMapFrame = game:NewRegion("Frame", "WorldMapFrame", env.UIParent)
  env.WorldMapFrame.shown = st().worldMapShown or false
  env.GameTooltip = game:NewRegion("GameTooltip", "GameTooltip", env.UIParent)
  env.GameTooltip.shown = false

  function env.CreateFrame(kind, name, parent, template)
    if kind == "GameTooltip" and st().noTooltips then error("fake: no tooltips in this client") end
    local f = game:NewRegion(kind, name, parent)
    f.template = template
    return f
  end

  function env.GetTime() return game.time end
  function env.GetScreenWidth() local w = game:ScreenUnits() return w / env.UIParent.scale end
  function env.GetScreenHeight() local _, h = game:ScreenUnits() return h / env.UIParent.scale end
  if st().physicalSize ~= false then
    function env.GetPhysicalScreenSize() return st().clientWidth, st().clientHeight end
  end
  function env.GetCVar(name) return st().cvars and st().cvars[name] or nil end
  function env.GetCursorPosition()
    local c = st().cursor
    if not c then return 0, 0 end
    local w, h = game:ScreenUnits()
    -- Scale-1 units from the bottom-left corner, the game's way.
    return c[1] / 1024 * w, (768 - c[2]) / 768 * h
  end

  -- Units.
  function env.UnitExists(t) return B(U(t) ~= nil) end
  function env.UnitName(t) local u = U(t) return u and u.name end
  function env.UnitClass(t) local u = U(t) return u and u.class, u and u.classToken end
  function env.UnitRace(t) local u = U(t) return u and u.race end
  function env.UnitLevel(t) local u = U(t) return u and u.level end
  function env.UnitHealth(t) local u = U(t) return u and u.health end
  function env.UnitHealthMax(t) local u = U(t) return u and u.healthMax end
  function env.UnitMana(t) local u = U(t) return u and u.power end
  function env.UnitManaMax(t) local u = U(t) return u and u.powerMax end
  function env.UnitPowerType(t) local u = U(t) return u and u.powerType end
  function env.UnitAffectingCombat(t) local u = U(t) return B(u and u.combat) end
  function env.UnitIsPlayer(t) local u = U(t) return B(u and u.isPlayer) end
  function env.UnitIsDead(t) local u = U(t) return B(u and u.dead) end
  function env.UnitIsDeadOrGhost(t) local u = U(t) return B(u and (u.dead or u.ghost)) end
  function env.UnitIsTapped(t) local u = U(t) return B(u and u.tapped) end
  function env.UnitIsTappedByPlayer(t) local u = U(t) return B(u and u.tappedByPlayer) end
  function env.UnitIsVisible(t) local u = U(t) return B(u and u.visible ~= false) end
  function env.UnitClassification(t) local u = U(t) return u and (u.classification or "normal") end
  function env.UnitFactionGroup(t) local u = U(t) return u and u.faction end
  function env.UnitBuff(t, i)
    local u = U(t)
    local name = u and u.buffs and u.buffs[i]
    if not name then return nil end
    if st().auraNames then return name end
    return Icon(name), 1
  end
  function env.UnitDebuff(t, i)
    local u = U(t)
    local name = u and u.debuffs and u.debuffs[i]
    if not name then return nil end
    if st().auraNames then return name end
    return Icon(name), 1
  end
  function env.CheckInteractDistance(t, index)
    local u = U(t)
    local d = u and u.distance
    if not d then return nil end
    local reach = ({ [1] = 28, [2] = 11.11, [3] = 9.9, [4] = 28 })[index]
    return B(d <= reach)
  end
  function env.IsAttackAction(slot) return B(st().attackSlot == slot) end
  function env.IsActionInRange(slot)
    if st().attackSlot ~= slot then return nil end
    local t = st().target
    if not t then return nil end
    if (t.distance or 100) <= 5 then return 1 end
    return 0
  end

  function env.GetMoney() return st().player and st().player.money end
  function env.UnitXP() return st().player and st().player.xp end
  function env.UnitXPMax() return st().player and st().player.xpMax end
  function env.GetZoneText() return st().zone end
  function env.GetRealZoneText() return st().zone end
  function env.GetSubZoneText() return st().subzone end
  function env.GetRealmName() return st().realm end
  function env.GetNumPartyMembers() return st().party and #st().party or 0 end
  function env.GetNumRaidMembers() return st().raid and #st().raid or 0 end
  function env.GetComboPoints() return st().player and st().player.combo or 0 end
  function env.HasFullControl() return B(st().player and st().player.fullControl ~= false) end
  function env.IsInInstance() return B(st().inInstance), st().inInstance and "party" or "none" end
  function env.GetNumShapeshiftForms() return st().forms and #st().forms or 0 end
  function env.GetShapeshiftFormInfo(i)
    local f = st().forms and st().forms[i]
    if not f then return nil end
    return f[1], f[2], f[3]
  end
  function env.GetWeaponEnchantInfo()
    local p = st().player or {}
    return B(p.mainHandEnchant), 1000, 0, B(p.offHandEnchant), 1000, 0
  end
  function env.SetMapToCurrentZone() game.mapSet = true end
  function env.GetPlayerMapPosition(t)
    local u = U(t)
    if not u or not u.pos then return 0, 0 end
    if st().inInstance then return 0, 0 end
    return u.pos[1], u.pos[2]
  end
  function env.GetCorpseMapPosition()
    local c = st().player and st().player.corpse
    if not c then return 0, 0 end
    return c[1], c[2]
  end
  function env.GetPetHappiness()
    local p = st().pet
    return p and p.happiness
  end
  function env.HasPetSpells()
    local s = st().petSpells
    if not s or #s == 0 then return nil end
    return #s, "DEMON"
  end

  -- Spellbook: one tab per group of the state's spells.
  function env.GetNumSpellTabs() return st().spells and #(st().spellTabs or { 1 }) or 0 end
  function env.GetSpellTabInfo(tab)
    local tabs = st().spellTabs or { #(st().spells or {}) }
    local offset = 0
    for i = 1, tab - 1 do offset = offset + tabs[i] end
    if not tabs[tab] then return nil end
    return "Onglet " .. tab, "icon", offset, tabs[tab]
  end
  function env.GetSpellName(i, book)
    local sp = game:Spell(i, book)
    if not sp then return nil end
    return sp.name, sp.rank or ""
  end
  function env.GetSpellTexture(i, book)
    local sp = game:Spell(i, book)
    return sp and sp.icon
  end
  -- A channelled spell (fishing) starts at once, as the game tells it to older clients.
  function env.CastSpell(i, book)
    game.calls[#game.calls + 1] = { what = "CastSpell", index = i, book = book, time = game.time }
    local sp = game:Spell(i, book)
    if sp and sp.channel then game:Fire("SPELLCAST_CHANNEL_START", sp.channel, sp.name) end
  end

  -- Bags and equipment.
  function env.GetContainerNumSlots(bag)
    local b = st().bags and st().bags[bag]
    return b and b.size or 0
  end
  function env.GetContainerItemLink(bag, slot)
    local b = st().bags and st().bags[bag]
    local it = b and b.items and b.items[slot]
    return it and it.link
  end
  function env.GetContainerItemInfo(bag, slot)
    local b = st().bags and st().bags[bag]
    local it = b and b.items and b.items[slot]
    if not it then return nil end
    return "icon", it.count or 1
  end
  function env.GetInventoryItemLink(unit, slot)
    local e = st().equipment and st().equipment[slot]
    return e and e.link
  end
  function env.GetInventoryItemBroken(unit, slot)
    local e = st().equipment and st().equipment[slot]
    return B(e and e.broken)
  end

  -- Skills.
  function env.GetNumSkillLines() return st().skills and #st().skills or 0 end
  function env.GetSkillLineInfo(i)
    local s = st().skills and st().skills[i]
    if not s then return nil end
    return s[1], s.header and 1 or nil, nil, s[2] or 0
  end

  -- Newer clients: casts read directly, groups counted by one function.
  if st().castingInfo then
    function env.UnitCastingInfo(t) return t == "player" and st().castingInfo.cast or nil end
    function env.UnitChannelInfo(t) return t == "player" and st().castingInfo.channel or nil end
  end
  if st().groupMembers then
    env.GetNumPartyMembers, env.GetNumRaidMembers = nil, nil
    function env.GetNumGroupMembers()
      if st().raid then return #st().raid end
      return st().party and #st().party + 1 or 0
    end
    function env.IsInRaid() return st().raid ~= nil end
  end

  -- Functions a state may take away, or make fail, to play a client that lacks them.
  for _, name in ipairs(st().missing or {}) do env[name] = nil end
  for _, name in ipairs(st().failing or {}) do
    env[name] = function() error("fake: " .. name .. " failed") end
  end
end

-- Reads the addon's table of contents, runs its files in the game's environment after its saved
-- variables (when the account has the file), then sends ADDON_LOADED.
function Fake:LoadAddon(dir, name)
  local toc = assert(io.open(dir .. "/" .. name .. ".toc", "rb"))
  local files, saved = {}, {}
  for line in toc:lines() do
    line = string.gsub(line, "\r$", "")
    local sv = string.match(line, "^## SavedVariables:%s*(.-)%s*$")
    if sv then
      for v in string.gmatch(sv, "[^,%s]+") do saved[#saved + 1] = v end
    elseif line ~= "" and not string.match(line, "^#") then
      files[#files + 1] = line
    end
  end
  toc:close()
  for _, file in ipairs(files) do
    local chunk = assert(loadfile(dir .. "/" .. file))
    setfenv(chunk, self.env)
    chunk()
  end
  local svFile = self.wtf and (self.wtf .. "/SavedVariables/" .. name .. ".lua")
  local f = svFile and io.open(svFile, "rb")
  if f then
    f:close()
    -- A file the game cannot run leaves the variables unset, as in the game.
    local chunk = loadfile(svFile)
    if chunk then
      setfenv(chunk, self.env)
      if not pcall(chunk) then
        for _, v in ipairs(saved) do self.env[v] = nil end
      end
    end
  end
  self.loaded[#self.loaded + 1] = { name = name, saved = saved }
  self:Fire("ADDON_LOADED", name)
end

-- Sends an event to every frame registered for it, both ways: arguments and the old globals.
function Fake:Fire(event, ...)
  local env = self.env
  env.event = event
  env.arg1, env.arg2, env.arg3 = ...
  for _, r in ipairs(self.regions) do
    if r.events[event] and r.scripts.OnEvent then
      env.this = r
      -- Older clients call handlers without arguments: everything is in the globals.
      if self.state.oldHandlers then r.scripts.OnEvent() else r.scripts.OnEvent(r, event, ...) end
    end
  end
end

function Fake:Update(elapsed)
  self.time = self.time + elapsed
  local env = self.env
  env.arg1 = elapsed
  for _, r in ipairs(self.regions) do
    if r.scripts.OnUpdate and r:IsVisible() then
      env.this = r
      if self.state.oldHandlers then r.scripts.OnUpdate() else r.scripts.OnUpdate(r, elapsed) end
    end
  end
end

-- Runs the add-ons for a while, one frame update every `frame` seconds.
function Fake:Run(seconds, frame)
  frame = frame or 1 / 30
  local n = math.floor(seconds / frame + 0.5)
  for _ = 1, n do self:Update(frame) end
end

-- A chat line as the chat box runs it: "/cmd rest" calls the handler registered for /cmd.
function Fake:Slash(text)
  local cmd, rest = string.match(text, "^(/%S+)%s*(.-)$")
  for key, handler in pairs(self.env.SlashCmdList) do
    for n = 1, 9 do
      local alias = self.env["SLASH_" .. key .. n]
      if alias and string.lower(alias) == string.lower(cmd) then
        handler(rest)
        return true
      end
    end
  end
  return false
end

---------------------------------------------------------------------------------------------------
-- Drawing: where a region is, in scale-1 screen units from the top-left corner.

local function TopLeft(r)
  if r.screen then return 0, 0 end
  local a = r.anchor
  if not a then return nil end
  local s = r:GetEffectiveScale()
  local x, y = a.x * s, -a.y * s
  if a.rel then
    local px, py = TopLeft(a.rel)
    if not px then return nil end
    x, y = x + px, y + py
  end
  return x, y
end

-- The client area's top `rows` rows as rows[y][x] = {r, g, b}, textures drawn over a background
-- that no valid line could come from.
function Fake:Render(rows)
  local st = self.state
  local cw, ch = st.clientWidth, st.clientHeight
  local px = ch / 768  -- pixels per scale-1 unit
  local img = {}
  for y = 0, rows - 1 do
    local row = {}
    for x = 0, cw - 1 do
      local v = (x * 37 + y * 101) % 251
      row[x] = { v, 255 - v, (v * 7) % 256 }
    end
    img[y] = row
  end
  for _, r in ipairs(self.regions) do
    if r.kind == "Texture" and r.fakeRGB and r:IsVisible() then
      local x, y = TopLeft(r)
      if x then
        local s = r:GetEffectiveScale()
        local x0, y0 = x * px, y * px
        local x1, y1 = x0 + r.w * s * px, y0 + r.h * s * px
        -- A pixel belongs to the texture when its centre is inside.
        for yy = math.max(0, math.ceil(y0 - 0.5)), math.min(rows - 1, math.ceil(y1 - 0.5) - 1) do
          local row = img[yy]
          for xx = math.max(0, math.ceil(x0 - 0.5)), math.min(cw - 1, math.ceil(x1 - 0.5) - 1) do
            row[xx] = r.fakeRGB
          end
        end
      end
    end
  end
  return img
end

-- A 24-bit BMP of the rendered rows.
function Fake.WriteBmp(path, img, width, rows)
  local function le(n, size)
    local t = {}
    for i = 1, size do
      t[i] = string.char(n % 256)
      n = math.floor(n / 256)
    end
    return table.concat(t)
  end
  local pad = (4 - (width * 3) % 4) % 4
  local rowSize = width * 3 + pad
  local data = {}
  for y = rows - 1, 0, -1 do
    local row = img[y]
    local t = {}
    for x = 0, width - 1 do
      local c = row[x]
      t[x + 1] = string.char(c[3], c[2], c[1])
    end
    data[#data + 1] = table.concat(t) .. string.rep("\0", pad)
  end
  local pixels = table.concat(data)
  local header = "BM" .. le(54 + #pixels, 4) .. le(0, 4) .. le(54, 4) .. le(40, 4) .. le(width, 4) .. le(rows, 4) ..
      le(1, 2) .. le(24, 2) .. le(0, 4) .. le(#pixels, 4) .. le(2835, 4) .. le(2835, 4) .. le(0, 4) .. le(0, 4)
  local f = assert(io.open(path, "wb"))
  f:write(header, pixels)
  f:close()
end

-- Rows of the client area that hold the whole block at this size.
function Fake:BlockRows()
  return math.ceil(14 * self.state.clientHeight / 768) + 2
end

function Fake:Screenshot(path)
  local rows = self:BlockRows()
  Fake.WriteBmp(path, self:Render(rows), self.state.clientWidth, rows)
end

---------------------------------------------------------------------------------------------------
-- Saved variables, written the way the game writes them at logout.

local function Quote(s)
  s = string.gsub(s, "\\", "\\\\")
  s = string.gsub(s, '"', '\\"')
  s = string.gsub(s, "\n", "\\n")
  return '"' .. s .. '"'
end

local function Serialize(out, value, indent)
  local t = type(value)
  if t == "string" then
    out[#out + 1] = Quote(value)
  elseif t == "number" or t == "boolean" then
    out[#out + 1] = tostring(value)
  elseif t == "table" then
    out[#out + 1] = "{\n"
    local keys = {}
    for k in pairs(value) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b)
      if type(a) == type(b) then return a < b end
      return type(a) == "number"
    end)
    for _, k in ipairs(keys) do
      out[#out + 1] = string.rep("\t", indent + 1)
      out[#out + 1] = type(k) == "number" and ("[" .. k .. "] = ") or ("[" .. Quote(k) .. "] = ")
      Serialize(out, value[k], indent + 1)
      out[#out + 1] = ",\n"
    end
    out[#out + 1] = string.rep("\t", indent) .. "}"
  else
    out[#out + 1] = "nil"
  end
end

function Fake:Logout()
  self:Fire("PLAYER_LOGOUT")
  os.execute("mkdir -p '" .. self.wtf .. "/SavedVariables'")
  for _, a in ipairs(self.loaded) do
    local out = {}
    for _, v in ipairs(a.saved) do
      local value = self.env[v]
      if value ~= nil then
        out[#out + 1] = "\n" .. v .. " = "
        Serialize(out, value, 0)
      end
    end
    out[#out + 1] = "\n"
    local f = assert(io.open(self.wtf .. "/SavedVariables/" .. a.name .. ".lua", "wb"))
    f:write(table.concat(out))
    f:close()
  end
end

return Fake
