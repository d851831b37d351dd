// The song map's JSON text and the payloads inside it, from any bytes: reading never fails but by
// MapJsonError, and whatever reads as a record writes a text that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "mapeditor/map_records.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The record's text is a fixed point: read back and written again, it is the same text.
template <class Record>
void CheckRecord(std::string_view text) {
  Record record;
  try {
    record = Record::FromJson(text);
  } catch (const MapJsonError&) {
    return;
  }
  std::string written;
  try {
    written = record.ToJson();
  } catch (const MapJsonError&) {
    fuzz::Broken("a record that was read has no text");
  }
  std::string again;
  try {
    again = Record::FromJson(written).ToJson();
  } catch (const MapJsonError&) {
    fuzz::Broken("a written text does not read back");
  }
  if (again != written) fuzz::Broken("a written text reads back to another text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsole();
  const std::string_view text = fuzz::Text(data, size);
  CheckRecord<AudioClipTrackInfo>(text);
  CheckRecord<ElementInfo>(text);
  CheckRecord<ElementActionInfo>(text);
  CheckRecord<ElementGoldInfo>(text);
  CheckRecord<ElementWallInfo>(text);
  return 0;
}
