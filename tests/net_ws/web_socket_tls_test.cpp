// wss:// against the test peer with certificates from a private authority made at test time: the
// authority is trusted through the setting "extra_ca_file" (as HTTPS trusts it), beside the system's
// store; peer and host name are verified either way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/core/settings.h"
#include "foundation/protocol_form.h"
#include "net/web_socket_manager.h"
#include "ws_test_support.h"

using engine::Console;
using namespace ws_test;
namespace fs = std::filesystem;

namespace {

// Makes the suite's key material once with the openssl command line and shares it through dir_.
// Tests pick a certificate by its base name through Cert and Key: "good" and "other" are signed by
// the authority "ca", while "self" signs itself.
class SecureWebSocketTest : public test_support::EngineTest {
 protected:
  static void SetUpTestSuite() {
    // The random numbers in the folder's name keep two runs at the same time from writing over
    // each other's keys.
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("qv_wss_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    // The command's output is discarded, so a failure reports the command itself. The lambda
    // returns nothing because ASSERT_EQ only compiles in a void function.
    auto run = [](const std::string& cmd) {
      std::string full = "cd '" + dir_.string() + "' && " + cmd + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(full.c_str()), 0) << cmd;
    };
    // Without -nodes openssl would ask for a pass phrase for each new key.
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    run("openssl req -x509 " + ec + " -keyout ca.key -out ca.pem -days 2 -subj /CN=qv-test-ca"
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
    // Makes a key and a request, then has the authority sign it. The alternative names go in
    // through an extension file at signing, because by default openssl does not carry them over
    // from the request.
    auto signedCert = [&](const std::string& name, const std::string& san) {
      run("openssl req " + ec + " -keyout " + name + ".key -out " + name + ".csr -subj /CN=" + name);
      std::ofstream(dir_ / (name + ".ext")) << "subjectAltName=" << san << "\n";
      run("openssl x509 -req -in " + name + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out " + name +
          ".pem -extfile " + name + ".ext");
    };
    signedCert("good", "DNS:localhost,IP:127.0.0.1");
    signedCert("other", "DNS:other.example");
    // Carries the same names as "good", so only the missing link to the authority can get it
    // rejected.
    run("openssl req -x509 " + ec + " -keyout self.key -out self.pem -days 2 -subj /CN=localhost"
        " -addext subjectAltName=DNS:localhost,IP:127.0.0.1");
    std::ofstream(dir_ / "no_certificate.pem") << "not a certificate\n";
  }
  static void TearDownTestSuite() {
    // The error_code overload keeps a failed removal from throwing out of the tear-down.
    std::error_code e;
    fs::remove_all(dir_, e);
  }

  void SetUp() override {
    EngineTest::SetUp();
    // Follows the base SetUp because the engine's reset forgets the forms; kInt is the one form
    // these tests send.
    ProtocolForm::DicRaw.emplace(std::unordered_map<int, std::string>{{kInt, "I"}});
  }

  static std::string File(const std::string& name) { return (dir_ / name).string(); }
  static std::string Cert(const std::string& name) { return File(name + ".pem"); }
  static std::string Key(const std::string& name) { return File(name + ".key"); }

  // Connects to `url` and steps until it opened or ended; the error lines it logged.
  static std::vector<std::string> Connect(WebSocketManager& m, Counts& c, const std::string& url) {
    // Capturing starts before the connection, so an error logged straight away is caught too.
    Console::Capture cap;
    m.ConnectSocket(url);
    EXPECT_TRUE(StepUntil([&] { return c.connected + c.disconnected > 0; }));
    return Matching(cap.texts(), "websocket error: ");
  }

  static inline fs::path dir_;
};

TEST_F(SecureWebSocketTest, AuthorityOfTheSettingIsTrusted) {
  WsPeer peer(Cert("good"), Key("good"));
  peer.SetTls(true);
  ASSERT_FALSE(engine::Settings::Folder().empty());
  struct Case {
    const char* how;
    std::string setting;
    const char* host;
  };
  const Case cases[] = {
      {"absolute", Cert("ca"), "127.0.0.1"},
      {"absolute", Cert("ca"), "localhost"},
      {"relative to the settings file", fs::relative(Cert("ca"), engine::Settings::Folder()).string(), "127.0.0.1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.how) + " " + k.host);
    engine::Settings::Set("extra_ca_file", k.setting);
    WebSocketManager m;
    Counts c(m);
    int echoed = 0;
    m.RegisterHandler(kInt, [&](const SocketValueList* v) { echoed = (*v)[0].AsInt(); });
    EXPECT_EQ(Connect(m, c, peer.Url("/echo", k.host)), std::vector<std::string>{});
    ASSERT_EQ(c.connected, 1);
    EXPECT_TRUE(m.SendData(kInt, {int32_t(42)}));
    // Waiting for 42 to come back shows that data passes both ways over TLS, beyond a finished
    // handshake.
    ASSERT_TRUE(StepUntil([&] { return echoed == 42; }));
  }
}

TEST_F(SecureWebSocketTest, UntrustedOrWrongHostCertificateIsRejected) {
  struct Case {
    const char* cert;
    const char* setting;  // "" leaves the setting empty
  };
  for (const Case& k : {Case{"self", "ca"}, Case{"other", "ca"}, Case{"good", ""}}) {
    SCOPED_TRACE(std::string(k.cert) + " with extra_ca_file " + k.setting);
    engine::Settings::Set("extra_ca_file", *k.setting ? Cert(k.setting) : "");
    WsPeer peer(Cert(k.cert), Key(k.cert));
    peer.SetTls(true);
    WebSocketManager m;
    Counts c(m);
    auto errors = Connect(m, c, peer.Url("/echo"));
    EXPECT_EQ(c.connected, 0);
    EXPECT_EQ(c.disconnected, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("certificate verify failed"), std::string::npos) << errors[0];
  }
}

TEST_F(SecureWebSocketTest, UnreadableExtraFileFailsTheConnection) {
  // No quiet fall-back to the system's store: the connection fails and names the file.
  WsPeer peer(Cert("good"), Key("good"));
  peer.SetTls(true);
  // A missing file, a readable file without a certificate, and a folder.
  for (const std::string& file : {std::string("/nonexistent/ca.pem"), File("no_certificate.pem"), dir_.string()}) {
    SCOPED_TRACE(file);
    engine::Settings::Set("extra_ca_file", file);
    WebSocketManager m;
    Counts c(m);
    auto errors = Connect(m, c, peer.Url("/echo"));
    EXPECT_EQ(c.connected, 0);
    ASSERT_EQ(errors.size(), 1u);
    // rfind at position 0 makes this a prefix test, so the system's own reason may follow the file
    // name.
    EXPECT_EQ(errors[0].rfind("websocket error: cannot read the trust anchors of extra_ca_file " + file, 0), 0u)
        << errors[0];
  }
}

}  // namespace
