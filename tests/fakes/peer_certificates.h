// PeerCertificates: the server certificates of misbehaving TLS peers,
// issued by the test authority of TestCertificates (whose CAFile() a client
// trusts) with `openssl ca`, so that their dates can lie in the past or the
// future:
//
//   fakes::PeerCertificates certificates;
//   fakes::LocalHTTPServer expired(certificates.File(fakes::PeerCertificates::kExpired),
//                                  certificates.ServerKey());
//
// Every certificate shares the key ServerKey(). kValid names 127.0.0.1,
// localhost and kProxiedHost (a name only a proxy resolves); kOtherHost
// names other.example only; kSelfSigned is signed by nobody the client
// trusts. Made in the authority's temporary directory, removed with it.
#pragma once

#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fakes/test_certificates.h"

namespace fakes {

class PeerCertificates {
 public:
  enum Kind { kValid, kExpired, kNotYetValid, kOtherHost, kSelfSigned };
  static constexpr const char* kProxiedHost = "containers.peer.test";

  PeerCertificates() {
    const std::string d = authority_.Directory();
    std::ofstream(d + "/peer-ca.cnf") << "[ca]\ndefault_ca = peer\n"
                                         "[peer]\ndatabase = " +
                                             d + "/index.txt\nnew_certs_dir = " + d +
                                             "\nserial = " + d +
                                             "/serial\ndefault_md = sha256\npolicy = any\n"
                                             "unique_subject = no\n"
                                             "[any]\ncommonName = supplied\n";
    std::ofstream(d + "/index.txt");
    issue(kValid, std::string("IP:127.0.0.1,DNS:localhost,DNS:") + kProxiedHost, "", "");
    issue(kExpired, "IP:127.0.0.1,DNS:localhost", "20200101000000Z", "20200102000000Z");
    issue(kNotYetValid, "IP:127.0.0.1,DNS:localhost", "20990101000000Z", "20990102000000Z");
    issue(kOtherHost, "DNS:other.example", "", "");
    files_[kSelfSigned] = d + "/self-signed.pem";
    run("openssl req -x509 -key " + ServerKey() + " -out " + files_[kSelfSigned] +
        " -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost");
  }

  // The authority a client trusts (SSL_CERT_FILE).
  std::string CAFile() const { return authority_.CAFile(); }
  std::string File(Kind kind) const { return files_[kind]; }
  std::string ServerKey() const { return authority_.ServerKey(); }

 private:
  void issue(Kind kind, const std::string& names, const std::string& from,
             const std::string& until) {
    const std::string d = authority_.Directory();
    const std::string ext = d + "/peer-" + std::to_string(kind) + ".ext";
    std::ofstream(ext) << "subjectAltName=" << names << "\nbasicConstraints=CA:FALSE\n"
                       << "extendedKeyUsage=serverAuth\n";
    files_[kind] = d + "/peer-" + std::to_string(kind) + ".pem";
    const std::string dates =
        from.empty() ? " -days 2" : " -startdate " + from + " -enddate " + until;
    run("openssl ca -batch -notext -create_serial -config " + d + "/peer-ca.cnf -cert " + CAFile() +
        " -keyfile " + d + "/ca.key -in " + d + "/server.csr -out " + files_[kind] + dates +
        " -extfile " + ext);
  }
  static void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
      throw std::runtime_error("failed: " + command);
    }
  }

  TestCertificates authority_;
  std::array<std::string, 5> files_;
};

}  // namespace fakes
