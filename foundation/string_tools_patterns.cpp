// The regular-expression helpers of StringTools: first and all matches, splitting, replacing and the
// patterns built on them. PCRE2 with JIT; compiled patterns are cached for every thread.
#include "foundation/string_tools.h"

// Must come before pcre2.h, which reads it. With 8 the library works on bytes, so match offsets
// here are byte offsets into UTF-8 text.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/console.h"
#include "engine/core/utf8.h"
#include "foundation/text_scan.h"

namespace {

using Code = std::shared_ptr<const pcre2_code>;

// Lets the map be searched with a string_view without building a std::string; it works only
// together with the transparent std::equal_to<> in the map's type.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Compiled patterns, shared by every thread. A compiled pattern is read-only while matching, so
// one copy serves all callers; each match brings its own match data.
class PatternCache {
 public:
  // Compiles with no lock held, so a slow pattern does not block other threads. An invalid pattern
  // throws before anything is stored and is compiled again on the next call.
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
    // Two threads may both miss and compile the same pattern. emplace then keeps the entry that
    // came first and returns it, and the later copy is freed with its pointer.
    return map_.emplace(std::string(pattern), std::move(code)).first->second;
  }

 private:
  static constexpr size_t kMaxEntries = 512;

  static Code Compile(std::string_view pattern) {
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> ctx(
        pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
    if (!ctx) throw std::bad_alloc();
    // Only a line feed counts as a line end: `.` matches a carriage return, and `$` does not match
    // in front of one.
    pcre2_set_newline(ctx.get(), PCRE2_NEWLINE_LF);
    int err = 0;
    PCRE2_SIZE offset = 0;
    // PCRE2_UCP makes classes such as \w follow Unicode properties. PCRE2_MATCH_INVALID_UTF lets a
    // subject with broken UTF-8 be searched: the broken bytes match nothing, instead of failing
    // the whole call.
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
    // If either allocation failed, matching still works with PCRE2's defaults and its smaller
    // stack. A JIT stack serves one match at a time, hence one per thread.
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

// The engine stopped before it knew whether the pattern matches: catastrophic backtracking ran into
// the match, depth, heap or JIT stack limit. Never leaves this file.
struct PatternGaveUp {
  std::string reason;
};

// These codes mean the search was cut short. Other errors become a runtime_error in Matcher::Next,
// which WithinLimits lets through to the caller.
bool IsResourceLimit(int rc) {
  return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
         rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_NOMEMORY;
}

std::string ErrorText(int rc) {
  PCRE2_UCHAR msg[256];
  pcre2_get_error_message(rc, msg, sizeof msg);
  return reinterpret_cast<const char*>(msg);
}

// Runs one helper; when the pattern gives up on the text, the helper answers `neutral` (its answer
// for "nothing to work with") and one warning names the pattern, so that a hostile or careless
// pattern costs a bounded time and never an exception.
template <class R, class F>
R WithinLimits(std::string_view pattern, R neutral, F&& body) {
  try {
    return body();
  } catch (const PatternGaveUp& e) {
    engine::Debug::LogWarning("regular expression gave up (" + e.reason + "): " + std::string(pattern));
    // Results gathered before the limit was hit are dropped with the body: a GetAllMatchs that had
    // already found three matches still answers nullopt.
    return neutral;
  }
}

// Walks the matches of a pattern from left to right. After an empty match the next search starts
// one character further on, so every position is tried once and the walk always ends.
class Matcher {
 public:
  // The subject is kept as a view, so the text must outlive the Matcher. code_ is declared before
  // data_ and so initialised first, since the match data is sized from the compiled pattern.
  Matcher(std::string_view subject, std::string_view pattern)
      : code_(Cache().Get(pattern)),
        data_(pcre2_match_data_create_from_pattern(code_.get(), nullptr), pcre2_match_data_free),
        subject_(subject) {
    if (!data_) throw std::bad_alloc();
  }

  // Finds the next match and sets the range that value(), group() and ToMatch() read, so those are
  // meaningful only after a call that returned true. For `a*` on "baac" it yields "" at 0, "aa" at
  // 1, "" at 3 and "" at 4, then false.
  bool Next() {
    if (done_) return false;
    int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject_.data()), subject_.size(), from_, 0,
                         data_.get(), MatchContext());
    if (rc == PCRE2_ERROR_NOMATCH) {
      done_ = true;
      return false;
    }
    if (rc < 0) {
      done_ = true;
      if (IsResourceLimit(rc)) throw PatternGaveUp{ErrorText(rc)};
      throw std::runtime_error("regular expression match failed: " + ErrorText(rc));
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_.get());
    start_ = ov[0];
    end_ = std::max(ov[1], ov[0]);  // \K may leave the end before the start
    if (end_ > start_) {
      from_ = end_;
    } else if (end_ >= subject_.size()) {
      // An empty match at the end of the text is the last one; a start offset past the end would
      // make pcre2_match return an error.
      done_ = true;
    } else {
      from_ = end_ + engine::Utf8CharLength(subject_, end_);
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
    // For `(a)|(b)` on "b", group 1 is unset and group 2 is the range 0 to 1. A group that matched
    // the empty string is set, with equal ends.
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
    // A group that took no part is still pushed, as a default RegexGroup, so that Groups[i] stays
    // group i of the pattern.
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
  // Returns whether the pattern has group n, not whether the group matched: one that took no part
  // adds nothing but still uses up its reference. On false the numbered and named forms below
  // write the `$` and let the loop copy the rest, so an unknown `$7` stays in the output as it is.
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
    } else if (text_scan::IsDigit(d)) {
      // Takes at most nine digits, so std::stoi cannot overflow. The whole run is one number: with
      // three groups, `$12` is not group 1 followed by "2" but stays as text; `${1}2` gives that
      // result.
      size_t j = i + 1;
      while (j < rep.size() && text_scan::IsDigit(rep[j]) && j - i <= 9) ++j;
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
      // A longer run of digits goes to the name lookup, which finds nothing because a group name
      // cannot start with a digit. An empty `${}` leaves n at -1.
      if (!name.empty() && std::all_of(name.begin(), name.end(), text_scan::IsDigit) && name.size() <= 9) {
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

std::optional<std::string> StringTools::GetFirstMatch(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  return WithinLimits(pattern, std::optional<std::string>(), [&]() -> std::optional<std::string> {
    Matcher m(text, pattern);
    // Only the first match is looked at, and an empty one counts as none: `a*` on "baa" gives
    // nullopt, though "aa" follows.
    if (!m.Next() || m.value().empty()) return std::nullopt;
    return std::string(m.value());
  });
}

std::optional<RegexMatch> StringTools::GetFirstMatchStruct(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  return WithinLimits(pattern, std::optional<RegexMatch>(), [&]() -> std::optional<RegexMatch> {
    Matcher m(text, pattern);
    if (!m.Next() || m.value().empty()) return std::nullopt;
    return m.ToMatch();
  });
}

// Unlike in GetFirstMatch, empty matches are kept: `a*` on "baac" gives four strings, three of
// them empty. No match gives nullopt, not an empty vector.
std::optional<std::vector<std::string>> StringTools::GetAllMatchs(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  using Result = std::optional<std::vector<std::string>>;
  return WithinLimits(pattern, Result(), [&]() -> Result {
    Matcher m(text, pattern);
    std::vector<std::string> out;
    while (m.Next()) out.emplace_back(m.value());
    if (out.empty()) return std::nullopt;
    return out;
  });
}

std::optional<std::vector<RegexMatch>> StringTools::GetAllMatchsStruct(std::string_view text,
                                                                      std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  using Result = std::optional<std::vector<RegexMatch>>;
  return WithinLimits(pattern, Result(), [&]() -> Result {
    Matcher m(text, pattern);
    std::vector<RegexMatch> out;
    while (m.Next()) out.push_back(m.ToMatch());
    if (out.empty()) return std::nullopt;
    return out;
  });
}

std::optional<std::vector<std::string>> StringTools::GetAllMatchs2(std::string_view text, std::string_view pattern) {
  return GetAllMatchs(text, pattern);
}

bool StringTools::GetLegitimateIP(std::string_view text) {
  if (text.empty()) return false;
  // True as soon as the pattern is found anywhere in the text; the match itself is not used.
  return WithinLimits(kIpPattern, false, [&] { return Matcher(text, kIpPattern).Next(); });
}

// Captured groups of a separator are put between the pieces: "a,b" split at `(,)` gives "a", ",",
// "b". An empty match cuts too: `x*` on "ab" gives "", "a", "b", "".
std::optional<std::vector<std::string>> StringTools::Split(std::string_view text, std::string_view pattern) {
  if (text.empty() || pattern.empty()) return std::nullopt;
  using Result = std::optional<std::vector<std::string>>;
  return WithinLimits(pattern, Result(), [&]() -> Result {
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
    // When nothing matched, prev is still 0 and the whole text is the single piece.
    out.emplace_back(text.substr(prev));
    return out;
  });
}

std::optional<std::vector<std::string>> StringTools::Split2(std::string_view text, std::string_view pattern) {
  return Split(text, pattern);
}

// A missing replacement gives nullopt, while an empty one deletes the matches. An empty text also
// gives nullopt, not an empty string. Example: `(\w)(\d)` on "a1 b2" with "$2$1" gives "1a 2b".
std::optional<std::string> StringTools::Replace(std::string_view text, std::string_view pattern,
                                                std::optional<std::string_view> replacement) {
  if (text.empty() || pattern.empty() || !replacement) return std::nullopt;
  return WithinLimits(pattern, std::optional<std::string>(), [&]() -> std::optional<std::string> {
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
  });
}

std::optional<std::string> StringTools::RemoveReturn(std::string_view text) {
  return Replace(text, "\\r\\n|\\r|\\n", "");
}

// The point may stand without digits after it but not before it: "-3" and "12." pass, while ".5",
// "+5" and "1e3" do not.
bool StringTools::IsNumber(std::string_view text) {
  if (text.empty()) return false;
  constexpr std::string_view kNumber = "^\\-?[0-9]+(\\.[0-9]*)?$";
  return WithinLimits(kNumber, false, [&] { return Matcher(text, kNumber).Next(); });
}
