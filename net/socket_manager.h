// The TCP command channel: one process-wide instance through which the hot-update logic connects to
// a TCP server, registers handlers per command id, sends commands as TCP packets and, by calling
// TestReceive on the main thread, has every received packet decoded and handed to the handlers of
// its command id. A new SocketForVexa does the socket work for every connect.
//
// Threads: OnConnected and OnDisConnected are raised on the network thread, and their handlers may
// call ConnectSocket, DisConnect and SendData there (connecting again from OnDisConnected is the
// usual pattern) while the main thread sends and drains. The current client is therefore swapped
// under a lock and every call works on its own reference to the client it found. Sends from any
// thread take turns at the encoder, so each packet goes out whole. TestReceive and RegisterHandler
// stay on the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "net/channel_event.h"
#include "net/command_handlers.h"
#include "net/socket_value.h"

class SocketForVexa;

class SocketManager {
 public:
  // A handler of one command id. The TCP channel never calls it with null: packets without values
  // are dropped. The value list is valid during the call only (the drain reuses its storage).
  using Handler = CommandHandlers::Handler;

  // The one instance, made on first use.
  static SocketManager& Ins();
  // Throws std::logic_error("SocketManager Ins...") once the instance has been made through Ins.
  SocketManager();
  ~SocketManager();
  SocketManager(const SocketManager&) = delete;
  SocketManager& operator=(const SocketManager&) = delete;

  // Any thread. Replaces the client by a new one and starts connecting to `server` (a numeric IPv4
  // address) and `port`; the old client is disconnected without a word to OnDisConnected. A bad
  // address or port throws (std::invalid_argument, std::out_of_range) and leaves the new client
  // current, unconnected.
  void ConnectSocket(const std::string& server, int port);
  // Any thread. Detaches from the current client, disconnects and drops it; OnDisConnected is not
  // raised.
  void DisConnect();
  // Main thread, typically once per frame: decodes every queued packet and calls its handlers.
  // A decoding failure or a handler's exception ends the drain and reaches the caller; the packets
  // behind it wait for the next call.
  void TestReceive();
  // Any thread. True when the packet was encoded and handed to the client (which may still drop it
  // when its send pool is full). Throws the codec's error for values that do not fit the field list.
  bool SendData(int p, const SocketValueList& arg);
  // Main thread. Adds a handler for command id `p` after those already registered for it.
  void RegisterHandler(int p, Handler handler);

  // Raised on the network thread after a connect. A handler that throws is logged and the channel
  // goes on.
  ChannelEvent<> OnConnected{"SocketManager.OnConnected"};
  // Raised for every socket error of the current client (network thread) and when the client
  // disconnects itself by its send-stall rule (main thread, inside SendData).
  ChannelEvent<> OnDisConnected{"SocketManager.OnDisConnected"};

  // Main thread: packets received and not yet drained by TestReceive (0 without a client).
  std::size_t PacketsWaiting() const;

  // Tests only: forgets the instance made by Ins (with its handlers and client).
  static void ResetForTests();

 private:
  // A client with the manager's handlers on its three events, and a number that no other client
  // of this manager has had.
  struct Attached {
    std::shared_ptr<SocketForVexa> client;
    std::uint64_t id = 0;
    std::uint64_t tokens[3] = {};
  };

  // Makes a new client current and returns it; the old one is detached and disconnected.
  std::shared_ptr<SocketForVexa> Init();
  // Makes `next` current (empty: none) and returns what was current.
  Attached Replace(Attached next);
  static void Detach(const Attached& a);
  // The current client (null for none) and its id.
  std::shared_ptr<SocketForVexa> Current(std::uint64_t* id = nullptr) const;
  bool IsCurrent(std::uint64_t id) const { return currentId_.load(std::memory_order_acquire) == id; }
  void MyOnConnected();
  void MyOnDisconnected();
  void MySockeError(const std::string& name);

  static inline SocketManager* ins = nullptr;
  static inline bool makingIns = false;

  CommandHandlers DicHandler;
  // `socket` is the current client; it and currentId_ change together under socketMu_, and
  // currentId_ can be read without the lock.
  mutable std::mutex socketMu_;
  Attached socket;
  std::atomic<std::uint64_t> currentId_{0};
  std::atomic<std::uint64_t> lastId_{0};
  // The codec has one write stream: encodings from different threads take turns.
  std::mutex encodeMu_;
  // The storage TestReceive decodes into, kept between drains (main thread).
  SocketValueList received_;
};
