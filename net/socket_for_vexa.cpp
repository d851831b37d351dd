#include "net/socket_for_vexa.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/lockfree/queue.hpp>

#include "engine/core/console.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "net/net_io.h"
#include "net/packet_reassembler.h"

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Socket errors carry the names of the platform's socket-error enumeration.
std::string SocketErrorName(const boost::system::error_code& ec) {
  if (!ec || ec == asio::error::eof) return "Success";
  if (ec == asio::error::operation_aborted) return "OperationAborted";
  if (ec.category() != boost::system::system_category()) return "SocketError";
  switch (ec.value()) {
    case ECONNREFUSED: return "ConnectionRefused";
    case ECONNRESET: return "ConnectionReset";
    case ECONNABORTED: return "ConnectionAborted";
    case ETIMEDOUT: return "TimedOut";
    case EHOSTUNREACH: return "HostUnreachable";
    case EHOSTDOWN: return "HostDown";
    case ENETUNREACH: return "NetworkUnreachable";
    case ENETDOWN: return "NetworkDown";
    case ENETRESET: return "NetworkReset";
    case EPIPE:
    case ESHUTDOWN: return "Shutdown";
    case ENOTCONN: return "NotConnected";
    case EISCONN: return "IsConnected";
    case EADDRINUSE: return "AddressAlreadyInUse";
    case EADDRNOTAVAIL: return "AddressNotAvailable";
    case EAFNOSUPPORT: return "AddressFamilyNotSupported";
    case EINPROGRESS: return "InProgress";
    case EALREADY: return "AlreadyInProgress";
    case EWOULDBLOCK: return "WouldBlock";
    case EMSGSIZE: return "MessageSize";
    case ENOBUFS: return "NoBufferSpaceAvailable";
    case EACCES: return "AccessDenied";
    case EINVAL: return "InvalidArgument";
    case EBADF:
    case ECANCELED: return "OperationAborted";
    case ENOTSOCK: return "NotSocket";
    default: return "SocketError";
  }
}

std::int64_t MaxPacketSetting() {
  std::string text = engine::Settings::GetOr("tcp_max_packet", "");
  if (text.empty()) return PacketReassembler::DefaultMaxPacket;
  try {
    size_t used = 0;
    long long v = std::stoll(text, &used);
    if (used == text.size() && v >= PacketReassembler::HeadLen) return v;
  } catch (const std::exception&) {
  }
  engine::Debug::LogWarning("tcp_max_packet is not a packet length: " + text + "; using " +
                            std::to_string(PacketReassembler::DefaultMaxPacket));
  return PacketReassembler::DefaultMaxPacket;
}


}  // namespace

struct SocketForVexa::Core : std::enable_shared_from_this<Core> {
  struct SendOp {
    std::vector<std::uint8_t> data;
  };

  explicit Core(std::int64_t maxPacket) : assembler(maxPacket) {
    for (auto& op : ops) sendEventArgs.push(&op);
    writeBuffers.reserve(SendPoolSize);
  }

  // Everything below the atomics and events is touched on the network thread only.
  tcp::socket socket{NetIo::Context()};
  std::array<std::uint8_t, ReceiveBufferSize> recvBuffer{};
  std::size_t recvBufferLen = 0;
  PacketReassembler assembler;
  std::array<SendOp, SendPoolSize> ops;
  boost::lockfree::queue<SendOp*, boost::lockfree::capacity<SendPoolSize>> sendEventArgs;
  std::vector<SendOp*> writeQueue;  // handed over by SendData, not yet being written
  std::vector<SendOp*> writing;     // the operations of the write in flight
  std::vector<asio::const_buffer> writeBuffers;
  bool closed = false;
  std::atomic<std::uint64_t> readCount{0};
  unsigned generation = 0;  // one per connection; completions of an older one are stale

  std::atomic<bool> IsConnected{false};
  std::atomic<bool> IsConnecting{false};
  std::atomic<bool> disconnectRequested{false};
  ChannelEvent<> OnConnected{"SocketForVexa.OnConnected"};
  ChannelEvent<> OnDisconnected{"SocketForVexa.OnDisconnected"};
  ChannelEvent<> OnReceive{"SocketForVexa.OnReceive"};
  ChannelEvent<const std::string&> OnSockeError{"SocketForVexa.OnSockeError"};
  PacketQueue PackageQuene;
  PacketReassembler::PacketSink collect = [this](std::span<const std::uint8_t> packet) { PackageQuene.Add(packet); };

  // Hands the packets of this read to the main thread, then tells of each.
  void Deliver() {
    for (std::size_t k = PackageQuene.Publish(); k > 0; --k) OnReceive.Raise();
  }

  void CloseSocket() {
    boost::system::error_code ignored;
    if (socket.is_open()) {
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    }
  }

  void StartConnect(const tcp::endpoint& endpoint) {
    // A connected socket is closed first; the new connection starts a new stream.
    CloseSocket();
    closed = false;
    ++generation;
    assembler.Reset();
    socket.async_connect(endpoint, [self = shared_from_this(), gen = generation](const boost::system::error_code& ec) {
      self->OnConnectCompleted(ec, gen);
    });
  }

  // Whether the connection `gen` has been closed by this client itself (DisConnect, a new connect,
  // the client's end). Its completions then report nothing: the caller knows already, and a
  // second "disconnected" for one connection would make a script connect twice.
  bool ClosedHere(unsigned gen) const { return closed || disconnectRequested.load() || gen != generation; }

  void OnConnectCompleted(boost::system::error_code ec, unsigned gen) {
    if (ClosedHere(gen)) {
      // DisConnect came while the connect was completing: the connection is not kept.
      if (!ec) CloseSocket();
    } else if (ec) {
      OnSockeError.Raise(SocketErrorName(ec));
    } else {
      IsConnected = true;
      if (socket.is_open()) StartReceive(gen);
      OnConnected.Raise();
    }
    IsConnecting = false;
  }

  void StartReceive(unsigned gen) {
    socket.async_read_some(asio::buffer(recvBuffer),
                           [self = shared_from_this(), gen](const boost::system::error_code& ec, std::size_t n) {
                             self->ReceiveEventArgs_Completed(ec, n, gen);
                           });
  }

  void ReceiveEventArgs_Completed(const boost::system::error_code& ec, std::size_t n, unsigned gen) {
    recvBufferLen = n;
    if (ec || n == 0) {
      // A clean close by the peer reads as "Success"; receiving ends for this connection.
      if (!ClosedHere(gen)) OnSockeError.Raise(SocketErrorName(ec));
      return;
    }
    if (gen != generation) return;  // bytes of a connection closed by a reconnect
    PacketReassembler::Result result = assembler.DoPackage(recvBuffer.data(), recvBufferLen, collect);
    Deliver();  // also the packets before a bad header
    switch (result) {
      case PacketReassembler::Result::Ok:
        break;
      case PacketReassembler::Result::BadLength:
        OnSockeError.Raise(FramingErrorName);
        return;
      case PacketReassembler::Result::NoProgress:
        engine::Debug::LogError("DoPackage error:  总长 " + std::to_string(assembler.CurLength()) + " 原始长：" +
                                std::to_string(recvBufferLen));
        break;
    }
    readCount.fetch_add(1, std::memory_order_release);
    if (closed || gen != generation) return;
    StartReceive(gen);
  }

  void QueueWrite(SendOp* op) {
    writeQueue.push_back(op);
    if (writing.empty()) StartWrite();
  }

  // One write at a time, so packets never interleave on the stream; whatever was handed over
  // while a write was in flight goes out together in the next one.
  void StartWrite() {
    writing.swap(writeQueue);
    writeBuffers.clear();
    for (SendOp* op : writing) writeBuffers.emplace_back(op->data.data(), op->data.size());
    asio::async_write(socket, writeBuffers,
                      [self = shared_from_this(), gen = generation](const boost::system::error_code& ec, std::size_t) {
                        self->SentEventArgs_Completed(ec, gen);
                      });
  }

  void SentEventArgs_Completed(const boost::system::error_code& ec, unsigned gen) {
    std::size_t count = writing.size();
    for (SendOp* op : writing) {
      std::vector<std::uint8_t>().swap(op->data);
      sendEventArgs.push(op);
    }
    writing.clear();
    if (ec && !ClosedHere(gen)) {
      std::string name = SocketErrorName(ec);
      for (std::size_t i = 0; i < count; ++i) OnSockeError.Raise(name);
    }
    if (!writeQueue.empty()) StartWrite();
  }
};

SocketForVexa::SocketForVexa()
    : core_(std::make_shared<Core>(MaxPacketSetting())),
      IsConnected(core_->IsConnected),
      OnConnected(core_->OnConnected),
      OnDisconnected(core_->OnDisconnected),
      OnReceive(core_->OnReceive),
      OnSockeError(core_->OnSockeError),
      PackageQuene(core_->PackageQuene) {}

SocketForVexa::~SocketForVexa() {
  core_->OnConnected.Clear();
  core_->OnDisconnected.Clear();
  core_->OnReceive.Clear();
  core_->OnSockeError.Clear();
  core_->disconnectRequested = true;
  core_->IsConnected = false;
  asio::post(NetIo::Context(), [core = core_] {
    core->closed = true;
    core->CloseSocket();
  });
}

void SocketForVexa::ConnectSocket(const std::string& server, int port) {
  if (core_->IsConnecting) return;
  boost::system::error_code ec;
  asio::ip::address_v4 address = asio::ip::make_address_v4(server, ec);
  if (ec) throw std::invalid_argument("ConnectSocket: not a numeric IPv4 address: " + server);
  if (port < 0 || port > 65535) throw std::out_of_range("ConnectSocket: port out of range: " + std::to_string(port));
  if (core_->IsConnecting.exchange(true)) return;  // another thread got there first
  core_->disconnectRequested = false;
  tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  asio::post(NetIo::Context(), [core = core_, endpoint] { core->StartConnect(endpoint); });
}

void SocketForVexa::SendData(int /*code*/, std::vector<std::uint8_t> data) {
  if (!core_->IsConnected) return;
  bool stalled = false;
  {
    // Sends from several threads take turns, so the stall rule counts every refusal once and each
    // packet is handed to the network thread whole.
    std::lock_guard lock(sendMu_);
    Core::SendOp* op = nullptr;
    if (core_->sendEventArgs.pop(op)) {
      WaitCount = 0;
      op->data = std::move(data);
      asio::post(NetIo::Context(), [core = core_, op] { core->QueueWrite(op); });
      return;
    }
    // Every operation is busy: this packet is dropped. A peer that has stopped reading for long
    // enough gets the connection closed.
    if (WaitCount == 0) BeginWaitTime = engine::Time::UnixMs();
    WaitCount += 1;
    stalled = WaitCount > 100 && engine::Time::UnixMs() - BeginWaitTime > 30000;
  }
  // Outside the lock: handlers of OnDisconnected may send.
  if (stalled) DisConnect();
}

float SocketForVexa::GetWaitCount() const {
  std::lock_guard lock(sendMu_);
  return WaitCount;
}

std::uint64_t SocketForVexa::ReadCount() const { return core_->readCount.load(std::memory_order_acquire); }

void SocketForVexa::DisConnect() {
  core_->disconnectRequested = true;
  core_->IsConnected = false;
  asio::post(NetIo::Context(), [core = core_] {
    core->closed = true;
    core->CloseSocket();
  });
  core_->OnDisconnected.Raise();
}
