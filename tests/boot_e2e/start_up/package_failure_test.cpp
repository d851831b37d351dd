// The package check and the host when the package is bad: a transfer cut short, a package without
// its signature, with a signature that does not verify, or with changed bytes is refused, the
// package installed before and its "ver.txt" stay as they were and the reconnect dialog opens;
// a signed package whose logic the interpreter refuses opens the same dialog from the host.
#include "tests/boot_e2e/start_up/boot_fixture.h"

namespace boot_e2e {
namespace {

namespace fs = std::filesystem;

class PackageFailureTest : public BootTest {
 protected:
  // The agreement was accepted on an earlier start.
  void Consented() {
    engine::PlayerPrefs::SetInt(ViewPrivacyProtocol::kPreferenceKey, 1);
    engine::PlayerPrefs::Save();
  }
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
};

TEST_F(PackageFailureTest, ABadPackageIsRefusedAndTheOldOneKept) {
  const std::string modes[] = {"truncated", "unsigned", "wrong_signature", "corrupt"};
  for (const std::string& mode : modes) {
    SCOPED_TRACE(mode);
    Restart();
    Consented();
    // An older package installed earlier.
    const fs::path package = BundleFolder() / "hotfix" / "hotfix", signature = package.string() + ".sig",
                   version = BundleFolder() / "ver.txt";
    Write(package, "the package of version 0.9");
    Write(signature, "its signature");
    Write(version, "hotfix/hotfix_0.9.zip\nab/assets_1.txt\n");
    ASSERT_EQ(backend().SetBehaviour({{"package", mode}}), 200);
    Boot();
    ASSERT_TRUE(Until([] { return ReconnectDialogOpen(); }));
    EXPECT_TRUE(PackageRequested());
    EXPECT_EQ(loopback::ReadAll(package.string()), "the package of version 0.9");
    EXPECT_EQ(loopback::ReadAll(signature.string()), "its signature");
    EXPECT_EQ(loopback::ReadAll(version.string()), "hotfix/hotfix_0.9.zip\nab/assets_1.txt\n");
    // Nothing half-written is left beside them.
    for (auto& entry : fs::recursive_directory_iterator(BundleFolder()))
      EXPECT_TRUE(entry.is_directory() || entry.path() == package || entry.path() == signature || entry.path() == version)
          << entry.path();
    Wait(1);
    EXPECT_FALSE(LogicStarted());
    ExpectNoSecretLogged();
  }
}

TEST_F(PackageFailureTest, LogicThatFailsToLoadOpensTheReconnectDialog) {
  LocalBackend other(QV_UNLOADABLE_PACKAGE_DIR);
  engine::Settings::Set("backend_root", other.HttpsRoot());
  engine::Settings::Set("extra_ca_file", other.CaFile());
  engine::Settings::Set("lan_asset_root", other.AssetRoot());
  AppConfig::ResetToDefaults();
  AndroidPart::SetBuildConfig("APP_LOG_URL", other.HttpsRoot());
  Consented();
  Boot();
  ASSERT_TRUE(Until([] { return ReconnectDialogOpen(); }));
  // The package itself was sound: it is stored, and the host refused what it holds.
  EXPECT_TRUE(Logged("LoadHotFix: Loaded"));
  EXPECT_EQ(loopback::ReadAll((BundleFolder() / "hotfix" / "hotfix").string()),
            loopback::ReadAll(std::string(QV_UNLOADABLE_PACKAGE_DIR) + "/hotfix/hotfix_" + PackageVersion() + ".zip"));
  const auto errors = console.texts(engine::LogType::Error);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("this logic does not load"), std::string::npos) << errors[0];
  Wait(1);
  EXPECT_FALSE(LogicStarted());
  // The records went to the backend the build configuration names, none to the suite's own.
  ASSERT_TRUE(Until([&] { return !other.Records("usage").empty(); }));
  EXPECT_EQ(Describe(other.Records("usage")[0]), "imme vexa_start ");
  EXPECT_TRUE(backend().Records().empty());
  // "退出" asks the Android part to quit.
  SViewSecondConfirmCore::Current()->OnBtnCancel();
  Wait(0.2);
  EXPECT_TRUE(AndroidPart::QuitAsked());
  ExpectNoSecretLogged();
}

}  // namespace
}  // namespace boot_e2e
