#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "boot/test_hotfix_version.h"
#include "boot_flow_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/core/settings.h"
#include "foundation/path_join.h"

using boot_flow_test::BootFlowTest;
using boot_flow_test::KeyPair;
using boot_flow_test::Reply;
namespace fs = std::filesystem;

namespace {

const char* kPackagePath = "/assets/android/hotfix/hotfix_v7.zip";
const char* kSigPath = "/assets/android/hotfix/hotfix_v7.zip.sig";
const char* kVerTxt = "hotfix/hotfix_v7.zip\nab/assets_34.txt\n";

class TestHotfixVersionTest : public BootFlowTest {
 protected:
  void SetUp() override {
    BootFlowTest::SetUp();
    AppConfig::ResouceType = 2;
    AppConfig::AB_PATH_HEAD = head().string();
    AppConfig::APP_ASSETS_URL = peer.url("/assets/android");
    AppConfig::VerHotfix = "v7";
    AppConfig::VerAssets = "34";
    engine::Settings::Set("hotfix_public_key", keys.publicKey());
    ServePackage(kPackagePath, package);
  }
  fs::path head() const { return data.path() / "AssetBundles" / "Android"; }
  fs::path stored() const { return head() / "hotfix" / "hotfix"; }
  fs::path storedSig() const { return head() / "hotfix" / "hotfix.sig"; }
  fs::path verTxt() const { return head() / "ver.txt"; }
  static std::string Read(const fs::path& p) { return fs::exists(p) ? loopback::ReadAll(p.string()) : "<none>"; }
  static void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The package and its good signature at `path`.
  void ServePackage(const std::string& path, const std::string& bytes) {
    peer.Answer(path, bytes);
    peer.Answer(path + ".sig", keys.Sign(bytes));
  }
  // An installed, signed package of an earlier version.
  void InstallOld() {
    Write(stored(), oldPackage);
    Write(storedSig(), keys.Sign(oldPackage));
    Write(verTxt(), oldVer);
  }
  void Start() { TestHotfixVersion::Instance().Test([this] { ++done; }); }
  bool RunToEnd() { return RunUntil([&] { return done > 0 || dialog() != nullptr; }); }
  // Files other than the three the check keeps (a temporary file left behind, say).
  std::vector<std::string> StrayFiles() const {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(head())) {
      if (!e.is_regular_file()) continue;
      if (e.path() != stored() && e.path() != storedSig() && e.path() != verTxt()) out.push_back(e.path().string());
    }
    return out;
  }

  KeyPair keys;
  std::string package = std::string("PK\x03\x04 hotfix v7 ", 15) + std::string(3000, 'x');
  std::string oldPackage = "PK old package v6";
  std::string oldVer = "hotfix/hotfix_v6.zip\nab/assets_33.txt\n";
  int done = 0;
};

TEST_F(TestHotfixVersionTest, OtherResourceTypesCallBackAtOnce) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    AppConfig::ResouceType = type;
    AppConfig::IsLocalScript = true;
    done = 0;
    Start();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(AppConfig::IsLocalScript);
  }
  boot_views_test::Frames(3);
  EXPECT_EQ(peer.TotalHits(), 0);
  EXPECT_FALSE(fs::exists(verTxt()));
}

TEST_F(TestHotfixVersionTest, AFirstCheckDownloadsAndASecondFindsNoUpdate) {
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(AppConfig::IsLocalScript);
  EXPECT_TRUE(Has("VerHotFix: hotfix/hotfix_v7.zip  VerAsset: ab/assets_34.txt"));
  EXPECT_TRUE(Has("LoadHotFix: " + peer.url(kPackagePath)));
  EXPECT_TRUE(Has("LoadHotFix: Loaded"));
  EXPECT_EQ(Read(stored()), package);
  EXPECT_EQ(Read(storedSig()), keys.Sign(package));
  EXPECT_EQ(Read(verTxt()), kVerTxt);
  EXPECT_EQ(AppConfig::AssetVersion, "ab/assets_34.txt");
  EXPECT_TRUE(StrayFiles().empty());

  console.clear();
  Start();
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(Has("VerHotFix: No Update"));
  EXPECT_EQ(peer.Hits(kPackagePath), 1);
}

// The logic may ask for a check while one is still downloading: each download is checked against
// its own signature, and the package the first stores is no reason for a dialog in the second.
TEST_F(TestHotfixVersionTest, ASecondCheckDuringADownloadStoresThePackageWithoutADialog) {
  Start();
  Start();
  ASSERT_TRUE(RunUntil([&] { return peer.Hits(kSigPath) == 2 && done > 0; }));
  RunIdle(2);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(CountPrefix("LoadHotFix: the package is refused"), 0);
  EXPECT_EQ(Read(stored()), package);
  EXPECT_EQ(Read(storedSig()), keys.Sign(package));
  EXPECT_EQ(Read(verTxt()), kVerTxt);
}

// A zip archive holding one entry.
std::string ZipWith(const std::string& name, const std::string& bytes) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  zip_file_add(z, name.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), 0);
  zip_close(z);
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(src);
  zip_source_seek(src, 0, SEEK_SET);
  std::string out(static_cast<size_t>(size), '\0');
  zip_source_read(src, out.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(src);
  zip_source_free(src);
  return out;
}

TEST_F(TestHotfixVersionTest, TheHostOpensTheStoredBundleWithItsStoredSignature) {
  package = ZipWith("HotFix_Project_dll_res", "HotFix_Project = {}");
  ServePackage(kPackagePath, package);
  Start();
  ASSERT_TRUE(RunToEnd());
  ASSERT_EQ(done, 1);
  auto load = engine::AssetBundle::LoadSignedFromFileAsync(PathJoin(*AppConfig::AB_PATH_HEAD, AppConfig::HotfixAbName),
                                                           keys.publicKey());
  ASSERT_TRUE(RunUntil([&] { return load->isDone(); }));
  ASSERT_NE(load->assetBundle(), nullptr) << load->error();
  load->assetBundle()->Unload(true);
}

TEST_F(TestHotfixVersionTest, TheLocalLogicNeedsNoPackage) {
  InstallOld();
  AppConfig::VerHotfix = "local";
  Start();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(AppConfig::IsLocalScript);
  EXPECT_TRUE(Has("VerHotFix: hotfix/hotfix_local.zip  VerAsset: ab/assets_34.txt"));
  EXPECT_TRUE(Has("VerHotFix: No Update"));
  EXPECT_EQ(Read(verTxt()), oldVer);
  EXPECT_EQ(peer.TotalHits(), 0);
}

TEST_F(TestHotfixVersionTest, AnEmptyVersionIsFetchedLikeAnyOther) {
  AppConfig::VerHotfix = "";
  ServePackage("/assets/android/hotfix/hotfix_.zip", package);
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Read(verTxt()), "hotfix/hotfix_.zip\nab/assets_34.txt\n");
  EXPECT_EQ(Read(stored()), package);
}

TEST_F(TestHotfixVersionTest, ADownloadThatCannotBeTrustedKeepsTheOldFilesAndOffersToReconnect) {
  KeyPair stranger;
  struct Case {
    std::string name;
    std::vector<Reply> packageReplies;
    std::vector<Reply> sigReplies;
    std::string replyBound = "";  // the setting "http_max_reply_bytes" for the first attempt
  };
  const std::string half = package.substr(0, package.size() / 2);
  const std::vector<Case> cases = {
      {"server error", {{500, "oops"}}, {{200, keys.Sign(package)}}},
      {"unsigned", {{200, package}}, {{404, ""}}},
      {"wrongly signed", {{200, package}}, {{200, stranger.Sign(package)}}},
      {"corrupt", {{200, half + std::string(package.size() - half.size(), 'y')}}, {{200, keys.Sign(package)}}},
      {"truncated", {{200, half, package.size()}}, {{200, keys.Sign(package)}}},
      {"signature garbage", {{200, package}}, {{200, "not a signature"}}},
      {"past the reply bound", {{200, package}}, {{200, keys.Sign(package)}}, "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHotfixVersion::ResetForTests();
    if (dialog()) engine::Object::Destroy(dialog()->gameObject());
    boot_views_test::Frames(1);
    InstallOld();
    done = 0;
    peer.Answer(kPackagePath, c.packageReplies);
    peer.Answer(kSigPath, c.sigReplies);
    engine::Settings::Set("http_max_reply_bytes", c.replyBound.empty() ? "67108864" : c.replyBound);
    Start();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(done, 0);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->txtInfo->label->text(), "无法连接到服务器，请检查您的网络！");
    EXPECT_EQ(dialog()->txtBtnSure->label->text(), "重连");
    EXPECT_EQ(Read(stored()), oldPackage);
    EXPECT_EQ(Read(storedSig()), keys.Sign(oldPackage));
    EXPECT_EQ(Read(verTxt()), oldVer);
    EXPECT_TRUE(StrayFiles().empty());

    // "重连" downloads again at once.
    ServePackage(kPackagePath, package);
    engine::Settings::Set("http_max_reply_bytes", "67108864");
    dialog()->OnBtnSure();
    ASSERT_TRUE(RunUntil([&] { return done > 0; }));
    EXPECT_EQ(Read(stored()), package);
    EXPECT_EQ(Read(verTxt()), kVerTxt);
  }
  EXPECT_TRUE(Has("LoadHotFix: Error ProtocolError"));
  EXPECT_TRUE(Has("LoadHotFix: Error DataProcessingError"));
}

TEST_F(TestHotfixVersionTest, AStoredPackageThatFailsVerificationIsDownloadedAgain) {
  struct Case {
    std::string name;
    std::string storedBytes;
    std::string storedSig;
  };
  for (const Case& c : std::vector<Case>{
           {"damaged", package.substr(0, 100), keys.Sign(package)},
           {"no signature", package, ""},
           {"signed by another key", package, KeyPair().Sign(package)},
       }) {
    SCOPED_TRACE(c.name);
    TestHotfixVersion::ResetForTests();
    done = 0;
    Write(stored(), c.storedBytes);
    if (c.storedSig.empty()) fs::remove(storedSig());
    else Write(storedSig(), c.storedSig);
    Write(verTxt(), kVerTxt);
    const int before = peer.Hits(kPackagePath);
    Start();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(peer.Hits(kPackagePath) - before, 1);
    EXPECT_EQ(Read(stored()), package);
    EXPECT_EQ(Read(storedSig()), keys.Sign(package));
  }
}

TEST_F(TestHotfixVersionTest, StorageThatCannotBeWrittenLogsAnErrorAndOffersToReconnect) {
  // A file where the package's folder belongs: the package cannot be stored.
  Write(head() / "hotfix", "in the way");
  Start();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(done, 0);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(CountPrefix("LoadHotFix: cannot store the package: "), 1);
  EXPECT_FALSE(fs::exists(verTxt()));

  fs::remove(head() / "hotfix");
  dialog()->OnBtnSure();
  ASSERT_TRUE(RunUntil([&] { return done > 0; }));
  EXPECT_EQ(Read(verTxt()), kVerTxt);
}

TEST_F(TestHotfixVersionTest, AVersionFileThatCannotBeReadLogsAnErrorAndOffersToReconnect) {
  fs::create_directories(verTxt());  // a folder where the file belongs
  Start();
  boot_views_test::Frames(2);
  EXPECT_EQ(done, 0);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(CountPrefix("VerHotFix: cannot read "), 1);
  EXPECT_EQ(peer.TotalHits(), 0);

  fs::remove(verTxt());
  dialog()->OnBtnSure();
  ASSERT_TRUE(RunUntil([&] { return done > 0; }));
  EXPECT_EQ(Read(verTxt()), kVerTxt);
}

// ---- the package's time-out bounds stalls, not the whole transfer

TEST_F(TestHotfixVersionTest, AStallTimeOutLetsASlowButSteadyTransferFinish) {
  // 1.5 s of trickling, a chunk every 100 ms: longer than a whole-transfer bound of 1 s.
  loopback::Server slow;
  slow.http().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
      if (offset >= 15) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the peer's pace, not a wait of the test
      sink.write("x", 1);
      return true;
    });
  });
  slow.Start();
  struct Case {
    std::string name;
    int timeout, stall;
    engine::WebResult result;
  };
  for (const Case& c : std::vector<Case>{{"whole-transfer bound", 1, 0, engine::WebResult::ConnectionError},
                                          {"stall bound", 0, 1, engine::WebResult::Success}}) {
    SCOPED_TRACE(c.name);
    auto req = engine::WebRequest::Get(slow.url("/slow"));
    req->set_timeout(c.timeout);
    req->set_stallTimeout(c.stall);
    req->Send();
    ASSERT_TRUE(loopback::StepUntil([&] { return req->isDone(); }));
    EXPECT_EQ(req->result(), c.result) << req->error();
    if (c.result == engine::WebResult::Success) {
      EXPECT_EQ(req->text(), std::string(15, 'x'));
    }
  }
  // A peer that never answers ends the request after the stall bound.
  loopback::SilentServer silent;
  auto req = engine::WebRequest::Get(silent.url("/"));
  req->set_stallTimeout(1);
  req->Send();
  ASSERT_TRUE(loopback::StepUntil([&] { return req->isDone(); }));
  EXPECT_EQ(req->result(), engine::WebResult::ConnectionError);
  EXPECT_EQ(req->error(), "Request timeout");
}

}  // namespace
