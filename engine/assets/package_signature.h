// The detached signature of a downloaded package: an Ed25519 signature (Nettle's, SHA-512) of the
// package file's exact bytes, kept in "<package>.sig" beside it. Downloaded code runs only when its
// signature checks out against the public key of the setting "hotfix_public_key".
//
// Text formats (all hexadecimal, either letter case; spaces, tabs and line ends around the digits
// are ignored, nothing else is allowed):
// - public key: 64 digits, the 32-byte Ed25519 public key;
// - signature file: 128 digits, the 64-byte signature;
// - private key file (the signing tool's only): 64 digits, the 32-byte Ed25519 secret seed.
//
//   auto check = engine::PackageSignature::Verify(packageBytes, sigFileText, publicKeyText);
//   if (!check) Debug::LogError(check.error);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class PackageSignature {
 public:
  // The signature file beside a package.
  static std::string SignaturePath(const std::string& packagePath) { return packagePath + ".sig"; }

  struct Result {
    bool ok = false;
    std::string error;  // what is wrong, "" when ok
    explicit operator bool() const { return ok; }
  };

  // Checks `signatureFile` (the text of the ".sig" file) over `package` with `publicKey` (the key's
  // text). Never throws for bad input: a malformed key or signature text is an error result.
  static Result Verify(std::span<const uint8_t> package, std::string_view signatureFile, std::string_view publicKey);
};

}  // namespace engine
