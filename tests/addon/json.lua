-- A small JSON reader for the inspector's reports. Strings keep their bytes: "\u00XX" (how the
-- inspector writes a byte that is not UTF-8) becomes that byte again; other \u escapes become UTF-8.

local json = {}

local function Utf8(cp)
  if cp < 0x100 then return string.char(cp) end
  if cp < 0x800 then return string.char(0xC0 + math.floor(cp / 64), 0x80 + cp % 64) end
  return string.char(0xE0 + math.floor(cp / 4096), 0x80 + math.floor(cp / 64) % 64, 0x80 + cp % 64)
end

function json.decode(s)
  local pos = 1
  local value

  local function fail(what)
    error(string.format("json: %s at byte %d", what, pos))
  end
  local function skip()
    pos = string.find(s, "[^ \t\r\n]", pos) or #s + 1
  end
  local function str()
    pos = pos + 1
    local out = {}
    while true do
      local a, b = string.find(s, '["\\]', pos)
      if not a then fail("unterminated string") end
      out[#out + 1] = string.sub(s, pos, a - 1)
      local c = string.sub(s, a, a)
      if c == '"' then
        pos = a + 1
        return table.concat(out)
      end
      local e = string.sub(s, a + 1, a + 1)
      local map = { n = "\n", r = "\r", t = "\t", b = "\b", f = "\f", ['"'] = '"', ["\\"] = "\\", ["/"] = "/" }
      if e == "u" then
        out[#out + 1] = Utf8(tonumber(string.sub(s, a + 2, a + 5), 16))
        pos = a + 6
      elseif map[e] then
        out[#out + 1] = map[e]
        pos = a + 2
      else
        fail("bad escape")
      end
    end
  end
  function value()
    skip()
    local c = string.sub(s, pos, pos)
    if c == "{" then
      local t = {}
      pos = pos + 1
      skip()
      if string.sub(s, pos, pos) == "}" then pos = pos + 1 return t end
      while true do
        skip()
        if string.sub(s, pos, pos) ~= '"' then fail("key expected") end
        local k = str()
        skip()
        if string.sub(s, pos, pos) ~= ":" then fail("colon expected") end
        pos = pos + 1
        t[k] = value()
        skip()
        local d = string.sub(s, pos, pos)
        pos = pos + 1
        if d == "}" then return t end
        if d ~= "," then fail("comma expected") end
      end
    elseif c == "[" then
      local t = {}
      pos = pos + 1
      skip()
      if string.sub(s, pos, pos) == "]" then pos = pos + 1 return t end
      while true do
        t[#t + 1] = value()
        skip()
        local d = string.sub(s, pos, pos)
        pos = pos + 1
        if d == "]" then return t end
        if d ~= "," then fail("comma expected") end
      end
    elseif c == '"' then
      return str()
    elseif string.sub(s, pos, pos + 3) == "true" then
      pos = pos + 4
      return true
    elseif string.sub(s, pos, pos + 4) == "false" then
      pos = pos + 5
      return false
    elseif string.sub(s, pos, pos + 3) == "null" then
      pos = pos + 4
      return nil
    else
      local a, b = string.find(s, "^-?%d+%.?%d*[eE]?[-+]?%d*", pos)
      if not a then fail("value expected") end
      pos = b + 1
      return tonumber(string.sub(s, a, b))
    end
  end
  local v = value()
  skip()
  if pos <= #s then fail("trailing text") end
  return v
end

return json
