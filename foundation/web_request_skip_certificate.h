// The server-certificate handler of the shell's JSON POSTs (usage log, HTTP helpers): a certificate
// passes only when the ordinary validation (trusted chain, validity, host name) accepts it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/web/web_request.h"

class WebRequestSkipCertificate : public engine::CertificateHandler {
 public:
  bool ValidateCertificate(const std::vector<uint8_t>& certificateData) override;
};
