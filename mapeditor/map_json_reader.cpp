/*
 * Parses a record's text once into a tree, then copies fields out by key, checking each value's
 * kind and range before assigning it. The reader built from text owns the tree; the readers handed
 * to list callbacks only point at objects inside it. A refusal throws at once, so fields read
 * before it keep their new values.
 */
#include "mapeditor/map_json_reader.h"

#include <cmath>
#include <limits>

#include "foundation/json_text.h"

using Json = nlohmann::ordered_json;

namespace {

[[noreturn]] void Refuse(const char* key, const char* what) {
  throw MapJsonError(std::string("\"") + key + "\" " + what);
}

}  // namespace

MapJsonReader::MapJsonReader(std::string_view text) {
  try {
    root_ = ReadOrderedJson(text);
  } catch (const std::exception& e) {  // nlohmann's parse errors, nesting too deep
    throw MapJsonError(std::string("not JSON: ") + e.what());
  }
  if (!root_.is_object()) throw MapJsonError("not a JSON object");
  object_ = &root_;
}

const Json* MapJsonReader::Find(const char* key) const {
  const auto it = object_->find(key);
  return it == object_->end() ? nullptr : &*it;
}

void MapJsonReader::ReadInt(const char* key, int& field) const {
  const Json* v = Find(key);
  if (!v) return;
  // Whole numbers without a minus sign parse as unsigned, and is_number_integer() holds for them
  // too, so this test comes first: 2147483648 is compared unsigned and refused, and no huge value
  // can wrap to a negative one. 12.0 parses as floating point and fails both tests.
  if (v->is_number_unsigned()) {
    const auto n = v->get<Json::number_unsigned_t>();
    if (n > static_cast<Json::number_unsigned_t>(std::numeric_limits<int>::max())) Refuse(key, "is outside the int range");
    field = static_cast<int>(n);
  } else if (v->is_number_integer()) {
    const auto n = v->get<Json::number_integer_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) Refuse(key, "is outside the int range");
    field = static_cast<int>(n);
  } else {
    Refuse(key, "is not a whole number");
  }
}

void MapJsonReader::ReadFloat(const char* key, float& field) const {
  const Json* v = Find(key);
  if (!v) return;
  if (!v->is_number()) Refuse(key, "is not a number");
  // Through the double, as every number of the text is read; a value past the float's range would
  // come back as an infinity, which no map text can write again.
  const float read = static_cast<float>(v->get<double>());
  if (!std::isfinite(read)) Refuse(key, "is outside the float range");
  field = read;
}

void MapJsonReader::ReadString(const char* key, std::string& field) const {
  const Json* v = Find(key);
  if (!v) return;
  if (v->is_null()) {
    field.clear();
  } else if (v->is_string()) {
    field = v->get_ref<const std::string&>();
  } else {
    Refuse(key, "is not a text");
  }
}

void MapJsonReader::ReadList(const char* key, const std::function<void(const MapJsonReader& item)>& item) const {
  const Json* v = Find(key);
  if (!v || v->is_null()) return;
  if (!v->is_array()) Refuse(key, "is not a list");
  for (const Json& entry : *v) {
    if (!entry.is_object()) Refuse(key, "holds an entry that is not an object");
    // The item reader borrows the entry, so it must not outlive this reader's tree. Entries ahead
    // of a refused one have already reached the callback.
    item(MapJsonReader(&entry));
  }
}
