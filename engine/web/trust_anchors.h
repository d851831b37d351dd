// The trust anchors a TLS client of the shell verifies its peers against: the system's store and,
// when the setting "extra_ca_file" names a PEM file, that file's certificates too (a relative path
// is taken from the settings file's folder). Peer and host-name checks stay on either way; this
// only says whom to trust.
//
//   std::string extra = engine::ExtraCaFile();        // reads the settings
//   engine::AddTrustAnchors(sslContext, extra);      // on the thread that owns the context
#pragma once

#include <string>

struct ssl_ctx_st;  // OpenSSL's SSL_CTX

namespace engine {

// The file named by "extra_ca_file", resolved; "" when the setting is absent or empty.
std::string ExtraCaFile();

// Adds the system's trust anchors and those in `extraFile` (none when it is "") to `ctx`. Throws
// std::runtime_error naming the file when it cannot be read or holds no certificate: a deployment
// that names its own authority must not quietly fall back to the system's alone.
void AddTrustAnchors(ssl_ctx_st* ctx, const std::string& extraFile);

}  // namespace engine
