/*
 * Builds P-256 key pairs and X.509 certificates with OpenSSL and returns them as PEM text.
 * GenerateAuthority makes the self-signed root; IssueCertificate parses such a root back from its
 * PEM form and signs a leaf with it. Both start from NewCertificate, then set the issuer, add the
 * extensions and sign last, because the signature covers everything set before it. Keys,
 * certificates and BIOs are held in unique_ptr aliases, so early error returns free them.
 */
#include "emulator/tls_material.h"

#include <arpa/inet.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace emulator {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

constexpr long kTenYears = 10L * 365 * 24 * 3600;

std::string BioText(BIO* bio) {
  char* data = nullptr;
  // BIO_get_mem_data points into the BIO's own buffer, so the text is copied out before the
  // caller's Bio frees it.
  long length = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(length));
}

sdk::Result<std::string> KeyPem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  // The null cipher and passphrase arguments write the key unencrypted.
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return sdk::Error("cannot encode private key");
  return BioText(bio.get());
}

sdk::Result<std::string> CertPem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1)
    return sdk::Error("cannot encode certificate");
  return BioText(bio.get());
}

Key ReadKey(const std::string& pem) {
  // The BIO reads `pem` in place without copying it. Malformed text yields a null Key, which the
  // caller must test for.
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  return Key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

Cert ReadCert(const std::string& pem) {
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  return Cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// Parses `value` in OpenSSL's configuration syntax, for example "critical,CA:TRUE". The context
// supplies the certificates that "hash" and "keyid" are worked out from. X509_add_ext stores a
// copy, so the extension is freed here whether or not adding it worked.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (extension == nullptr) return false;
  bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// A fresh certificate body: random serial, validity, subject, public key.
Cert NewCertificate(EVP_PKEY* key, const std::string& commonName) {
  Cert cert(X509_new());
  if (!cert) return nullptr;
  // Version numbers count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  BIGNUM* serial = BN_new();
  // 120 random bits encode to at most 16 bytes, within the 20 that X.509 allows for a serial
  // number.
  BN_rand(serial, 120, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
  BN_free(serial);
  // Validity starts an hour in the past, so a peer whose clock runs slightly behind does not
  // reject a new certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), kTenYears);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("cs-emulator"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  return cert;
}

bool IsIPv4(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

}  // namespace

sdk::Result<PemPair> GenerateAuthority(const std::string& commonName) {
  Key key(EVP_EC_gen("P-256"));
  if (!key) return sdk::Error("cannot generate authority key");
  Cert cert = NewCertificate(key.get(), commonName);
  if (!cert) return sdk::Error("cannot create authority certificate");
  // Subject and issuer are the same name in a self-signed certificate. The subject key is already
  // set by now, which the "hash" identifier below needs.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
  if (!AddExtension(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExtension(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
      !AddExtension(cert.get(), cert.get(), NID_subject_key_identifier, "hash") ||
      X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
    return sdk::Error("cannot sign authority certificate");
  auto certPem = CertPem(cert.get());
  auto keyPem = KeyPem(key.get());
  if (!certPem) return certPem.error();
  if (!keyPem) return keyPem.error();
  return PemPair{*certPem, *keyPem};
}

sdk::Result<PemPair> IssueCertificate(const PemPair& authority, const std::string& commonName,
                                      const std::vector<std::string>& names, CertificateUse use) {
  Key authorityKey = ReadKey(authority.privateKey);
  Cert authorityCert = ReadCert(authority.certificate);
  if (!authorityKey || !authorityCert) return sdk::Error("unreadable certificate authority");
  Key key(EVP_EC_gen("P-256"));
  if (!key) return sdk::Error("cannot generate key");
  Cert cert = NewCertificate(key.get(), commonName);
  if (!cert) return sdk::Error("cannot create certificate");
  X509_set_issuer_name(cert.get(), X509_get_subject_name(authorityCert.get()));

  std::string alternatives;
  for (const auto& name : names) {
    if (!alternatives.empty()) alternatives += ",";
    alternatives += (IsIPv4(name) ? "IP:" : "DNS:") + name;
  }
  // The chain stops at the first extension that fails. "keyid:always" copies the authority's
  // subject key identifier and fails if there is none, so GenerateAuthority has to keep adding it.
  // With no names, the alternative name extension is left out.
  bool extended =
      AddExtension(cert.get(), authorityCert.get(), NID_basic_constraints, "critical,CA:FALSE") &&
      AddExtension(cert.get(), authorityCert.get(), NID_key_usage,
                   "critical,digitalSignature,keyEncipherment") &&
      AddExtension(cert.get(), authorityCert.get(), NID_ext_key_usage,
                   use == CertificateUse::Server ? "serverAuth" : "clientAuth") &&
      AddExtension(cert.get(), authorityCert.get(), NID_authority_key_identifier, "keyid:always") &&
      (alternatives.empty() ||
       AddExtension(cert.get(), authorityCert.get(), NID_subject_alt_name, alternatives));
  // X509_sign returns the signature length, so zero means failure. It takes the authority's key,
  // while the returned pair carries the leaf's own.
  if (!extended || X509_sign(cert.get(), authorityKey.get(), EVP_sha256()) == 0)
    return sdk::Error("cannot sign certificate");
  auto certPem = CertPem(cert.get());
  auto keyPem = KeyPem(key.get());
  if (!certPem) return certPem.error();
  if (!keyPem) return keyPem.error();
  return PemPair{*certPem, *keyPem};
}

}  // namespace emulator
