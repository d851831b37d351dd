// WebSocket messages from the network, decoded by the form of their command.
#include "net/socket_data_convertor.h"
#include "tests/fuzz/codec_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDecode<SocketDataConvertor>(data, size, true);
}
