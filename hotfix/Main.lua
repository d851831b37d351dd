-- The sample hot-update logic: the entry type HotFix_Project.Main with the seven entry methods the
-- shell calls. It takes the shell's services through the types the shell registers, and each
-- service it can do without is reached only when that type is there.
--
-- Runs at load time, before the shell's delegate shapes and JsonMapper exist: only plain Lua here.

HotFix_Project = HotFix_Project or {}
local Main = {}
HotFix_Project.Main = Main

-- Command forms and configuration tables the logic supplies to the shell's codecs and tables. A form
-- names each field by its letter (I int, F float, U text), items joined by "-", a group in brackets:
-- the service's greeting 1001 is an int and a text.
local PROTOCOL = '{"1001":"I-U","1002":"I-F-[U]"}'
local CONFIG = '{"1":{"1":[1,"coin",10],"2":[2,"wall",20]}}'
local CMD_HELLO = 1001

Main.frames = 0
Main.lateFrames = 0
Main.timerTicks = 0

local function log(text) Debug.Log("HotFix_Project.Main " .. text) end

local function fillTables()
  if DataManager then DataManager.Instance:UpdateConfig(CONFIG, PROTOCOL) end
end

local function connectService()
  if not WebSocketManager then return end
  local ws = WebSocketManager.Ins
  ws:RegisterHandler(CMD_HELLO, function(values)
    log("ws " .. tostring(values[1]) .. " " .. tostring(values[2]))
  end)
  if AppConfig and AppConfig.APP_SERVER_URL and AppConfig.APP_SERVER_URL ~= "" then
    ws:ConnectSocket(AppConfig.APP_SERVER_URL)
  end
end

local function startTimer()
  if TimeManager then
    Main.timer = TimeManager.Instance:SetEverySecond(function() Main.timerTicks = Main.timerTicks + 1 end)
  else
    -- Without the timer service the engine's routines keep the beat: one tick per second of game
    -- time, as long as the logic runs.
    Main.timer = Task.Run(function()
      while not Main.quit do
        coroutine.yield(1)
        Main.timerTicks = Main.timerTicks + 1
      end
    end)
  end
end

local function finishLoading()
  local launcher = GameObject.Find("Launcher")
  if not launcher or not SViewLoadingCore then return end
  local view = launcher:GetComponentInChildren("SViewLoadingCore")
  if view then
    view:SetCallback(function() log("loading finished") end)
    -- The whole bar over one second; the view keeps its minimum display time.
    view:SetProgress(100, 100, 1)
  end
end

function Main.Start()
  -- The configuration round-trips through the logic's JSON reader before it goes to the tables.
  local config = JsonMapper.ToObject(CONFIG)
  log("Start " .. JsonMapper.ToJson(config["1"]["1"]))
  fillTables()
  connectService()
end

function Main.GameStart()
  log("GameStart")
  startTimer()
  finishLoading()
end

function Main.Update() Main.frames = Main.frames + 1 end

function Main.LateUpdate() Main.lateFrames = Main.lateFrames + 1 end

function Main.Pause(paused) log("Pause " .. tostring(paused)) end

function Main.Quit()
  Main.quit = true
  if TimeManager and Main.timer then TimeManager.Instance:RemoveTime(Main.timer) end
  log("Quit")
end

-- A login authorization code is a credential: its length is logged, not the code.
local CREDENTIALS = { wx_login = true, ios_login = true }

function Main.Msg(type, msg)
  if CREDENTIALS[type] then
    log("Msg " .. type .. " <" .. (utf8.len(msg) or #msg) .. " characters>")
  else
    log("Msg " .. type .. " " .. msg)
  end
end
