#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "child_process.h"
#include "engine/core/console.h"
#include "foundation/device_id_file.h"
#include "foundation/md5_utils.h"
#include "test_support.h"

namespace fs = std::filesystem;

class DeviceIdTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    saved = Md5Utils::ListInterfaces;
  }
  void TearDown() override {
    Md5Utils::ListInterfaces = saved;
    FoundationTest::TearDown();
  }
  void Interfaces(std::vector<Md5Utils::NetworkInterfaceInfo> list) {
    Md5Utils::ListInterfaces = [list] { return list; };
  }
  fs::path IdFile() const { return data.path() / "data" / "sthqute"; }
  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  decltype(Md5Utils::ListInterfaces) saved;
};

TEST(Md5, KnownDigests) {
  EXPECT_EQ(Md5Utils::GetMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Md5Utils::GetMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(Md5Utils::GetMD5("中文"), "A7BAC2239FCDCB3A067903D8077C4A07");
}

TEST_F(DeviceIdTest, MacTextWalk) {
  Interfaces({{"lo", {}}, {"eth0", {0x02, 0x42, 0xac, 0x11, 0x00, 0x02}}, {"eth1", {1, 2, 3, 4, 5, 6}}});
  EXPECT_EQ(Md5Utils::GetMacAddress(), "0242AC110002");
  Interfaces({{"lo", {}}, {"en0", {}}, {"eth1", {1, 2, 3, 4, 5, 6}}});
  EXPECT_EQ(Md5Utils::GetMacAddress(), "");
  Interfaces({});
  EXPECT_EQ(Md5Utils::GetMacAddress(), "");
}

TEST_F(DeviceIdTest, SystemInterfacesHaveNoLoopbackAddress) {
  for (auto& nic : Md5Utils::SystemInterfaces()) {
    if (nic.description == "lo") {
      EXPECT_TRUE(nic.mac.empty());
    }
  }
}

TEST_F(DeviceIdTest, MacAddressWinsAndTouchesNothing) {
  Interfaces({{"eth0", {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}}});
  engine::Console::Capture cap;
  EXPECT_EQ(AppConfig::UUID(), "AABBCCDDEEFF");
  EXPECT_TRUE(cap.texts().empty());
  EXPECT_FALSE(fs::exists(data.path() / "data"));
}

TEST_F(DeviceIdTest, NoMacMakesAndKeepsAFileId) {
  Interfaces({});
  engine::Console::Capture cap;
  std::string id = AppConfig::UUID();
  ASSERT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"uuuuuuuuuuuuuuuuUID: " + id}));
  std::string bytes = ReadAll(IdFile());
  ASSERT_EQ(bytes.size(), 33u);
  EXPECT_EQ(bytes[0], 0x20);
  EXPECT_EQ(bytes.substr(1), id);
  EXPECT_EQ(AppConfig::UUID(), id);  // cached: one line only
  EXPECT_EQ(cap.texts().size(), 1u);

  // A later run reads the stored id and leaves the file as it is.
  AppConfigAccess::uUID().clear();
  cap.clear();
  EXPECT_EQ(AppConfig::UUID(), id);
  EXPECT_EQ(cap.texts(), (std::vector<std::string>{"uuuuuuuuuuuuuuuuUID: " + id}));
  EXPECT_EQ(ReadAll(IdFile()), bytes);
}

TEST_F(DeviceIdTest, UnreadableFilesAreReplaced) {
  Interfaces({});
  const std::string bad[] = {std::string(), std::string("\x20" "short", 6), std::string("\xFF\xFF\xFF\xFF\xFF\xFF", 6),
                             std::string("\xFF\xFF\xFF\xFF\x0F", 5)};
  for (const std::string& content : bad) {
    fs::create_directories(IdFile().parent_path());
    {
      std::ofstream out(IdFile(), std::ios::binary | std::ios::trunc);
      out << content;
    }
    AppConfigAccess::uUID().clear();
    engine::Console::Capture cap;
    std::string id = AppConfig::UUID();
    auto lines = cap.texts();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("uUID prefs err: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "uuuuuuuuuuuuuuuuUID: " + id);
    EXPECT_EQ(ReadAll(IdFile()).substr(0, 33), std::string("\x20") + id);
  }
}

TEST_F(DeviceIdTest, StoredEmptyTextGetsAFreshId) {
  Interfaces({});
  fs::create_directories(IdFile().parent_path());
  {
    std::ofstream out(IdFile(), std::ios::binary);
    out.put('\0');
  }
  engine::Console::Capture cap;
  std::string id = AppConfig::UUID();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(cap.texts().size(), 1u);
}

TEST(DeviceIdFileRecord, ReadsTheFirstRecordAndRefusesDamagedOnes) {
  using namespace std::string_literals;
  const std::string kPastEnd = "Unable to read beyond the end of the stream.";
  const std::string kTooLong = "Too many bytes in what should have been a 7-bit encoded integer.";
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;   // when it reads
    std::string error;  // when it fails
  };
  const std::string id(32, 'A');
  const std::string big(200, 'z');
  const Case cases[] = {
      {"a fresh id", "\x20" + id, id, ""},
      {"bytes behind the record are ignored", "\x03" "abcdef"s, "abc", ""},
      {"an empty text", "\0"s, "", ""},
      {"two length bytes", "\xC8\x01" + big, big, ""},
      {"a length written with a needless group", "\x83\x00" "abc"s, "abc", ""},
      {"nothing at all", "", "", kPastEnd},
      {"a text cut short", "\x20" "short"s, "", kPastEnd},
      {"a length that ends with the file", "\x80\x80"s, "", kPastEnd},
      {"five length bytes claiming 4 GiB", "\xFF\xFF\xFF\xFF\x0F"s, "", kPastEnd},
      {"a claim of 2 GiB with a few bytes behind it", "\x80\x80\x80\x80\x08" "abcd"s, "", kPastEnd},
      {"six length bytes", "\xFF\xFF\xFF\xFF\xFF\xFF"s, "", kTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.bytes);
    if (c.error.empty()) {
      EXPECT_EQ(DeviceIdFile::ReadRecord(in), c.text);
      continue;
    }
    try {
      DeviceIdFile::ReadRecord(in);
      ADD_FAILURE() << "read a damaged record";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
  // Written records read back.
  for (const std::string& text : {std::string(), id, big, std::string(20000, 'q')}) {
    std::stringstream io;
    DeviceIdFile::WriteRecord(io, text);
    EXPECT_EQ(DeviceIdFile::ReadRecord(io), text);
  }
}

// The record's length cannot make start-up reserve memory that the file does not hold: with the
// address space limited to a few hundred megabytes, a damaged five-byte file still reads as damaged.
TEST_F(DeviceIdTest, ADamagedLengthCostsNoMemory) {
#ifdef QV_TEST_SANITIZED
  GTEST_SKIP() << "address-space limits do not work under a sanitizer";
#else
  Interfaces({});
  fs::create_directories(IdFile().parent_path());
  {
    std::ofstream out(IdFile(), std::ios::binary);
    out << std::string("\xFF\xFF\xFF\xFF\x0F", 5);
  }
  const int rc = RunInChild([&] {
    if (!LimitAddressSpace(512u << 20)) return 2;
    engine::Console::Capture cap;
    const std::string id = AppConfig::UUID();
    const auto lines = cap.texts();
    if (lines.size() != 2 || lines[0] != "uUID prefs err: Unable to read beyond the end of the stream.") {
      for (const std::string& l : lines) std::fprintf(stderr, "%s\n", l.c_str());
      return 3;
    }
    return id.size() == 32 ? 0 : 4;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ReadAll(IdFile()).substr(0, 1), "\x20");  // the child wrote a fresh id over it
#endif
}
