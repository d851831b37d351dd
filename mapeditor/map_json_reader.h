// Reads the map records back from their JSON text: keys are matched to field names exactly, keys of
// no field are skipped, a missing key leaves the field's default, and a whole number is taken for a
// float. A value of the wrong kind (a text for a number, 1.5 for an int, a number outside the
// field's range, anything but an object for a record) makes the text no record: MapJsonError, as
// does text that is not JSON. A null text reads as empty, a null list as an empty list.
//
//   MapJsonReader r(text);                    // the whole text must be one JSON object
//   float t = 0;
//   r.ReadFloat("TimeNode", t);               // t keeps its value when the key is missing
//   r.ReadList("listPos", [&](const MapJsonReader& item) { ... });
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "mapeditor/map_json_writer.h"

class MapJsonReader {
 public:
  // Parses the text; MapJsonError when it is not JSON or not an object.
  explicit MapJsonReader(std::string_view text);

  void ReadInt(const char* key, int& field) const;
  void ReadFloat(const char* key, float& field) const;
  void ReadString(const char* key, std::string& field) const;
  // Calls `item` with a reader of each object of the array under the key, in order.
  void ReadList(const char* key, const std::function<void(const MapJsonReader& item)>& item) const;

 private:
  explicit MapJsonReader(const nlohmann::ordered_json* object) : object_(object) {}
  const nlohmann::ordered_json* Find(const char* key) const;

  nlohmann::ordered_json root_;
  const nlohmann::ordered_json* object_ = nullptr;
};
