// The WebSocket command channel: one process-wide instance that connects to a URL given by its
// caller, sends a command id with its values as one binary message, calls the handlers registered
// for the command id of each received message, raises a connected and a disconnected event, and can
// dump every command to the log (the preference "PRINT_CMD" set to 1). Main thread only: the events
// and the handlers run from the engine's frame update.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "net/channel_event.h"
#include "net/command_handlers.h"
#include "net/socket_value.h"

class WebSocketForVexa;
class WebSocketConnection;

class WebSocketManager {
 public:
  // Called with the decoded values, or null when the command has no field list or an empty one.
  using Handler = CommandHandlers::Handler;

  // The one instance, made on first use.
  static WebSocketManager& Ins();
  WebSocketManager();
  ~WebSocketManager();
  WebSocketManager(const WebSocketManager&) = delete;
  WebSocketManager& operator=(const WebSocketManager&) = delete;

  // Replaces the current wrapper by a new one and opens a connection to `url`; nothing of the old
  // connection's end is heard. A URL that does not parse throws std::invalid_argument after the old
  // connection has been closed, and leaves the new wrapper current without a connection.
  void ConnectSocket(const std::string& url);
  // True when the command was encoded and handed to the wrapper (which drops it unless the
  // connection is open); false without a wrapper or for a command without a field list. Throws the
  // codec's error for values that do not fit the field list.
  bool SendData(int p, const SocketValueList& arg);
  // Adds a handler for command id `p` after those already registered for it.
  void RegisterHandler(int p, Handler handler);
  // Closes the current connection, if any; its closed event raises OnDisConnected.
  void Close();

  ChannelEvent<> OnConnected;
  ChannelEvent<> OnDisConnected;

  // Tests only: forgets the instance made by Ins.
  static void ResetForTests();

 private:
  void GetSocket();
  void Detach();
  void OnSocketConected(WebSocketConnection* ws);
  void OnSocketClosed(WebSocketConnection* ws, std::uint16_t code);
  void OnSockeError(WebSocketConnection* ws, const std::exception* error);
  void OnSocketRecieve(const std::vector<std::uint8_t>& data);
  void TryPrintCMD(int cmdType, int p, const SocketValueList* arg);
  static std::string GetCMDContent(const SocketValue& obj);

  static inline WebSocketManager* ins = nullptr;

  CommandHandlers DicHandler;
  std::unique_ptr<WebSocketForVexa> socket;
  // Commands the dump leaves out.
  std::vector<int> ignoreCMDList{3009, 3010, 1201};
  std::uint64_t tokens_[4] = {};
};
