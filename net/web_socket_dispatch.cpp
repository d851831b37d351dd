#include "net/web_socket_dispatch.h"

#include <boost/asio/post.hpp>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/guarded_call.h"
#include "net/net_io.h"
#include "net/web_socket_connection.h"
#include "net/web_socket_session.h"

// Held by the frame service and by the main-thread post that brings it back. The engine destroys
// both unrun when it is reset; a Rearm destroyed before it has done its work asks for the service
// again.
class WebSocketDispatch::Rearm {
 public:
  Rearm() = default;
  Rearm(const Rearm&) = delete;
  Rearm& operator=(const Rearm&) = delete;
  ~Rearm() {
    if (!spent_) Get().RequestService();
  }
  void Spend() { spent_ = true; }

 private:
  bool spent_ = false;
};

WebSocketDispatch& WebSocketDispatch::Get() {
  static WebSocketDispatch* d = new WebSocketDispatch;
  return *d;
}

void WebSocketDispatch::Push(std::weak_ptr<WebSocketSession> session, WebSocketEvent ev) {
  std::lock_guard lock(mu_);
  queue_.emplace_back(std::move(session), std::move(ev));
}

std::size_t WebSocketDispatch::Pending() {
  std::lock_guard lock(mu_);
  return queue_.size();
}

void WebSocketDispatch::EnsureService() {
  if (haveService_ && engine::Engine::HasFrameService(service_)) return;
  service_ = engine::Engine::AddFrameService([rearm = std::make_shared<Rearm>()] { Get().Pump(); });
  haveService_ = true;
}

void WebSocketDispatch::RequestService() {
  // Through the network thread: the engine drops queued posts while holding the lock that posting
  // takes, so posting from here could wait for ever; the network thread's post lands once the
  // engine has let go.
  boost::asio::post(NetIo::Context(), [] {
    engine::Engine::PostToMainThread([rearm = std::make_shared<Rearm>()] {
      rearm->Spend();
      Get().EnsureService();
    });
  });
}

// Runs every frame, so an idle pass costs one lock and nothing more.
void WebSocketDispatch::Pump() {
  if (pumping_) return;  // a handler that runs a frame of its own gets its events next frame
  {
    std::lock_guard lock(mu_);
    if (queue_.empty()) return;
    batch_.swap(queue_);
  }
  pumping_ = true;
  for (auto& [weak, ev] : batch_) {
    std::shared_ptr<WebSocketSession> s = weak.lock();
    if (!s || !s->owner) continue;  // the connection object is gone
    // A handler failed: the event ends there, the events after it are still raised.
    engine::GuardedCallReport([&] { s->owner->Raise(ev); }, [](const std::string& message) {
      engine::Debug::LogError("WebSocket event handler failed: " + message);
    });
  }
  batch_.clear();
  pumping_ = false;
}
