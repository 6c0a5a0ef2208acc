-- What the add-on tests share: sessions of the fake game, screenshots, the inspector, checks.

local Fake = require("fakegame")
local json = require("json")

local H = { failures = 0, checks = 0, current = "" }

H.ADDON_DIR = nil      -- set by run_tests.lua
H.INSPECT = nil
H.WORK = nil
H.ACCOUNTS = { "COMPTEA", "COMPTEB", "COMPTEC" }

function H.Sh(cmd)
  local ok = os.execute(cmd)
  return ok == 0 or ok == true
end

function H.Fail(msg)
  H.failures = H.failures + 1
  io.write("  FAIL [", H.current, "] ", msg, "\n")
end

function H.Check(cond, msg)
  H.checks = H.checks + 1
  if not cond then H.Fail(msg) end
  return cond
end

local function Show(v)
  if type(v) == "string" then return string.format("%q", v) end
  if type(v) == "table" then
    local t = {}
    for i, x in ipairs(v) do t[i] = Show(x) end
    return "{" .. table.concat(t, ", ") .. "}"
  end
  return tostring(v)
end
H.Show = Show

function H.Eq(actual, expected, what)
  H.checks = H.checks + 1
  local same = actual == expected
  if type(actual) == "table" and type(expected) == "table" then same = Show(actual) == Show(expected) end
  if not same then H.Fail(what .. ": got " .. Show(actual) .. ", expected " .. Show(expected)) end
  return same
end

-- A fresh folder for one test: WTF/Account/<name>/ and Data/Comptes.txt (the accounts Tarnix knows).
function H.Folder(name)
  local dir = H.WORK .. "/" .. name
  H.Sh("rm -rf '" .. dir .. "' && mkdir -p '" .. dir .. "/Data' '" .. dir .. "/shots'")
  local f = assert(io.open(dir .. "/Data/Comptes.txt", "wb"))
  f:write(table.concat(H.ACCOUNTS, "\n"), "\n")
  f:close()
  return dir
end

function H.Wtf(dir, account)
  return dir .. "/WTF/Account/" .. (account or H.ACCOUNTS[1])
end

-- A game session with both add-ons loaded and the player in the world.
function H.Session(state, dir, account)
  local g = Fake.New(state, H.Wtf(dir, account))
  g:LoadAddon(H.ADDON_DIR .. "/orvane", "orvane")
  g:LoadAddon(H.ADDON_DIR .. "/orvaneutils", "orvaneutils")
  g:Fire("VARIABLES_LOADED")
  g:Fire("PLAYER_LOGIN")
  g:Fire("PLAYER_ENTERING_WORLD")
  g.dir = dir
  g.shots = {}
  return g
end

function H.Shoot(g)
  local name = string.format("shots/%04d.bmp", #g.shots + 1)
  g:Screenshot(g.dir .. "/" .. name)
  g.shots[#g.shots + 1] = name
  return name
end

-- Frame updates until the add-on moves on to its next step, then a screenshot.
function H.Step(g)
  local O = g.env.Orvane
  local id = O.id
  for _ = 1, 100 do
    g:Update(1 / 30)
    if O.id ~= id then break end
  end
  return H.Shoot(g)
end

-- Steps until every text of the table, every spellbook entry and every bag slot has been painted
-- at least once, then one more round of the party members (a member may have been shown before
-- its name went out).
function H.Converge(g, limit)
  local O = g.env.Orvane
  for _ = 1, limit or 600 do
    H.Step(g)
    local done = true
    for i in pairs(O.strings.texts) do
      if (O.strings.sent[i] or 0) < 1 then done = false break end
    end
    for _, e in ipairs(O.SpellEntries()) do
      if O.spellPager.sent[e.key] ~= e.value then done = false end
    end
    for _, e in ipairs(O.SlotEntries()) do
      if O.slotPager.sent[e.key] ~= e.value then done = false end
    end
    if O.partyTurn < #O.GroupUnits() then done = false end
    if done then
      for _ = 0, #O.GroupUnits() do H.Step(g) end
      return true
    end
  end
  H.Fail("the add-on did not send everything within " .. (limit or 600) .. " steps")
  return false
end

-- Runs the inspector on some screenshots of g (all by default), in g's folder so that it finds
-- Data/Comptes.txt; returns the decoded report and the exit code.
function H.Inspect(g, shots, strings)
  shots = shots or g.shots
  local st = g.state
  local cmd = "cd '" .. g.dir .. "' && '" .. H.INSPECT .. "' block " .. table.concat(shots, " ") ..
      " --client " .. st.clientWidth .. "x" .. st.clientHeight .. " --json" ..
      (strings and (" --strings '" .. strings .. "'") or "") .. " > report.json 2> report.err; echo $? > report.rc"
  H.Sh(cmd)
  local rc = tonumber(assert(io.open(g.dir .. "/report.rc")):read("*a"))
  local f = io.open(g.dir .. "/report.json", "rb")
  local text = f and f:read("*a") or ""
  if f then f:close() end
  if text == "" then
    local e = io.open(g.dir .. "/report.err")
    H.Fail("the inspector wrote nothing (exit " .. tostring(rc) .. "): " .. (e and e:read("*a") or ""))
    return nil, rc
  end
  return json.decode(text), rc
end

-- Every line of every image valid, empty or unused; the inspector's exit code 0.
function H.AllValid(report, rc)
  H.Eq(rc, 0, "inspector exit code")
  local bad = 0
  for _, img in ipairs(report.Images) do
    for _, l in ipairs(img.Lines) do
      if l.Checksum ~= "valid" and l.Checksum ~= "empty" and l.Checksum ~= "unused" then
        bad = bad + 1
        if bad <= 3 then H.Fail(img.File .. " line " .. l.Line .. ": " .. l.Checksum) end
      end
    end
  end
  H.Check(bad == 0, bad .. " line(s) failed their checksum")
end

function H.NoAddonErrors(g)
  local errs = {}
  for _, e in ipairs(g.env.Orvane.errors) do errs[#errs + 1] = e end
  for _, e in ipairs(g.env.OrvaneUtils.errors) do errs[#errs + 1] = e end
  H.Eq(errs, {}, "errors inside the add-ons")
end

-- The record of one line of the last image.
function H.Record(report, line, image)
  local img = report.Images[image or #report.Images]
  return img.Lines[line].Record or {}
end

function H.Link(id, name, colour)
  return "|cff" .. (colour or "ffffff") .. "|Hitem:" .. id .. ":0:0:0|h[" .. name .. "]|h|r"
end

function H.Map(v)
  return math.floor(v * 1000000 + 0.5)
end

return H
