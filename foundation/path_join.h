// Joining of paths and URLs with "/": a "/" goes between the parts unless the left one already ends
// with it; an empty right part leaves the left unchanged; a right part that begins with "/" replaces
// the left part. An empty left part is no exception: "" joined with "x" is "/x".
//
//   PathJoin({root, "AssetBundles", "Android"})   // "<root>/AssetBundles/Android"
//   UrlJoin({head, "a\\b"})                       // "<head>/a/b"
#pragma once

#include <initializer_list>
#include <string>

inline std::string PathJoin(const std::string& left, const std::string& right) {
  if (right.empty()) return left;
  if (right[0] == '/') return right;
  if (!left.empty() && left.back() == '/') return left + right;
  return left + "/" + right;
}

inline std::string PathJoin(std::initializer_list<std::string> parts) {
  std::string out;
  bool first = true;
  for (const std::string& p : parts) {
    out = first ? p : PathJoin(out, p);
    first = false;
  }
  return out;
}

// The same for URLs: every "\" becomes "/" afterwards.
inline std::string UrlJoin(std::initializer_list<std::string> parts) {
  std::string out = PathJoin(parts);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}
