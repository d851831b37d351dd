// Form texts from outside (the protocol JSON of the hot-update logic): any text either parses or fails
// with ProtocolFormError, and a parsed form has no empty token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/protocol_form.h"

namespace {

void Check(const ParsedForm& form) {
  for (const FormEntry& e : form) {
    if (e.IsGroup()) {
      if (!e.token.empty()) std::abort();
      Check(e.group);
    } else if (e.token.empty() || e.token.find_first_of("-[]") != std::string::npos) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProtocolForm::ResetForTests();
  ProtocolForm::DicRaw.emplace();
  (*ProtocolForm::DicRaw)[1] = std::string(reinterpret_cast<const char*>(data), size);
  try {
    const ParsedForm* form = ProtocolForm::GetForm(1);
    if (!form) std::abort();
    Check(*form);
    if (ProtocolForm::GetForm(1) != form) std::abort();  // cached
  } catch (const ProtocolFormError&) {
  }
  return 0;
}
