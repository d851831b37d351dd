// The device id: the MAC text where one can be read, else a random id kept in "data/sthqute" under
// the persistent data path so that it survives restarts.
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/console.h"
#include "foundation/app_config.h"
#include "foundation/device_id_file.h"
#include "foundation/md5_utils.h"

namespace {

std::string NewGuidText() {
  std::random_device rd;
  std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ rd());
  uint8_t b[16];
  for (int i = 0; i < 16; i += 8) {
    uint64_t r = rng();
    for (int k = 0; k < 8; ++k) b[i + k] = static_cast<uint8_t>(r >> (8 * k));
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  char buf[37];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return buf;
}

}  // namespace

std::string AppConfig::UUID() {
  if (!uUID.empty()) return uUID;
  uUID = Md5Utils::GetMacAddress();
  if (!uUID.empty()) return uUID;

  namespace fs = std::filesystem;
  const fs::path folder = engine::Application::persistentDataPath() + "/data";
  const fs::path file = folder / "sthqute";
  std::error_code ec;
  if (fs::exists(file, ec)) {
    try {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      if (!f) throw std::runtime_error("Could not open the file " + file.string());
      uUID = DeviceIdFile::ReadRecord(f);
    } catch (const std::exception& e) {
      engine::Debug::Log(std::string("uUID prefs err: ") + e.what());
      uUID.clear();
    }
  }
  if (uUID.empty()) {
    uUID = Md5Utils::GetMD5(NewGuidText());
    fs::create_directories(folder);  // a failure here passes to the caller
    // Written from the first byte without truncating, as the record reader only reads the first record.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) f.open(file, std::ios::out | std::ios::binary);
    if (!f) throw std::runtime_error("Could not write the device id file " + file.string());
    f.seekp(0);
    DeviceIdFile::WriteRecord(f, uUID);
    f.flush();
    if (!f) throw std::runtime_error("Could not write the device id file " + file.string());
  }
  engine::Debug::Log("uuuuuuuuuuuuuuuuUID: " + uUID);
  return uUID;
}
