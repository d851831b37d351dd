// The bundle route runs only a bundle whose detached signature checks out against the setting
// "hotfix_public_key": anything else is one error line, the failure hook, no entry call, no loader
// task, and the messages kept in their queue.
#include <stdlib.h>

#include <regex>
#include <thread>

#include "tests/boot_host/host_fixture.h"

namespace host_test {
namespace {

const std::string kLinePrefix = "hot-update bundle failed to load: ";

class BundleSignatureTest : public HostTest {
 protected:
  // Runs the bundle route until the failure hook has been raised, then some frames more, and checks
  // that the load failed closed; `fragment` is part of the reported message.
  void ExpectRefused(const std::string& fragment) {
    UseBundleRoute();
    ExpectFailedClosed(kLinePrefix, fragment);
    auto errors = console.texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The line stays short and holds no key or signature digits.
    EXPECT_LT(errors[0].size(), 300u) << errors[0];
    EXPECT_FALSE(std::regex_search(errors[0], std::regex("[0-9a-fA-F]{64}"))) << errors[0];
    EXPECT_EQ(console.texts()[0], BundlePath().string());
  }

  // Flips one byte in the middle of `file`.
  static void Tamper(const std::filesystem::path& file) {
    std::string bytes = ReadFile(file);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    WriteFile(file, bytes);
  }
};

const BundleEntries kLogic = {{"HotFix_Project_dll_res", kRecorder}};

TEST_F(BundleSignatureTest, AWellSignedBundleRuns) {
  WriteTrustedBundle(kLogic);
  UseBundleRoute();
  bool failed = false;
  HotFixManager::OnLoadFailed = [&](const std::string&) { failed = true; };
  HotFixManager::SentMsg("pay", "1");
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Start", "GameStart", "Msg pay 1", "LateUpdate"}));
  EXPECT_FALSE(failed);
  EXPECT_TRUE(console.texts(engine::LogType::Error).empty());
}

// The launcher's reconnect starts the route again: once the package is signed it runs, with the
// messages that waited through the refusal.
TEST_F(BundleSignatureTest, AStartAfterARefusalRunsTheNowSignedBundle) {
  WriteTrustedBundle(kLogic);
  const std::string sig = ReadFile(BundlePath().string() + ".sig");
  std::filesystem::remove(BundlePath().string() + ".sig");
  UseBundleRoute();
  int failures = 0;
  HotFixManager::OnLoadFailed = [&](const std::string&) {
    ++failures;
    WriteFile(BundlePath().string() + ".sig", sig);
    HotFixManager::Start();
  };
  HotFixManager::SentMsg("pay", "1");
  HotFixManager::Start();
  HotFixManager::GameStart();
  ASSERT_TRUE(FramesUntilStarted());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Start", "GameStart", "Msg pay 1", "LateUpdate"}));
}

TEST_F(BundleSignatureTest, BadlySignedOrDamagedBundlesAreRefused) {
  const std::string mismatch = "the package signature does not match the package and the public key";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string fragment;
  };
  const Case cases[] = {
      {"unsigned",
       [this] {
         WriteTrustedBundle(kLogic);
         std::filesystem::remove(BundlePath().string() + ".sig");
       },
       "hotfix/hotfix.sig cannot be loaded: there is no such file"},
      {"signed by another key",
       [this] {
         WriteTrustedBundle(kLogic);
         Sign(MakeKeys("stranger"), BundlePath());
       },
       mismatch},
      {"a byte changed after signing",
       [this] {
         WriteTrustedBundle(kLogic);
         Tamper(BundlePath());
       },
       mismatch},
      {"signature changed",
       [this] {
         WriteTrustedBundle(kLogic);
         std::string sig = ReadFile(BundlePath().string() + ".sig");
         sig[5] = sig[5] == '0' ? '1' : '0';
         WriteFile(BundlePath().string() + ".sig", sig);
       },
       mismatch},
      {"malformed signature file",
       [this] {
         WriteTrustedBundle(kLogic);
         WriteFile(BundlePath().string() + ".sig", "not a signature\n");
       },
       "the signature file does not hold 128 hexadecimal digits"},
      {"empty public key",
       [this] {
         WriteTrustedBundle(kLogic);
         engine::Settings::Set("hotfix_public_key", "");
       },
       "no public key is set"},
      {"settings without the key",
       [this] {
         WriteTrustedBundle(kLogic);
         WriteFile(dir / "other.settings", "bundle_max_bytes = 1000000\n");
         engine::Settings::Reset();
         engine::Settings::Load((dir / "other.settings").string());
       },
       "no public key is set"},
      {"malformed public key",
       [this] {
         WriteTrustedBundle(kLogic);
         engine::Settings::Set("hotfix_public_key", "hotfix_public.pem");
       },
       "the public key is not 64 hexadecimal digits"},
      {"no bundle file",
       [this] {
         WriteTrustedBundle(kLogic);
         std::filesystem::remove(BundlePath());
       },
       "hotfix/hotfix cannot be loaded: there is no such file"},
      {"well signed, not a bundle",
       [this] {
         KeyPair keys = WriteTrustedBundle(kLogic);
         WriteFile(BundlePath(), "HotFix_Project = { Main = {} }");
         Sign(keys, BundlePath());
       },
       "hotfix/hotfix cannot be used"},
      {"well signed, asset data damaged",
       [this] {
         KeyPair keys = WriteTrustedBundle(kLogic);
         // Into the compressed data, past the local header and the entry's name.
         std::string bytes = ReadFile(BundlePath());
         const size_t at = 30 + std::string("HotFix_Project_dll_res").size() + 8;
         bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
         WriteFile(BundlePath(), bytes);
         Sign(keys, BundlePath());
       },
       "HotFix_Project_dll_res"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.arrange();
    ExpectRefused(c.fragment);
  }
}

// Without a usable settings file there is no key to check with: the bundle is not even read.
TEST_F(BundleSignatureTest, AnUnusableSettingsFileRefusesTheBundle) {
  // Puts the installed settings file back however the test ends.
  struct SettingsFileGuard {
    std::optional<std::string> installed;
    ~SettingsFileGuard() {
      if (installed) setenv("QUORVELLA_SETTINGS", installed->c_str(), 1);
      else unsetenv("QUORVELLA_SETTINGS");
      engine::Settings::Reset();
    }
  } guard;
  if (const char* path = getenv("QUORVELLA_SETTINGS")) guard.installed = path;
  WriteTrustedBundle(kLogic);
  setenv("QUORVELLA_SETTINGS", (dir / "missing.settings").c_str(), 1);
  engine::Settings::Reset();
  ExpectRefused("missing.settings");
}

}  // namespace
}  // namespace host_test
