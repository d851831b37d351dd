#include "foundation/json_text.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/log_utils.h"

using Json = nlohmann::ordered_json;

std::string JsonTextForm(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return {};
    case Json::value_t::string: return v.get_ref<const std::string&>();
    case Json::value_t::boolean: return LogUtils::ToText(v.get<bool>());
    case Json::value_t::number_integer: return std::to_string(v.get<int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
    case Json::value_t::number_float: return LogUtils::ToText(v.get<double>());
    default: return v.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

namespace {

// Builds the document from nlohmann's SAX events. ordered_json's own parser finds the place of each
// key by a linear search of the object built so far, which makes an object of n keys cost n² / 2
// comparisons; here each open object keeps an index of its keys (once it is no longer small) and new
// keys are appended to the object's storage directly.
class OrderedBuilder {
 public:
  explicit OrderedBuilder(std::size_t maxDepth) : maxDepth_(maxDepth) {}

  Json Take() { return std::move(root_); }

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
  bool string(Json::string_t& v) { return Put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& k) {
    Frame& f = open_.back();
    Storage& items = StorageOf(f.value);
    auto known = Find(f, items, k);
    if (known) {
      f.slot = *known;
    } else {
      f.slot = items.size();
      if (f.keys) f.keys->emplace(k, f.slot);
      items.emplace_back(std::move(k), nullptr);
      if (!f.keys && items.size() > kSmallObject) IndexKeys(f, items);
    }
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& ex) {
    throw ex;
  }

 private:
  using Storage = Json::object_t::Container;
  // Objects up to this many keys are searched; beyond it they get an index.
  static constexpr std::size_t kSmallObject = 16;

  struct Frame {
    Json value;
    std::size_t slot = 0;  // objects: the place of the key whose value comes next
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> keys;
  };

  static Storage& StorageOf(Json& object) { return *object.get_ptr<Json::object_t*>(); }

  static std::optional<std::size_t> Find(const Frame& f, const Storage& items, const std::string& k) {
    if (f.keys) {
      auto it = f.keys->find(k);
      if (it == f.keys->end()) return std::nullopt;
      return it->second;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].first == k) return i;
    return std::nullopt;
  }

  static void IndexKeys(Frame& f, const Storage& items) {
    f.keys = std::make_unique<std::unordered_map<std::string, std::size_t>>();
    for (std::size_t i = 0; i < items.size(); ++i) f.keys->emplace(items[i].first, i);
  }

  bool Put(Json v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Frame& f = open_.back();
    if (f.value.is_array()) {
      f.value.get_ptr<Json::array_t*>()->push_back(std::move(v));
    } else {
      StorageOf(f.value)[f.slot].second = std::move(v);
    }
    return true;
  }

  bool Open(Json container) {
    if (open_.size() >= maxDepth_) {
      throw JsonTooDeepError("JSON nests arrays and objects deeper than " + std::to_string(maxDepth_) + " levels");
    }
    open_.push_back(Frame{std::move(container), 0, nullptr});
    return true;
  }

  bool Close() {
    Json done = std::move(open_.back().value);
    open_.pop_back();
    return Put(std::move(done));
  }

  std::size_t maxDepth_;
  std::vector<Frame> open_;
  Json root_;
};

}  // namespace

Json ReadOrderedJson(std::string_view text, std::size_t maxDepth) {
  OrderedBuilder builder(maxDepth);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.Take();
}
