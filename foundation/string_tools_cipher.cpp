// The symmetric text cipher of StringTools: DES-CBC with PKCS #7 padding over the text's UTF-16LE
// bytes, carried as standard Base64. The key is the setting "text_cipher_key".
#include "foundation/string_tools.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/settings.h"
#include "foundation/text_scan.h"

std::string StringTools::encryptKey() {
  // The key text is four characters whose UTF-16LE bytes make the eight-byte DES key (and the IV).
  const std::string text = engine::Settings::Get("text_cipher_key");
  std::u16string units;
  try {
    units = ToUtf16(text);
  } catch (const std::invalid_argument&) {
  }
  if (units.size() == 4 && std::none_of(units.begin(), units.end(), [](char16_t u) { return u >= 0xD800 && u <= 0xDFFF; })) {
    std::string key;
    for (char16_t u : units) {
      key += static_cast<char>(u & 0xFF);
      key += static_cast<char>(u >> 8);
    }
    return key;
  }
  throw std::runtime_error("the setting \"text_cipher_key\" must hold four characters");
}

namespace {
struct DesKey {
  des_ctx ctx;
  uint8_t iv[DES_BLOCK_SIZE];
};

DesKey MakeDesKey(const std::string& key) {
  DesKey k{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
  if (!des_set_key(&k.ctx, bytes)) throw std::runtime_error("the setting \"text_cipher_key\" gives a weak DES key");
  std::memcpy(k.iv, bytes, DES_BLOCK_SIZE);
  return k;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || text_scan::IsDigit(c) || c == '+' || c == '/';
}

// Standard Base64 with "=" padding; white space between the characters is ignored.
std::string DecodeBase64(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    s += c;
  }
  if (s.size() % 4 != 0) throw std::invalid_argument("Decrypt: the text is not Base64 (its length is not a multiple of 4)");
  size_t pad = 0;
  while (pad < 2 && pad < s.size() && s[s.size() - 1 - pad] == '=') ++pad;
  for (size_t i = 0; i + pad < s.size(); ++i) {
    if (!IsBase64Char(s[i])) throw std::invalid_argument("Decrypt: the text is not Base64 (bad character at " + std::to_string(i) + ")");
  }
  std::string out(BASE64_DECODE_LENGTH(s.size()), '\0');
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  size_t n = out.size();
  if (!base64_decode_update(&ctx, &n, reinterpret_cast<uint8_t*>(out.data()), s.size(), s.data()) ||
      !base64_decode_final(&ctx)) {
    throw std::invalid_argument("Decrypt: the text is not Base64 (bad padding)");
  }
  out.resize(n);
  return out;
}
}  // namespace

std::string StringTools::Encrypt(std::string_view text) {
  DesKey key = MakeDesKey(encryptKey());
  std::u16string units = ToUtf16(text);
  std::string plain;
  plain.reserve(units.size() * 2 + DES_BLOCK_SIZE);
  for (char16_t u : units) {
    plain += static_cast<char>(u & 0xFF);
    plain += static_cast<char>(u >> 8);
  }
  const size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
  plain.append(pad, static_cast<char>(pad));
  std::string cipher(plain.size(), '\0');
  cbc_encrypt(&key.ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, key.iv, plain.size(),
              reinterpret_cast<uint8_t*>(cipher.data()), reinterpret_cast<const uint8_t*>(plain.data()));
  std::string out(BASE64_ENCODE_RAW_LENGTH(cipher.size()), '\0');
  base64_encode_raw(out.data(), cipher.size(), reinterpret_cast<const uint8_t*>(cipher.data()));
  return out;
}

std::string StringTools::Decrypt(std::string_view text) {
  std::string cipher = DecodeBase64(text);
  if (cipher.empty()) throw std::invalid_argument("Decrypt: the cipher text holds no block (bad padding)");
  if (cipher.size() % DES_BLOCK_SIZE != 0) {
    throw std::invalid_argument("Decrypt: the cipher length " + std::to_string(cipher.size()) +
                                " is not a multiple of 8");
  }
  DesKey key = MakeDesKey(encryptKey());
  std::string plain(cipher.size(), '\0');
  cbc_decrypt(&key.ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, key.iv, cipher.size(),
              reinterpret_cast<uint8_t*>(plain.data()), reinterpret_cast<const uint8_t*>(cipher.data()));
  const auto pad = static_cast<unsigned char>(plain.back());
  if (pad < 1 || pad > DES_BLOCK_SIZE ||
      !std::all_of(plain.end() - pad, plain.end(), [pad](char c) { return static_cast<unsigned char>(c) == pad; })) {
    throw std::invalid_argument("Decrypt: bad padding");
  }
  plain.resize(plain.size() - pad);
  if (plain.size() % 2 != 0) throw std::invalid_argument("Decrypt: the deciphered bytes are not UTF-16LE text");
  std::u16string units(plain.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(plain[2 * i]) |
                                     (static_cast<unsigned char>(plain[2 * i + 1]) << 8));
  }
  try {
    return FromUtf16(units);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("Decrypt: the deciphered bytes are not UTF-16LE text");
  }
}
