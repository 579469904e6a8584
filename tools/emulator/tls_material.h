// TLS material made at start-up: a private certificate authority and the
// certificates it signs (the server's own, and the client certificates
// handed out inside kube configuration archives). Everything is generated
// in memory with OpenSSL and handed around as PEM text, so nothing secret
// has to exist on disk before the emulator runs.
#pragma once

#include <string>
#include <vector>

#include "sdk/base/result.h"

namespace emulator {

// A certificate and its private key, both PEM encoded.
struct PemPair {
  std::string certificate;
  std::string privateKey;
};

enum class CertificateUse { Server, Client };

// A self-signed authority (CA:TRUE) named `commonName`, valid for ten years.
sdk::Result<PemPair> GenerateAuthority(const std::string& commonName);

// A leaf certificate signed by `authority`. `names` become the subject
// alternative names: entries that parse as IPv4 addresses are IP names,
// the others DNS names (wildcards such as "*.localhost" included).
sdk::Result<PemPair> IssueCertificate(const PemPair& authority, const std::string& commonName,
                                      const std::vector<std::string>& names, CertificateUse use);

}  // namespace emulator
