// Command field lists: each channel command id has a form text such as "I-U-[I-F]-S" that says which
// values the command carries, in order. ProtocolForm keeps the raw texts and parses each one the first
// time a codec asks for it.
//
// Form-text syntax: items separated by "-"; an item is a type token (one or more characters other
// than "-", "[" and "]") or a group, "[" + form text + the matching "]". Empty items vanish. The
// character right after a group's "]" is skipped unread (normally the "-" before the next item), and
// a stray "]" is ignored. A token written directly before "[" is not ended by it: "I[F]-S" is the
// group (F) followed by the token "IS".
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FormEntry;
// A parsed form: entries in order, each a type token or a group (a nested parsed form).
using ParsedForm = std::vector<FormEntry>;

struct FormEntry {
  // What the codecs make of the entry; the token text decides it (whole text, case-sensitive).
  enum class Kind : uint8_t { Bool, Short, Int, Float, Long, Text, Group, Unknown };

  Kind kind = Kind::Unknown;
  std::string token;  // the type token; empty for a group
  ParsedForm group;   // the group's entries; empty for a token

  bool IsGroup() const { return kind == Kind::Group; }

  // The kind a type token stands for: "B", "S", "I", "F", "L", "U", anything else unknown.
  static Kind KindOfToken(std::string_view token);
  static FormEntry Token(std::string token);
  static FormEntry Group(ParsedForm entries);

  bool operator==(const FormEntry&) const = default;
};

// A form text that cannot be parsed (a "[" without its "]", or groups nested too deep).
class ProtocolFormError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Static table of command forms. DicRaw is set on the main thread; GetForm may be called from any
// thread.
class ProtocolForm {
 public:
  ProtocolForm() = delete;

  // Groups may nest this deep; deeper nesting is refused, since every codec walks a form recursively.
  static constexpr int kMaxGroupDepth = 64;

  // Command id to form text; none until the configuration is first loaded.
  static std::optional<std::unordered_map<int, std::string>> DicRaw;

  // The parsed form of command p: from the cache, or parsed from DicRaw and cached; null when DicRaw
  // has no form text for p. Throws ProtocolFormError for a form text that cannot be parsed (nothing is
  // cached then). The returned form stays valid for the life of the process: cached forms are kept.
  static const ParsedForm* GetForm(int p);

  // Tests only: forgets the raw texts and every cached form.
  static void ResetForTests();

 private:
  static ParsedForm SubParse(std::string_view strRaw);

  static std::unordered_map<int, ParsedForm> Dic;
};

// A readable rendering of a parsed form: "(I, U, (I, F), S)".
std::string FormText(const ParsedForm& form);
