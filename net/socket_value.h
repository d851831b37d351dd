// The values of one channel command: one value per entry of the command's field list, in order.
// Every value keeps its exact kind (a short stays a short, never "a number"), because the field list
// letter decides how many bytes it takes on the wire and the codecs refuse a value of another kind.
// A group's value is a list of records; each record is itself a list value (or empty, the null record
// a group with an empty field list decodes to). An empty value stands where the field list has a token
// the codecs do not know.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class SocketValue;
// A value list: the values of one command, or one record of a group.
using SocketValueList = std::vector<SocketValue>;

class SocketValue {
 public:
  enum class Kind : uint8_t { Empty, Bool, Short, Int, Float, Long, Text, List };

  // An empty value (no value at all).
  SocketValue() = default;
  // One constructor per kind; the C++ type picks the kind. Other arithmetic types (double, char,
  // long long, unsigned...) are refused at compile time so that no value changes kind silently.
  SocketValue(bool v) : v_(v) {}
  SocketValue(int16_t v) : v_(v) {}
  SocketValue(int32_t v) : v_(v) {}
  SocketValue(float v) : v_(v) {}
  SocketValue(int64_t v) : v_(v) {}
  SocketValue(std::string v) : v_(std::move(v)) {}
  SocketValue(std::string_view v) : v_(std::string(v)) {}
  SocketValue(const char* v) : v_(std::string(v)) {}
  // A list: a group's records, or one record. Braces wrap: `SocketValueList{records}` is a value list
  // whose one value is the list `records`.
  SocketValue(SocketValueList&& v) : v_(std::move(v)) {}
  SocketValue(const SocketValueList& v) : v_(v) {}
  template <class T>
  SocketValue(T) = delete;

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool IsEmpty() const { return kind() == Kind::Empty; }
  bool IsList() const { return kind() == Kind::List; }

  // Typed access; throws SocketValueKindError when the value is of another kind.
  bool AsBool() const { return Get<bool>(Kind::Bool); }
  int16_t AsShort() const { return Get<int16_t>(Kind::Short); }
  int32_t AsInt() const { return Get<int32_t>(Kind::Int); }
  float AsFloat() const { return Get<float>(Kind::Float); }
  int64_t AsLong() const { return Get<int64_t>(Kind::Long); }
  const std::string& AsText() const { return Get<std::string>(Kind::Text); }
  const SocketValueList& AsList() const { return Get<SocketValueList>(Kind::List); }
  SocketValueList& AsList() { return const_cast<SocketValueList&>(Get<SocketValueList>(Kind::List)); }

  // Typed access without throwing: null when the value is of another kind.
  template <class T>
  const T* If() const {
    return std::get_if<T>(&v_);
  }

  // Makes this value one of kind T, keeping it as it is when it already is one, and returns it: a
  // decoder refilling a value list reuses the storage of its texts and lists this way.
  template <class T>
  T& Reuse() {
    if (T* p = std::get_if<T>(&v_)) return *p;
    return v_.template emplace<T>();
  }

  // Exact equality: same kind and same value (floats compare by value, so NaN != NaN).
  friend bool operator==(const SocketValue& a, const SocketValue& b) { return a.v_ == b.v_; }

  // A readable rendering for logs and test failures: texts quoted, lists in brackets, the empty
  // value as "empty", each number with its kind ("short -2", "float 1.5").
  std::string DebugText() const;

  static const char* KindName(Kind kind);

 private:
  template <class T>
  const T& Get(Kind want) const {
    if (const T* p = std::get_if<T>(&v_)) return *p;
    ThrowKind(want);
  }
  [[noreturn]] void ThrowKind(Kind want) const;

  std::variant<std::monostate, bool, int16_t, int32_t, float, int64_t, std::string, SocketValueList> v_;
};

// A typed accessor met a value of another kind.
class SocketValueKindError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// An encoding or decoding failure of a channel codec; the codec's streams are empty again when it is
// thrown.
class SocketCodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Renders a whole value list (as DebugText does for one list value).
std::string DebugText(const SocketValueList& list);

// GoogleTest printing.
void PrintTo(const SocketValue& value, std::ostream* os);
