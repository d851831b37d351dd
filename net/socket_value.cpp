/*
 * Turns values into text for error messages, logs and test output. The member DebugText and the
 * free one for lists call each other, so nested lists render to whatever depth they have, while
 * ThrowKind builds its message from KindName.
 */
#include "net/socket_value.h"

#include <ostream>

#include "foundation/log_utils.h"

const char* SocketValue::KindName(Kind kind) {
  switch (kind) {
    case Kind::Empty: return "empty";
    case Kind::Bool: return "bool";
    case Kind::Short: return "short";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::Long: return "long";
    case Kind::Text: return "text";
    case Kind::List: return "list";
  }
  // Reached when no case matches, as for a variant left valueless by an exception: its index casts
  // to 255.
  return "?";
}

void SocketValue::ThrowKind(Kind want) const {
  throw SocketValueKindError(std::string("value is ") + KindName(kind()) + ", not " + KindName(want));
}

std::string SocketValue::DebugText() const {
  switch (kind()) {
    case Kind::Empty: return "empty";
    case Kind::Bool: return AsBool() ? "true" : "false";
    case Kind::Short: return "short " + std::to_string(AsShort());
    case Kind::Int: return "int " + std::to_string(AsInt());
    case Kind::Float: return "float " + LogUtils::ToText(AsFloat());
    case Kind::Long: return "long " + std::to_string(AsLong());
    case Kind::Text: return "\"" + AsText() + "\"";
    // The :: is needed, since a plain DebugText here finds the member, which takes no argument.
    case Kind::List: return ::DebugText(AsList());
  }
  return "?";
}

std::string DebugText(const SocketValueList& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ", ";
    out += list[i].DebugText();
  }
  out += "]";
  return out;
}

void PrintTo(const SocketValue& value, std::ostream* os) { *os << value.DebugText(); }
