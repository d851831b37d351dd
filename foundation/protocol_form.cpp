#include "foundation/protocol_form.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/engine.h"

std::optional<std::unordered_map<int, std::string>> ProtocolForm::DicRaw;
std::unordered_map<int, ParsedForm> ProtocolForm::Dic;

namespace {
// The TCP channel encodes on whichever thread sends (its connect handlers run on the network thread)
// while the main thread decodes: the cache is looked up under a lock.
std::mutex dicMu;
// The form found last, read without the lock: a channel's traffic is mostly one command over and
// over. Cached forms are never dropped (but by ResetForTests), so the entry stays good.
std::atomic<const std::pair<const int, ParsedForm>*> lastHit{nullptr};

// The forms are read without a first-use call to hook, so their reset is added at start-up.
[[maybe_unused]] const bool resetAdded = (engine::Engine::AddTestReset(1, "ProtocolForm", &ProtocolForm::ResetForTests), true);
}  // namespace

FormEntry::Kind FormEntry::KindOfToken(std::string_view token) {
  if (token.size() != 1) return Kind::Unknown;
  switch (token[0]) {
    case 'B': return Kind::Bool;
    case 'S': return Kind::Short;
    case 'I': return Kind::Int;
    case 'F': return Kind::Float;
    case 'L': return Kind::Long;
    case 'U': return Kind::Text;
    default: return Kind::Unknown;
  }
}

FormEntry FormEntry::Token(std::string token) {
  FormEntry e;
  e.kind = KindOfToken(token);
  e.token = std::move(token);
  return e;
}

FormEntry FormEntry::Group(ParsedForm entries) {
  FormEntry e;
  e.kind = Kind::Group;
  e.group = std::move(entries);
  return e;
}

const ParsedForm* ProtocolForm::GetForm(int p) {
  if (auto* last = lastHit.load(std::memory_order_acquire); last && last->first == p) return &last->second;
  std::lock_guard lock(dicMu);
  auto hit = Dic.find(p);
  if (hit == Dic.end()) {
    if (!DicRaw) return nullptr;
    auto raw = DicRaw->find(p);
    if (raw == DicRaw->end()) return nullptr;
    ParsedForm form;
    try {
      form = SubParse(raw->second);
    } catch (const ProtocolFormError& e) {
      throw ProtocolFormError("form text of command " + std::to_string(p) + ": " + e.what());
    }
    hit = Dic.emplace(p, std::move(form)).first;
  }
  lastHit.store(&*hit, std::memory_order_release);
  return &hit->second;
}

void ProtocolForm::ResetForTests() {
  std::lock_guard lock(dicMu);
  DicRaw.reset();
  Dic.clear();
  lastHit.store(nullptr, std::memory_order_release);
}

// One pass over the text with an explicit stack of open groups, so a long or deeply nested text costs
// linear time and no recursion. The result is the same as parsing each group's inner text on its own:
// a group ends at its matching "]", after which one character is skipped unread.
ParsedForm ProtocolForm::SubParse(std::string_view s) {
  const size_t n = s.size();

  // The matching "]" of every "[", by the usual stack; npos for a "[" that has none. A "]" with no
  // open "[" is a stray one and is ignored by the walk below.
  constexpr size_t npos = std::string_view::npos;
  std::vector<size_t> match(n, npos);
  {
    std::vector<size_t> open;
    for (size_t i = 0; i < n; ++i) {
      if (s[i] == '[') {
        open.push_back(i);
      } else if (s[i] == ']' && !open.empty()) {
        match[open.back()] = i;
        open.pop_back();
      }
    }
  }

  struct Frame {
    ParsedForm items;
    std::string token;
    size_t end;  // position of the group's "]" (the text's length for the whole text)
  };
  std::vector<Frame> stack;
  stack.push_back(Frame{{}, {}, n});

  auto flushToken = [](Frame& f) {
    if (!f.token.empty()) f.items.push_back(FormEntry::Token(std::move(f.token)));
    f.token.clear();
  };

  size_t i = 0;
  for (;;) {
    Frame& top = stack.back();
    if (i >= top.end) {
      flushToken(top);
      if (stack.size() == 1) break;
      // Close the group: hand it to the enclosing list and skip the character after its "]".
      size_t next = top.end + 2;
      ParsedForm done = std::move(top.items);
      stack.pop_back();
      stack.back().items.push_back(FormEntry::Group(std::move(done)));
      i = next;
      continue;
    }
    const char c = s[i];
    if (c == '-') {
      flushToken(top);
      ++i;
    } else if (c == ']') {
      ++i;
    } else if (c == '[') {
      if (match[i] == npos) {
        throw ProtocolFormError("\"[\" at position " + std::to_string(i) + " has no matching \"]\"");
      }
      if (static_cast<int>(stack.size()) > kMaxGroupDepth) {
        throw ProtocolFormError("groups nest deeper than " + std::to_string(kMaxGroupDepth) +
                                " levels at position " + std::to_string(i));
      }
      stack.push_back(Frame{{}, {}, match[i]});
      ++i;
    } else {
      top.token.push_back(c);
      ++i;
    }
  }
  return std::move(stack.front().items);
}

std::string FormText(const ParsedForm& form) {
  std::string out = "(";
  for (size_t i = 0; i < form.size(); ++i) {
    if (i) out += ", ";
    out += form[i].IsGroup() ? FormText(form[i].group) : form[i].token;
  }
  out += ")";
  return out;
}
