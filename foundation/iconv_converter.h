// One iconv conversion descriptor, closed with the object. For the text encodings and the GBK code
// of the pinyin helper; not part of the string helpers' public face.
//
//   IconvConverter cd("UTF-8", "GBK");
//   const char* in = bytes.data(); size_t left = bytes.size(); std::string out;
//   while (cd.Run(in, left, out) != 0) { /* bytes at `in` cannot be converted: skip some */ }
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>

class IconvConverter {
 public:
  IconvConverter(const std::string& to, const std::string& from);
  ~IconvConverter();
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // False when iconv does not know one of the character sets.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Back to the initial shift state, dropping any partly read character.
  void Reset();

  // Converts as much of [in, in + left) as possible, appending to out. Returns 0 when all input was
  // taken, else the errno that stopped it (EILSEQ or EINVAL) with `in` at the offending bytes.
  int Run(const char*& in, size_t& left, std::string& out);

 private:
  iconv_t cd_;
};
