// A JSON value as the hot-update logic's JSON reader gives it, kept apart from the shell's own JSON
// flavour: integers are 32-bit when they fit and 64-bit otherwise, other numbers are doubles, and
// objects keep the order of their keys. The script layer turns it into interpreter values.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class ScriptJson {
 public:
  enum class Kind { Null, Boolean, Int, Long, Double, String, Array, Object };
  using Array = std::vector<ScriptJson>;
  using Object = std::vector<std::pair<std::string, ScriptJson>>;

  ScriptJson() = default;  // null
  static ScriptJson Boolean(bool b);
  static ScriptJson Int(int32_t i);
  static ScriptJson Long(int64_t l);
  static ScriptJson Double(double d);
  static ScriptJson String(std::string s);
  static ScriptJson MakeArray(Array a);
  static ScriptJson MakeObject(Object o);

  // Reads JSON text; throws std::invalid_argument for text that is not JSON.
  static ScriptJson Parse(std::string_view text);

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isObject() const { return kind() == Kind::Object; }

  // Each accessor throws std::logic_error for a value of another kind.
  bool AsBool() const;
  int32_t AsInt() const;
  int64_t AsLong() const;
  double AsDouble() const;
  const std::string& AsString() const;
  const Array& AsArray() const;
  const Object& AsObject() const;

  // The member of an object by key (the last one when a key repeats); null when absent or when
  // this is not an object.
  const ScriptJson* Find(const std::string& key) const;

  // Compact JSON text.
  std::string ToJson() const;

  bool operator==(const ScriptJson& o) const;

 private:
  std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, Array, Object> v_;
};
