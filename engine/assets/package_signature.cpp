/*
 * Decodes the key and signature from hexadecimal text and has Nettle check the signature over the
 * package bytes. Verify stops at the first problem and returns it as a Result, the key's problems
 * before the signature's.
 */
#include "engine/assets/package_signature.h"

#include <nettle/eddsa.h>

#include <array>
#include <optional>

namespace engine {

namespace {

std::string_view TrimSpace(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n";
  size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Exactly N bytes in 2N hexadecimal digits, or none.
template <size_t N>
std::optional<std::array<uint8_t, N>> DecodeHex(std::string_view text) {
  text = TrimSpace(text);
  // The exact length is required before the loop, which therefore cannot index past the text.
  if (text.size() != 2 * N) return std::nullopt;
  std::array<uint8_t, N> out{};
  for (size_t i = 0; i < N; ++i) {
    int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    // HexDigit gives -1 for anything that is no digit, so this must come before the shift. "a7"
    // gives 10 and 7, hence 10 * 16 + 7 = 167.
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return out;
}

PackageSignature::Result Failed(std::string why) { return {false, std::move(why)}; }

}  // namespace

PackageSignature::Result PackageSignature::Verify(std::span<const uint8_t> package, std::string_view signatureFile,
                                                  std::string_view publicKey) {
  // A blank key would also fail to decode; testing it first lets the message tell a missing key
  // from a malformed one.
  if (TrimSpace(publicKey).empty()) return Failed("no public key is set to check the package signature with");
  auto key = DecodeHex<ED25519_KEY_SIZE>(publicKey);
  if (!key) return Failed("the public key is not 64 hexadecimal digits (an Ed25519 public key)");
  auto signature = DecodeHex<ED25519_SIGNATURE_SIZE>(signatureFile);
  if (!signature) return Failed("the signature file does not hold 128 hexadecimal digits (an Ed25519 signature)");
  if (!ed25519_sha512_verify(key->data(), package.size(), package.data(), signature->data())) {
    return Failed("the package signature does not match the package and the public key");
  }
  return {true, {}};
}

}  // namespace engine
