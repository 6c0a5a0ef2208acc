-- Orvane: the frame in the top-left corner, its 300 squares repainted on every frame update, the
-- game events it listens to, the saved variables and the "/ov" command.

Orvane = Orvane or {}
local O = Orvane
local Call = O.Call

O.HOLD = 0.25       -- seconds each string part, spellbook or bag page and party member stays shown
O.REFRESH = 0.1     -- seconds between two gatherings of the records (values are at most this old)
O.MAX_ERRORS = 20

O.strings = O.NewStrings(nil)
O.errors = {}
O.id = 0
O.clock = 0
O.sinceStep = 0
O.sinceRefresh = 0
O.started = false
O.dirty = true
O.sender2 = O.NewSender()
O.sender6 = O.NewSender()
O.spellPager = O.NewPager()
O.slotPager = O.NewPager()
O.spellPage = {}
O.slotPage = {}
O.partyTurn = 0
O.member = nil
O.memberNamed = true
O.memberAgain = false
O.payload2 = O.NewPayload()
O.payload6 = O.NewPayload()
O.lines = nil

local function Say(text)
  local f = _G.DEFAULT_CHAT_FRAME
  if f and f.AddMessage then pcall(f.AddMessage, f, "Orvane : " .. text) end
end
O.Say = Say

-- A fault in the add-on's own code: kept (the last few) and told once, never raised, since a Lua
-- error would stop the painting and leave Tarnix blind.
local told = {}
function O.Fail(where, err)
  local text = where .. " : " .. tostring(err)
  if table.getn(O.errors) >= O.MAX_ERRORS then table.remove(O.errors, 1) end
  O.errors[table.getn(O.errors) + 1] = text
  if not told[where] then
    told[where] = true
    Say("erreur " .. text)
  end
end

local function Safe(where, f, a1, a2, a3)
  local ok, a = pcall(f, a1, a2, a3)
  if ok then return a end
  O.Fail(where, a)
  return nil
end

-- Sizes: the client area in pixels (for the squares' positions) and the screen in the units of a
-- frame of scale 1 (for drawing them).
function O.ClientSize()
  local w, h = Call("GetPhysicalScreenSize")
  w, h = tonumber(w), tonumber(h)
  if w and h and w >= 1 and h >= 1 then return w, h end
  local windowed = Call("GetCVar", "gxWindow") == "1"
  local cvars = windowed and { "gxWindowedResolution", "gxResolution" } or { "gxFullscreenResolution", "gxResolution" }
  for _, name in ipairs(cvars) do
    local a, b = O.Match(tostring(Call("GetCVar", name) or ""), "^(%d+)x(%d+)")
    if a and tonumber(a) >= 1 and tonumber(b) >= 1 then return tonumber(a), tonumber(b) end
  end
  return 1024, 768
end

function O.ScreenUnits()
  local w, h = Call("GetScreenWidth"), Call("GetScreenHeight")
  local s = 1
  local ui = _G.UIParent
  if ui and ui.GetEffectiveScale then
    local ok, v = pcall(ui.GetEffectiveScale, ui)
    if ok and tonumber(v) and tonumber(v) > 0 then s = tonumber(v) end
  end
  w, h = tonumber(w), tonumber(h)
  if not w or not h or w <= 0 or h <= 0 then return 1024, 768 end
  return w * s, h * s
end

-- The frame and its squares.
local frame, squares, geometry = nil, nil, nil

local function SetColour(tex, r, g, b)
  if tex.SetColorTexture then
    tex:SetColorTexture(r / 255, g / 255, b / 255, 1)
  else
    tex:SetTexture(r / 255, g / 255, b / 255, 1)
  end
end

function O.PlaceSquares()
  local cw, ch = O.ClientSize()
  local sw, sh = O.ScreenUnits()
  local key = cw .. "x" .. ch .. ":" .. sw .. "x" .. sh
  if geometry == key then return end
  geometry = key
  local rects = O.Layout(cw, ch)
  local fx, fy = sw / 1024, sh / 768
  frame:SetWidth(900 * fx)
  frame:SetHeight(12 * fy)
  for line = 1, 12 do
    for sq = 1, 25 do
      local r = rects[line][sq]
      local tex = squares[line][sq]
      tex:ClearAllPoints()
      tex:SetPoint("TOPLEFT", frame, "TOPLEFT", r[1] * fx, -r[2] * fy)
      tex:SetWidth((r[3] - r[1]) * fx)
      tex:SetHeight((r[4] - r[2]) * fy)
    end
  end
end

function O.CreateBlock()
  frame = CreateFrame("Frame", "OrvaneBlock", nil)
  -- No parent: hiding the interface (Alt-Z) or scaling it leaves the block as it is. The anchor is
  -- the screen's top-left corner, which UIParent always covers.
  frame:SetScale(1)
  frame:SetFrameStrata("TOOLTIP")
  if frame.SetFrameLevel then frame:SetFrameLevel(100) end
  frame:SetPoint("TOPLEFT", UIParent, "TOPLEFT", 0, 0)
  squares = {}
  for line = 1, 12 do
    squares[line] = {}
    for sq = 1, 25 do
      local tex = frame:CreateTexture(nil, "OVERLAY")
      if tex.SetBlendMode then tex:SetBlendMode("DISABLE") end
      tex.colour = -1
      squares[line][sq] = tex
    end
  end
  O.frame, O.squares = frame, squares
  O.PlaceSquares()
  frame:Show()
  return frame
end

function O.Paint(lines)
  for line = 1, 12 do
    local bytes = lines[line]
    local row = squares[line]
    for sq = 1, 25 do
      local r, g, b = bytes[3 * sq - 2], bytes[3 * sq - 1], bytes[3 * sq]
      local colour = (r * 256 + g) * 256 + b
      local tex = row[sq]
      if tex.colour ~= colour then
        SetColour(tex, r, g, b)
        tex.colour = colour
      end
    end
  end
end

-- One gathering of all records. At a step (every HOLD seconds) the string lines, the pages and
-- the party member move on; in between the same items are sent with fresh values.
local EMPTY = O.NewPayload()

-- True when a text already went out whole on a string line.
function O.WasPainted(text)
  local i = O.strings.byText[O.CleanText(text)]
  return i ~= nil and (O.strings.sent[i] or 0) > 0
end

local function Record(where, builder, arg)
  local p = Safe(where, builder, arg)
  if p and p.n > O.MAX_PAYLOAD then
    O.Fail(where, "charge de " .. p.n .. " octets")
    p = nil
  end
  return p or EMPTY
end

function O.Build(step)
  if step then
    O.id = O.Mod(O.id + 1, 256)
    local spells = Safe("grimoire", O.SpellEntries) or {}
    for _, e in ipairs(spells) do e.ready = O.WasPainted(e.value) end
    O.spellPage = O.NextPage(O.spellPager, spells)
    local slots = Safe("sacs", O.SlotEntries) or {}
    for _, e in ipairs(slots) do e.ready = O.WasPainted(e.link) end
    O.slotPage = O.NextPage(O.slotPager, slots)
    -- A member whose name had not gone out yet when it was shown is shown once more.
    local members = Safe("groupe", O.GroupUnits) or {}
    local n = table.getn(members)
    local again = false
    if O.member and not O.memberNamed and not O.memberAgain then
      for _, m in ipairs(members) do
        if m[1] == O.member[1] then again = true end
      end
    end
    O.memberAgain = again
    if not again then O.partyTurn = O.partyTurn + 1 end
    O.member = n > 0 and members[O.Mod(O.partyTurn - 1, n) + 1] or nil
    local name = O.member and Call("UnitName", O.member[1])
    O.memberNamed = O.member == nil or O.CleanText(name) == "" or O.WasPainted(name)
  end
  O.TakeRefs()
  local p = {}
  p[1] = Record("ligne 1", O.Record1)
  p[3] = Record("ligne 3", O.Record3)
  p[5] = Record("ligne 5", O.Record5)
  p[7] = Record("ligne 7", O.Record7)
  p[8] = Record("ligne 8", O.Record8)
  p[10] = Record("ligne 10", O.Record10, O.spellPage)
  p[11] = Record("ligne 11", O.Record11, O.slotPage)
  p[12] = Record("ligne 12", O.Record12, O.member)
  local refs = O.TakeRefs()
  if step then
    -- Line 2 goes round the texts the records name now, line 6 round the whole table.
    O.payload2 = Safe("ligne 2", O.SenderStep, O.strings, O.sender2, refs) or EMPTY
    O.payload6 = Safe("ligne 6", O.SenderStep, O.strings, O.sender6, O.strings.texts) or EMPTY
  end
  p[2], p[6] = O.payload2, O.payload6
  local lines = {}
  for k = 1, 12 do
    lines[k] = O.EncodeLine(O.id, k, p[k] or EMPTY)
  end
  O.lines = lines
  return lines
end

-- What lies under the cursor, while "/ov ils" asks for it: a corpse to loot or skin (a dead
-- creature nobody else has tapped), a mailbox, an innkeeper. For a corpse, the middle of the last
-- stretch the cursor travelled over it, which lies further inside it than either end.
O.MAILBOX = "Boîte aux lettres"
O.INNKEEPER = "<Aubergiste>"

local function CursorPoint()
  local x, y = Call("GetCursorPosition")
  x, y = tonumber(x), tonumber(y)
  if not x or not y then return nil end
  local sw, sh = O.ScreenUnits()
  local ox = O.RoundHalfEven(x / sw * 1024)
  local oy = O.RoundHalfEven((sh - y) / sh * 768)
  -- (0, 0) and a zero coordinate mean "none": a point on the edge is kept one unit inside.
  ox = math.max(1, math.min(1023, ox))
  oy = math.max(1, math.min(767, oy))
  return { ox, oy }
end

local function TooltipHas(text, first)
  local tt = _G.GameTooltip
  if not tt or not tt.IsVisible or not tt:IsVisible() then return false end
  local n = tt.NumLines and tonumber(tt:NumLines()) or 0
  for k = 1, first and math.min(n, 1) or n do
    local fs = _G["GameTooltipTextLeft" .. k]
    if fs and fs.GetText and fs:GetText() == text then return true end
  end
  return false
end

function O.WatchCursor()
  local st = O.state
  if O.Now() >= st.lootUntil then return end
  local pt
  local corpse = Call("UnitExists", "mouseover") and Call("UnitIsDead", "mouseover") and
      not Call("UnitIsPlayer", "mouseover") and
      (not Call("UnitIsTapped", "mouseover") or Call("UnitIsTappedByPlayer", "mouseover"))
  if not corpse then st.lootFirst = nil end
  if corpse then
    pt = CursorPoint()
    if pt then
      local first = st.lootFirst or pt
      st.lootFirst = first
      st.loot = { O.RoundHalfEven((first[1] + pt[1]) / 2), O.RoundHalfEven((first[2] + pt[2]) / 2) }
    end
  elseif Call("UnitExists", "mouseover") then
    if TooltipHas(O.INNKEEPER) then
      pt = CursorPoint()
      if pt then st.innkeeper = pt end
    end
  elseif TooltipHas(O.MAILBOX, true) then
    pt = CursorPoint()
    if pt then st.mailbox = pt end
  end
  if pt then O.dirty = true end
end

function O.OnUpdate(elapsed)
  elapsed = tonumber(elapsed) or 0
  if elapsed < 0 then elapsed = 0 end
  O.clock = O.clock + elapsed
  O.sinceStep = O.sinceStep + elapsed
  O.sinceRefresh = O.sinceRefresh + elapsed
  Safe("curseur", O.WatchCursor)
  local step = not O.started or O.sinceStep >= O.HOLD
  if not (step or O.dirty or O.sinceRefresh >= O.REFRESH) then return end
  Safe("taille", O.PlaceSquares)
  local lines = Safe("bloc", O.Build, step)
  if lines then Safe("peinture", O.Paint, lines) end
  O.started = true
  O.dirty = false
  O.sinceRefresh = 0
  if step then O.sinceStep = 0 end
end

-- Events.
local ERRORS = {
  range = { "ERR_OUT_OF_RANGE", "SPELL_FAILED_OUT_OF_RANGE", "ERR_BADATTACKPOS" },
  facing = { "SPELL_FAILED_UNIT_NOT_INFRONT", "ERR_BADATTACKFACING" },
  close = { "SPELL_FAILED_TOO_CLOSE" },
  sight = { "SPELL_FAILED_LINE_OF_SIGHT" },
  sitting = { "SPELL_FAILED_NOT_STANDING", "ERR_CANTATTACK_NOTSTANDING" },
}

local function OnError(a1, a2, a3)
  local now = O.Now()
  for _, msg in ipairs({ a1 or false, a2 or false, a3 or false }) do
    if type(msg) == "string" then
      for flag, names in pairs(ERRORS) do
        for _, name in ipairs(names) do
          if _G[name] and _G[name] == msg then O.state.flags[flag] = now end
        end
      end
    end
  end
end

function O.LoadSaved()
  O.strings = O.NewStrings(chainesWOW)
  chainesWOW = O.strings.texts
  if O.strings.dropped > 0 then
    Say(O.strings.dropped .. " entrée(s) illisible(s) de la table des textes écartée(s)")
  end
  local n = tonumber(OrvaneCompte)
  if n and n == math.floor(n) and n >= 0 and n <= 255 then
    OrvaneCompte = n
  else
    if OrvaneCompte ~= nil then Say("numéro de compte illisible, remis à 0 : /ov compte N") end
    OrvaneCompte = 0
  end
  O.dirty = true
end

function O.OnEvent(event, a1, a2, a3)
  local st = O.state
  local now = O.Now()
  if event == "ADDON_LOADED" then
    if type(a1) == "string" and string.lower(a1) == "orvane" then O.LoadSaved() end
  elseif event == "SPELLCAST_START" then
    st.cast = a1
    st.castUntil = now + (tonumber(a2) or 0) / 1000 + 0.5
  elseif event == "SPELLCAST_STOP" or event == "SPELLCAST_FAILED" or event == "SPELLCAST_INTERRUPTED" then
    st.cast = nil
  elseif event == "SPELLCAST_DELAYED" then
    st.castUntil = st.castUntil + (tonumber(a1) or 0) / 1000
  elseif event == "SPELLCAST_CHANNEL_START" then
    st.channel = a2 or "Canalisation"
    st.channelUntil = now + (tonumber(a1) or 0) / 1000 + 0.5
  elseif event == "SPELLCAST_CHANNEL_UPDATE" then
    st.channelUntil = now + (tonumber(a1) or 0) / 1000 + 0.5
  elseif event == "SPELLCAST_CHANNEL_STOP" then
    st.channel = nil
  elseif event == "PLAYER_ENTER_COMBAT" then
    st.melee = true
  elseif event == "PLAYER_LEAVE_COMBAT" then
    st.melee = false
  elseif event == "START_AUTOREPEAT_SPELL" then
    st.ranged = true
  elseif event == "STOP_AUTOREPEAT_SPELL" then
    st.ranged = false
  elseif event == "PLAYER_DEAD" then
    st.melee, st.ranged, st.cast, st.channel = false, false, nil, nil
  elseif event == "UI_ERROR_MESSAGE" then
    OnError(a1, a2, a3)
  elseif event == "SPELLS_CHANGED" or event == "LEARNED_SPELL_IN_TAB" then
    O.descCache = {}
  end
  O.dirty = true
end

O.EVENTS = {
  "ADDON_LOADED", "SPELLCAST_START", "SPELLCAST_STOP", "SPELLCAST_FAILED", "SPELLCAST_INTERRUPTED",
  "SPELLCAST_DELAYED", "SPELLCAST_CHANNEL_START", "SPELLCAST_CHANNEL_UPDATE", "SPELLCAST_CHANNEL_STOP",
  "PLAYER_ENTER_COMBAT", "PLAYER_LEAVE_COMBAT", "START_AUTOREPEAT_SPELL", "STOP_AUTOREPEAT_SPELL",
  "PLAYER_DEAD", "UI_ERROR_MESSAGE", "SPELLS_CHANGED", "LEARNED_SPELL_IN_TAB",
}

-- "/ov ils", "/ov compte N", "/ov".
function O.Command(msg)
  local words = {}
  local text, at = string.lower(tostring(msg or "")), 1
  while true do
    local a, b = string.find(text, "%S+", at)
    if not a then break end
    words[table.getn(words) + 1] = string.sub(text, a, b)
    at = b + 1
  end
  local cmd = words[1] or ""
  if cmd == "ils" then
    local st = O.state
    st.lootUntil = O.Now() + O.LOOT_REPORT_TIME
    st.loot, st.mailbox, st.innkeeper, st.lootFirst = { 0, 0 }, { 0, 0 }, { 0, 0 }, nil
    O.dirty = true
  elseif cmd == "compte" then
    local n = tonumber(words[2] or "")
    if n and n == math.floor(n) and n >= 1 and n <= 255 then
      OrvaneCompte = n
      O.dirty = true
      Say("compte numéro " .. n .. " (ligne " .. n .. " de Data/Comptes.txt de Tarnix)")
    elseif words[2] then
      Say("numéro de compte entre 1 et 255 : /ov compte N")
    else
      Say("compte numéro " .. tostring(OrvaneCompte) .. " ; pour le changer : /ov compte N")
    end
  else
    Say("compte " .. tostring(OrvaneCompte) .. ", " .. O.strings.last .. " textes, " .. table.getn(O.errors) .. " erreur(s)")
    Say("/ov compte N : numéro du compte (ligne N de Data/Comptes.txt de Tarnix)")
    Say("/ov ils : signaler le corps à fouiller sous le curseur")
  end
end

-- Start-up: the frame exists as soon as the file is loaded; the saved variables arrive with
-- ADDON_LOADED.
function O.Start()
  local f = O.CreateBlock()
  for _, e in ipairs(O.EVENTS) do f:RegisterEvent(e) end
  -- Handlers get their arguments (newer clients) or read the globals event, arg1... (older ones).
  f:SetScript("OnEvent", function(self, event, a1, a2, a3)
    if event == nil then event, a1, a2, a3 = _G.event, _G.arg1, _G.arg2, _G.arg3 end
    Safe("evenement", function() O.OnEvent(event, a1, a2, a3) end)
  end)
  f:SetScript("OnUpdate", function(self, elapsed)
    Safe("mise a jour", O.OnUpdate, elapsed or _G.arg1)
  end)
  SLASH_ORVANE1 = "/ov"
  SLASH_ORVANE2 = "/orvane"
  SlashCmdList = SlashCmdList or {}
  SlashCmdList["ORVANE"] = function(msg) Safe("commande", O.Command, msg) end
end

Safe("demarrage", O.Start)
