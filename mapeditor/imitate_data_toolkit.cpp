#include "mapeditor/imitate_data_toolkit.h"

#include <exception>

#include "engine/core/console.h"
#include "mapeditor/map_json_writer.h"
#include "mapeditor/map_store.h"

namespace {

// The name as the map text writes it: quoted, with no control character to break the log line.
std::string Quoted(const std::string& name) {
  std::string out;
  MapJsonWriter::AppendString(out, name);
  return out;
}

}  // namespace

void ImitateDataToolkit::SavePlayerDataByJSON(const std::string& name, const std::string& json) {
  try {
    MapStore::Write(name, json);
  } catch (const std::exception& e) {
    engine::Debug::LogError("map of " + Quoted(name) + " not saved: " + e.what());
  }
}

std::optional<AudioClipTrackInfo> ImitateDataToolkit::LoadPlayerDataByJSON(const std::string& name) {
  std::optional<std::string> text;
  try {
    text = MapStore::Read(name);
  } catch (const std::exception& e) {
    engine::Debug::LogWarning("map of " + Quoted(name) + " not loaded: " + e.what());
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  try {
    AudioClipTrackInfo song = AudioClipTrackInfo::FromJson(*text);
    // The map kept under a name is that song's map, and later saves must reach the same file: a
    // file without a name, or carrying another one, would otherwise send them elsewhere.
    song.name = name;
    return song;
  } catch (const MapJsonError& e) {
    std::string kept;
    try {
      kept = "; the file is kept as " + MapStore::SetAside(name);
    } catch (const std::exception& aside) {
      kept = std::string("; the file could not be moved aside: ") + aside.what();
    }
    engine::Debug::LogWarning("map of " + Quoted(name) + " is damaged and loads as no map (" + e.what() + ")" + kept);
    return std::nullopt;
  }
}

void ImitateDataToolkit::DeleteFile(const std::string& name) { MapStore::Remove(name); }
