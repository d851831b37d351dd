#include "foundation/path_join.h"

#include <gtest/gtest.h>

TEST(PathJoin, JoinsWithOneSlash) {
  struct Case {
    std::string left, right, joined;
  };
  const Case cases[] = {
      {"a", "b", "a/b"},
      {"a/", "b", "a/b"},      // no doubled "/"
      {"a", "", "a"},          // an empty right part leaves the left one
      {"", "", ""},
      {"a", "/b", "/b"},       // a rooted right part replaces the left one
      {"", "x", "/x"},         // an empty left part still gets its "/"
      {"", "/x", "/x"},
      {"a\\", "b", "a\\/b"},  // only "/" counts as a separator at the end of the left part
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathJoin(c.left, c.right), c.joined) << '"' << c.left << "\" + \"" << c.right << '"';
  }
}

TEST(PathJoin, ManyPartsJoinLeftToRight) {
  EXPECT_EQ(PathJoin({"/data", "AssetBundles", "Android"}), "/data/AssetBundles/Android");
  EXPECT_EQ(PathJoin({"", "AssetBundles", "Android"}), "/AssetBundles/Android");
  EXPECT_EQ(PathJoin({"/data", "", "Android"}), "/data/Android");
  EXPECT_EQ(PathJoin({"/data", "/abs", "x"}), "/abs/x");
  EXPECT_EQ(PathJoin({"only"}), "only");
}

TEST(PathJoin, UrlsGetForwardSlashesAfterJoining) {
  EXPECT_EQ(UrlJoin({"http://h\\heads/", "tv\\box"}), "http://h/heads/tv/box");
  EXPECT_EQ(UrlJoin({"", "epg_tevrak_hd", "Android"}), "/epg_tevrak_hd/Android");
  // A backslash at the end of the left part is no separator while joining: it turns into a second "/".
  EXPECT_EQ(UrlJoin({"http://h\\", "a"}), "http://h//a");
}
