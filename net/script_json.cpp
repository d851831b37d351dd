#include "net/script_json.h"

#include <limits>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

ScriptJson FromNlohmann(const ordered_json& j) {
  switch (j.type()) {
    case ordered_json::value_t::null: return {};
    case ordered_json::value_t::boolean: return ScriptJson::Boolean(j.get<bool>());
    case ordered_json::value_t::number_integer: {
      int64_t v = j.get<int64_t>();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return ScriptJson::Int(static_cast<int32_t>(v));
      return ScriptJson::Long(v);
    }
    case ordered_json::value_t::number_unsigned: {
      uint64_t v = j.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return ScriptJson::Int(static_cast<int32_t>(v));
      if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return ScriptJson::Long(static_cast<int64_t>(v));
      return ScriptJson::Double(static_cast<double>(v));
    }
    case ordered_json::value_t::number_float: return ScriptJson::Double(j.get<double>());
    case ordered_json::value_t::string: return ScriptJson::String(j.get<std::string>());
    case ordered_json::value_t::array: {
      ScriptJson::Array a;
      for (auto& item : j) a.push_back(FromNlohmann(item));
      return ScriptJson::MakeArray(std::move(a));
    }
    case ordered_json::value_t::object: {
      ScriptJson::Object o;
      for (auto& [k, item] : j.items()) o.emplace_back(k, FromNlohmann(item));
      return ScriptJson::MakeObject(std::move(o));
    }
    default: return {};
  }
}

ordered_json ToNlohmann(const ScriptJson& s) {
  switch (s.kind()) {
    case ScriptJson::Kind::Null: return nullptr;
    case ScriptJson::Kind::Boolean: return s.AsBool();
    case ScriptJson::Kind::Int: return s.AsInt();
    case ScriptJson::Kind::Long: return s.AsLong();
    case ScriptJson::Kind::Double: return s.AsDouble();
    case ScriptJson::Kind::String: return s.AsString();
    case ScriptJson::Kind::Array: {
      ordered_json a = ordered_json::array();
      for (auto& item : s.AsArray()) a.push_back(ToNlohmann(item));
      return a;
    }
    case ScriptJson::Kind::Object: {
      ordered_json o = ordered_json::object();
      for (auto& [k, item] : s.AsObject()) o[k] = ToNlohmann(item);
      return o;
    }
  }
  return nullptr;
}

template <class T>
const T& As(const std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, ScriptJson::Array,
                               ScriptJson::Object>& v,
            const char* kind) {
  if (auto* p = std::get_if<T>(&v)) return *p;
  throw std::logic_error(std::string("The JSON value is not ") + kind);
}

}  // namespace

ScriptJson ScriptJson::Boolean(bool b) {
  ScriptJson s;
  s.v_ = b;
  return s;
}
ScriptJson ScriptJson::Int(int32_t i) {
  ScriptJson s;
  s.v_ = i;
  return s;
}
ScriptJson ScriptJson::Long(int64_t l) {
  ScriptJson s;
  s.v_ = l;
  return s;
}
ScriptJson ScriptJson::Double(double d) {
  ScriptJson s;
  s.v_ = d;
  return s;
}
ScriptJson ScriptJson::String(std::string str) {
  ScriptJson s;
  s.v_ = std::move(str);
  return s;
}
ScriptJson ScriptJson::MakeArray(Array a) {
  ScriptJson s;
  s.v_ = std::move(a);
  return s;
}
ScriptJson ScriptJson::MakeObject(Object o) {
  ScriptJson s;
  s.v_ = std::move(o);
  return s;
}

ScriptJson ScriptJson::Parse(std::string_view text) {
  ordered_json j;
  try {
    j = ordered_json::parse(text);
  } catch (const ordered_json::exception& e) {
    // A syntax error, and also a number too large for a double ("1E400"), which the reader reports
    // as out of range.
    throw std::invalid_argument(std::string("Invalid JSON text: ") + e.what());
  }
  return FromNlohmann(j);
}

bool ScriptJson::AsBool() const { return As<bool>(v_, "a boolean"); }
int32_t ScriptJson::AsInt() const { return As<int32_t>(v_, "a 32-bit integer"); }
int64_t ScriptJson::AsLong() const { return As<int64_t>(v_, "a 64-bit integer"); }
double ScriptJson::AsDouble() const { return As<double>(v_, "a double"); }
const std::string& ScriptJson::AsString() const { return As<std::string>(v_, "a text"); }
const ScriptJson::Array& ScriptJson::AsArray() const { return As<Array>(v_, "an array"); }
const ScriptJson::Object& ScriptJson::AsObject() const { return As<Object>(v_, "an object"); }

const ScriptJson* ScriptJson::Find(const std::string& key) const {
  const auto* o = std::get_if<Object>(&v_);
  if (!o) return nullptr;
  for (auto it = o->rbegin(); it != o->rend(); ++it)
    if (it->first == key) return &it->second;
  return nullptr;
}

std::string ScriptJson::ToJson() const {
  return ToNlohmann(*this).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

bool ScriptJson::operator==(const ScriptJson& o) const { return v_ == o.v_; }
