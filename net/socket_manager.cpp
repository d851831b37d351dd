#include "net/socket_manager.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

#include "engine/core/console.h"
#include "foundation/log_utils.h"
#include "net/socket_data_convertor_pkg.h"
#include "net/socket_for_vexa.h"

SocketManager& SocketManager::Ins() {
  if (!ins) {
    // Lives for the process: its client may still have work on the network thread at exit.
    makingIns = true;
    try {
      ins = new SocketManager();
    } catch (...) {
      makingIns = false;
      throw;
    }
    makingIns = false;
  }
  return *ins;
}

SocketManager::SocketManager() {
  if (ins && !makingIns) throw std::logic_error("SocketManager Ins...");
}

SocketManager::~SocketManager() { Detach(); }

void SocketManager::ResetForTests() {
  delete ins;
  ins = nullptr;
}

void SocketManager::Detach() {
  if (!socket) return;
  socket->OnConnected.Remove(tokens_[0]);
  socket->OnDisconnected.Remove(tokens_[1]);
  socket->OnSockeError.Remove(tokens_[2]);
}

void SocketManager::Init() {
  if (socket) {
    Detach();
    if (socket->IsConnected) socket->DisConnect();
  }
  // The old client, if any, goes with its connection: a connect still in progress is abandoned.
  socket = std::make_shared<SocketForVexa>();
  tokens_[0] = socket->OnConnected.Add([this] { MyOnConnected(); });
  tokens_[1] = socket->OnDisconnected.Add([this] { MyOnDisconnected(); });
  tokens_[2] = socket->OnSockeError.Add([this](const std::string& name) { MySockeError(name); });
}

void SocketManager::ConnectSocket(const std::string& server, int port) {
  Init();
  LogUtils::Log("Trying to connect to :" + server + ":" + std::to_string(port));
  socket->ConnectSocket(server, port);
}

void SocketManager::DisConnect() {
  if (!socket) return;
  Detach();
  std::shared_ptr<SocketForVexa> client = std::move(socket);
  client->DisConnect();
}

void SocketManager::MyOnConnected() {
  LogUtils::Log("OnConnected");
  engine::Debug::Log("thread id: -OnConnected---------------" + std::to_string(::syscall(SYS_gettid)));
  OnConnected.Raise();
}

void SocketManager::MySockeError(const std::string& name) {
  LogUtils::Log("OnSockeError:" + name);
  OnDisConnected.Raise();
}

void SocketManager::MyOnDisconnected() {
  LogUtils::Log("OnDisconnected");
  OnDisConnected.Raise();
}

void SocketManager::TestReceive() {
  // Held for the whole drain: a handler may connect again or disconnect, which replaces `socket`.
  std::shared_ptr<SocketForVexa> client = socket;
  if (!client || !client->IsConnected) return;
  std::size_t waiting = client->PackageQuene.Count();
  if (waiting > 10) engine::Debug::LogError("TestReceive error: " + std::to_string(waiting));
  std::span<const std::uint8_t> packet;
  // Stops when a handler has replaced or dropped the client; its remaining packets are not for the
  // new connection.
  while (client == socket && client->PackageQuene.TryDequeue(packet)) {
    int p = 0;
    std::optional<SocketValueList> values = SocketDataConvertorPkg::ByteToData(packet, p);
    if (!values) continue;
    if (LogUtils::GetLogLevel() <= mLogLevel::INFO) LogUtils::Log("Recieve: " + std::to_string(p));
    DicHandler.Dispatch(p, &*values);
  }
}

std::size_t SocketManager::PacketsWaiting() const { return socket ? socket->PackageQuene.Count() : 0; }

bool SocketManager::SendData(int p, const SocketValueList& arg) {
  if (!socket || !socket->IsConnected) return false;
  LogUtils::Log("SendData: " + std::to_string(p));
  std::optional<std::vector<std::uint8_t>> bytes = SocketDataConvertorPkg::DataToByte(p, arg);
  if (!bytes) {
    LogUtils::Log("socket cs arg error..");
    return false;
  }
  socket->SendData(p, std::move(*bytes));
  return true;
}

void SocketManager::RegisterHandler(int p, Handler handler) { DicHandler.Add(p, std::move(handler)); }
