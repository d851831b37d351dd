// Backend replies in the shell's own JSON flavour, read by the backend client: the error code and
// every field, as text and as a number, come out of any JSON without a failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "net/back_end_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  const auto reply = nlohmann::ordered_json::parse(fuzz::Text(data, size), nullptr, false);
  if (reply.is_discarded()) return 0;
  BackEndManager* backend = BackEndManager::Instance();
  (void)backend->GetErrorCode(reply);
  // Every field of the reply and of its "data" record, read as text and as a number.
  for (const nlohmann::ordered_json& record : {reply, BackEndManager::GetValue(reply, "data")}) {
    if (!record.is_object()) continue;
    for (const auto& [key, value] : record.items()) {
      (void)BackEndManager::GetStringValue(record, key);
      (void)BackEndManager::GetIntValue(record, key);
    }
  }
  return 0;
}
