// The backend's platform-information reply as the remote configuration reads it: any text either
// parses and reads into a record or fails with the JSON reader's error or std::runtime_error; a
// record always has the channel name the reply holds.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "boot/boot_flow_readers.h"
#include "foundation/json_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  nlohmann::ordered_json reply;
  try {
    reply = ReadOrderedJson(fuzz::Text(data, size));
  } catch (const std::exception&) {
    return 0;
  }
  try {
    const PlatformInfo info = ReadPlatformInfo(reply);
    if (!reply.is_object() || !reply.contains("channelName") || reply["channelName"].is_null())
      fuzz::Broken("a reply without a channel name was read");
    if (info.channelName != JsonTextForm(reply["channelName"])) fuzz::Broken("the channel name changed");
  } catch (const std::runtime_error&) {
    if (reply.is_object() && reply.contains("channelName") && !reply["channelName"].is_null())
      fuzz::Broken("a reply with a channel name was refused");
  }
  return 0;
}
