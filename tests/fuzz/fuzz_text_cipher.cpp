// Cipher texts from outside, read by the text cipher (Base64, then DES-CBC with PKCS #7 padding,
// then UTF-16LE): any text either deciphers or fails with std::invalid_argument, and what deciphers
// enciphers again to a text that deciphers to the same.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/settings.h"
#include "foundation/string_tools.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool keyed = [] {
    engine::Settings::Set("text_cipher_key", "qvdk");
    return true;
  }();
  (void)keyed;
  std::string plain;
  try {
    plain = StringTools::Decrypt(fuzz::Text(data, size));
  } catch (const std::invalid_argument&) {
    return 0;
  }
  if (StringTools::Decrypt(StringTools::Encrypt(plain)) != plain) fuzz::Broken("enciphered again, the text reads differently");
  return 0;
}
