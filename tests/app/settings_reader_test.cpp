// The settings reader and the kinds of value the start-up check accepts, without the executable:
// what a sound file may hold besides plain "key = value" lines, and where a URL or host stops being one.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/settings_check.h"
#include "engine/core/settings.h"

namespace {

using Values = std::map<std::string, std::string>;

TEST(SettingsReader, SoundFilesInTheFormsEditorsWrite) {
  struct Case {
    const char* name;
    std::string text;
    Values values;
  };
  const std::vector<Case> cases = {
      {"CRLF line ends", "a = 1\r\nb = 2\r\n", {{"a", "1"}, {"b", "2"}}},
      {"byte-order mark", "\xEF\xBB\xBF" "a = 1\n", {{"a", "1"}}},
      {"tabs and no spaces", "\ta\t=\t1\t\nb=2", {{"a", "1"}, {"b", "2"}}},
      {"'=' inside the value", "u = http://h/?x=1\n", {{"u", "http://h/?x=1"}}},
      {"indented comment and empty value", "  # note\nk =\n", {{"k", ""}}},
      {"UTF-8 value", "r = 备案 1\n", {{"r", "备案 1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::Settings::Parse(c.text, "f"), c.values);
  }
}

TEST(SettingsReader, DamagedFilesNameTheLine) {
  struct Case {
    std::string text;
    std::string part;
  };
  const std::vector<Case> cases = {
      {"a = 1\nb = \x01\n", "f, line 2, holds the control character 0x01"},
      {"a = 1\r\r\n", "line 1, holds the control character 0x0d"},
      {"a = \xC0\xAF\n", "line 1, is not UTF-8"},           // overlong "/"
      {"a = \xED\xA0\x80\n", "line 1, is not UTF-8"},       // a surrogate
      {"a = \xE4\xB8\n", "line 1, is not UTF-8"},           // cut short
      {"\n\na\n", "line 3: not a \"key = value\" line"},
      {"= 1\n", "line 1: the text before '=' is not a key"},
      {"a = 1\na = 2\n", "line 2: 'a' is set again"},
      {"\xEF\xBB\xBF\n# only a comment\n", "the settings file f is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    try {
      engine::Settings::Parse(c.text, "f");
      ADD_FAILURE() << "parsed";
    } catch (const engine::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
    }
  }
}

// A damaged line may be a secret mistyped: its error names the line, never what the line holds.
TEST(SettingsReader, DamagedLinesShowNoneOfTheirText) {
  for (const std::string line : {"request_sign_key SECRET=1", "request_sign_key: SECRET=x", "SECRET part = 1",
                                 "request_sign_key SECRET", "analytics_app_key = SECRET\x01",
                                 "text_cipher_key = SECRET\xFF"}) {
    SCOPED_TRACE(line);
    try {
      engine::Settings::Parse("a = 1\n" + line + "\n", "f");
      ADD_FAILURE() << "parsed";
    } catch (const engine::SettingsError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("line 2"), std::string::npos) << message;
      EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
    }
  }
}

TEST(SettingsValueKinds, RootUrls) {
  for (const char* good : {"https://a.example", "http://10.0.0.2:777", "https://h:8443/base/path",
                           "https://[::1]:8443", "http://x-y.example/%7Euser"}) {
    EXPECT_EQ(WhyNotHttpUrl(good), "") << good;
  }
  for (const char* bad : {"https:/a.example", "HTTPS://a", "https://a..b", "https://a.example.", "http://a:0",
                          "http://a:65536", "http://a:+80", "https://user@a", "https://a/%zz", "https://a/b#c",
                          "https://[::1", "https://a_b"}) {
    EXPECT_NE(WhyNotHttpUrl(bad), "") << bad;
  }
}

// The error names a character outside ASCII by its kind: quoting one of its bytes alone would put
// broken UTF-8 into the error line.
TEST(SettingsValueKinds, CharactersOutsideAsciiAreNamedNotCut) {
  for (const char* bad : {"http://b\xC3\xBC" "cher.example", "https://[::\xC3\xA9" "1]", "https://h/\xE5\xA4\x87"}) {
    const std::string why = WhyNotHttpUrl(bad);
    EXPECT_NE(why.find("outside ASCII"), std::string::npos) << bad << ": " << why;
    for (char c : why) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << bad << ": " << why;
  }
}

TEST(SettingsValueKinds, HostsWithAnOptionalPort) {
  for (const char* good : {"127.0.0.1:8444", "ws.example", "a-1.b:1", "[fe80::1]:65535"}) {
    EXPECT_EQ(WhyNotHostAndPort(good), "") << good;
  }
  const std::string longLabel(64, 'a');
  for (const std::string& bad : {std::string(), std::string(":80"), std::string("h:"), std::string("h:80:81"),
                                 std::string("h/ws"), std::string("ws://h"), std::string("h.-x"), longLabel}) {
    EXPECT_NE(WhyNotHostAndPort(bad), "") << bad;
  }
}

}  // namespace
