// A bundle file from outside (downloaded, or damaged on the device): any bytes either open as a zip
// whose every asset reads back within the bound or fails with AssetBundleError, or fail to open
// with AssetBundleError. Nothing else is thrown, nothing hangs, nothing inflates past the bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/bundle_archive.h"
#include "engine/assets/package_signature.h"

namespace {
constexpr size_t kBound = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The signature check never throws, whatever the key and signature texts are.
  const std::string text(reinterpret_cast<const char*>(data), size < 200 ? size : 200);
  (void)engine::PackageSignature::Verify({data, size}, text, text.substr(text.size() / 2));

  std::vector<uint8_t> bytes(data, data + size);
  try {
    engine::BundleArchive archive(std::move(bytes), "fuzz");
    for (const std::string& name : archive.names()) {
      if (archive.Resolve(name) != name) std::abort();
      try {
        if (archive.Read(name, kBound).size() > kBound) std::abort();
      } catch (const engine::AssetBundleError&) {
      }
    }
  } catch (const engine::AssetBundleError&) {
  }
  return 0;
}
