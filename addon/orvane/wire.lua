-- Orvane: the bytes of the pixel block, the table of texts and the geometry of the squares.
-- Nothing in this file calls the game. Like the whole add-on it keeps to what Lua 5.0 and 5.1
-- share (table.getn, no '#', no '%', no '...', no string.match), so that it runs in the classic
-- clients of either language.

Orvane = Orvane or {}
local O = Orvane

O.LINE_BYTES = 75
O.MAX_PAYLOAD = 70       -- the length byte, then the checksum's two bytes must fit in 75
O.MAX_PART = 65          -- characters of one string part (5 + 65 = 70)
O.MAX_PARTS = 255        -- the part count is one byte
O.MAX_TEXT = O.MAX_PART * O.MAX_PARTS
O.MAX_INDEX = 65535      -- string indexes are two bytes; 0 names no text
O.MAX_ENTRIES = 13       -- spellbook entries or bag slots per record (1 + 13 * 5 = 66)

local floor = math.floor

function O.Mod(a, b)
  return a - floor(a / b) * b
end
local Mod = O.Mod

-- The captures of a pattern, as string.match gives them in Lua 5.1.
function O.Match(s, pattern)
  local r = { string.find(s, pattern) }
  return r[3], r[4], r[5]
end

-- A whole number in 0 .. 256^size - 1 from anything the game may return (nil, a boolean, text,
-- a fraction, NaN, a negative number): what does not fit is clamped, what is not a number is 0.
function O.Whole(value, size)
  local v = tonumber(value)
  if not v or v ~= v then return 0 end
  local max = 256 ^ size - 1
  if v < 0 then return 0 end
  if v > max then return max end
  v = floor(v + 0.5)
  if v > max then return max end
  return v
end

-- A payload: bytes appended big-endian, most significant first.
function O.NewPayload()
  return { n = 0 }
end

function O.Put(p, value, size)
  local v = O.Whole(value, size)
  for k = size - 1, 0, -1 do
    local scale = 256 ^ k
    p.n = p.n + 1
    p[p.n] = Mod(floor(v / scale), 256)
  end
end

-- The 75 bytes of a line: identifier, type, length N, payload, checksum (123 plus bytes 1 to N+3,
-- high byte first), zeros after. A payload that could not carry its checksum gives an empty line
-- (still a valid one) instead of a cut record, and the caller hears of it.
function O.EncodeLine(id, lineType, payload)
  local n = payload and payload.n or 0
  local ok = n <= O.MAX_PAYLOAD
  if not ok then n = 0 end
  local line = {}
  line[1] = Mod(O.Whole(id, 4), 256)
  line[2] = O.Whole(lineType, 1)
  line[3] = n
  local sum = 123 + line[1] + line[2] + n
  for i = 1, n do
    local b = payload[i]
    line[3 + i] = b
    sum = sum + b
  end
  line[n + 4] = floor(sum / 256)
  line[n + 5] = Mod(sum, 256)
  for i = n + 6, O.LINE_BYTES do line[i] = 0 end
  return line, ok
end

-- True when the line's checksum holds (the reader's test, used by the add-on's own checks).
function O.LineIsValid(line)
  local n = line[3]
  if n > O.MAX_PAYLOAD then return false end
  local sum = 123
  for i = 1, n + 3 do sum = sum + line[i] end
  return line[n + 4] * 256 + line[n + 5] == sum
end

-- Texts travel on the pixel lines and in the saved-variables file, whose entry lines are read up
-- to the first double quote followed by a comma, without escapes. The alphabet is therefore every
-- byte from 32 to 255 except the double quote and the backslash (which the game would escape).
-- Anything else is replaced: " by ', \ by /, control characters by a space. Texts longer than 255
-- parts are cut.
function O.CleanText(text)
  if text == nil then return "" end
  local t = tostring(text)
  t = string.gsub(t, '"', "'")
  t = string.gsub(t, "\\", "/")
  t = string.gsub(t, "[%c]", " ")
  if string.len(t) > O.MAX_TEXT then t = string.sub(t, 1, O.MAX_TEXT) end
  return t
end

-- One field of a ';'-separated text (spell descriptions, character lines): no ';' inside.
function O.CleanField(text)
  return (string.gsub(O.CleanText(text), ";", ","))
end

function O.Parts(text)
  local parts = {}
  local len = string.len(text)
  local at = 1
  while at <= len do
    parts[table.getn(parts) + 1] = string.sub(text, at, at + O.MAX_PART - 1)
    at = at + O.MAX_PART
  end
  if table.getn(parts) == 0 then parts[1] = "" end
  return parts
end

-- The table of texts: chainesWOW[index] = text, index 1 to 65535, each text once. It is the saved
-- variable itself, so that the indexes stay the same from one game session to the next.
function O.NewStrings(saved)
  local s = { texts = {}, byText = {}, last = 0, sent = {} }
  local dropped = 0
  if type(saved) == "table" then
    local keys = {}
    for k, v in pairs(saved) do
      if type(k) == "number" and k == floor(k) and k >= 1 and k <= O.MAX_INDEX and type(v) == "string" then
        keys[table.getn(keys) + 1] = k
      else
        dropped = dropped + 1
      end
    end
    table.sort(keys)
    for _, k in ipairs(keys) do
      local text = O.CleanText(saved[k])
      if text == "" or s.byText[text] then
        dropped = dropped + 1  -- empty, or a second copy (after cleaning) of an earlier text
      else
        s.texts[k] = text
        s.byText[text] = k
        if k > s.last then s.last = k end
      end
    end
  elseif saved ~= nil then
    dropped = 1
  end
  s.dropped = dropped
  return s
end

-- The index of a text, added when new; 0 for the empty text and when the table is full.
function O.Intern(s, text)
  local t = O.CleanText(text)
  if t == "" then return 0 end
  local i = s.byText[t]
  if i then return i end
  if s.last >= O.MAX_INDEX then
    -- Reuse a hole left by a dropped entry, if any; otherwise the text cannot be named.
    for k = 1, O.MAX_INDEX do
      if s.texts[k] == nil then i = k break end
    end
    if not i then return 0 end
  else
    s.last = s.last + 1
    i = s.last
  end
  s.texts[i] = t
  s.byText[t] = i
  return i
end

-- A string line's sender: one text at a time, its parts on successive steps. At each new text it
-- takes, among the candidates, the one sent the fewest times this session (new texts first), the
-- next after the previous one on ties, so that every candidate comes round.
function O.NewSender()
  return { index = 0, part = 0, parts = nil }
end

local function pick(s, sender, candidates)
  local best, bestCount, bestAfter
  local prev = sender.index
  for i in pairs(candidates) do
    if s.texts[i] then
      local c = s.sent[i] or 0
      local after = i > prev
      if not best or c < bestCount or (c == bestCount and ((after and not bestAfter) or
          (after == bestAfter and i < best))) then
        best, bestCount, bestAfter = i, c, after
      end
    end
  end
  return best
end

-- Moves the sender on by one part; returns the string record's payload (or an empty payload).
function O.SenderStep(s, sender, candidates)
  if sender.parts and sender.part < table.getn(sender.parts) and s.texts[sender.index] then
    sender.part = sender.part + 1
  else
    local i = pick(s, sender, candidates)
    if not i then
      sender.index, sender.part, sender.parts = 0, 0, nil
      return O.NewPayload()
    end
    sender.index, sender.part, sender.parts = i, 1, O.Parts(s.texts[i])
  end
  if sender.part == table.getn(sender.parts) then s.sent[sender.index] = (s.sent[sender.index] or 0) + 1 end
  return O.SenderPayload(sender)
end

function O.SenderPayload(sender)
  local p = O.NewPayload()
  if not sender.parts then return p end
  local text = sender.parts[sender.part]
  local len = string.len(text)
  O.Put(p, sender.index, 2)
  O.Put(p, sender.part, 1)
  O.Put(p, table.getn(sender.parts), 1)
  O.Put(p, len, 1)
  for k = 1, len do
    p.n = p.n + 1
    p[p.n] = string.byte(text, k)
  end
  return p
end

-- Pages of at most 13 entries (spellbook entries, bag slots) taken from a list in a fixed order:
-- entries whose value changed since they were last sent come first, then the list goes round.
-- An entry whose text has not been painted yet (ready == false) still counts as changed after
-- it is sent, so that it comes again soon, once Tarnix can name it.
function O.NewPager()
  return { pos = 0, sent = {} }
end

function O.NextPage(pager, entries)
  local page, taken = {}, {}
  local n = table.getn(entries)
  for i = 1, n do
    if table.getn(page) >= O.MAX_ENTRIES then break end
    local e = entries[i]
    if pager.sent[e.key] ~= e.value then
      page[table.getn(page) + 1] = e
      taken[i] = true
    end
  end
  local scanned = 0
  while table.getn(page) < O.MAX_ENTRIES and scanned < n do
    local j = Mod(pager.pos + scanned, n) + 1
    if not taken[j] then
      page[table.getn(page) + 1] = entries[j]
      taken[j] = true
    end
    scanned = scanned + 1
  end
  if n > 0 then pager.pos = Mod(pager.pos + scanned, n) end
  for _, e in ipairs(page) do
    if e.ready ~= false then pager.sent[e.key] = e.value end
  end
  return page
end

-- Geometry. The program samples one pixel per square at positions it rounds from the block's size
-- in client pixels: the block spans Orvane (1, 1) to (900, 12) of the 1024 x 768 space stretched
-- over the client area. Each square is painted around its sampled pixel, half-way to its
-- neighbours', so that a rounding difference of a pixel or two still falls inside it.
function O.RoundHalfEven(x)
  local f = floor(x)
  local d = x - f
  if d > 0.5 or (d == 0.5 and Mod(f, 2) == 1) then return f + 1 end
  return f
end

-- Rectangles of the 300 squares in Orvane units for a client area of cw x ch pixels:
-- rects[line][square] = { left, top, right, bottom }.
function O.Layout(cw, ch)
  local rnd = O.RoundHalfEven
  local dx = rnd(cw * (1 * (1 / 1024)))
  local dy = rnd(ch * (1 / 768))
  local bw = rnd(cw * (900 * (1 / 1024))) - dx
  local bh = rnd(ch * (12 / 768)) - dy
  local step = bw / 150
  -- Pixel centres of the samples along one row, lines 1 to 6 (or 7 to 12) one after the other.
  local xs = {}
  for c = 0, 5 do
    local x0 = dx + rnd((c * bw) / 6) + 1
    for i = 0, 24 do xs[c * 25 + i + 1] = x0 + rnd(i * step) + 0.5 end
  end
  local yUpper = dy + 1 + 0.5
  local yLower = dy + floor(bh / 2) + 1 + 0.5
  local half = (yLower - yUpper) / 2
  local rows = {
    { math.max(0, yUpper - half), yUpper + half },
    { yLower - half, yLower + half },
  }
  local sx, sy = 1024 / cw, 768 / ch
  local rects = {}
  for line = 1, 12 do
    local c = Mod(line - 1, 6)
    local row = rows[line <= 6 and 1 or 2]
    rects[line] = {}
    for i = 0, 24 do
      local k = c * 25 + i + 1
      local left = k > 1 and (xs[k - 1] + xs[k]) / 2 or xs[k] - step / 2
      local right = k < 150 and (xs[k] + xs[k + 1]) / 2 or xs[k] + step / 2
      rects[line][i + 1] = { left * sx, row[1] * sy, right * sx, row[2] * sy }
    end
  end
  return rects
end
