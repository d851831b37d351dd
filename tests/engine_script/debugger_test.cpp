// The script debugger: its framing, its loopback-only listener, its behaviour against a raw TCP
// peer sending damaged frames, and a whole session driven by a standard Debug Adapter Protocol
// client on Node (the DebugClient of @vscode/debugadapter-testsupport) while this thread runs the
// main loop.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/core/settings.h"
#include "engine/script/dap_frame_reader.h"
#include "engine/script/debugger_service.h"
#include "script_fixture.h"

extern char** environ;

using engine::DapFrameError;
using engine::DapFrameReader;
using engine::DebuggerService;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// ---- framing ----

TEST(DapFrameReader, CutsFramesAcrossAnySplitAndIgnoresOtherHeaders) {
  std::string stream = engine::EncodeDapFrame(R"({"a":1})") + "content-length:  2 \r\nX-Other: y\r\n\r\n[]" +
                       engine::EncodeDapFrame("");
  for (size_t piece : {size_t(1), size_t(3), stream.size()}) {
    DapFrameReader reader;
    std::vector<std::string> bodies;
    for (size_t at = 0; at < stream.size(); at += piece) {
      reader.Append(std::string_view(stream).substr(at, piece));
      while (auto body = reader.Next()) bodies.push_back(*body);
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"a":1})", "[]", ""})) << "pieces of " << piece;
  }
}

TEST(DapFrameReader, RefusesDamagedFramesAndStaysFailed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"no Content-Length", "X-Other: 1\r\n\r\n{}"},
      {"a line without a colon", "garbage\r\n\r\n{}"},
      {"a word for a length", "Content-Length: abc\r\n\r\n{}"},
      {"a negative length", "Content-Length: -1\r\n\r\n{}"},
      {"a length past 64 bits", "Content-Length: 99999999999999999999999\r\n\r\n"},
      {"a length over the limit", "Content-Length: " + std::to_string(DapFrameReader::kMaxBody + 1) + "\r\n\r\n"},
      {"two different lengths", "Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}"},
      {"an endless header", std::string(DapFrameReader::kMaxHeader + 1, 'A')},
      {"a long header that does end", "X: " + std::string(DapFrameReader::kMaxHeader, 'A') + "\r\n\r\n"},
  };
  for (auto& [what, bytes] : cases) {
    DapFrameReader reader;
    reader.Append(bytes);
    EXPECT_THROW(reader.Next(), DapFrameError) << what;
    reader.Append(engine::EncodeDapFrame("{}"));
    EXPECT_THROW(reader.Next(), DapFrameError) << what << ": a frame after the damage was read";
  }
}

// ---- a raw TCP peer ----

int Connect(const std::string& address, int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &at.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A client that shares no code with the service: its own framing, plain sockets. On the main thread
// it does the main thread's part by pumping the service while it waits; on a thread of its own
// (`pump` none) the main loop does that.
class RawPeer {
 public:
  RawPeer(DebuggerService* pump, int port) : pump_(pump), fd_(Connect("127.0.0.1", port)) {}
  RawPeer(DebuggerService& pump, int port) : RawPeer(&pump, port) {}
  ~RawPeer() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return fd_ >= 0; }

  void SendBytes(const std::string& bytes) { ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
  void Request(const std::string& command, json args = nullptr) {
    json r = {{"seq", ++seq_}, {"type", "request"}, {"command", command}};
    if (!args.is_null()) r["arguments"] = args;
    std::string body = r.dump();
    SendBytes("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }

  // The next message, or null when the peer closed or nothing came within five seconds.
  json Next() {
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      if (auto m = Cut()) return *m;
      if (pump_) pump_->ProcessRequests();
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      char chunk[4096];
      ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) {
        closed_ = true;
        return nullptr;
      }
      in_.append(chunk, static_cast<size_t>(n));
    }
    return nullptr;
  }
  // Attaches with one breakpoint at `line` of "/src/Main.lua"; each request answered.
  void AttachWithBreakpoint(int line) {
    Request("initialize");
    Response();
    Request("setBreakpoints", {{"source", {{"path", "/src/Main.lua"}}}, {"breakpoints", {{{"line", line}}}}});
    Response();
    Request("configurationDone");
    Response();
  }
  // The response to the last request, skipping events.
  json Response() {
    for (json m = Next(); !m.is_null(); m = Next())
      if (m["type"] == "response") return m;
    return nullptr;
  }
  // The next event named `name`, skipping responses.
  json Event(const std::string& name) {
    for (json m = Next(); !m.is_null(); m = Next())
      if (m["type"] == "event" && m["event"] == name) return m;
    return nullptr;
  }
  // Whether the service closed the connection within five seconds.
  bool ClosedByService() {
    while (!closed_)
      if (Next().is_null() && !closed_) return false;
    return true;
  }

 private:
  std::optional<json> Cut() {
    size_t end = in_.find("\r\n\r\n");
    if (end == std::string::npos) return std::nullopt;
    std::smatch m;
    std::string header = in_.substr(0, end);
    if (!std::regex_search(header, m, std::regex("Content-Length: (\\d+)"))) throw std::runtime_error("bad reply header");
    size_t length = std::stoul(m[1]);
    if (in_.size() < end + 4 + length) return std::nullopt;
    json body = json::parse(in_.substr(end + 4, length));
    in_.erase(0, end + 4 + length);
    return body;
  }

  DebuggerService* pump_;
  int fd_;
  int seq_ = 0;
  std::string in_;
  bool closed_ = false;
};

class DebuggerTest : public script_test::ScriptTest {
 protected:
  void StartService() {
    domain->LoadAssembly("Sample = {}", R"({"chunk": "@HotFix_Project/Main.lua", "sources": {}})");
    domain->debugger().Start(0);
    port = domain->debugger().port();
    ASSERT_GT(port, 0);
  }
  // Loads a logic with a frame method and a routine ("/src/Main.lua": line 4 in Sample.Update, line 8
  // the routine's yield) and starts the service on a free port.
  DebuggerService& StartTickSample() {
    domain->LoadAssembly(R"lua(Sample = {}
local n = 0
function Sample.Update()
  n = n + 1
end
function Sample.Tick()
  while true do
    coroutine.yield()
  end
end
)lua",
                         R"({"chunk": "@Main.lua", "sources": {"@Main.lua": "/src/Main.lua"}})");
    domain->debugger().Start(0);
    return domain->debugger();
  }
  // A coroutine of the domain that runs the global Sample.Tick, held by the registry reference `ref`.
  lua_State* TickCoroutine(int& ref) {
    lua_State* L = domain->state();
    lua_State* co = lua_newthread(L);
    ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(co, "Sample");
    lua_getfield(co, -1, "Tick");
    lua_remove(co, -2);
    return co;
  }
  int port = 0;
};

TEST_F(DebuggerTest, DamagedFramesDropOnlyTheirClient) {
  StartService();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a word for a length", "Content-Length: abc\r\n\r\n{}"},
      {"a huge length", "Content-Length: 99999999999999999999\r\n\r\n"},
      {"a header with no end", std::string(100000, 'x')},
      {"binary garbage", std::string("\0\xff\r\n\x01\x02\r\n\r\n\x7f", 10) + std::string(5000, '\0')},
      {"a body that is not JSON", "Content-Length: 3\r\n\r\nabc"},
      {"a body that is not an object", "Content-Length: 2\r\n\r\n[]"},
  };
  for (auto& [what, bytes] : cases) {
    RawPeer peer(domain->debugger(), port);
    ASSERT_TRUE(peer.connected()) << what;
    peer.SendBytes(bytes);
    EXPECT_TRUE(peer.ClosedByService()) << what;
  }
  {
    // Half a frame, then the peer goes.
    RawPeer peer(domain->debugger(), port);
    peer.SendBytes("Content-Length: 100\r\n\r\n{\"seq\":");
  }
  // Well-framed requests the service cannot use are answered as failures; the session goes on.
  RawPeer peer(domain->debugger(), port);
  ASSERT_TRUE(peer.connected());
  const std::vector<std::pair<std::string, json>> refused = {
      {"launch", nullptr},
      {"setBreakpoints", {{"source", "not an object"}, {"breakpoints", 7}}},
      {"variables", {{"variablesReference", 12345}}},
      {"scopes", {{"frameId", 1}}},
      {"stepIn", nullptr},
      {"evaluate", {{"expression", "Sample[1]"}}},
      {"evaluate", {{"expression", std::string(200000, 'a') + "."}}},
      {"evaluate", {{"expression", 7}}},
  };
  for (auto& [command, args] : refused) {
    peer.Request(command, args);
    json r = peer.Response();
    ASSERT_FALSE(r.is_null()) << command;
    EXPECT_EQ(r["command"], command);
    EXPECT_FALSE(r["success"].get<bool>()) << command;
    EXPECT_TRUE(r["message"].is_string()) << command;
  }
  // Fields of the wrong types: no reply can name the request, yet the session goes on.
  peer.SendBytes(engine::EncodeDapFrame(R"({"seq": "one", "type": "request", "command": 5})"));
  peer.SendBytes(engine::EncodeDapFrame(R"({"seq": 2, "type": "request", "command": "pause", "arguments": []})"));
  json odd = peer.Response();
  ASSERT_FALSE(odd.is_null());
  EXPECT_EQ(odd["request_seq"], 0);
  EXPECT_FALSE(odd["success"].get<bool>());
  json pause = peer.Response();
  ASSERT_FALSE(pause.is_null());
  EXPECT_EQ(pause["request_seq"], 2);
  // A long name with fields is a name, looked up like any other.
  std::string chain = "Sample";
  for (int i = 0; i < 50000; ++i) chain += ".x";
  peer.Request("evaluate", {{"expression", chain}});
  json deep = peer.Response();
  ASSERT_FALSE(deep.is_null());
  EXPECT_EQ(deep["message"], "'x' is not a table");

  peer.Request("initialize", {{"adapterID", "raw"}});
  json r = peer.Response();
  ASSERT_FALSE(r.is_null());
  EXPECT_TRUE(r["success"].get<bool>());
  EXPECT_TRUE(r["body"]["supportsConfigurationDoneRequest"].get<bool>());
  json e = peer.Next();
  EXPECT_EQ(e["event"], "initialized");
  EXPECT_GT(e["seq"].get<int>(), r["seq"].get<int>());
}

TEST_F(DebuggerTest, ListensOnLoopbackOnlyAndTheNewestClientTakesOver) {
  StartService();
  // The kernel's table of listening sockets: this port is bound to 127.0.0.1 and nothing else.
  std::ifstream tcp("/proc/net/tcp");
  std::string line, local;
  char portHex[8];
  std::snprintf(portHex, sizeof portHex, "%04X", port);
  int listeners = 0;
  while (std::getline(tcp, line)) {
    std::istringstream fields(line);
    std::string slot, localAddress, remote, state;
    fields >> slot >> localAddress >> remote >> state;
    if (state == "0A" && localAddress.ends_with(std::string(":") + portHex)) {
      ++listeners;
      EXPECT_EQ(localAddress, std::string("0100007F:") + portHex);
    }
  }
  EXPECT_EQ(listeners, 1);
  std::ifstream tcp6("/proc/net/tcp6");
  while (std::getline(tcp6, line)) EXPECT_EQ(line.find(std::string(":") + portHex + " "), std::string::npos) << line;

  // A connect to the machine's other addresses is refused.
  ifaddrs* list = nullptr;
  ASSERT_EQ(getifaddrs(&list), 0);
  int others = 0;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
    if (std::string(text).starts_with("127.")) continue;
    ++others;
    int fd = Connect(text, port);
    EXPECT_LT(fd, 0) << "connected through " << text;
    if (fd >= 0) close(fd);
  }
  freeifaddrs(list);
  if (others == 0) std::fprintf(stderr, "note: this machine has no address besides loopback to try\n");

  // A second client takes over: the first is closed (a dead peer cannot lock the port).
  RawPeer first(domain->debugger(), port);
  first.Request("initialize");
  ASSERT_FALSE(first.Response().is_null());
  RawPeer second(domain->debugger(), port);
  ASSERT_TRUE(second.connected());
  EXPECT_TRUE(first.ClosedByService());
  second.Request("threads");
  json r = second.Response();
  ASSERT_FALSE(r.is_null());
  EXPECT_EQ(r["body"]["threads"][0]["id"], 1);
}

TEST_F(DebuggerTest, TheHookIsSetOnlyWhileAClientHasABreakpoint) {
  domain->LoadAssembly("Sample = {}\nfunction Sample.Update()\n  x = 1\nend\n",
                       R"({"chunk": "@Main.lua", "sources": {"@Main.lua": "/src/./Main.lua"}})");
  domain->debugger().Start(0);
  lua_State* L = domain->state();
  EXPECT_EQ(lua_gethook(L), nullptr);
  // A coroutine the host made before the client came, kept as the engine's routines keep theirs.
  lua_State* routine = lua_newthread(L);
  int routineRef = luaL_ref(L, LUA_REGISTRYINDEX);
  {
    RawPeer peer(domain->debugger(), domain->debugger().port());
    peer.Request("initialize");
    peer.Response();
    peer.Request("attach");
    peer.Response();
    EXPECT_EQ(lua_gethook(L), nullptr) << "attached without breakpoints";
    peer.Request("setBreakpoints", {{"source", {{"path", "/src/Main.lua"}}}, {"breakpoints", {{{"line", 3}}}}});
    json r = peer.Response();
    EXPECT_TRUE(r["body"]["breakpoints"][0]["verified"].get<bool>()) << r;
    EXPECT_EQ(lua_gethook(L), nullptr) << "breakpoints before the configuration is done";
    peer.Request("configurationDone");
    peer.Response();
    EXPECT_NE(lua_gethook(L), nullptr);
    EXPECT_NE(lua_gethook(routine), nullptr);
    peer.Request("setBreakpoints", {{"source", {{"path", "/src/Main.lua"}}}, {"breakpoints", json::array()}});
    peer.Response();
    EXPECT_EQ(lua_gethook(L), nullptr) << "breakpoints cleared";
    peer.Request("setBreakpoints", {{"source", {{"path", "/src/Main.lua"}}}, {"breakpoints", {{{"line", 3}}}}});
    peer.Response();
    EXPECT_NE(lua_gethook(L), nullptr);
  }
  // The client went away without a word: the next script call lets go of the hook, either before it
  // runs or after stopping at the breakpoint until the news of the close arrives.
  domain->Invoke("Sample", "Update");
  EXPECT_EQ(lua_gethook(L), nullptr);
  EXPECT_EQ(Global("x"), "1");
  luaL_unref(L, LUA_REGISTRYINDEX, routineRef);
}

TEST_F(DebuggerTest, BreakpointLinesBeyondTheLineRangeAreNotVerified) {
  domain->LoadAssembly("Sample = {}\nfunction Sample.Update()\n  x = 1\nend\n",
                       R"({"chunk": "@Main.lua", "sources": {"@Main.lua": "/src/Main.lua"}})");
  domain->debugger().Start(0);
  RawPeer peer(domain->debugger(), domain->debugger().port());
  peer.Request("initialize");
  peer.Response();
  // 2^32 + 3 would wrap to line 3, where the code is.
  json lines = json::array({4294967299LL, -4294967293LL, INT64_MAX, INT64_MIN, UINT64_MAX});
  json list = json::array();
  for (auto& l : lines) list.push_back({{"line", l}});
  peer.Request("setBreakpoints", {{"source", {{"path", "/src/Main.lua"}}}, {"breakpoints", list}});
  json r = peer.Response();
  ASSERT_EQ(r["body"]["breakpoints"].size(), lines.size()) << r;
  for (auto& bp : r["body"]["breakpoints"]) EXPECT_FALSE(bp["verified"].get<bool>()) << r;
  peer.Request("configurationDone");
  peer.Response();
  EXPECT_EQ(lua_gethook(domain->state()), nullptr);
}

TEST_F(DebuggerTest, StepsOutPastTheHostIntoACoroutineMadeBeforeTheClient) {
  DebuggerService& service = StartTickSample();
  lua_State* L = domain->state();
  int coRef = 0;
  lua_State* co = TickCoroutine(coRef);

  std::atomic<bool> done{false};
  json atBreakpoint, afterStepOut;
  std::thread client([&] {
    RawPeer peer(nullptr, service.port());
    peer.AttachWithBreakpoint(4);
    if (!peer.Event("stopped").is_null()) {
      peer.Request("stackTrace", {{"threadId", 1}});
      atBreakpoint = peer.Response();
      peer.Request("setBreakpoints", {{"source", {{"path", "/src/Main.lua"}}}, {"breakpoints", json::array()}});
      peer.Response();
      peer.Request("stepOut", {{"threadId", 1}});
      json stop = peer.Event("stopped");
      peer.Request("stackTrace", {{"threadId", 1}});
      afterStepOut = peer.Response();
      afterStepOut["reason"] = stop.is_null() ? json() : stop["body"]["reason"];
    }
    peer.Request("disconnect");
    peer.Response();
    done = true;
  });
  // The main loop: the logic's update, then the coroutine's step, every frame.
  auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!done && Clock::now() < deadline) {
    domain->Invoke("Sample", "Update");
    int nres = 0;
    int status = lua_resume(co, L, 0, &nres);
    lua_pop(co, nres);
    if (status != LUA_YIELD) {
      ADD_FAILURE() << "the coroutine ended: " << status;
      break;
    }
  }
  client.join();
  luaL_unref(L, LUA_REGISTRYINDEX, coRef);

  ASSERT_TRUE(atBreakpoint.is_object()) << "never stopped at the breakpoint";
  EXPECT_EQ(atBreakpoint["body"]["stackFrames"][0]["line"], 4);
  EXPECT_EQ(atBreakpoint["body"]["stackFrames"][0]["source"]["path"], "/src/Main.lua");
  // Update returns to the host; the next line run is the coroutine's, which the hook reaches.
  ASSERT_TRUE(afterStepOut.is_object());
  EXPECT_EQ(afterStepOut["reason"], "step");
  json top = afterStepOut["body"]["stackFrames"][0];
  EXPECT_EQ(top["name"], "function <Main.lua:6>") << afterStepOut;
  EXPECT_GE(top["line"].get<int>(), 7);
  EXPECT_LE(top["line"].get<int>(), 9);
  EXPECT_EQ(lua_gethook(L), nullptr);
}

// A step begun in a coroutine that then never runs again (its routine stopped and dropped) keeps
// the coroutine alive while the step lasts, since the service sets the hook on it again on the
// client's later requests; the client's leaving lets it go.
TEST_F(DebuggerTest, AStepKeepsItsCoroutineAliveUntilTheClientLeaves) {
  DebuggerService& service = StartTickSample();
  lua_State* L = domain->state();
  int coRef = 0;
  lua_State* co = TickCoroutine(coRef);
  // Watched through a weak table: collected once nothing else holds it.
  Run("seen = setmetatable({}, {__mode = 'v'})");
  lua_getglobal(L, "seen");
  lua_rawgeti(L, LUA_REGISTRYINDEX, coRef);
  lua_rawseti(L, -2, 1);
  lua_pop(L, 1);

  std::atomic<bool> stepAsked{false}, dropped{false}, done{false};
  json afterDrop;
  std::thread client([&] {
    RawPeer peer(nullptr, service.port());
    peer.AttachWithBreakpoint(8);
    if (!peer.Event("stopped").is_null()) {
      peer.Request("setBreakpoints", {{"source", {{"path", "/src/Main.lua"}}}, {"breakpoints", json::array()}});
      peer.Response();
      stepAsked = true;
      peer.Request("next", {{"threadId", 1}});
      peer.Response();
      while (!dropped) std::this_thread::yield();
      peer.Request("threads");
      afterDrop = peer.Response();
    }
    peer.Request("disconnect");
    peer.Response();
    done = true;
  });
  auto deadline = Clock::now() + std::chrono::seconds(20);
  bool aliveWhileStepping = false;
  while (!done && Clock::now() < deadline) {
    domain->Invoke("Sample", "Update");
    if (dropped) continue;
    int nres = 0;
    lua_resume(co, L, 0, &nres);
    lua_pop(co, nres);
    if (stepAsked) {
      // The resume has come back, so the step has been taken: the routine is dropped.
      luaL_unref(L, LUA_REGISTRYINDEX, coRef);
      lua_gc(L, LUA_GCCOLLECT);
      aliveWhileStepping = Eval("seen[1] ~= nil") == "true";
      dropped = true;
    }
  }
  client.join();
  ASSERT_TRUE(afterDrop.is_object()) << "never stopped at the breakpoint";
  EXPECT_EQ(afterDrop["success"], true);
  EXPECT_TRUE(aliveWhileStepping);
  lua_gc(L, LUA_GCCOLLECT);
  EXPECT_EQ(Eval("seen[1]"), "nil");
}

TEST_F(DebuggerTest, ThePortIsASettingThatDefaultsTo56000) {
  EXPECT_EQ(DebuggerService::ConfiguredPort(), 56000);
  engine::Settings::Set("script_debugger_port", "56010");
  EXPECT_EQ(DebuggerService::ConfiguredPort(), 56010);
  for (const char* bad : {"0", "65536", "port", "56000x", ""}) {
    engine::Settings::Set("script_debugger_port", bad);
    EXPECT_THROW(DebuggerService::ConfiguredPort(), std::invalid_argument) << bad;
  }
  engine::Settings::Reset();
}

TEST_F(DebuggerTest, APortInUseFailsTheStartWithItsNumber) {
  StartService();
  engine::AppDomain other;
  try {
    other.debugger().Start(port);
    FAIL() << "started twice on one port";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(port)), std::string::npos) << e.what();
  }
  EXPECT_FALSE(other.debugger().running());
}

// ---- a standard client on Node ----

std::string FindNode() {
  FILE* p = popen("command -v node", "r");
  if (!p) return "";
  char text[4096] = {};
  std::string path = fgets(text, sizeof text, p) ? text : "";
  pclose(p);
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  return path;
}

constexpr const char* kSample = R"lua(Sample = { name = "sample" }
local frames = 0
local function helper(n)
  local doubled = n * 2
  return doubled
end
function Sample.Update()
  local count = frames + 1
  local twice = helper(count)
  frames = count
  ticks = frames
end
)lua";
constexpr int kCallLine = 9;  // "local twice = helper(count)"

TEST_F(DebuggerTest, AStandardClientStopsStepsReadsAndDetaches) {
  std::string node = FindNode();
  ASSERT_FALSE(node.empty()) << "node is not on PATH (scripts/setup.sh installs it)";
  std::filesystem::path clientDir = std::filesystem::path(QV_SOURCE_DIR) / "tests/engine_script/dap_client";
  ASSERT_TRUE(std::filesystem::exists(clientDir / "node_modules/@vscode/debugadapter-testsupport"))
      << "the npm package is missing: run `npm ci` in " << clientDir;

  auto dir = std::filesystem::path(testing::TempDir()) / ("debugger_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string source = (dir / "Main.lua").string();
  std::ofstream(source) << kSample;
  json symbols = {{"chunk", "@HotFix_Project/Main.lua"}, {"sources", {{"@HotFix_Project/Main.lua", source}}}};
  domain->LoadAssembly(kSample, symbols.dump());
  domain->debugger().Start(0);

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> args = {node, (clientDir / "client.js").string(), std::to_string(domain->debugger().port()),
                                   source, std::to_string(kCallLine)};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, node.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);

  // The main loop, bounded: one script update a frame, until the client has finished.
  std::string output;
  int status = -1;
  auto deadline = Clock::now() + std::chrono::seconds(60);
  for (int frame = 0; frame < 1000000 && Clock::now() < deadline; ++frame) {
    engine::Engine::Step(1.0f / 60);
    domain->Invoke("Sample", "Update");
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 1) > 0) {
      char chunk[4096];
      ssize_t n = read(out[0], chunk, sizeof chunk);
      if (n > 0) output.append(chunk, static_cast<size_t>(n));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    status = -1;
  }
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the client did not finish in time; it wrote:\n" << output;
  }
  char chunk[4096];
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) output.append(chunk, static_cast<size_t>(n));
  close(out[0]);
  std::filesystem::remove_all(dir);

  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  ASSERT_NE(output.find("client: done"), std::string::npos) << output;
  // Detached: the hook is gone and the game runs on.
  EXPECT_EQ(lua_gethook(domain->state()), nullptr);
  int before = std::stoi(Global("ticks"));
  for (int i = 0; i < 3; ++i) domain->Invoke("Sample", "Update");
  EXPECT_EQ(std::stoi(Global("ticks")), before + 3);
}

}  // namespace
