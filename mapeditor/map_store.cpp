#include "mapeditor/map_store.h"

#include <filesystem>

#include "engine/core/application.h"
#include "foundation/file_manager.h"
#include "foundation/md5_utils.h"

namespace {

constexpr const char* kExtension = ".json";
constexpr const char* kAsideSuffix = ".damaged";
// Room for the extension, the set-aside suffix and the temporary suffix of a save within the
// 255 bytes of one file name, with the MD5 form of a long name (1 + 32) inside it.
constexpr size_t kMaxEncoded = 160;

bool KeptAsIs(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

}  // namespace

std::string MapStore::Folder() { return engine::Application::persistentDataPath() + "/maps"; }

std::string MapStore::FileName(const std::string& songName) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char ch : songName) {
    const auto c = static_cast<unsigned char>(ch);
    if (KeptAsIs(c)) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  if (encoded.size() > kMaxEncoded) {
    size_t cut = kMaxEncoded;
    // Not inside a "%XX": the kept start reads as the start of the name.
    if (encoded[cut - 1] == '%') cut -= 1;
    else if (encoded[cut - 2] == '%') cut -= 2;
    encoded = encoded.substr(0, cut) + "~" + Md5Utils::GetMD5(songName);
  }
  return encoded + kExtension;
}

std::string MapStore::PathOf(const std::string& songName) { return Folder() + "/" + FileName(songName); }

void MapStore::Write(const std::string& songName, const std::string& text) {
  Tools::FileManager::SaveFileUTF8NoBom(PathOf(songName), text);
}

std::optional<std::string> MapStore::Read(const std::string& songName) {
  const std::optional<std::vector<uint8_t>> bytes = Tools::FileManager::ReadFileBytes(PathOf(songName));
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

void MapStore::Remove(const std::string& songName) {
  Tools::FileManager::DelFile(PathOf(songName));
}

std::string MapStore::SetAside(const std::string& songName) {
  const std::string path = PathOf(songName);
  const std::string aside = path + kAsideSuffix;
  std::filesystem::rename(path, aside);
  return aside;
}
