// TestCertificates: a throw-away certificate authority and a server
// certificate for 127.0.0.1 / localhost, made by the openssl command in a
// fresh temporary directory that is removed again on destruction.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fakes {

// The constructor does all the work by running openssl three times, each step reading files the
// earlier ones left in `dir_`: a self-signed authority, a server key with its signing request,
// then the certificate signed from both. The accessors only build paths into that directory, so
// those paths are good only while the object lives.
class TestCertificates {
 public:
  TestCertificates() {
    // mkdtemp overwrites the X's in place, so `pattern` must be a writable string and afterwards
    // holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "cs-certs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // openssl reads it.
    std::ofstream(dir_ / "server.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                          "basicConstraints=CA:FALSE\n"
                                          "keyUsage=digitalSignature\n"
                                          "extendedKeyUsage=serverAuth\n";
    const std::string d = dir_.string();
    // `-nodes` leaves the keys unencrypted; otherwise openssl would want a passphrase.
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    run("openssl req -x509" + ec + " -keyout " + d + "/ca.key -out " + d +
        "/ca.pem -days 2 -subj /CN=cs-test-ca"
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
    // PeerCertificates signs this same request again, with ca.key, so both file names matter
    // beyond this class.
    run("openssl req" + ec + " -keyout " + d + "/server.key -out " + d +
        "/server.csr -subj /CN=127.0.0.1");
    run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
        "/ca.key -CAcreateserial -days 2 -out " + d + "/server.pem -extfile " + d + "/server.ext");
  }
  ~TestCertificates() {
    // The error_code overload reports failure without throwing from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  std::string CAFile() const { return (dir_ / "ca.pem").string(); }
  std::string ServerCertificate() const { return (dir_ / "server.pem").string(); }
  std::string ServerKey() const { return (dir_ / "server.key").string(); }
  std::string Directory() const { return dir_.string(); }

 private:
  static void run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
      throw std::runtime_error("failed: " + command);
    }
  }
  std::filesystem::path dir_;
};

}  // namespace fakes
