#include "net/socket_manager.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "foundation/log_utils.h"
#include "net/socket_data_convertor_pkg.h"
#include "net/socket_for_vexa.h"

SocketManager& SocketManager::Ins() {
  if (!ins) {
    // Lives for the process: its client may still have work on the network thread at exit.
    engine::Engine::AddTestReset(2, "SocketManager", &SocketManager::ResetForTests);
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

SocketManager::~SocketManager() { Detach(Replace({})); }

void SocketManager::ResetForTests() {
  delete ins;
  ins = nullptr;
}

std::shared_ptr<SocketForVexa> SocketManager::Current(std::uint64_t* id) const {
  std::lock_guard lock(socketMu_);
  if (id) *id = socket.id;
  return socket.client;
}

SocketManager::Attached SocketManager::Replace(Attached next) {
  std::lock_guard lock(socketMu_);
  currentId_.store(next.id, std::memory_order_release);
  return std::exchange(socket, std::move(next));
}

void SocketManager::Detach(const Attached& a) {
  if (!a.client) return;
  // Waits until a raise of these handlers on another thread has ended; one that runs meanwhile
  // sees that its client is no longer current and does nothing.
  a.client->OnConnected.Remove(a.tokens[0]);
  a.client->OnDisconnected.Remove(a.tokens[1]);
  a.client->OnSockeError.Remove(a.tokens[2]);
}

std::shared_ptr<SocketForVexa> SocketManager::Init() {
  Attached fresh;
  fresh.client = std::make_shared<SocketForVexa>();
  const std::uint64_t id = fresh.id = lastId_.fetch_add(1, std::memory_order_relaxed) + 1;
  fresh.tokens[0] = fresh.client->OnConnected.Add([this, id] {
    if (IsCurrent(id)) MyOnConnected();
  });
  fresh.tokens[1] = fresh.client->OnDisconnected.Add([this, id] {
    if (IsCurrent(id)) MyOnDisconnected();
  });
  fresh.tokens[2] = fresh.client->OnSockeError.Add([this, id](const std::string& name) {
    if (IsCurrent(id)) MySockeError(name);
  });
  std::shared_ptr<SocketForVexa> client = fresh.client;
  Attached old = Replace(std::move(fresh));
  Detach(old);
  // The old client goes with its connection; a connect still in progress is abandoned with it.
  if (old.client && old.client->IsConnected) old.client->DisConnect();
  return client;
}

void SocketManager::ConnectSocket(const std::string& server, int port) {
  std::shared_ptr<SocketForVexa> client = Init();
  LogUtils::Log("Trying to connect to :" + server + ":" + std::to_string(port));
  client->ConnectSocket(server, port);
}

void SocketManager::DisConnect() {
  Attached old = Replace({});
  if (!old.client) return;
  Detach(old);
  old.client->DisConnect();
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
  std::uint64_t id = 0;
  // Held for the whole drain: a handler may connect again or disconnect, which replaces the client.
  std::shared_ptr<SocketForVexa> client = Current(&id);
  if (!client || !client->IsConnected) return;
  std::size_t waiting = client->PackageQuene.Count();
  if (waiting > 10) engine::Debug::LogError("TestReceive error: " + std::to_string(waiting));
  // Every packet is decoded into one list whose storage is kept from drain to drain. It is taken
  // out for the drain, so that a drain started by a handler starts a list of its own instead of
  // overwriting the one that handler was given.
  SocketValueList values = std::move(received_);
  std::span<const std::uint8_t> packet;
  // Stops when a handler has replaced or dropped the client; its remaining packets are not for the
  // new connection.
  while (IsCurrent(id) && client->PackageQuene.TryDequeue(packet)) {
    int p = 0;
    if (!SocketDataConvertorPkg::ByteToData(packet, p, values)) continue;
    if (LogUtils::GetLogLevel() <= mLogLevel::INFO) LogUtils::Log("Recieve: " + std::to_string(p));
    DicHandler.Dispatch(p, &values);
  }
  received_ = std::move(values);
}

std::size_t SocketManager::PacketsWaiting() const {
  std::shared_ptr<SocketForVexa> client = Current();
  return client ? client->PackageQuene.Count() : 0;
}

bool SocketManager::SendData(int p, const SocketValueList& arg) {
  std::shared_ptr<SocketForVexa> client = Current();
  if (!client || !client->IsConnected) return false;
  LogUtils::Log("SendData: " + std::to_string(p));
  std::optional<std::vector<std::uint8_t>> bytes;
  {
    std::lock_guard lock(encodeMu_);
    bytes = SocketDataConvertorPkg::DataToByte(p, arg);
  }
  if (!bytes) {
    LogUtils::Log("socket cs arg error..");
    return false;
  }
  // Outside the lock: the client's stall rule may disconnect, and OnDisConnected handlers may send.
  client->SendData(p, std::move(*bytes));
  return true;
}

void SocketManager::RegisterHandler(int p, Handler handler) { DicHandler.Add(p, std::move(handler)); }
