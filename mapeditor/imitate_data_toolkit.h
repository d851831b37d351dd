// The store of song maps by song name, through which the editor saves a map after every added or
// replaced element and loads it when it opens the song. Maps are kept as files (MapStore).
//
//   std::optional<AudioClipTrackInfo> map = ImitateDataToolkit::LoadPlayerDataByJSON("song");
//   if (!map) { /* a new, empty map */ }
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "mapeditor/map_records.h"

class ImitateDataToolkit {
 public:
  // Keeps the map's JSON text under the name, replacing the one kept before. A save that fails is
  // logged as an error; the map kept before stays whole.
  static void SavePlayerDataByJSON(const std::string& name, const std::string& json);
  // The map kept under the name, or none when none is kept; its `name` is the name it is kept under,
  // whatever the file says, so that saving it replaces that same file. A kept file that is not a map loads as
  // none with a warning, and is moved aside so that the next save does not overwrite it.
  static std::optional<AudioClipTrackInfo> LoadPlayerDataByJSON(const std::string& name);
  // Forgets the map kept under the name.
  static void DeleteFile(const std::string& name);
};
