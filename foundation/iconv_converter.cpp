#include "foundation/iconv_converter.h"

#include <cerrno>

IconvConverter::IconvConverter(const std::string& to, const std::string& from)
    : cd_(iconv_open(to.c_str(), from.c_str())) {}

IconvConverter::~IconvConverter() {
  if (ok()) iconv_close(cd_);
}

void IconvConverter::Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

int IconvConverter::Run(const char*& in, size_t& left, std::string& out) {
  char buf[4096];
  while (left > 0) {
    char* src = const_cast<char*>(in);
    char* dst = buf;
    size_t room = sizeof buf;
    const size_t r = iconv(cd_, &src, &left, &dst, &room);
    const int err = r == static_cast<size_t>(-1) ? errno : 0;
    out.append(buf, static_cast<size_t>(dst - buf));
    in = src;
    if (err && err != E2BIG) return err;
  }
  char* dst = buf;
  size_t room = sizeof buf;
  iconv(cd_, nullptr, nullptr, &dst, &room);  // shift back to the initial state
  out.append(buf, static_cast<size_t>(dst - buf));
  return 0;
}
