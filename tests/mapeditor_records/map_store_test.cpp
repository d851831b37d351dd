// The song maps kept as files: names that reach no other folder, saves that replace a file whole,
// and damaged files that load as no map.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "engine/core/console.h"
#include "mapeditor/imitate_data_toolkit.h"
#include "mapeditor/map_store.h"
#include "tests/foundation/child_process.h"
#include "tests/mapeditor_records/map_test_support.h"

namespace fs = std::filesystem;

namespace {

using MapStoreTest = MapRecordsTest;

// Fills listData directly instead of calling AddElement, which saves the map, so nothing reaches
// the store until a test saves it. The element's data is itself JSON text, nested as a string
// inside the map's JSON.
AudioClipTrackInfo SongWithOneAction(const std::string& name) {
  AudioClipTrackInfo song;
  song.name = name;
  song.time = 30;
  song.listData.emplace_back(1, 2.5f, ElementActionInfo(2.5f, 7).ToJson());
  return song;
}

// Lists one level only and counts folders as entries too. The set makes the comparison independent
// of the order in which the directory is read.
std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST_F(MapStoreTest, FileNamesEncodeEveryByteThatCouldLeaveTheFolder) {
  // Lower-case letters, digits, '_' and '-' stand as they are. Capitals, dots, separators, the
  // zero byte, non-ASCII bytes and '%' itself become "%XX", so "100%" gives "100%25" and cannot be
  // mistaken for an escape.
  const struct {
    std::string song;
    const char* file;
  } cases[] = {
      {"song_1-a", "song_1-a.json"},
      {"My Song", "%4Dy%20%53ong.json"},
      {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.json"},
      {"..", "%2E%2E.json"},
      {"a\\b", "a%5Cb.json"},
      {std::string("a\0b", 3), "a%00b.json"},
      {"100%", "100%25.json"},
      {"\xE6\xAD\x8C", "%E6%AD%8C.json"},
      {"", ".json"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapStore::FileName(c.song), c.file);
  // "Song" becomes "%53ong.json" and "song" stays "song.json", so the two differ by more than
  // case.
  EXPECT_NE(MapStore::FileName("Song"), MapStore::FileName("song"));  // apart where case is ignored
  EXPECT_EQ(MapStore::PathOf("a/b"), (data() / "maps" / "a%2Fb.json").string());
}

TEST_F(MapStoreTest, LongNamesKeepTheirStartAndAHashWithinOneFileName) {
  const std::string a(1000, 'a');
  const std::string b = a + "b";
  const std::string slashes(300, '/');
  // Encoding can triple the length: 300 slashes or 300 bytes of E6 would take 900 bytes, so the
  // limit has to hold for the encoded name.
  for (const std::string& name : {a, b, slashes, std::string(300, '\xE6')}) {
    const std::string file = MapStore::FileName(name);
    // 255 bytes is the usual limit for one file name. Room for ".damaged" is counted in because a
    // damaged file is kept under its own name plus that suffix.
    EXPECT_LE(file.size() + std::string(".damaged").size(), 255u) << file;
    EXPECT_EQ(file.find('/'), std::string::npos);
  }
  // Both names begin with the same 1000 letters, so only the hash can tell them apart.
  EXPECT_NE(MapStore::FileName(a), MapStore::FileName(b));
  EXPECT_EQ(MapStore::FileName(a).substr(0, 160), std::string(160, 'a'));
  // The start is never cut inside a "%XX".
  const std::string cut = MapStore::FileName(slashes);
  // Each slash encodes to the three bytes "%2F". A plain cut at 160 would leave 53 whole escapes
  // and a lone '%', so the part before '~' must be a multiple of 3 long.
  EXPECT_EQ(cut.substr(0, cut.find('~')).size() % 3, 0u);
  // A name just under the limit is not hashed: 160 encoded bytes.
  EXPECT_EQ(MapStore::FileName(std::string(160, 'x')), std::string(160, 'x') + ".json");
  EXPECT_NE(MapStore::FileName(std::string(161, 'x')).find('~'), std::string::npos);
}

TEST_F(MapStoreTest, EveryNameIsSavedAndLoadedInsideTheFolder) {
  // The explicit length 10 keeps the zero byte and what follows it; without it the string would
  // end at "nul".
  const std::string names[] = {"../escape", "/abs/path", "..", ".", std::string("nul\0inside", 10),
                               std::string(2000, '.'), "\xF0\x9F\x8E\xB5 song", "Song", "song"};
  for (const std::string& name : names) ImitateDataToolkit::SavePlayerDataByJSON(name, SongWithOneAction(name).ToJson());
  // Nothing outside the maps folder: the data folder holds it alone.
  EXPECT_EQ(FilesIn(data()), std::set<std::string>{"maps"});
  // One file per name. This count is what catches two names sharing a file: a loaded map takes the
  // name it was asked for, so the comparisons below would still pass.
  EXPECT_EQ(FilesIn(data() / "maps").size(), std::size(names));
  for (const std::string& name : names) {
    const std::optional<AudioClipTrackInfo> song = ImitateDataToolkit::LoadPlayerDataByJSON(name);
    ASSERT_TRUE(song) << name;
    EXPECT_EQ(song->name, name);
    EXPECT_EQ(song->ToJson(), SongWithOneAction(name).ToJson());
  }
}

TEST_F(MapStoreTest, NoFileLoadsAsNoMapWithoutAWarning) {
  engine::Console::Capture capture;
  EXPECT_FALSE(ImitateDataToolkit::LoadPlayerDataByJSON("never saved"));
  EXPECT_TRUE(capture.texts().empty());
}

TEST_F(MapStoreTest, ADamagedFileLoadsAsNoMapWithAWarningAndIsKeptAside) {
  // In turn: empty, cut off, not valid UTF-8, an array instead of an object, a field of the wrong
  // type, and a second value after a complete map.
  const std::string damaged[] = {"", "{\"name\":\"x\",\"listData\":[", "\xFF\xFE garbage", "[1,2]",
                                 "{\"time\":\"long\"}", "{\"name\":\"x\"} {}"};
  for (const std::string& bytes : damaged) {
    const fs::path file = MapStore::PathOf("x");
    MapRecordsTest::WriteAll(file, bytes);
    // A new capture in each round, so that the count of one warning covers this load alone.
    engine::Console::Capture capture;
    EXPECT_FALSE(ImitateDataToolkit::LoadPlayerDataByJSON("x")) << bytes;
    const std::vector<std::string> warnings = capture.texts(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u) << bytes;
    // rfind with position 0 tests for a prefix; the reason inside the parenthesis differs from
    // case to case and is left open.
    EXPECT_EQ(warnings[0].rfind("map of \"x\" is damaged and loads as no map (", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find("the file is kept as " + file.string() + ".damaged"), std::string::npos) << warnings[0];
    // The damaged bytes are kept, and the next save does not overwrite them.
    EXPECT_FALSE(fs::exists(file));
    // Every round uses the same ".damaged" name, so the newest damaged bytes replace those of the
    // round before.
    EXPECT_EQ(MapRecordsTest::ReadAll(file.string() + ".damaged"), bytes);
  }
  // AddElement saves the whole map as a side effect, which puts a good file back at the path of
  // "x".
  SongWithOneAction("x").AddElement(ElementInfo(2, 1, "{}"));
  EXPECT_TRUE(ImitateDataToolkit::LoadPlayerDataByJSON("x"));
  EXPECT_EQ(MapRecordsTest::ReadAll(MapStore::PathOf("x") + ".damaged"), damaged[std::size(damaged) - 1]);
}

TEST_F(MapStoreTest, AMapLoadsUnderTheNameItIsKeptUnderAndSavesBackThere) {
  // A file without a name, or with another song's, is still the map of the song it is kept for.
  const struct {
    const char* bytes;
  } files[] = {{R"({"time":30,"listData":[]})"}, {R"({"name":"other","time":30,"listData":[]})"}, {R"({"name":null})"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.bytes);
    MapRecordsTest::WriteAll(MapStore::PathOf("mine"), f.bytes);
    // Not a map at all, only a marker: a save that followed the name inside the file would
    // overwrite it.
    MapRecordsTest::WriteAll(MapStore::PathOf("other"), "other's map");
    std::optional<AudioClipTrackInfo> song = ImitateDataToolkit::LoadPlayerDataByJSON("mine");
    ASSERT_TRUE(song);
    EXPECT_EQ(song->name, "mine");
    // The save goes to the path of song->name. Had the load kept the file's own name, this would
    // write to "other" or, with no name, to ".json".
    song->AddElement(ElementInfo(1, 2, ElementActionInfo(2, 1).ToJson()));
    const std::optional<AudioClipTrackInfo> again = ImitateDataToolkit::LoadPlayerDataByJSON("mine");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->listData.size(), 1u);
    EXPECT_EQ(MapRecordsTest::ReadAll(MapStore::PathOf("other")), "other's map");
    EXPECT_FALSE(fs::exists(MapStore::PathOf("")));
  }
}

TEST_F(MapStoreTest, AWarningNeverCarriesControlCharactersOfTheName) {
  const std::string name = "evil\nname\x1b[31m";
  MapRecordsTest::WriteAll(MapStore::PathOf(name), "not json");
  engine::Console::Capture capture;
  EXPECT_FALSE(ImitateDataToolkit::LoadPlayerDataByJSON(name));
  ASSERT_EQ(capture.texts().size(), 1u);
  EXPECT_EQ(capture.texts()[0].find_first_of("\n\x1b"), std::string::npos);
  EXPECT_NE(capture.texts()[0].find("\"evil\\nname\\u001B[31m\""), std::string::npos);
}

TEST_F(MapStoreTest, ASaveReplacesTheFileWhole) {
  // The store writes the text as given without parsing it, so plain words are enough here.
  ImitateDataToolkit::SavePlayerDataByJSON("s", "old map");
  const fs::path file = MapStore::PathOf("s");
  // A second name for the old file: a save that wrote into the file would change it too.
  fs::create_hard_link(file, data() / "old-link");
  ImitateDataToolkit::SavePlayerDataByJSON("s", "new map");
  EXPECT_EQ(MapRecordsTest::ReadAll(file), "new map");
  EXPECT_EQ(MapRecordsTest::ReadAll(data() / "old-link"), "old map");
  // The hard link lies in the data folder beside "maps", so it does not show up in this listing.
  EXPECT_EQ(FilesIn(data() / "maps"), std::set<std::string>{"s.json"});  // no temporary file left
}

TEST_F(MapStoreTest, ASaveThatFailsKeepsTheLastMapAndSaysSo) {
  const AudioClipTrackInfo kept = SongWithOneAction("s");
  ImitateDataToolkit::SavePlayerDataByJSON("s", kept.ToJson());
  // The signal setting and the size limit hold for a whole process, and a lowered hard limit
  // cannot normally be raised again, so both are confined to a child. It reports through its exit
  // code: 2 when the limit could not be set, 3 when the error line is wrong.
  const int rc = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    const rlimit rl{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return 2;
    engine::Console::Capture capture;
    // 100000 bytes against a limit of 4096, so the write breaks off partway.
    ImitateDataToolkit::SavePlayerDataByJSON("s", std::string(100000, 'x'));
    const std::vector<std::string> errors = capture.texts(engine::LogType::Error);
    if (errors.size() != 1 || errors[0].rfind("map of \"s\" not saved: ", 0) != 0) return 3;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  // Read by the parent, where no limit applies: the map saved before the failure must still be
  // complete.
  const std::optional<AudioClipTrackInfo> song = ImitateDataToolkit::LoadPlayerDataByJSON("s");
  ASSERT_TRUE(song);
  EXPECT_EQ(song->ToJson(), kept.ToJson());
  EXPECT_EQ(FilesIn(data() / "maps"), std::set<std::string>{"s.json"});
}

TEST_F(MapStoreTest, ASaveWhereNoFolderCanBeMadeIsAnErrorNotAThrow) {
  // A regular file named "maps" makes it impossible to create the folder.
  MapRecordsTest::WriteAll(data() / "maps", "a file where the folder should be");
  engine::Console::Capture capture;
  EXPECT_NO_THROW(SongWithOneAction("s").AddElement(ElementInfo(1, 3, "")));
  EXPECT_EQ(capture.texts(engine::LogType::Error).size(), 1u);
}

TEST_F(MapStoreTest, DeleteFileForgetsTheMap) {
  ImitateDataToolkit::SavePlayerDataByJSON("s", SongWithOneAction("s").ToJson());
  ImitateDataToolkit::SavePlayerDataByJSON("t", SongWithOneAction("t").ToJson());
  ImitateDataToolkit::DeleteFile("s");
  EXPECT_FALSE(ImitateDataToolkit::LoadPlayerDataByJSON("s"));
  EXPECT_TRUE(ImitateDataToolkit::LoadPlayerDataByJSON("t"));
  EXPECT_NO_THROW(ImitateDataToolkit::DeleteFile("never saved"));
  // Encoded to "%2E%2E%2Ft.json", a file that was never saved, so the map of "t" stays.
  EXPECT_NO_THROW(ImitateDataToolkit::DeleteFile("../t"));
  EXPECT_TRUE(ImitateDataToolkit::LoadPlayerDataByJSON("t"));
}

TEST_F(MapStoreTest, TheFolderFollowsThePersistentDataPath) {
  ImitateDataToolkit::SavePlayerDataByJSON("s", SongWithOneAction("s").ToJson());
  EXPECT_TRUE(fs::exists(data() / "maps" / "s.json"));
  // Inside the test's own data folder, so TearDown removes it as well. It does not exist yet; the
  // save below has to create it together with its "maps".
  const fs::path other = data() / "other";
  engine::Application::OverridePersistentDataPath(other.string());
  // The path is worked out at each call, so the map saved under the first folder is no longer
  // found.
  EXPECT_FALSE(ImitateDataToolkit::LoadPlayerDataByJSON("s"));
  ImitateDataToolkit::SavePlayerDataByJSON("s", SongWithOneAction("s").ToJson());
  EXPECT_TRUE(fs::exists(other / "maps" / "s.json"));
}

}  // namespace
