// The shell's own JSON flavour (nlohmann::ordered_json, key order kept): the text form of a value as
// records, queries and getters show it, and a reader for JSON texts that come from outside.
//
//   nlohmann::ordered_json root = ReadOrderedJson(text);  // linear in the text, at most 512 levels
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

// A text unchanged; an integer in decimal; another number in its shortest round-trip form (42.0 is
// "42"); a boolean "True" or "False"; null ""; an array or object as its JSON text.
std::string JsonTextForm(const nlohmann::ordered_json& value);

// Arrays and objects nested deeper than a reader allows.
class JsonTooDeepError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Outside JSON may nest this deep; no table, record or reply of the shell comes near it.
constexpr std::size_t kMaxJsonDepth = 512;

// Parses a JSON text as ordered_json::parse does (same result, keys in the order they first appear,
// a repeated key keeps its first place and its last value, nlohmann's parse_error for bad text) but
// in time linear in the text, also for objects of many keys, and without deep recursion anywhere
// after it: arrays and objects nested deeper than maxDepth throw JsonTooDeepError.
nlohmann::ordered_json ReadOrderedJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);
