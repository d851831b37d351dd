#include "foundation/json_text.h"

#include "foundation/log_utils.h"

std::string JsonTextForm(const nlohmann::ordered_json& v) {
  switch (v.type()) {
    case nlohmann::ordered_json::value_t::null: return {};
    case nlohmann::ordered_json::value_t::string: return v.get_ref<const std::string&>();
    case nlohmann::ordered_json::value_t::boolean: return LogUtils::ToText(v.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer: return std::to_string(v.get<int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
    case nlohmann::ordered_json::value_t::number_float: return LogUtils::ToText(v.get<double>());
    default: return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
}
