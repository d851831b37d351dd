// The asynchronous TCP client under the TCP command channel: one IPv4 connection to a numeric
// address, the received stream cut into whole packets (an 8-byte little-endian header of command id
// and total length, then the fields) and queued for the main thread, and sends through a pool of
// ten operations. It never decodes; the channel does that on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/channel_event.h"
#include "net/packet_queue.h"

class SocketForVexa {
  struct Core;
  // Shared with the operations in flight on the network thread; declared first because the public
  // members below refer into it.
  std::shared_ptr<Core> core_;

 public:
  static constexpr int ReceiveBufferSize = 2046;
  static_assert(ReceiveBufferSize == PacketQueue::BatchReserve);
  static constexpr int SendPoolSize = 10;
  // The name given to OnSockeError when the stream carries a header that cannot be a packet.
  static constexpr const char* FramingErrorName = "InvalidPacketLength";

  SocketForVexa();
  // Closes the socket; operations still in flight finish on the network thread and raise nothing.
  ~SocketForVexa();
  SocketForVexa(const SocketForVexa&) = delete;
  SocketForVexa& operator=(const SocketForVexa&) = delete;

  // Starts connecting to `server` (a numeric IPv4 address) and `port`. Ignored while a connect is
  // in progress; a connected client first closes its connection and then connects again. Throws
  // std::invalid_argument for an address that does not parse and std::out_of_range for a port
  // outside 0..65535.
  void ConnectSocket(const std::string& server, int port);
  // Any thread. Sends a whole encoded packet when connected; the operation keeps `data` until it
  // completes.
  // With all ten operations busy the data is dropped and counted by the stall rule: more than 100
  // refused sends in a row spanning more than 30 seconds disconnect the client.
  void SendData(int code, std::vector<std::uint8_t> data);
  // Shuts the connection down and closes the socket, then raises OnDisconnected.
  void DisConnect();

  // Refused sends in a row; 0 after a send that found a free operation.
  float GetWaitCount() const;
  // Reads with data that have been cut into packets so far (any thread).
  std::uint64_t ReadCount() const;

  // Completions and raises run on the network thread, except OnDisconnected (the caller of
  // DisConnect, the caller of SendData for the stall rule). The events are guarded: a handler that
  // throws is logged as one line and the client carries on.
  std::atomic<bool>& IsConnected;
  ChannelEvent<>& OnConnected;
  ChannelEvent<>& OnDisconnected;
  ChannelEvent<>& OnReceive;
  ChannelEvent<const std::string&>& OnSockeError;
  PacketQueue& PackageQuene;

 private:
  // Stall rule state, touched by SendData only, under sendMu_.
  mutable std::mutex sendMu_;
  std::int64_t BeginWaitTime = 0;  // wall clock, epoch milliseconds
  float WaitCount = 0;
};
