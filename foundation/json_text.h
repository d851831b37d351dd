// The text form of a JSON value of the shell's own flavour, as records, queries and getters show it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

// A text unchanged; an integer in decimal; another number in its shortest round-trip form (42.0 is
// "42"); a boolean "True" or "False"; null ""; an array or object as its JSON text.
std::string JsonTextForm(const nlohmann::ordered_json& value);
