#include "foundation/string_tools.h"

#include "engine/core/utf8.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <iconv.h>
#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/settings.h"

// ---------------------------------------------------------------------------------------------
// UTF-8 and UTF-16 primitives
// ---------------------------------------------------------------------------------------------
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at s[i]. Returns the number of bytes it takes, or 0 when the bytes there
// are not well-formed UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t len;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// One code point starting at s[i]; a broken byte counts as one character of its own.
size_t CharLength(std::string_view s, size_t i) {
  char32_t cp;
  size_t n = DecodeUtf8(s, i, cp);
  return n ? n : 1;
}

void AppendUtf8(std::string& out, char32_t cp) { engine::AppendUtf8(out, cp); }

bool IsScalarValue(char32_t cp) { return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }

// White space as the number parsers skip it: tab, line feed, vertical tab, form feed, carriage
// return and space.
bool IsParseSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimParseSpace(std::string_view s) {
  while (!s.empty() && IsParseSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsParseSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string> SplitAt(std::string_view text, std::string_view sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(sep, from);
    if (at == std::string_view::npos) break;
    out.emplace_back(text.substr(from, at - from));
    from = at + sep.size();
  }
  out.emplace_back(text.substr(from));
  return out;
}

// ---------------------------------------------------------------------------------------------
// iconv
// ---------------------------------------------------------------------------------------------

class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  // Converts as much of [in, in + left) as possible, appending to out. Returns 0 when all input was
  // taken, else the errno that stopped it (EILSEQ or EINVAL) with `in` at the offending bytes.
  int Run(const char*& in, size_t& left, std::string& out) {
    char buf[4096];
    while (left > 0) {
      char* src = const_cast<char*>(in);
      char* dst = buf;
      size_t room = sizeof buf;
      size_t r = iconv(cd_, &src, &left, &dst, &room);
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

 private:
  iconv_t cd_;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TextEncoding
// ---------------------------------------------------------------------------------------------

const TextEncoding& TextEncoding::UTF8() {
  static const TextEncoding e{"UTF-8", "\xEF\xBB\xBF"};
  return e;
}
const TextEncoding& TextEncoding::UTF8NoBOM() {
  static const TextEncoding e{"UTF-8", ""};
  return e;
}
const TextEncoding& TextEncoding::Unicode() {
  static const TextEncoding e{"UTF-16LE", "\xFF\xFE"};
  return e;
}
const TextEncoding& TextEncoding::BigEndianUnicode() {
  static const TextEncoding e{"UTF-16BE", "\xFE\xFF"};
  return e;
}
const TextEncoding& TextEncoding::UTF32() {
  static const TextEncoding e{"UTF-32LE", std::string("\xFF\xFE\0\0", 4)};
  return e;
}
const TextEncoding& TextEncoding::ASCII() {
  static const TextEncoding e{"ASCII", ""};
  return e;
}
const TextEncoding& TextEncoding::GBK() {
  static const TextEncoding e{"GBK", ""};
  return e;
}

TextEncoding TextEncoding::GetEncoding(const std::string& charset) {
  Iconv probe(charset, "UTF-8");
  if (!probe.ok()) throw std::invalid_argument("unknown text encoding \"" + charset + "\"");
  return TextEncoding{charset, ""};
}

bool TextEncoding::IsUtf8() const { return EqualsIgnoreCase(Charset, "UTF-8") || EqualsIgnoreCase(Charset, "UTF8"); }

std::string TextEncoding::Encode(std::string_view utf8) const {
  if (IsUtf8()) return std::string(utf8);
  // Through UTF-32, so that a character the target cannot hold is found exactly and replaced.
  std::string wide;
  wide.reserve(utf8.size() * 4);
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t n = DecodeUtf8(utf8, i, cp);
    if (!n) cp = kReplacement, n = 1;
    for (int k = 0; k < 4; ++k) wide += static_cast<char>((cp >> (8 * k)) & 0xFF);
    i += n;
  }
  Iconv cd(Charset, "UTF-32LE");
  if (!cd.ok()) throw std::invalid_argument("unknown text encoding \"" + Charset + "\"");
  std::string out;
  const char* in = wide.data();
  size_t left = wide.size();
  while (cd.Run(in, left, out) != 0 && left >= 4) {
    const char* q = "?\0\0\0";
    size_t qleft = 4;
    cd.Run(q, qleft, out);
    in += 4;
    left -= 4;
  }
  return out;
}

std::string TextEncoding::Decode(std::string_view bytes) const {
  if (IsUtf8()) return std::string(bytes);
  Iconv cd("UTF-8", Charset);
  if (!cd.ok()) throw std::invalid_argument("unknown text encoding \"" + Charset + "\"");
  std::string out;
  const char* in = bytes.data();
  size_t left = bytes.size();
  while (cd.Run(in, left, out) != 0) {
    AppendUtf8(out, kReplacement);
    cd.Reset();
    ++in;
    --left;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Regular expressions
// ---------------------------------------------------------------------------------------------
namespace {

using Code = std::shared_ptr<const pcre2_code>;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Compiled patterns, shared by every thread. A compiled pattern is read-only while matching, so
// one copy serves all callers; each match brings its own match data.
class PatternCache {
 public:
  Code Get(std::string_view pattern) {
    {
      std::shared_lock lock(mu_);
      if (auto it = map_.find(pattern); it != map_.end()) return it->second;
    }
    Code code = Compile(pattern);
    std::unique_lock lock(mu_);
    // Callers that build patterns at run time must not grow the cache without end; codes in use
    // stay alive through their shared pointers.
    if (map_.size() >= kMaxEntries) map_.clear();
    return map_.emplace(std::string(pattern), std::move(code)).first->second;
  }

 private:
  static constexpr size_t kMaxEntries = 512;

  static Code Compile(std::string_view pattern) {
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> ctx(
        pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
    if (!ctx) throw std::bad_alloc();
    pcre2_set_newline(ctx.get(), PCRE2_NEWLINE_LF);
    int err = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &err, &offset, ctx.get());
    if (!code) {
      PCRE2_UCHAR msg[256];
      pcre2_get_error_message(err, msg, sizeof msg);
      throw std::invalid_argument("invalid regular expression \"" + std::string(pattern) + "\" at offset " +
                                  std::to_string(offset) + ": " + reinterpret_cast<const char*>(msg));
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // the interpreter serves where the JIT is missing
    return Code(code, [](const pcre2_code* c) { pcre2_code_free(const_cast<pcre2_code*>(c)); });
  }

  std::shared_mutex mu_;
  std::unordered_map<std::string, Code, StringHash, std::equal_to<>> map_;
};

PatternCache& Cache() {
  static PatternCache cache;
  return cache;
}

// Each thread's match context, with a JIT stack large enough for deep backtracking.
struct ThreadMatchContext {
  pcre2_match_context* ctx = pcre2_match_context_create(nullptr);
  pcre2_jit_stack* stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
  ThreadMatchContext() {
    if (ctx && stack) pcre2_jit_stack_assign(ctx, nullptr, stack);
  }
  ~ThreadMatchContext() {
    pcre2_jit_stack_free(stack);
    pcre2_match_context_free(ctx);
  }
};

pcre2_match_context* MatchContext() {
  thread_local ThreadMatchContext tmc;
  return tmc.ctx;
}

// Walks the matches of a pattern from left to right. After an empty match the next search starts
// one character further on, so every position is tried once and the walk always ends.
class Matcher {
 public:
  Matcher(std::string_view subject, std::string_view pattern)
      : code_(Cache().Get(pattern)),
        data_(pcre2_match_data_create_from_pattern(code_.get(), nullptr), pcre2_match_data_free),
        subject_(subject) {
    if (!data_) throw std::bad_alloc();
  }

  bool Next() {
    if (done_) return false;
    int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(), from_, 0,
                         data_.get(), MatchContext());
    if (rc == PCRE2_ERROR_NOMATCH) {
      done_ = true;
      return false;
    }
    if (rc < 0) {
      PCRE2_UCHAR msg[256];
      pcre2_get_error_message(rc, msg, sizeof msg);
      done_ = true;
      throw std::runtime_error(std::string("regular expression match failed: ") + reinterpret_cast<const char*>(msg));
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
    start_ = ov[0];
    end_ = std::max(ov[1], ov[0]);  // \K may leave the end before the start
    if (end_ > start_) {
      from_ = end_;
    } else if (end_ >= subject_.size()) {
      done_ = true;
    } else {
      from_ = end_ + CharLength(subject_, end_);
    }
    return true;
  }

  size_t start() const { return start_; }
  size_t end() const { return end_; }
  std::string_view value() const { return subject_.substr(start_, end_ - start_); }
  uint32_t groupCount() const { return pcre2_get_ovector_count(data_.get()); }
  // Group i of the current match; empty optional when it did not take part.
  std::optional<std::pair<size_t, size_t>> group(uint32_t i) const {
    if (i >= groupCount()) return std::nullopt;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
    if (ov[2 * i] == PCRE2_UNSET) return std::nullopt;
    return std::make_pair(static_cast<size_t>(ov[2 * i]), static_cast<size_t>(ov[2 * i + 1]));
  }
  uint32_t captureCount() const {
    uint32_t n = 0;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &n);
    return n;
  }
  int groupNumber(const std::string& name) const {
    return pcre2_substring_number_from_name(code_.get(), reinterpret_cast<PCRE2_SPTR>(name.c_str()));
  }
  std::string_view subject() const { return subject_; }

  RegexMatch ToMatch() const {
    RegexMatch m;
    m.Value = std::string(value());
    m.Index = start_;
    m.Length = end_ - start_;
    for (uint32_t i = 0; i <= captureCount(); ++i) {
      RegexGroup g;
      if (i == 0) {
        g = RegexGroup{true, m.Value, m.Index, m.Length};
      } else if (auto r = group(i)) {
        g = RegexGroup{true, std::string(subject_.substr(r->first, r->second - r->first)), r->first,
                       r->second - r->first};
      }
      m.Groups.push_back(std::move(g));
    }
    return m;
  }

 private:
  Code code_;
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data_;
  std::string_view subject_;
  size_t from_ = 0, start_ = 0, end_ = 0;
  bool done_ = false;
};

// Appends the replacement for the current match, expanding group references.
void AppendSubstitution(const Matcher& m, std::string_view rep, std::string& out) {
  const auto appendGroup = [&](int n) {
    if (n < 0) return false;
    if (static_cast<uint32_t>(n) > m.captureCount()) return false;
    if (auto g = m.group(static_cast<uint32_t>(n))) out.append(m.subject().substr(g->first, g->second - g->first));
    return true;
  };
  for (size_t i = 0; i < rep.size(); ++i) {
    char c = rep[i];
    if (c != '$' || i + 1 >= rep.size()) {
      out += c;
      continue;
    }
    char d = rep[i + 1];
    if (d == '$') {
      out += '$';
      ++i;
    } else if (d == '&') {
      out.append(m.value());
      ++i;
    } else if (d == '`') {
      out.append(m.subject().substr(0, m.start()));
      ++i;
    } else if (d == '\'') {
      out.append(m.subject().substr(m.end()));
      ++i;
    } else if (d == '_') {
      out.append(m.subject());
      ++i;
    } else if (d == '+') {
      appendGroup(static_cast<int>(m.captureCount()));
      ++i;
    } else if (IsDigit(d)) {
      size_t j = i + 1;
      while (j < rep.size() && IsDigit(rep[j]) && j - i <= 9) ++j;
      int n = std::stoi(std::string(rep.substr(i + 1, j - i - 1)));
      if (appendGroup(n)) {
        i = j - 1;
      } else {
        out += c;
      }
    } else if (d == '{') {
      size_t close = rep.find('}', i + 2);
      if (close == std::string_view::npos) {
        out += c;
        continue;
      }
      std::string name(rep.substr(i + 2, close - i - 2));
      int n = -1;
      if (!name.empty() && std::all_of(name.begin(), name.end(), IsDigit) && name.size() <= 9) {
        n = std::stoi(name);
      } else if (!name.empty()) {
        n = m.groupNumber(name);
      }
      if (appendGroup(n)) {
        i = close;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
}

constexpr std::string_view kIpPattern =
    "((?:(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d)))\\.){3}(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d))))";

}  // namespace

// ---------------------------------------------------------------------------------------------
// StringTools
// ---------------------------------------------------------------------------------------------

StringTools& StringTools::Instance() {
  static StringTools instance;
  return instance;
}

std::optional<std::string> StringTools::GetFirstMatch(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  Matcher m(text, pattern);
  if (!m.Next() || m.value().empty()) return std::nullopt;
  return std::string(m.value());
}

std::optional<RegexMatch> StringTools::GetFirstMatchStruct(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  Matcher m(text, pattern);
  if (!m.Next() || m.value().empty()) return std::nullopt;
  return m.ToMatch();
}

std::optional<std::vector<std::string>> StringTools::GetAllMatchs(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  Matcher m(text, pattern);
  std::vector<std::string> out;
  while (m.Next()) out.emplace_back(m.value());
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::vector<RegexMatch>> StringTools::GetAllMatchsStruct(std::string_view text,
                                                                      std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  Matcher m(text, pattern);
  std::vector<RegexMatch> out;
  while (m.Next()) out.push_back(m.ToMatch());
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<std::vector<std::string>> StringTools::GetAllMatchs2(std::string_view text, std::string_view pattern) {
  return GetAllMatchs(text, pattern);
}

bool StringTools::GetLegitimateIP(std::string_view text) {
  if (text.empty()) return false;
  Matcher m(text, kIpPattern);
  return m.Next();
}

std::optional<std::vector<std::string>> StringTools::Split(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  Matcher m(text, pattern);
  std::vector<std::string> out;
  size_t prev = 0;
  while (m.Next()) {
    out.emplace_back(text.substr(prev, m.start() - prev));
    prev = m.end();
    for (uint32_t g = 1; g <= m.captureCount(); ++g) {
      if (auto r = m.group(g)) out.emplace_back(text.substr(r->first, r->second - r->first));
    }
  }
  out.emplace_back(text.substr(prev));
  return out;
}

std::optional<std::vector<std::string>> StringTools::Split2(std::string_view text, std::string_view pattern) {
  return Split(text, pattern);
}

std::optional<std::string> StringTools::Replace(std::string_view text, std::string_view pattern,
                                                std::optional<std::string_view> replacement) {
  if (text.empty() || pattern.empty() || !replacement) return std::nullopt;
  Matcher m(text, pattern);
  std::string out;
  size_t prev = 0;
  while (m.Next()) {
    out.append(text.substr(prev, m.start() - prev));
    AppendSubstitution(m, *replacement, out);
    prev = m.end();
  }
  out.append(text.substr(prev));
  return out;
}

std::optional<std::string> StringTools::RemoveReturn(std::string_view text) {
  return Replace(text, "\\r\\n|\\r|\\n", "");
}

bool StringTools::IsNumber(std::string_view text) {
  if (text.empty()) return false;
  Matcher m(text, "^\\-?[0-9]+(\\.[0-9]*)?$");
  return m.Next();
}

std::string StringTools::FormatValues(std::string_view text, const std::vector<std::string>& values) {
  // One pass over the placeholders "{digits}". Their count n decides which numbers are replaced:
  // "{i}" for i below n (written without leading zeros) becomes value i, or "" when there is none.
  struct Slot {
    size_t at, len;
    std::string_view digits;
  };
  std::vector<Slot> slots;
  for (size_t i = text.find('{'); i != std::string_view::npos; i = text.find('{', i + 1)) {
    size_t j = i + 1;
    while (j < text.size() && IsDigit(text[j])) ++j;
    if (j > i + 1 && j < text.size() && text[j] == '}') slots.push_back({i, j + 1 - i, text.substr(i + 1, j - i - 1)});
  }
  if (slots.empty()) return std::string(text);
  const size_t n = slots.size();
  std::string out;
  out.reserve(text.size());
  size_t prev = 0;
  for (const Slot& s : slots) {
    std::optional<size_t> index;
    if ((s.digits.size() == 1 || s.digits[0] != '0') && s.digits.size() <= 18) {
      size_t v = 0;
      std::from_chars(s.digits.data(), s.digits.data() + s.digits.size(), v);
      if (v < n) index = v;
    }
    if (!index) continue;
    out.append(text.substr(prev, s.at - prev));
    if (*index < values.size()) out += values[*index];
    prev = s.at + s.len;
  }
  out.append(text.substr(prev));
  return out;
}

std::optional<std::vector<std::string>> StringTools::SplitStr(std::string_view text, char32_t character) {
  if (text.empty()) return std::nullopt;
  if (!IsScalarValue(character)) throw std::invalid_argument("SplitStr: the separator is not a Unicode character");
  std::string sep;
  AppendUtf8(sep, character);
  return SplitAt(text, sep);
}

std::string StringTools::RemoveAndInsert(std::string_view target, int startIdx, int count,
                                         std::optional<std::string_view> value) {
  // Character offsets of the target, so that indices count characters, not bytes.
  std::vector<size_t> offsets;
  offsets.reserve(target.size() + 1);
  for (size_t i = 0; i < target.size(); i += CharLength(target, i)) offsets.push_back(i);
  const int64_t length = static_cast<int64_t>(offsets.size());
  offsets.push_back(target.size());
  if (startIdx < 0 && count >= length) return std::string(target);
  if (startIdx < 0 || count < 0 || static_cast<int64_t>(startIdx) + count > length) {
    throw std::out_of_range("RemoveAndInsert: cannot remove " + std::to_string(count) + " characters at " +
                            std::to_string(startIdx) + " from a text of " + std::to_string(length) + " characters");
  }
  const size_t from = offsets[static_cast<size_t>(startIdx)];
  const size_t to = offsets[static_cast<size_t>(startIdx + count)];
  std::string out(target.substr(0, from));
  if (value) out.append(*value);
  out.append(target.substr(to));
  return out;
}

std::string StringTools::ChangePathFormat(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string StringTools::UrlEncode(std::string_view text) {
  static constexpr std::string_view kKept =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> StringTools::GetExName(std::string_view text) {
  // The run after the last dot; it holds no dot, so it reaches the end of the text.
  size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == text.size()) return std::nullopt;
  return std::string(text.substr(dot + 1));
}

std::string StringTools::RemoveExName(std::string_view text) {
  // Everything from the start of the first line that has a dot after its first character, up to
  // the last dot of that line (lines end at line feeds, which the match never crosses).
  for (size_t lineStart = 0; lineStart < text.size();) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (lineEnd > lineStart + 1) {
      std::string_view line = text.substr(lineStart + 1, lineEnd - lineStart - 1);
      size_t dot = line.rfind('.');
      if (dot != std::string_view::npos) return std::string(text.substr(lineStart, dot + 1));
    }
    lineStart = lineEnd + 1;
  }
  return std::string(text);
}

namespace {
int32_t VersionPart(const std::vector<std::string>& parts, size_t i, std::string_view whole) {
  if (i >= parts.size()) return 0;
  auto v = StringTools::ParseInt32(parts[i]);
  if (!v) {
    throw std::invalid_argument("version part \"" + parts[i] + "\" of \"" + std::string(whole) +
                                "\" is not a decimal integer");
  }
  return *v;
}
}  // namespace

bool StringTools::isNeedUpdata(std::string_view remoteVersion, std::string_view localVersion) {
  if (localVersion.empty()) return true;
  auto remote = SplitAt(remoteVersion, ".");
  auto local = SplitAt(localVersion, ".");
  const size_t n = std::max(remote.size(), local.size());
  for (size_t i = 0; i < n; ++i) {
    int32_t r = VersionPart(remote, i, remoteVersion);
    int32_t l = VersionPart(local, i, localVersion);
    if (r > l) return true;
    if (l > r) return false;
  }
  return false;
}

bool StringTools::CompareVer(std::string_view version1, std::string_view version2) {
  auto v1 = SplitAt(version1, ".");
  auto v2 = SplitAt(version2, ".");
  for (size_t i = 0; i < v1.size(); ++i) {
    if (i >= v2.size()) return true;
    int32_t a = VersionPart(v1, i, version1);
    int32_t b = VersionPart(v2, i, version2);
    if (a > b) return true;
    if (b > a) return false;
  }
  return false;
}

std::u16string StringTools::ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t n = DecodeUtf8(utf8, i, cp);
    if (!n) throw std::invalid_argument("the text is not valid UTF-8 (byte " + std::to_string(i) + ")");
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    i += n;
  }
  return out;
}

std::string StringTools::FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      throw std::invalid_argument("unpaired UTF-16 surrogate at unit " + std::to_string(i));
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

int32_t StringTools::String2Unicode(std::string_view text) {
  std::u16string units = ToUtf16(text);
  uint32_t v = 0;
  for (size_t i = 0; i < units.size() && i < 2; ++i) v |= static_cast<uint32_t>(units[i]) << (16 * i);
  return static_cast<int32_t>(v);
}

std::vector<int32_t> StringTools::String2Unicodes(std::string_view text) {
  std::u16string units = ToUtf16(text);
  return std::vector<int32_t>(units.begin(), units.end());
}

namespace {
struct PinyinRange {
  uint16_t from, to;
  char initial;
};
// First-level GB 2312 characters are ordered by pinyin; each range runs from the first character
// of an initial to the last one before the next initial (I, U and V start no syllable).
constexpr PinyinRange kPinyin[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD1B8, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
};

// The two-byte GBK code of a character, or 0 when GBK has no two-byte form for it.
uint16_t GbkCode(char32_t c) {
  thread_local Iconv cd("GBK", "UTF-32LE");
  if (!cd.ok() || !IsScalarValue(c)) return 0;
  cd.Reset();
  char in[4];
  for (int k = 0; k < 4; ++k) in[k] = static_cast<char>((c >> (8 * k)) & 0xFF);
  const char* p = in;
  size_t left = sizeof in;
  std::string out;
  if (cd.Run(p, left, out) != 0 || out.size() != 2) return 0;
  return static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
}
}  // namespace

char32_t StringTools::GetPYChar(char32_t character) {
  if (character >= 32 && character <= 126) {
    return (character >= 'a' && character <= 'z') ? character - 'a' + 'A' : character;
  }
  uint16_t code = GbkCode(character);
  for (const PinyinRange& r : kPinyin) {
    if (code >= r.from && code <= r.to) return static_cast<char32_t>(r.initial);
  }
  return U'?';
}

int32_t StringTools::GetCharGBKCode(char32_t character) { return static_cast<int32_t>(GetPYChar(character)); }

int32_t StringTools::GetCharGBKCode(std::string_view text) {
  if (text.empty()) return 0;
  char32_t cp;
  if (!DecodeUtf8(text, 0, cp)) return static_cast<int32_t>(U'?');
  return GetCharGBKCode(cp);
}

// ---------------------------------------------------------------------------------------------
// Text cipher
// ---------------------------------------------------------------------------------------------

std::string StringTools::encryptKey() {
  // The key text is four characters whose UTF-16LE bytes make the eight-byte DES key (and the IV).
  const std::string text = engine::Settings::Get("text_cipher_key");
  std::u16string units;
  try {
    units = ToUtf16(text);
  } catch (const std::invalid_argument&) {
  }
  if (units.size() == 4 && std::none_of(units.begin(), units.end(), [](char16_t u) { return u >= 0xD800 && u <= 0xDFFF; })) {
    std::string key;
    for (char16_t u : units) {
      key += static_cast<char>(u & 0xFF);
      key += static_cast<char>(u >> 8);
    }
    return key;
  }
  throw std::runtime_error("the setting \"text_cipher_key\" must hold four characters");
}

namespace {
struct DesKey {
  des_ctx ctx;
  uint8_t iv[DES_BLOCK_SIZE];
};

DesKey MakeDesKey(const std::string& key) {
  DesKey k{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
  if (!des_set_key(&k.ctx, bytes)) throw std::runtime_error("the setting \"text_cipher_key\" gives a weak DES key");
  std::memcpy(k.iv, bytes, DES_BLOCK_SIZE);
  return k;
}

bool IsBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '+' || c == '/';
}

// Standard Base64 with "=" padding; white space between the characters is ignored.
std::string DecodeBase64(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    s += c;
  }
  if (s.size() % 4 != 0) throw std::invalid_argument("Decrypt: the text is not Base64 (its length is not a multiple of 4)");
  size_t pad = 0;
  while (pad < 2 && pad < s.size() && s[s.size() - 1 - pad] == '=') ++pad;
  for (size_t i = 0; i + pad < s.size(); ++i) {
    if (!IsBase64Char(s[i])) throw std::invalid_argument("Decrypt: the text is not Base64 (bad character at " + std::to_string(i) + ")");
  }
  std::string out(BASE64_DECODE_LENGTH(s.size()), '\0');
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  size_t n = out.size();
  if (!base64_decode_update(&ctx, &n, reinterpret_cast<uint8_t*>(out.data()), s.size(), s.data()) ||
      !base64_decode_final(&ctx)) {
    throw std::invalid_argument("Decrypt: the text is not Base64 (bad padding)");
  }
  out.resize(n);
  return out;
}
}  // namespace

std::string StringTools::Encrypt(std::string_view text) {
  DesKey key = MakeDesKey(encryptKey());
  std::u16string units = ToUtf16(text);
  std::string plain;
  plain.reserve(units.size() * 2 + DES_BLOCK_SIZE);
  for (char16_t u : units) {
    plain += static_cast<char>(u & 0xFF);
    plain += static_cast<char>(u >> 8);
  }
  const size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
  plain.append(pad, static_cast<char>(pad));
  std::string cipher(plain.size(), '\0');
  cbc_encrypt(&key.ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, key.iv, plain.size(),
              reinterpret_cast<uint8_t*>(cipher.data()), reinterpret_cast<const uint8_t*>(plain.data()));
  std::string out(BASE64_ENCODE_RAW_LENGTH(cipher.size()), '\0');
  base64_encode_raw(out.data(), cipher.size(), reinterpret_cast<const uint8_t*>(cipher.data()));
  return out;
}

std::string StringTools::Decrypt(std::string_view text) {
  std::string cipher = DecodeBase64(text);
  if (cipher.empty()) throw std::invalid_argument("Decrypt: the cipher text holds no block (bad padding)");
  if (cipher.size() % DES_BLOCK_SIZE != 0) {
    throw std::invalid_argument("Decrypt: the cipher length " + std::to_string(cipher.size()) +
                                " is not a multiple of 8");
  }
  DesKey key = MakeDesKey(encryptKey());
  std::string plain(cipher.size(), '\0');
  cbc_decrypt(&key.ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, key.iv, cipher.size(),
              reinterpret_cast<uint8_t*>(plain.data()), reinterpret_cast<const uint8_t*>(cipher.data()));
  const auto pad = static_cast<unsigned char>(plain.back());
  if (pad < 1 || pad > DES_BLOCK_SIZE ||
      !std::all_of(plain.end() - pad, plain.end(), [pad](char c) { return static_cast<unsigned char>(c) == pad; })) {
    throw std::invalid_argument("Decrypt: bad padding");
  }
  plain.resize(plain.size() - pad);
  if (plain.size() % 2 != 0) throw std::invalid_argument("Decrypt: the deciphered bytes are not UTF-16LE text");
  std::u16string units(plain.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(plain[2 * i]) |
                                     (static_cast<unsigned char>(plain[2 * i + 1]) << 8));
  }
  try {
    return FromUtf16(units);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("Decrypt: the deciphered bytes are not UTF-16LE text");
  }
}

// ---------------------------------------------------------------------------------------------
// Tolerant parsers
// ---------------------------------------------------------------------------------------------

std::optional<int32_t> StringTools::ParseInt32(std::string_view text) {
  std::string_view s = TrimParseSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > int64_t{1} << 31) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

int32_t StringTools::GetIntVal(std::string_view text) { return ParseInt32(text).value_or(0); }

float StringTools::GetFloatVal(std::string_view text) {
  std::string_view s = TrimParseSpace(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // digits [. digits] | . digits, then an optional exponent
  size_t i = 0, intDigits = 0, fracDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return 0.0f;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return 0.0f;
  }
  if (i != s.size()) return 0.0f;
  float v = 0.0f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size()) return 0.0f;
  return negative ? -v : v;
}

bool StringTools::GetBoolVal(std::string_view text) {
  std::string_view s = TrimParseSpace(text);
  return EqualsIgnoreCase(s, "true");
}
