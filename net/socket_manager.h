// The TCP command channel: one process-wide instance through which the hot-update logic connects to
// a TCP server, registers handlers per command id, sends commands as TCP packets and, by calling
// TestReceive on the main thread, has every received packet decoded and handed to the handlers of
// its command id. A new SocketForVexa does the socket work for every connect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "net/channel_event.h"
#include "net/command_handlers.h"
#include "net/socket_value.h"

class SocketForVexa;

class SocketManager {
 public:
  // A handler of one command id. The TCP channel never calls it with null: packets without values
  // are dropped.
  using Handler = CommandHandlers::Handler;

  // The one instance, made on first use.
  static SocketManager& Ins();
  // Throws std::logic_error("SocketManager Ins...") once the instance has been made through Ins.
  SocketManager();
  ~SocketManager();
  SocketManager(const SocketManager&) = delete;
  SocketManager& operator=(const SocketManager&) = delete;

  // Replaces the client by a new one and starts connecting to `server` (a numeric IPv4 address) and
  // `port`; the old client is disconnected without a word to OnDisConnected. A bad address or port
  // throws (std::invalid_argument, std::out_of_range) and leaves the new client current, unconnected.
  void ConnectSocket(const std::string& server, int port);
  // Detaches from the current client, disconnects and drops it; OnDisConnected is not raised.
  void DisConnect();
  // Main thread, typically once per frame: decodes every queued packet and calls its handlers.
  // A decoding failure or a handler's exception ends the drain and reaches the caller; the packets
  // behind it wait for the next call.
  void TestReceive();
  // True when the packet was encoded and handed to the client (which may still drop it when its
  // send pool is full). Throws the codec's error for values that do not fit the field list.
  bool SendData(int p, const SocketValueList& arg);
  // Adds a handler for command id `p` after those already registered for it.
  void RegisterHandler(int p, Handler handler);

  // Raised on the network thread after a connect (or on the main thread, see SocketForVexa).
  ChannelEvent<> OnConnected;
  // Raised for every socket error of the client (network thread) and when the client disconnects
  // itself by its send-stall rule (main thread).
  ChannelEvent<> OnDisConnected;

  // Packets received and not yet drained by TestReceive (0 without a client).
  std::size_t PacketsWaiting() const;

  // Tests only: forgets the instance made by Ins (with its handlers and client).
  static void ResetForTests();

 private:
  void Init();
  void Detach();
  void MyOnConnected();
  void MyOnDisconnected();
  void MySockeError(const std::string& name);

  static inline SocketManager* ins = nullptr;
  static inline bool makingIns = false;

  CommandHandlers DicHandler;
  std::shared_ptr<SocketForVexa> socket;
  std::uint64_t tokens_[3] = {};
};
