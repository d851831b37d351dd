/*
 * Writes zip archives into a temporary folder, loads them through AssetBundle and checks the
 * names, contents, error texts and timing that come back. Loading is asynchronous, so a test
 * starts a request, steps engine frames with StepUntil until it is done, and only then looks at
 * its error or its bundle. The fixture's loaders wrap that sequence for loads expected to succeed
 * or to fail. Several tests change Settings to lower a size bound; BundleTest resets them
 * afterwards, so a bound does not reach the next test. The last tests cover completion handlers
 * and coroutines, which wait for the same requests.
 */
#include <thread>

#include "engine/assets/asset_bundle.h"
#include "tests/engine_assets/bundle_test_support.h"

using namespace engine;
using namespace bundle_test;

namespace {

// LoadOk and LoadError both go through Load and differ in what they expect: an empty error, or a
// null bundle. Neither stops the test when that fails, because a gtest ASSERT cannot be used in a
// function that returns a value.
class BundleReadTest : public BundleTest {
 protected:
  // Loads a bundle file and steps frames until the load has finished.
  std::shared_ptr<AssetBundleCreateRequest> Load(const std::string& path) {
    // StepUntil gives up after ten seconds of real time. The request is returned even then, so the
    // trace of the path is what tells a hung load from a failed one.
    auto request = AssetBundle::LoadFromFileAsync(path);
    EXPECT_TRUE(StepUntil([&] { return request->isDone(); })) << path;
    return request;
  }
  std::shared_ptr<AssetBundle> LoadOk(const std::string& path) {
    auto request = Load(path);
    // The bundle may still be null after this line, so a caller has to check it before using it.
    EXPECT_EQ(request->error(), "");
    return request->assetBundle();
  }
  std::string LoadError(const std::string& path) {
    auto request = Load(path);
    EXPECT_EQ(request->assetBundle(), nullptr) << path;
    return request->error();
  }
  // The assets every fixture archive holds, with contents deflate treats differently.
  std::vector<Entry> Contents() {
    // The order is part of the contract: tests index this list, with [0] the readme and [1] the
    // noise, and compare it with the archive order. The noise hardly shrinks, the mebibyte of
    // zeros shrinks to almost nothing, and the last entry has neither content nor extension.
    return {{"readme.txt", "Quorvella bundle\nline two\n"},
            {"HotFix_Project_dll_res.bytes", Noise(300 * 1024, 7)},
            {"data/zeros.bin", std::string(1 << 20, '\0')},
            {"data/empty", ""}};
  }
};

// Asset names: the entry path without its last extension.
const std::map<std::string, std::string> kNames = {{"readme.txt", "readme"},
                                                   {"HotFix_Project_dll_res.bytes", "HotFix_Project_dll_res"},
                                                   {"data/zeros.bin", "data/zeros"},
                                                   {"data/empty", "data/empty"}};

TEST_F(BundleReadTest, ArchivesFromOutsideToolsReadBackExactly) {
  // Debian's zip command, stored and deflated, with folder entries; Python's zipfile, both ways.
  for (const Entry& e : Contents()) WriteAll(dir.file("src/" + e.name), e.content);
  // Quoted for the shell. The archives are written to the parent of this folder, so zip does not
  // meet its own output while it walks the tree.
  const std::string src = Quote(dir.file("src"));
  ASSERT_EQ(Shell("cd " + src + " && zip -q -r -0 ../zip_stored.zip ."), 0);
  ASSERT_EQ(Shell("cd " + src + " && zip -q -r -9 ../zip_deflated.zip ."), 0);
  PythonZip(dir, dir.file("py_stored.zip"), Contents(), false);
  PythonZip(dir, dir.file("py_deflated.zip"), Contents(), true);

  for (const char* archive : {"zip_stored.zip", "zip_deflated.zip", "py_stored.zip", "py_deflated.zip"}) {
    SCOPED_TRACE(archive);
    auto bundle = LoadOk(dir.file(archive));
    ASSERT_NE(bundle, nullptr);
    // The zip command also writes an entry for the folder "data/". It must not count as an asset,
    // so all four archives give the same four names.
    EXPECT_EQ(bundle->GetAllAssetNames().size(), Contents().size());
    for (const Entry& e : Contents()) {
      const std::string& name = kNames.at(e.name);
      ASSERT_TRUE(bundle->Contains(name)) << name;
      auto asset = bundle->LoadAsset(name);
      EXPECT_EQ(asset->name(), name);
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to a mebibyte of bytes; the
      // name is enough to find the entry.
      EXPECT_TRUE(asset->text() == e.content) << name;
      // By entry path, the same asset object.
      EXPECT_EQ(bundle->LoadAsset(e.name), asset);
    }
    bundle->Unload(true);
  }
}

TEST_F(BundleReadTest, LoadAllAssetsReadsEveryEntryInArchiveOrder) {
  PythonZip(dir, dir.file("b.zip"), Contents(), true);
  auto bundle = LoadOk(dir.file("b.zip"));
  ASSERT_NE(bundle, nullptr);
  // Loaded ahead of the bulk read, so that the test can check that the bulk read reuses this
  // object instead of making a second one.
  auto early = bundle->LoadAsset("readme");
  auto all = bundle->LoadAllAssetsAsync();
  // No frame has been stepped since the request was made, so it must still be open whatever the
  // worker has done by now.
  EXPECT_FALSE(all->isDone());
  ASSERT_TRUE(StepUntil([&] { return all->isDone(); }));
  EXPECT_EQ(all->error(), "");
  ASSERT_EQ(all->allAssets().size(), Contents().size());
  for (size_t i = 0; i < Contents().size(); ++i) {
    EXPECT_EQ(all->allAssets()[i]->name(), kNames.at(Contents()[i].name));
    EXPECT_TRUE(all->allAssets()[i]->text() == Contents()[i].content);
  }
  // An asset loaded before stays the one object; a later LoadAsset finds what was loaded.
  EXPECT_EQ(all->asset(), early);
  // A pointer comparison: index 1 is the noise entry, and a lookup by name must return the very
  // object the bulk read made.
  EXPECT_EQ(bundle->LoadAsset("HotFix_Project_dll_res"), all->allAssets()[1]);
}

TEST_F(BundleReadTest, UnusableFilesCompleteWithClearErrors) {
  PythonZip(dir, dir.file("good.zip"), Contents(), true);
  const std::string good = ReadAll(dir.file("good.zip"));
  std::string damagedDirectory = good;
  // The central directory sits near the end; wreck its first record's signature.
  size_t central = damagedDirectory.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  // Turns "PK" into "PX" without changing the length. The end record still points here, so the
  // damage shows only when the directory itself is read.
  damagedDirectory[central + 1] = 'X';
  std::filesystem::create_directories(dir.file("a_folder"));

  struct Case {
    std::string file;
    std::string content;  // written unless the case is the missing file or the folder
    std::string expected;
  };
  // Half of the archive lacks the directory at its end. Cutting 10 bytes leaves the directory
  // whole but breaks the 22-byte end record that is needed to find it.
  const std::vector<Case> cases = {
      {"missing.zip", "", "there is no such file"},
      {"a_folder", "", "not a regular file"},
      {"empty.zip", "", "not a usable zip archive"},
      {"text.zip", "this is no zip archive at all, only some text that goes on for a while", "not a usable zip archive"},
      {"truncated.zip", good.substr(0, good.size() / 2), "not a usable zip archive"},
      {"tail_cut.zip", good.substr(0, good.size() - 10), "not a usable zip archive"},
      {"damaged_directory.zip", damagedDirectory, "not a usable zip archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Writing missing.zip would create it, and a_folder is already a directory, so neither can be
    // written here.
    if (c.file != "missing.zip" && c.file != "a_folder") WriteAll(dir.file(c.file), c.content);
    const std::string error = LoadError(dir.file(c.file));
    // The path and the reason are looked for separately, so the words between them can change
    // without breaking the test.
    EXPECT_NE(error.find(dir.file(c.file)), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(BundleReadTest, DamagedEntryDataFailsTheReadOfThatAsset) {
  const std::string marker = Noise(4000, 3);
  // Stored, not deflated, so that the marker stands in the file byte for byte and can be found
  // below.
  PythonZip(dir, dir.file("b.zip"), {{"ok.txt", "fine"}, {"hurt.bin", marker}}, false);
  std::string bytes = ReadAll(dir.file("b.zip"));
  size_t at = bytes.find(marker);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 100] = static_cast<char>(bytes[at + 100] ^ 0x5A);  // the stored data no longer matches its checksum
  WriteAll(dir.file("b.zip"), bytes);

  // The directory is untouched, so the bundle opens normally; the damage comes to light when the
  // entry is read.
  auto bundle = LoadOk(dir.file("b.zip"));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadAsset("ok")->text(), "fine");
  const std::string error = ErrorOf([&] { bundle->LoadAsset("hurt"); });
  EXPECT_NE(error.find("the asset \"hurt.bin\" is damaged"), std::string::npos) << error;
  auto all = bundle->LoadAllAssetsAsync();
  ASSERT_TRUE(StepUntil([&] { return all->isDone(); }));
  // One bad entry fails the whole request. The intact "ok" is not handed out as a partial result,
  // although it loads by itself above.
  EXPECT_TRUE(all->allAssets().empty());
  EXPECT_NE(all->error().find("hurt.bin"), std::string::npos) << all->error();
}

TEST_F(BundleReadTest, EntriesBeyondTheAssetBoundFailWithoutBeingInflated) {
  // 1 MiB, an eighth of the 8 MiB that bomb.bin inflates to.
  Settings::Set("bundle_max_asset_bytes", "1048576");
  const std::string zeros(8 << 20, '\0');
  PythonZip(dir, dir.file("bomb.zip"), {{"small.txt", "ok"}, {"bomb.bin", zeros}}, true);
  // The same bomb whose headers claim 1000 bytes: the bound holds against the data itself.
  std::string liar = ReadAll(dir.file("bomb.zip"));
  // The length is given because the bytes contain zeros; without it the string would end at the
  // first one and be empty.
  const std::string claimed(reinterpret_cast<const char*>("\x00\x00\x80\x00"), 4);  // 8 MiB, little-endian
  const std::string small(reinterpret_cast<const char*>("\xE8\x03\x00\x00"), 4);    // 1000
  // The uncompressed size stands in the local header and again in the central directory, so each
  // match is replaced. Old and new value are both four bytes long, which keeps the archive's
  // offsets right.
  for (size_t at = liar.find(claimed); at != std::string::npos; at = liar.find(claimed, at + 4)) {
    liar.replace(at, 4, small);
  }
  WriteAll(dir.file("liar.zip"), liar);

  for (const char* file : {"bomb.zip", "liar.zip"}) {
    SCOPED_TRACE(file);
    auto bundle = LoadOk(dir.file(file));
    ASSERT_NE(bundle, nullptr);
    // The bound applies to each asset, so the bundle still opens and its small entry still loads.
    EXPECT_EQ(bundle->LoadAsset("small")->text(), "ok");
    EXPECT_THROW(bundle->LoadAsset("bomb"), AssetBundleError);
    auto all = bundle->LoadAllAssetsAsync();
    ASSERT_TRUE(StepUntil([&] { return all->isDone(); }));
    EXPECT_NE(all->error().find("bomb.bin"), std::string::npos) << all->error();
  }
  const std::string error = ErrorOf([&] { LoadOk(dir.file("bomb.zip"))->LoadAsset("bomb"); });
  EXPECT_NE(error.find("more than the bound of 1048576 bytes"), std::string::npos) << error;
}

// Many small entries that each inflate to a lot: every one is within the asset bound, so only a
// bound on all of them together stops the reading of all assets from growing without limit.
TEST_F(BundleReadTest, LoadingAllAssetsStopsAtTheTotalBound) {
  // Sixteen parts of 262144 bytes make exactly 4194304 bytes, the figure the cases below are built
  // around.
  constexpr size_t kPart = 256 * 1024;
  std::vector<Entry> parts;
  for (int i = 0; i < 16; ++i) parts.push_back({"part" + std::to_string(i) + ".bin", std::string(kPart, '\0')});
  PythonZip(dir, dir.file("many.zip"), parts, true);
  // The archive itself stays tiny, so a bound on the file's size would not notice the 4 MiB it
  // inflates to.
  ASSERT_LT(std::filesystem::file_size(dir.file("many.zip")), 64u * 1024);
  struct Case {
    const char* bound;
    const char* refusedAt;  // the asset that does not fit, nullptr when all load
  };
  // The bound is inclusive: 4194304 holds all sixteen parts, and one byte less refuses the last,
  // part15. With 1000000, three parts take 786432 bytes and the fourth would make 1048576, so
  // part3 is refused. The last case runs with the default bound, which must be large enough for
  // everything.
  const Case cases[] = {{"4194304", nullptr}, {"4194303", "part15"}, {"1000000", "part3"}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound ? c.bound : "default");
    // Without this the bound of the previous case would still hold in the last one, which sets
    // none.
    Settings::Reset();
    if (c.bound) Settings::Set("bundle_max_total_bytes", c.bound);
    auto bundle = LoadOk(dir.file("many.zip"));
    ASSERT_NE(bundle, nullptr);
    auto all = bundle->LoadAllAssetsAsync();
    ASSERT_TRUE(StepUntil([&] { return all->isDone(); }));
    if (!c.refusedAt) {
      EXPECT_EQ(all->error(), "");
      ASSERT_EQ(all->allAssets().size(), 16u);
      EXPECT_EQ(all->allAssets()[15]->bytes().size(), kPart);
      continue;
    }
    EXPECT_NE(all->error().find("more than the bound of " + std::string(c.bound) + " bytes in all (the asset \"" +
                                c.refusedAt + "\""),
              std::string::npos)
        << all->error();
    // The parts that did fit before the bound was reached are not handed out either.
    EXPECT_TRUE(all->allAssets().empty());
    // One asset at a time is still within its own bound.
    EXPECT_EQ(bundle->LoadAsset(c.refusedAt)->bytes().size(), kPart);
  }
  // A bad total bound is reported when the bundle is loaded, before anyone asks for all its
  // assets.
  Settings::Set("bundle_max_total_bytes", "0");
  EXPECT_NE(LoadError(dir.file("many.zip")).find("\"bundle_max_total_bytes\" is not a whole number"),
            std::string::npos);
}

TEST_F(BundleReadTest, BadSettingsAndTooLargeFilesFailTheLoad) {
  PythonZip(dir, dir.file("b.zip"), Contents(), false);
  // This bound is on the bundle file. The stored noise entry alone takes 307200 bytes, far above
  // 1000.
  Settings::Set("bundle_max_bytes", "1000");
  EXPECT_NE(LoadError(dir.file("b.zip")).find("more than the bound of 1000"), std::string::npos);
  // Zero is refused like a negative number, so it does not work as a way to turn the bound off,
  // and a number with a unit is not accepted.
  for (const char* bad : {"0", "-1", "12 MiB", ""}) {
    Settings::Set("bundle_max_bytes", bad);
    EXPECT_NE(LoadError(dir.file("b.zip")).find("\"bundle_max_bytes\" is not a whole number"), std::string::npos) << bad;
  }
}

TEST_F(BundleReadTest, UnsafeOrClashingNamesMakeTheBundleUnusable) {
  struct Case {
    std::vector<Entry> entries;
    std::string expected;
  };
  // In the first case b.txt stands between the equal names, so comparing neighbours would not be
  // enough. In the second, "a.txt" and "a.bytes" are different entries that both lose their
  // extension and become "a". "a//b.txt" and "./a.txt" would stay inside the folder but are
  // refused all the same.
  const std::vector<Case> cases = {
      {{{"a.txt", "1"}, {"b.txt", "3"}, {"a.txt", "2"}}, "two entries have the same name"},
      {{{"a.txt", "1"}, {"a.bytes", "2"}}, "two entries have the asset name \"a\""},
      {{{"ok.txt", "1"}, {"../evil.txt", "2"}}, "the entry \"../evil.txt\" is not a relative path"},
      {{{"a/../../evil.txt", "2"}}, "is not a relative path"},
      {{{"/etc/evil.txt", "2"}}, "is not a relative path"},
      {{{"a//b.txt", "2"}}, "is not a relative path"},
      {{{"./a.txt", "2"}}, "is not a relative path"},
      {{{"a\\..\\evil.txt", "2"}}, "has a \"\\\" in its name"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = dir.file("names" + std::to_string(n++) + ".zip");
    // The last entry is the offending one in each case, so its name is enough to identify the
    // case.
    SCOPED_TRACE(c.entries.back().name);
    PythonZip(dir, file, c.entries, false);
    // The names are checked during the load, so one bad entry costs the whole bundle, not just
    // that asset.
    const std::string error = LoadError(file);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(BundleReadTest, UnloadReleasesTheBundleAndOptionallyItsAssets) {
  PythonZip(dir, dir.file("b.zip"), Contents(), true);
  auto bundle = LoadOk(dir.file("b.zip"));
  ASSERT_NE(bundle, nullptr);
  // Loaded before Unload(false), which lets go of the bundle but leaves the assets already handed
  // out readable.
  auto kept = bundle->LoadAsset("readme");
  bundle->Unload(false);
  EXPECT_FALSE(bundle->isLoaded());
  EXPECT_TRUE(kept->isLoaded());
  EXPECT_EQ(kept->text(), Contents()[0].content);
  // Contains answers false on an unloaded bundle, while the calls that would have to return
  // something throw.
  EXPECT_FALSE(bundle->Contains("readme"));
  EXPECT_THROW(bundle->GetAllAssetNames(), AssetBundleError);
  EXPECT_EQ(ErrorOf([&] { bundle->LoadAsset("readme"); }), "the bundle " + dir.file("b.zip") + " has been unloaded");
  // The asynchronous call does not throw; the error arrives through the request, like that of any
  // other failed load.
  auto late = bundle->LoadAllAssetsAsync();
  ASSERT_TRUE(StepUntil([&] { return late->isDone(); }));
  EXPECT_EQ(late->error(), "the bundle " + dir.file("b.zip") + " has been unloaded");

  // The same path can be loaded again once the earlier bundle is unloaded, and gives a working
  // bundle.
  auto again = LoadOk(dir.file("b.zip"));
  ASSERT_NE(again, nullptr);
  auto all = again->LoadAllAssetsAsync();
  ASSERT_TRUE(StepUntil([&] { return all->isDone(); }));
  auto code = again->LoadAsset("HotFix_Project_dll_res");
  again->Unload(true);
  // The shared pointers keep the asset objects alive, but Unload(true) has taken their contents,
  // so reading one throws an error that names it.
  for (const auto& asset : all->allAssets()) EXPECT_FALSE(asset->isLoaded());
  EXPECT_EQ(ErrorOf([&] { (void)code->bytes(); }),
            "the asset \"HotFix_Project_dll_res\" of the bundle " + dir.file("b.zip") + " has been unloaded");
  EXPECT_THROW(code->text(), AssetBundleError);
  again->Unload(true);  // a second unload does nothing
}

TEST_F(BundleReadTest, UnloadWhileAllAssetsLoadFailsThatLoad) {
  PythonZip(dir, dir.file("b.zip"), Contents(), true);
  auto bundle = LoadOk(dir.file("b.zip"));
  ASSERT_NE(bundle, nullptr);
  auto all = bundle->LoadAllAssetsAsync();
  // No frame has been stepped since the request was made, so it is still open here. It has to
  // finish with an error and no assets, or whoever waits for it would wait forever.
  bundle->Unload(true);
  ASSERT_TRUE(StepUntil([&] { return all->isDone(); }));
  EXPECT_TRUE(all->allAssets().empty());
  EXPECT_NE(all->error().find("was unloaded before its assets were loaded"), std::string::npos) << all->error();
}

TEST_F(BundleReadTest, CompletionRunsOnTheMainThreadInALaterFrame) {
  PythonZip(dir, dir.file("b.zip"), Contents(), true);
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> journal;
  auto load = AssetBundle::LoadFromFileAsync(dir.file("b.zip"));
  load->OnCompleted([&](AssetBundleCreateRequest& r) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    EXPECT_TRUE(Engine::inFrame());
    EXPECT_TRUE(r.isDone());
    journal.push_back("bundle");
    // The handler detaches itself and starts the next step from inside its completion.
    r.OnCompleted(nullptr);
    // The inner handler takes its references from this handler's captures, here after the detach,
    // so the request has to keep a running handler alive until it returns.
    auto all = r.assetBundle()->LoadAllAssetsAsync();
    // The bundle is captured by value because r belongs to the outer call, which is over when the
    // assets arrive. The references to journal and mainThread stay good because those are locals
    // of the test.
    all->OnCompleted([&, bundle = r.assetBundle()](AssetBundleRequest& a) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      journal.push_back("assets " + std::to_string(a.allAssets().size()));
      bundle->Unload(true);
    });
  });
  // Nothing completes outside a frame, however long the worker has had.
  for (int i = 0; i < 1000 && journal.empty(); ++i) std::this_thread::yield();
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(load->isDone());
  ASSERT_TRUE(StepUntil([&] { return journal.size() == 2; }));
  EXPECT_EQ(journal, (std::vector<std::string>{"bundle", "assets 4"}));

  // A handler given after the end runs at once; so does a failed load's.
  bool late = false;
  load->OnCompleted([&](AssetBundleCreateRequest&) { late = true; });
  EXPECT_TRUE(late);
  auto missing = AssetBundle::LoadFromFileAsync(dir.file("nope"));
  std::string error;
  missing->OnCompleted([&](AssetBundleCreateRequest& r) { error = r.error(); });
  // This request is still open, so its handler waits for a frame, even though a missing file needs
  // hardly any work.
  EXPECT_TRUE(error.empty());
  ASSERT_TRUE(StepUntil([&] { return !error.empty(); }));
  EXPECT_NE(error.find("there is no such file"), std::string::npos);
}

// Has no behaviour of its own; it gives the test a component to start routines on.
class Host : public Component {};

// The path is taken by value because the coroutine lives on after the call that made it. The two
// pointers must stay valid until the routine has ended.
Routine LoadCode(std::string path, std::vector<uint8_t>* code, std::string* error) {
  auto load = AssetBundle::LoadFromFileAsync(path);
  co_await load;
  // The co_await also resumes after a failed load and does not throw, so the null bundle is what
  // tells the two apart.
  if (!load->assetBundle()) {
    *error = load->error();
    co_return;
  }
  auto bundle = load->assetBundle();
  // The request is awaited and dropped; the assets it loaded stay with the bundle, where LoadAsset
  // finds them.
  co_await bundle->LoadAllAssetsAsync();
  *code = bundle->LoadAsset("HotFix_Project_dll_res")->copyBytes();
  // Comes after the copy, because the asset cannot be read once its bundle is unloaded with true.
  bundle->Unload(true);
}

TEST_F(BundleReadTest, RoutinesWaitForBundleOperations) {
  PythonZip(dir, dir.file("b.zip"), Contents(), true);
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<uint8_t> code;
  std::string error;
  host->StartRoutine(LoadCode(dir.file("b.zip"), &code, &error));
  host->StartRoutine(LoadCode(dir.file("missing"), &code, &error));
  // Each routine fills just one of the two outputs, the good path the code and the missing path
  // the error, so both being set means both have finished.
  ASSERT_TRUE(StepUntil([&] { return !code.empty() && !error.empty(); }));
  EXPECT_TRUE(std::string(code.begin(), code.end()) == Contents()[1].content);
  EXPECT_NE(error.find("there is no such file"), std::string::npos);
}

}  // namespace
