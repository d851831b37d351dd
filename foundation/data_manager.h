// The configuration tables and localisation tables that the hot-update logic hands over as JSON texts;
// the protocol JSON (command id to form text) goes to ProtocolForm. Main thread only.
//
// A table is handed out shared: a caller walking it may reach code that reloads the configuration or
// drops the language, and the table it holds stays whole until it lets go.
//
//   std::shared_ptr<const DataManager::Table> items = DataManager::Instance().GetForm(3);
//   for (const auto& [row, values] : *items) ...
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/sub_manager_core.h"

class DataManager : public SubManagerCore<DataManager> {
 public:
  // One configuration table: row id to the row's values.
  using Table = std::unordered_map<int, std::vector<nlohmann::ordered_json>>;
  // One localisation table: text id to text.
  using LocalizedTable = std::unordered_map<int, std::string>;

  // Replaces the configuration tables by jsonConfig ({"<table id>": {"<row id>": [values...]}}) and
  // ProtocolForm::DicRaw by jsonProtocal ({"<command id>": "<form text>"}). Forms parsed before are
  // kept. Throws for JSON of another shape, and JsonTooDeepError for JSON nested deeper than
  // kMaxJsonDepth; the configuration, replaced first, then stays replaced.
  void UpdateConfig(const std::string& jsonConfig, const std::string& jsonProtocal);

  // Stores the localisation JSON ({"<text id>": "<text>"}) as the table of that language name,
  // replacing a table of the same name. Throws as UpdateConfig does (nothing is stored then).
  void UpdateLocalized(const std::string& name, const std::string& json);
  bool HasLocalized(const std::string& name) const;
  void DelLocalized(const std::string& name);
  // The table of that language name; null when there is none.
  std::shared_ptr<const LocalizedTable> GetLocalized(const std::string& name) const;

  // The configuration table of that id (never null). Throws std::out_of_range for an id without a
  // table, and for every id before the first UpdateConfig.
  std::shared_ptr<const Table> GetForm(int name) const;

 private:
  friend class SubManagerCore<DataManager>;
  DataManager() = default;

  std::optional<std::unordered_map<int, std::shared_ptr<const Table>>> DicData;
  std::unordered_map<std::string, std::shared_ptr<const LocalizedTable>> DicLocalized;
};
