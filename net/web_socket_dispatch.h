// The hand-over of the WebSocket client's events from the network thread to the main thread. The
// network thread pushes; a frame service of the engine takes everything pushed so far, once a
// frame, and raises it on the connection objects that still exist, in order.
//
// The frame service outlives engine resets: the engine drops its services and queued posts when it
// is reset, and the dispatch notices and brings the service back, so events already handed over are
// still raised without waiting for the next call on a connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class WebSocketSession;

// What the network thread reports about one connection.
struct WebSocketEvent {
  enum class Kind { Open, Binary, Closed, Error } kind;
  std::vector<std::uint8_t> data;  // Binary
  std::uint16_t code = 0;          // Closed
  std::string text;                // Closed: the reason; Error: the message
  bool hasError = false;           // Error: false when there is no exception to give
};

class WebSocketDispatch {
 public:
  // The one instance; never destroyed, the network thread may use it until the process ends.
  static WebSocketDispatch& Get();

  // Any thread.
  void Push(std::weak_ptr<WebSocketSession> session, WebSocketEvent ev);
  // Main thread: makes sure the frame service is there.
  void EnsureService();
  // Any thread: events pushed and not yet taken by the frame service.
  std::size_t Pending();

 private:
  class Rearm;
  WebSocketDispatch() = default;
  void Pump();
  // Asks for the frame service again, from outside whatever engine call is dropping it.
  void RequestService();

  using Queue = std::vector<std::pair<std::weak_ptr<WebSocketSession>, WebSocketEvent>>;
  std::mutex mu_;
  Queue queue_;
  // Main thread only, from here on.
  Queue batch_;  // the events being raised
  bool pumping_ = false;
  int service_ = 0;
  bool haveService_ = false;
};
