#include "foundation/web_request_skip_certificate.h"

bool WebRequestSkipCertificate::ValidateCertificate(const std::vector<uint8_t>& /*certificateData*/) {
  // Never accept more than the ordinary validation does: a handler that waved every certificate
  // through would let anyone on the network read and forge the records.
  return ordinaryValidationAccepted();
}
