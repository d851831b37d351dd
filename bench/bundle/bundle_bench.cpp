// Loading a signed 1 MiB asset from a bundle: reading the file on the worker, checking its
// Ed25519 signature, opening the zip, handing the bundle to the main thread and reading the asset,
// against the baseline of reading the same file's bytes with fread. The goal is at least half the
// baseline's throughput. The signature check alone, and SHA-512 alone, show how much of the gap is
// the hash the signature scheme fixes.
#include <benchmark/benchmark.h>
#include <nettle/eddsa.h>
#include <nettle/sha2.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/package_signature.h"
#include "engine/core/engine.h"

namespace {

constexpr size_t kAssetBytes = size_t{1} << 20;

std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) out += {kDigits[data[i] >> 4], kDigits[data[i] & 15]};
  return out;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes(std::filesystem::file_size(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) throw std::runtime_error("cannot read " + path);
  std::fclose(f);
  return bytes;
}

// A bundle of one stored 1 MiB asset, its signature beside it, in the temporary folder.
struct Fixture {
  std::string folder = (std::filesystem::temp_directory_path() / "qv-bench-bundle").string();
  std::string bundle = folder + "/bundle.zip";
  std::string publicKey;

  Fixture() {
    std::filesystem::create_directories(folder);
    std::mt19937 gen(1);
    std::vector<uint8_t> asset(kAssetBytes);
    for (auto& b : asset) b = static_cast<uint8_t>(gen());
    int error = 0;
    std::filesystem::remove(bundle);
    zip_t* z = zip_open(bundle.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    zip_source_t* src = z ? zip_source_buffer(z, asset.data(), asset.size(), 0) : nullptr;
    zip_int64_t index = src ? zip_file_add(z, "asset.bytes", src, 0) : -1;
    if (index < 0 || zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0 ||
        zip_close(z) != 0) {
      throw std::runtime_error("cannot write " + bundle);
    }
    uint8_t seed[ED25519_KEY_SIZE] = {7};
    uint8_t pub[ED25519_KEY_SIZE];
    ed25519_sha512_public_key(pub, seed);
    publicKey = Hex(pub, sizeof pub);
    std::vector<uint8_t> bytes = ReadFile(bundle);
    uint8_t signature[ED25519_SIGNATURE_SIZE];
    ed25519_sha512_sign(pub, seed, bytes.size(), bytes.data(), signature);
    FILE* f = std::fopen((bundle + ".sig").c_str(), "w");
    std::fputs(Hex(signature, sizeof signature).c_str(), f);
    std::fclose(f);
  }
};

const Fixture& Bundle() {
  static Fixture fixture;
  return fixture;
}

void BM_Baseline_FreadFile(benchmark::State& state) {
  const std::string& path = Bundle().bundle;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = ReadFile(path);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kAssetBytes));
}
BENCHMARK(BM_Baseline_FreadFile)->UseRealTime();

// Loads the bundle (signed or not), reads its asset on the main thread and unloads it.
void LoadAndRead(benchmark::State& state, bool signedLoad) {
  const Fixture& fixture = Bundle();
  for (auto _ : state) {
    auto load = signedLoad ? engine::AssetBundle::LoadSignedFromFileAsync(fixture.bundle, fixture.publicKey)
                           : engine::AssetBundle::LoadFromFileAsync(fixture.bundle);
    while (!load->isDone()) {
      std::this_thread::yield();
      engine::Engine::Step(0.0f);
    }
    auto bundle = load->assetBundle();
    if (!bundle) {
      state.SkipWithError(load->error().c_str());
      break;
    }
    auto asset = bundle->LoadAsset("asset");
    benchmark::DoNotOptimize(asset->bytes().data());
    bundle->Unload(true);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kAssetBytes));
}

void BM_SignedBundleLoadAndRead(benchmark::State& state) { LoadAndRead(state, true); }
BENCHMARK(BM_SignedBundleLoadAndRead)->UseRealTime();

void BM_UnsignedBundleLoadAndRead(benchmark::State& state) { LoadAndRead(state, false); }
BENCHMARK(BM_UnsignedBundleLoadAndRead)->UseRealTime();

void BM_SignatureCheckOnly(benchmark::State& state) {
  const Fixture& fixture = Bundle();
  std::vector<uint8_t> bytes = ReadFile(fixture.bundle);
  std::vector<uint8_t> sigBytes = ReadFile(fixture.bundle + ".sig");
  std::string sig(sigBytes.begin(), sigBytes.end());
  for (auto _ : state) {
    if (!engine::PackageSignature::Verify(bytes, sig, fixture.publicKey)) state.SkipWithError("bad signature");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kAssetBytes));
}
BENCHMARK(BM_SignatureCheckOnly)->UseRealTime();

// The floor under the signature check: the scheme hashes the whole package with SHA-512 once, so
// no signed load can be faster than this.
void BM_Sha512Only(benchmark::State& state) {
  std::vector<uint8_t> bytes = ReadFile(Bundle().bundle);
  uint8_t digest[SHA512_DIGEST_SIZE];
  for (auto _ : state) {
    sha512_ctx ctx;
    sha512_init(&ctx);
    sha512_update(&ctx, bytes.size(), bytes.data());
    sha512_digest(&ctx, sizeof digest, digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kAssetBytes));
}
BENCHMARK(BM_Sha512Only)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
