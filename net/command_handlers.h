// Handlers of the command channels, per command id. Later registrations for an id run after the
// earlier ones; there is no removal. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "net/socket_value.h"

class CommandHandlers {
 public:
  // Called with the decoded values of one command (null where the channel has none to give).
  using Handler = std::function<void(const SocketValueList*)>;

  void Add(int p, Handler handler) { byId_[p].push_back(std::make_unique<const Handler>(std::move(handler))); }

  bool Has(int p) const { return byId_.count(p) > 0; }

  // Calls the handlers of `p` in the order of registration. A handler registered meanwhile runs
  // from the next command on; an exception from a handler ends the call and reaches the caller.
  void Dispatch(int p, const SocketValueList* values) {
    auto it = byId_.find(p);
    if (it == byId_.end()) return;
    const std::size_t count = it->second.size();
    for (std::size_t i = 0; i < count; ++i) {
      // The vector may grow during a call, but a handler, once added, is never moved or freed.
      const Handler* handler = it->second[i].get();
      (*handler)(values);
    }
  }

 private:
  std::map<int, std::vector<std::unique_ptr<const Handler>>> byId_;
};
