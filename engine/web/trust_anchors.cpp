/*
 * Decides which authorities a TLS context accepts. ExtraCaFile turns the setting into a path, and
 * AddTrustAnchors loads the system's store and then that file into the context. Failed loads are
 * thrown with OpenSSL's reason, taken from the calling thread's error queue.
 */
#include "engine/web/trust_anchors.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <filesystem>
#include <stdexcept>

#include "engine/core/settings.h"

namespace engine {

namespace {

// OpenSSL's reason for the last failure of this thread, and the error queue left empty.
std::string TakeSslError() {
  unsigned long code = ERR_peek_last_error();
  std::string text;
  if (code != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    text = buf;
  }
  ERR_clear_error();
  return text;
}

}  // namespace

std::string ExtraCaFile() {
  std::optional<std::string> v = Settings::Find("extra_ca_file");
  if (!v || v->empty()) return {};
  std::filesystem::path p(*v);
  // Without a settings folder, a relative path stays relative to the working directory.
  if (p.is_relative() && !Settings::Folder().empty()) p = std::filesystem::path(Settings::Folder()) / p;
  return p.string();
}

void AddTrustAnchors(ssl_ctx_st* ctx, const std::string& extraFile) {
  if (SSL_CTX_set_default_verify_paths(ctx) != 1) {
    throw std::runtime_error("cannot load the system's trust anchors: " + TakeSslError());
  }
  if (extraFile.empty()) return;
  // With an error code the check returns false instead of throwing its own exception, so the
  // message below names the setting.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(extraFile, ec)) {
    throw std::runtime_error("cannot read the trust anchors of extra_ca_file " + extraFile);
  }
  if (SSL_CTX_load_verify_locations(ctx, extraFile.c_str(), nullptr) != 1) {
    throw std::runtime_error("cannot read the trust anchors of extra_ca_file " + extraFile + ": " + TakeSslError());
  }
}

}  // namespace engine
