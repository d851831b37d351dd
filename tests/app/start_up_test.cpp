// The shell executable at start-up: a bad command line or settings file stops it with one line on
// stderr that names the option, file or key, and a non-zero exit; sound ones run it to the end.
// Each case runs the real built program in a child process with a settings file of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_program.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kLimit{60};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers reserve terabytes of address space
#else
constexpr bool kSanitized = false;
#endif

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The installed settings file with one line replaced, dropped or added.
std::string InstalledSettings() { return ReadText(QV_INSTALLED_SETTINGS); }

std::string WithLine(const std::string& key, const std::optional<std::string>& line) {
  std::istringstream in(InstalledSettings());
  std::string out, l;
  bool replaced = false;
  while (std::getline(in, l)) {
    if (l.rfind(key + " =", 0) == 0) {
      replaced = true;
      if (line) out += *line + "\n";
      continue;
    }
    out += l + "\n";
  }
  if (!replaced && line) out += *line + "\n";
  return out;
}

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv_app_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path WriteSettings(const std::string& text) {
    fs::path p = dir_ / "case.settings";
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

  // The test's environment without the settings and data variables, then `settings` (when given)
  // and a data folder of the case's own. Without the display variables: no case opens a window.
  std::vector<std::string> Environment(const std::optional<std::string>& settings) const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (v.rfind("QUORVELLA_SETTINGS=", 0) == 0 || v.rfind("QUORVELLA_DATA_DIR=", 0) == 0 ||
          v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0)
        continue;
      env.push_back(v);
    }
    if (settings) env.push_back("QUORVELLA_SETTINGS=" + *settings);
    env.push_back("QUORVELLA_DATA_DIR=" + (dir_ / "data").string());
    return env;
  }

  ProgramRun Run(const std::vector<std::string>& args, const std::optional<std::string>& settings) const {
    return RunProgram(QV_APP_EXECUTABLE, args, Environment(settings), kLimit);
  }

  fs::path dir_;
};

// One problem line of the program ("quorvella: ...") on stderr, ending in a line feed, holding every
// one of `parts`; the boot's own warning and error lines may stand before it.
void ExpectOneErrorLine(const ProgramRun& run, const std::vector<std::string>& parts) {
  ASSERT_FALSE(run.timedOut) << "the program ran past " << kLimit.count() << " s";
  EXPECT_NE(run.exitCode, 0) << run.out;
  ASSERT_FALSE(run.err.empty()) << "nothing on stderr; stdout:\n" << run.out;
  const size_t first = run.err.find("quorvella: ");
  ASSERT_NE(first, std::string::npos) << "no problem line:\n" << run.err;
  ASSERT_TRUE(first == 0 || run.err[first - 1] == '\n') << run.err;
  const std::string line = run.err.substr(first);
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "not one line:\n" << run.err;
  for (const auto& p : parts) EXPECT_NE(line.find(p), std::string::npos) << "'" << p << "' not in: " << run.err;
  EXPECT_EQ(run.out.find("APP_NAME:"), std::string::npos) << "the program went on to run:\n" << run.out;
}

TEST_F(StartUp, SoundSettingsRunToTheEndAndPrintTheConfiguration) {
  ProgramRun run = Run({"--frames", "3"}, WriteSettings(InstalledSettings()).string());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("APP_NAME: Quorvella\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("APP_LOG_SERVICE_URL: https://127.0.0.1:8443/logServer/log/point\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("APP_SERVER_URL: ws://127.0.0.1:8444/ai_server_test/ws/connect\n"), std::string::npos) << run.out;
}

TEST_F(StartUp, OptionalSettingsLeftEmptyOrOutTakeTheirDefaults) {
  const std::vector<std::string> variants = {
      WithLine("tcp_max_packet", "tcp_max_packet ="),
      WithLine("websocket_idle_timeout", "websocket_idle_timeout = 2.5"),
      WithLine("hotfix_public_key", std::nullopt),
      WithLine("http_default_timeout", std::nullopt),
  };
  for (const auto& text : variants) {
    ProgramRun run = Run({}, WriteSettings(text).string());
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

// Drawn without a window: the first picture and the last one are written as PNG files; a folder
// that cannot be made stops the run naming it.
TEST_F(StartUp, SnapshotsGoToTheFolderGiven) {
  const std::string settings = WriteSettings(InstalledSettings()).string();
  const fs::path shots = dir_ / "shots" / "deep";
  ProgramRun run = Run({"--frames", "3", "--snapshot", shots.string()}, settings);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"frame-000001.png", "last.png"}) {
    EXPECT_EQ(ReadText(shots / name).substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
  }
  // The boot scene does not change between frames: no picture but the first.
  EXPECT_FALSE(fs::exists(shots / "frame-000002.png"));

  std::ofstream(dir_ / "file") << "x";
  run = Run({"--snapshot", (dir_ / "file" / "sub").string()}, settings);
  ExpectOneErrorLine(run, {(dir_ / "file" / "sub").string()});
}

// The outside configuration file beside the program is read at every start: the file's size, not
// the number of tokens on its lines, bounds what reading it costs.
TEST_F(StartUp, OutsideConfigurationOfHugeLinesIsReadInLittleMemory) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer needs more address space than the limit";
  // A copy of the program, so that the outside file beside it is the test's own.
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin / "LocalFile" / "config");
  fs::copy_file(QV_APP_EXECUTABLE, bin / "quorvella");
  std::ofstream(bin / "LocalFile" / "config" / "AppConfig.txt", std::ios::binary)
      << std::string(48'000'000, ' ') << "\nchannel 7 more tokens\n";
  // 512 MiB of address space: ample for a 48 MB file, far too little for a string per empty token.
  ProgramRun run = RunProgram("/bin/sh", {"-c", "ulimit -v 524288 && exec \"$0\"", (bin / "quorvella").string()},
                              Environment(WriteSettings(InstalledSettings()).string()), kLimit);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("CHANNEL_CODE: 7\n"), std::string::npos) << run.out;
}

// The printed text is the program's result: when it cannot be written the run fails.
TEST_F(StartUp, OutputThatCannotBeWrittenFailsTheRun) {
  const std::string settings = WriteSettings(InstalledSettings()).string();
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"--help"}}) {
    SCOPED_TRACE(args.empty() ? "configuration" : "help");
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" >/dev/full", QV_APP_EXECUTABLE};
    shell.insert(shell.end(), args.begin(), args.end());
    ProgramRun run = RunProgram("/bin/sh", shell, Environment(settings), kLimit);
    ExpectOneErrorLine(run, {"cannot write the output"});
    EXPECT_EQ(run.exitCode, 1);
  }
}

struct SettingsCase {
  const char* name;
  std::string text;
  std::vector<std::string> parts;  // what the error line names besides the file
};

TEST_F(StartUp, BadSettingsFileStopsTheStartNamingFileAndKey) {
  const std::vector<SettingsCase> cases = {
      {"empty", "", {"is empty"}},
      {"only comments", "# nothing here\n\n", {"is empty"}},
      {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), {"line 1", "control character"}},
      {"not UTF-8", WithLine("registration_line", "registration_line = \xB1\xB8\xB0\xB8"), {"is not UTF-8"}},
      {"line without =", WithLine("backend_root", "backend_root https://127.0.0.1:8443"), {"line", "key = value"}},
      {"key twice", InstalledSettings() + "backend_root = https://127.0.0.1:1\n", {"backend_root", "again"}},
      {"key with a space", InstalledSettings() + "backend root = https://x\n", {"line", "not a key"}},
      {"lacks backend_root", WithLine("backend_root", std::nullopt), {"'backend_root'"}},
      {"lacks websocket_host", WithLine("websocket_host", std::nullopt), {"'websocket_host'"}},
      {"lacks lan_asset_root", WithLine("lan_asset_root", std::nullopt), {"'lan_asset_root'"}},
      {"lacks text_cipher_key", WithLine("text_cipher_key", std::nullopt), {"'text_cipher_key'"}},
      {"lacks analytics_app_key", WithLine("analytics_app_key", std::nullopt), {"'analytics_app_key'"}},
      {"lacks registration_line", WithLine("registration_line", std::nullopt), {"'registration_line'"}},
      {"lacks request_sign_key", WithLine("request_sign_key", std::nullopt), {"'request_sign_key'"}},
      {"backend_root no scheme", WithLine("backend_root", "backend_root = 127.0.0.1:8443"), {"'backend_root'", "http"}},
      {"backend_root ftp", WithLine("backend_root", "backend_root = ftp://127.0.0.1"), {"'backend_root'"}},
      {"backend_root space", WithLine("backend_root", "backend_root = https://back end.example"), {"'backend_root'"}},
      {"backend_root no host", WithLine("backend_root", "backend_root = https://"), {"'backend_root'", "no host"}},
      {"backend_root query", WithLine("backend_root", "backend_root = https://a.example/x?y=1"), {"'backend_root'", "query"}},
      {"lan_asset_root bad port", WithLine("lan_asset_root", "lan_asset_root = http://10.0.0.2:77777"), {"'lan_asset_root'", "port"}},
      {"lan_asset_root empty", WithLine("lan_asset_root", "lan_asset_root ="), {"'lan_asset_root'"}},
      {"websocket_host with scheme", WithLine("websocket_host", "websocket_host = ws://127.0.0.1:8444"), {"'websocket_host'", "scheme"}},
      {"websocket_host with path", WithLine("websocket_host", "websocket_host = 127.0.0.1:8444/ws"), {"'websocket_host'"}},
      {"websocket_host bad label", WithLine("websocket_host", "websocket_host = -ws.example"), {"'websocket_host'"}},
      {"websocket_host no port digits", WithLine("websocket_host", "websocket_host = ws.example:"), {"'websocket_host'", "port"}},
      {"cipher key length", WithLine("text_cipher_key", "text_cipher_key = abc"), {"'text_cipher_key'", "four"}},
      {"analytics key case", WithLine("analytics_app_key", "analytics_app_key = 0123456789ABCDEF01234567"), {"'analytics_app_key'"}},
      {"tcp_max_packet text", WithLine("tcp_max_packet", "tcp_max_packet = lots"), {"'tcp_max_packet'"}},
      {"tcp_max_packet below header", WithLine("tcp_max_packet", "tcp_max_packet = 4"), {"'tcp_max_packet'"}},
      {"http_max_reply_bytes negative", WithLine("http_max_reply_bytes", "http_max_reply_bytes = -1"), {"'http_max_reply_bytes'"}},
      {"http_default_timeout zero", WithLine("http_default_timeout", "http_default_timeout = 0"), {"'http_default_timeout'"}},
      {"websocket_idle_timeout text", WithLine("websocket_idle_timeout", "websocket_idle_timeout = soon"), {"'websocket_idle_timeout'"}},
      {"websocket_idle_timeout over a day", WithLine("websocket_idle_timeout", "websocket_idle_timeout = 86401"), {"'websocket_idle_timeout'"}},
      {"bundle_max_bytes zero", WithLine("bundle_max_bytes", "bundle_max_bytes = 0"), {"'bundle_max_bytes'"}},
      {"bundle_max_asset_bytes text", WithLine("bundle_max_asset_bytes", "bundle_max_asset_bytes = big"), {"'bundle_max_asset_bytes'"}},
      {"script_debugger_port beyond 65535", WithLine("script_debugger_port", "script_debugger_port = 65536"), {"'script_debugger_port'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = WriteSettings(c.text);
    ProgramRun run = Run({}, file.string());
    std::vector<std::string> parts = c.parts;
    parts.push_back(file.string());
    ExpectOneErrorLine(run, parts);
    EXPECT_EQ(run.exitCode, 1);
  }
}

TEST_F(StartUp, SecretKeysAreNeverShownInTheErrorLine) {
  ProgramRun run = Run({}, WriteSettings(WithLine("analytics_app_key", "analytics_app_key = SECRET-abcdef")).string());
  ExpectOneErrorLine(run, {"'analytics_app_key'"});
  EXPECT_EQ(run.err.find("SECRET"), std::string::npos) << run.err;
}

TEST_F(StartUp, SettingsFileNamedByTheEnvironmentMustExist) {
  const std::string missing = (dir_ / "no_such.settings").string();
  ProgramRun run = Run({}, missing);
  ExpectOneErrorLine(run, {missing, "QUORVELLA_SETTINGS", "does not exist"});
  EXPECT_EQ(run.exitCode, 1);
  // A line feed in the name keeps the error on one line.
  const std::string twoLines = (dir_ / "no\nsuch.settings").string();
  run = Run({}, twoLines);
  ExpectOneErrorLine(run, {(dir_ / "no\\x0asuch.settings").string(), "does not exist"});
  // A folder is no settings file either.
  run = Run({}, dir_.string());
  ExpectOneErrorLine(run, {dir_.string(), "not a file"});
}

struct OptionCase {
  std::vector<std::string> args;
  std::vector<std::string> parts;
};

TEST_F(StartUp, BadOptionsStopTheStartNamingTheOption) {
  const std::vector<OptionCase> cases = {
      {{"--frames", "abc"}, {"--frames", "'abc'"}},
      {{"--frames", "-5"}, {"--frames", "'-5'"}},
      {{"--frames", "0"}, {"--frames", "'0'"}},
      {{"--frames", "3x"}, {"--frames", "'3x'"}},
      {{"--frames", "99999999999"}, {"--frames", "'99999999999'"}},
      {{"--frames", ""}, {"--frames", "''"}},
      {{"--frames"}, {"--frames"}},
      {{"--frame", "3"}, {"unknown option '--frame'"}},
      {{"extra"}, {"unknown option 'extra'"}},
      {{"--frames", "2", "-x"}, {"unknown option '-x'"}},
      // a line feed in an argument is shown escaped: still one line, and no line of its own making
      {{"--frames", "5\n6"}, {"--frames", "'5\\x0a6'"}},
      {{"--x\r\nquorvella: ok"}, {"unknown option '--x\\x0d\\x0aquorvella: ok'"}},
      {{"--snapshot"}, {"--snapshot needs a folder"}},
      {{"--snapshot", ""}, {"--snapshot", "''"}},
  };
  const std::string settings = WriteSettings(InstalledSettings()).string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    ProgramRun run = Run(c.args, settings);
    ExpectOneErrorLine(run, c.parts);
    EXPECT_EQ(run.exitCode, 2);
  }
}

TEST_F(StartUp, HelpSaysWhatEachOptionDoes) {
  // Help needs no settings: it works even when the settings file is missing.
  ProgramRun run = Run({"--help"}, (dir_ / "no_such.settings").string());
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  for (const char* part :
       {"usage: quorvella", "--frames N", "--snapshot DIR", "--help", "QUORVELLA_SETTINGS", "QUORVELLA_DATA_DIR"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << " not in:\n" << run.out;
  }
}

}  // namespace

// A mono 16-bit WAV file of `frames` samples at 8 kHz, a rising ramp.
void WriteWav(const fs::path& p, int frames) {
  std::ofstream out(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + static_cast<uint32_t>(frames) * 2);
  out << "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
  out << "data";
  u32(static_cast<uint32_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>((i % 200) * 300 - 30000)));
}

TEST_F(StartUp, MapEditorOpensOnASongAndRefusesAnUnreadableOne) {
  const std::string settings = WriteSettings(InstalledSettings()).string();
  const fs::path song = dir_ / "song.wav";
  WriteWav(song, 8000 * 4);
  const fs::path shots = dir_ / "editor";
  ProgramRun run = Run({"--map-editor", song.string(), "--snapshot", shots.string()}, settings);
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadText(shots / "last.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The editor runs instead of the boot: no configuration record is printed.
  EXPECT_EQ(run.out.find("APP_NAME:"), std::string::npos);

  const fs::path notSound = dir_ / "notes.wav";
  std::ofstream(notSound) << "not a sound file";
  for (const fs::path& bad : {notSound, dir_ / "missing.flac"}) {
    SCOPED_TRACE(bad.string());
    run = Run({"--map-editor", bad.string(), "--snapshot", shots.string()}, settings);
    ExpectOneErrorLine(run, {bad.string()});
  }
  ExpectOneErrorLine(Run({"--map-editor"}, settings), {"--map-editor"});
}
