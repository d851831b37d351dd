#include "foundation/event_register.h"

#include <algorithm>
#include <stdexcept>

std::unordered_map<std::string, EventRegister::List>& EventRegister::DicListoner() {
  static std::unordered_map<std::string, List> dic;
  return dic;
}

namespace {
// The list to change in place: the same one when nobody walks it, else a private copy.
void Unshare(std::shared_ptr<std::vector<EventCallback>>& list) {
  if (list.use_count() > 1) list = std::make_shared<std::vector<EventCallback>>(*list);
}

// Drops the callbacks whose scene object is gone, so that lists of components destroyed without
// removing their handlers do not grow for the rest of the process.
void DropGone(std::shared_ptr<std::vector<EventCallback>>& list) {
  auto gone = [](const EventCallback& c) { return !c.alive(); };
  if (std::none_of(list->begin(), list->end(), gone)) return;
  Unshare(list);
  std::erase_if(*list, gone);
}
}  // namespace

void EventRegister::AddEventListoner(const std::string& type, EventCallback callback) {
  if (!callback) throw std::invalid_argument("AddEventListoner: the callback for \"" + type + "\" is empty");
  auto& dic = DicListoner();
  auto it = dic.find(type);
  if (it == dic.end()) {
    dic.emplace(type, std::make_shared<std::vector<EventCallback>>(1, std::move(callback)));
    return;
  }
  DropGone(it->second);
  Unshare(it->second);
  it->second->push_back(std::move(callback));
}

void EventRegister::RemoveEventListoner(const std::string& type, const EventCallback& callback) {
  auto& dic = DicListoner();
  auto it = dic.find(type);
  if (it == dic.end()) return;
  DropGone(it->second);
  const auto& items = *it->second;
  for (std::size_t i = items.size(); i-- > 0;) {
    if (!(items[i] == callback)) continue;
    Unshare(it->second);
    it->second->erase(it->second->begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  if (it->second->empty()) dic.erase(it);
}

void EventRegister::Dispatch(EventData& e) {
  auto& dic = DicListoner();
  auto it = dic.find(e.Name);
  if (it == dic.end()) return;
  List list = it->second;  // keeps this dispatch's view of the list alive and unchanged
  for (const EventCallback& callback : *list) {
    if (callback.alive()) callback(e);
  }
}

void EventRegister::Dispatch(const std::string& type) {
  EventData e(type);
  Dispatch(e);
}

void EventRegister::Dispatch(const std::string& type, std::any data) {
  EventData e(type, std::move(data));
  Dispatch(e);
}

void EventRegister::Dispatch(const std::string& type, const char* text) {
  EventData e(type, text);
  Dispatch(e);
}

std::size_t EventRegister::ListonerCount(const std::string& type) {
  auto& dic = DicListoner();
  auto it = dic.find(type);
  return it == dic.end() ? 0 : it->second->size();
}

std::size_t EventRegister::EventCount() { return DicListoner().size(); }
