/*
 * Joins the codec, the handler table and one replaceable socket wrapper into a command channel.
 * Outgoing values pass through SendData, which encodes them and hands the bytes to the wrapper;
 * incoming bytes are decoded in OnSocketRecieve and dispatched by command id. The wrapper's events
 * are tied to this object by tokens, which are removed before a wrapper is replaced. ConnectSocket
 * must come first, since without a wrapper SendData returns false and Close does nothing.
 */
#include "net/web_socket_manager.h"

#include <algorithm>
#include <optional>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "foundation/log_utils.h"
#include "net/socket_data_convertor.h"
#include "net/web_socket_for_vexa.h"

WebSocketManager& WebSocketManager::Ins() {
  if (!ins) {
    engine::Engine::AddTestReset(2, "WebSocketManager", &WebSocketManager::ResetForTests);
    ins = new WebSocketManager();  // lives for the process
  }
  return *ins;
}

WebSocketManager::WebSocketManager() = default;

WebSocketManager::~WebSocketManager() { Detach(); }

void WebSocketManager::ResetForTests() {
  delete ins;
  ins = nullptr;
}

// Each index must name the same event here as in GetSocket, because a token is only removed from
// the event it is paired with.
void WebSocketManager::Detach() {
  if (!socket) return;
  socket->OnSocketConected.Remove(tokens_[0]);
  socket->OnSocketClosed.Remove(tokens_[1]);
  socket->OnSocketError.Remove(tokens_[2]);
  socket->OnSocketRecieve.Remove(tokens_[3]);
}

void WebSocketManager::GetSocket() {
  if (socket) {
    // Detaching comes before closing, so the old connection's closed event cannot raise
    // OnDisConnected during a reconnect.
    Detach();
    socket->Close();
  }
  socket = std::make_unique<WebSocketForVexa>();
  tokens_[0] = socket->OnSocketConected.Add([this](WebSocketConnection* ws) { OnSocketConected(ws); });
  tokens_[1] = socket->OnSocketClosed.Add([this](WebSocketConnection* ws, std::uint16_t code) { OnSocketClosed(ws, code); });
  tokens_[2] = socket->OnSocketError.Add([this](WebSocketConnection* ws, const std::exception* e) { OnSockeError(ws, e); });
  tokens_[3] = socket->OnSocketRecieve.Add([this](const std::vector<std::uint8_t>& d) { OnSocketRecieve(d); });
}

void WebSocketManager::ConnectSocket(const std::string& url) {
  GetSocket();
  socket->ConnectSocket(url);
}

bool WebSocketManager::SendData(int p, const SocketValueList& arg) {
  if (!socket) return false;
  if (p != 1201 && p != 3009) engine::Debug::Log("SendData: " + std::to_string(p));
  // The dump runs before encoding, so it also shows a command that is then refused for want of a
  // field list.
  TryPrintCMD(1, p, &arg);
  std::optional<std::vector<std::uint8_t>> bytes = SocketDataConvertor::DataToByte(p, arg);
  if (!bytes) return false;
  socket->SendData(p, std::move(*bytes));
  return true;
}

void WebSocketManager::RegisterHandler(int p, Handler handler) { DicHandler.Add(p, std::move(handler)); }

void WebSocketManager::Close() {
  if (socket) socket->Close();
}

void WebSocketManager::OnSocketConected(WebSocketConnection*) { OnConnected.Raise(); }

void WebSocketManager::OnSocketClosed(WebSocketConnection*, std::uint16_t) {
  engine::Debug::Log("--  OnSocketClosed  --");
  OnDisConnected.Raise();
}

void WebSocketManager::OnSockeError(WebSocketConnection*, const std::exception*) {
  engine::Debug::Log("--  OnSockeError  --");
  // The failed wrapper is dropped; the next ConnectSocket makes a new one.
  std::unique_ptr<WebSocketForVexa> failed = std::move(socket);
  // The member is already null here, so a listener may call ConnectSocket at once and its new
  // wrapper is kept. The failed wrapper dies on return, so a closed event following the error, as
  // after an idle time-out, does not raise OnDisConnected again.
  OnDisConnected.Raise();
}

void WebSocketManager::OnSocketRecieve(const std::vector<std::uint8_t>& data) {
  int p = 0;
  std::optional<SocketValueList> values = SocketDataConvertor::ByteToData(data, p);
  if (p != 3010) engine::Debug::Log("Recieve: " + std::to_string(p));
  // Points into the local values, so handlers must not keep it after this method returns.
  const SocketValueList* arg = values ? &*values : nullptr;
  TryPrintCMD(2, p, arg);
  DicHandler.Dispatch(p, arg);
}

std::string WebSocketManager::GetCMDContent(const SocketValue& obj) {
  switch (obj.kind()) {
    case SocketValue::Kind::Empty: return "";
    case SocketValue::Kind::Bool: return LogUtils::ToText(obj.AsBool());
    case SocketValue::Kind::Short: return std::to_string(obj.AsShort());
    case SocketValue::Kind::Int: return std::to_string(obj.AsInt());
    case SocketValue::Kind::Float: return LogUtils::ToText(obj.AsFloat());
    case SocketValue::Kind::Long: return std::to_string(obj.AsLong());
    case SocketValue::Kind::Text: return obj.AsText();
    // Nested lists recurse: a list of 1 and the list 2, 3 gives "[1,[2,3]]". An Empty item leaves
    // nothing between its commas.
    case SocketValue::Kind::List: {
      std::string out = "[";
      const SocketValueList& list = obj.AsList();
      for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += GetCMDContent(list[i]);
      }
      return out + "]";
    }
  }
  return "";
}

void WebSocketManager::TryPrintCMD(int cmdType, int p, const SocketValueList* arg) {
  if (std::find(ignoreCMDList.begin(), ignoreCMDList.end(), p) != ignoreCMDList.end()) return;
  // The dump is off when the key is missing or holds anything but 1.
  if (!engine::PlayerPrefs::HasKey("PRINT_CMD") || engine::PlayerPrefs::GetInt("PRINT_CMD") != 1) return;
  std::string label, colour;
  // 1 marks a sent command and 2 a received one.
  if (cmdType == 1) {
    label = "发送内容:";
    colour = "#00dd00";
  } else if (cmdType == 2) {
    label = "接收内容:";
    colour = "#00ddff";
  }
  std::string content;
  if (arg) {
    for (size_t i = 0; i < arg->size(); ++i) {
      // Top-level values go one to a line, without brackets: 7 and "a" give "7", a line break,
      // then "a".
      if (i) content += "\r\n";
      content += GetCMDContent((*arg)[i]);
    }
  }
  std::string text = "<color=\"" + colour + "\"><size=16>----SHOWCMD-------ReceiveCMD:" + std::to_string(p) +
                     "---------------</size></color>";
  // With no values, or a single one that prints as nothing, only the heading is logged.
  if (!content.empty()) text += "\r\n" + label + "\r\n<size=14>" + content + "</size>";
  engine::Debug::Log(text);
}
