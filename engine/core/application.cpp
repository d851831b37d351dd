/*
 * Answers questions about the process and the machine from one shared State, the environment, and
 * the files Linux publishes under /proc, /sys and /etc. An override held in State wins over
 * detection, and a source that is missing leads to a fallback value instead of an error. The
 * screen size is detected once and then kept, while the hardware queries read the system again on
 * every call. State has no lock, so setters and readers must not overlap across threads.
 */
#include "engine/core/application.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace engine {

namespace {
// An empty optional means no override is set; a width of 0 means the screen size is not known yet.
struct State {
  std::optional<RuntimePlatform> platform;
  std::optional<std::string> persistent, data, os;
  int targetFrameRate = -1;
  bool quit = false;
  int sleep = SleepTimeout::SystemSetting;
  int width = 0, height = 0;
};
// Built on first use, so it also works when called from another file's static initialiser.
State& S() {
  static State s;
  return s;
}

// A file that is missing and one with a blank first line both give an empty string, which callers
// take as "not told".
std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

std::string ExecutableFolder() {
  char buf[4096];
  // readlink does not terminate the text, so one byte of the buffer is held back for the zero
  // written below.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::filesystem::current_path().string();
  buf[n] = 0;
  return std::filesystem::path(buf).parent_path().string();
}

// Returns the value of the first line that starts with the field, so on a machine with several
// processors the first one listed answers. A line "model name : X" gives "X"; a field with nothing
// after the colon gives an empty string.
std::string CpuInfoField(const std::string& field) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) {
      auto colon = line.find(':');
      if (colon != std::string::npos) {
        std::string v = line.substr(colon + 1);
        v.erase(0, v.find_first_not_of(" \t"));
        return v;
      }
    }
  }
  return {};
}

// The first mode of a connected display ("1920x1080"), when the system has one.
bool DisplaySize(int& w, int& h) {
  // With an error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator("/sys/class/drm", ec)) {
    // Entries without a status file, such as the card itself, read as empty and are skipped here
    // too.
    if (ReadFirstLine(e.path().string() + "/status") != "connected") continue;
    std::string mode = ReadFirstLine(e.path().string() + "/modes");
    // The sizes may have been written even when this fails, so a caller must not use them after a
    // false result.
    if (std::sscanf(mode.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) return true;
  }
  return false;
}
}  // namespace

const char* ToString(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer: return "OSXPlayer";
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::LinuxEditor: return "LinuxEditor";
    case RuntimePlatform::WindowsEditor: return "WindowsEditor";
    case RuntimePlatform::OSXEditor: return "OSXEditor";
  }
  return "Unknown";
}

RuntimePlatform Application::platform() { return S().platform.value_or(RuntimePlatform::LinuxPlayer); }

std::string Application::persistentDataPath() {
  if (S().persistent) return *S().persistent;
  // A variable that is set but empty counts as unset, here and in the two steps below. The folder
  // is only named, not created.
  if (const char* d = std::getenv("QUORVELLA_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/Quorvella";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/Quorvella";
  return std::filesystem::current_path().string() + "/QuorvellaData";
}

std::string Application::dataPath() {
  if (S().data) return *S().data;
  return ExecutableFolder() + "/quorvella_Data";
}

std::string Application::currentDirectory() { return std::filesystem::current_path().string(); }

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::set_targetFrameRate(int fps) { S().targetFrameRate = fps; }

// Tells how this file was compiled, not how its callers were.
bool Application::isDebugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

std::string Application::version() { return "1.0.0"; }
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }

void Application::OverridePlatform(std::optional<RuntimePlatform> p) { S().platform = p; }
void Application::OverridePersistentDataPath(std::optional<std::string> path) { S().persistent = std::move(path); }
void Application::OverrideDataPath(std::optional<std::string> path) { S().data = std::move(path); }

// Lists the fields one by one: a field added to State must be added here, or its value carries
// over past a reset.
void Application::Reset() {
  State& s = S();
  s.platform.reset();
  s.persistent.reset();
  s.data.reset();
  s.os.reset();
  s.targetFrameRate = -1;
  s.quit = false;
  s.sleep = SleepTimeout::SystemSetting;
  s.width = s.height = 0;
}

// ---------------------------------------------------------------- Screen

int Screen::width() {
  // Detection fills both sizes together and runs once, so a later change of display goes
  // unnoticed. SetResolution with a width of 0 makes the next query detect again and replaces the
  // height as well.
  if (S().width == 0) {
    int w = 0, h = 0;
    if (!DisplaySize(w, h)) w = 1920, h = 1080;  // the desktop shell's default window
    S().width = w;
    S().height = h;
  }
  return S().width;
}

int Screen::height() {
  // Called for its side effect: it fills in the height when the size is still unknown.
  width();
  return S().height;
}

int Screen::sleepTimeout() { return S().sleep; }
void Screen::set_sleepTimeout(int value) { S().sleep = value; }

void Screen::SetResolution(int w, int h) {
  S().width = w;
  S().height = h;
}

// ---------------------------------------------------------------- SystemInfo

std::string SystemInfo::operatingSystem() {
  if (S().os) return *S().os;
  struct utsname u {};
  uname(&u);
  std::string pretty;
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      // 12 is the length of "PRETTY_NAME=". The value is usually quoted, and the next step drops
      // the first and last characters: the seven characters "Foo 1" with quotes become the five of
      // Foo 1.
      pretty = line.substr(12);
      if (pretty.size() >= 2 && pretty.front() == '"') pretty = pretty.substr(1, pretty.size() - 2);
    }
  }
  std::string bits = sizeof(void*) == 8 ? "64bit" : "32bit";
  std::string out = std::string(u.sysname) + " " + u.release;
  if (!pretty.empty()) out += " " + pretty;
  return out + " " + bits;
}

void SystemInfo::OverrideOperatingSystem(std::optional<std::string> text) { S().os = std::move(text); }

std::string SystemInfo::deviceModel() {
  std::string vendor = ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  // Joins the two names with a space when both are known, else takes whichever there is; with
  // neither, the machine's architecture stands in.
  std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
  if (model.empty()) {
    struct utsname u {};
    uname(&u);
    model = u.machine;
  }
  return model;
}

std::string SystemInfo::deviceName() {
  // Zeroed and passed one byte short, so the name ends in a zero even if it was cut.
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return "unknown";
  return buf;
}

DeviceType SystemInfo::deviceType() { return DeviceType::Desktop; }

int SystemInfo::systemMemorySize() {
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return 0;
  // totalram counts blocks of mem_unit bytes. It is widened before multiplying so that the product
  // fits where long has 32 bits: 4194304 blocks of 4096 bytes give 16384 MB.
  return static_cast<int>(static_cast<unsigned long long>(si.totalram) * si.mem_unit / (1024 * 1024));
}

int SystemInfo::processorCount() {
  // The library returns 0 when it cannot tell; 1 keeps the result usable as a divisor or a thread
  // count.
  unsigned n = std::thread::hardware_concurrency();
  return n ? static_cast<int>(n) : 1;
}

std::string SystemInfo::processorType() {
  std::string t = CpuInfoField("model name");
  if (t.empty()) {
    struct utsname u {};
    uname(&u);
    t = u.machine;
  }
  return t;
}

int SystemInfo::processorFrequency() {
  std::string khz = ReadFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  // The file is in kHz: 3600000 becomes 3600. Without it, the fallback below reads the speed
  // /proc/cpuinfo reports, which can be the current one and not the maximum.
  if (!khz.empty()) return std::atoi(khz.c_str()) / 1000;
  std::string mhz = CpuInfoField("cpu MHz");
  return mhz.empty() ? 0 : static_cast<int>(std::atof(mhz.c_str()));
}

std::string SystemInfo::graphicsDeviceName() {
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator("/sys/class/drm", ec)) {
    std::string name = e.path().filename().string();
    // Keeps the cards and passes over their connectors: "card0" stays, "card0-HDMI-A-1" and
    // "renderD128" do not.
    if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos) continue;
    // The link's target ends in the driver's name, so its last part is the answer. A failed read
    // gives an empty path and the search moves on to the next card.
    std::string driver = std::filesystem::path(std::filesystem::read_symlink(e.path() / "device/driver", ec)).filename().string();
    if (!driver.empty()) return driver;
  }
  return "Null Device";
}

int SystemInfo::graphicsMemorySize() {
  // Drivers that publish their video memory (amdgpu) do it in bytes per card.
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator("/sys/class/drm", ec)) {
    std::string name = e.path().filename().string();
    if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos) continue;
    std::string bytes = ReadFirstLine((e.path() / "device/mem_info_vram_total").string());
    // Parsed as 64 bits, since the byte count outgrows an int: 8589934592 becomes 8192. The first
    // card that reports a size wins; sizes are not added up.
    if (!bytes.empty()) return static_cast<int>(std::atoll(bytes.c_str()) / (1024 * 1024));
  }
  return 0;
}

}  // namespace engine
