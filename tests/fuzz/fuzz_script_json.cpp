// JSON replies of the backend as the hot-update logic's reader gives them: any text either parses or
// fails with std::invalid_argument; what parses writes out to text that parses to the same value,
// and that text writes out unchanged. A reply's "code" is read the way the HTTP helpers read it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "net/script_json.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptJson value;
  try {
    value = ScriptJson::Parse(fuzz::Text(data, size));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  const std::string text = value.ToJson();
  ScriptJson again;
  try {
    again = ScriptJson::Parse(text);
  } catch (const std::invalid_argument&) {
    fuzz::Broken("written-out JSON does not parse");
  }
  if (!(again == value)) fuzz::Broken("written-out JSON parses to another value");
  if (again.ToJson() != text) fuzz::Broken("written out twice, the texts differ");
  if (const ScriptJson* code = value.Find("code"); code && code->kind() == ScriptJson::Kind::Int) {
    (void)code->AsInt();
  }
  return 0;
}
