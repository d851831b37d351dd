#include "foundation/data_manager.h"

#include <charconv>
#include <stdexcept>

#include "foundation/json_text.h"
#include "foundation/protocol_form.h"

namespace {

using Json = nlohmann::ordered_json;

// A JSON object key that must be the decimal text of an int (an optional sign, then digits).
int IdOfKey(const std::string& key, const char* what) {
  const char* first = key.data();
  const char* last = key.data() + key.size();
  if (first != last && *first == '+') ++first;
  int id = 0;
  auto [end, ec] = std::from_chars(first, last, id);
  if (first == last || ec != std::errc() || end != last) {
    throw std::invalid_argument(std::string(what) + " id \"" + key + "\" is not an int");
  }
  return id;
}

Json& ExpectObject(Json& j, const std::string& what) {
  if (!j.is_object()) throw std::invalid_argument(what + " is not a JSON object");
  return j;
}

}  // namespace

void DataManager::UpdateConfig(const std::string& jsonConfig, const std::string& jsonProtocal) {
  {
    // Tables of many rows: the reader stays linear where ordered_json's own parser is not.
    Json root = ReadOrderedJson(jsonConfig);
    std::unordered_map<int, Table> tables;
    for (const auto& [tableKey, rows] : ExpectObject(root, "configuration").items()) {
      Table& table = tables[IdOfKey(tableKey, "table")];
      for (const auto& [rowKey, values] : ExpectObject(rows, "table " + tableKey).items()) {
        if (!values.is_array()) {
          throw std::invalid_argument("row " + rowKey + " of table " + tableKey + " is not a JSON array");
        }
        table[IdOfKey(rowKey, "row")] = std::move(values.get_ref<Json::array_t&>());
      }
    }
    std::unordered_map<int, std::shared_ptr<const Table>> shared;
    shared.reserve(tables.size());
    for (auto& [id, table] : tables) shared.emplace(id, std::make_shared<const Table>(std::move(table)));
    DicData = std::move(shared);
  }
  {
    Json root = ReadOrderedJson(jsonProtocal);
    std::unordered_map<int, std::string> forms;
    for (const auto& [key, text] : ExpectObject(root, "protocol").items()) {
      if (!text.is_string()) throw std::invalid_argument("form of command " + key + " is not a string");
      forms[IdOfKey(key, "command")] = text.get<std::string>();
    }
    ProtocolForm::DicRaw = std::move(forms);
  }
}

void DataManager::UpdateLocalized(const std::string& name, const std::string& json) {
  Json root = ReadOrderedJson(json);
  LocalizedTable table;
  for (const auto& [key, text] : ExpectObject(root, "localisation " + name).items()) {
    if (!text.is_string()) throw std::invalid_argument("text " + key + " of " + name + " is not a string");
    table[IdOfKey(key, "text")] = text.get<std::string>();
  }
  DicLocalized[name] = std::make_shared<const LocalizedTable>(std::move(table));
}

bool DataManager::HasLocalized(const std::string& name) const { return DicLocalized.contains(name); }

void DataManager::DelLocalized(const std::string& name) { DicLocalized.erase(name); }

std::shared_ptr<const DataManager::LocalizedTable> DataManager::GetLocalized(const std::string& name) const {
  auto it = DicLocalized.find(name);
  return it == DicLocalized.end() ? nullptr : it->second;
}

std::shared_ptr<const DataManager::Table> DataManager::GetForm(int name) const {
  if (!DicData) throw std::out_of_range("no configuration tables yet (table " + std::to_string(name) + ")");
  auto it = DicData->find(name);
  if (it == DicData->end()) throw std::out_of_range("no configuration table " + std::to_string(name));
  return it->second;
}
