/*
 * Issues a cluster's client credentials and renders them as a kubeconfig, either as one
 * self-contained YAML text or as a zip built in memory. MakeClusterCredentials creates an
 * authority and two client certificates signed by it; the other two functions take that result and
 * pick the user or the admin pair by request.admin. The archive holds the YAML in its
 * file-reference form next to the PEM files it refers to.
 */
#include "emulator/kube_config_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>
#include <vector>

#include "emulator/token_issuer.h"
#include "sdk/base/base64.h"

namespace emulator {
namespace {

std::string Base64(const std::string& bytes) {
  return sdk::EncodeBase64(bytes, sdk::Base64Alphabet::Standard, sdk::Base64Padding::Padded);
}

// File names inside the archive's directory.
struct FileNames {
  std::string yaml, authority, certificate, key;
};

// Both the YAML and the archive take their names from here, so the references in the one match the
// entries in the other. Location "dal10" and cluster "demo" give "kube-config-dal10-demo.yml",
// "ca-dal10-demo.pem" and, for a non-admin, "demo-user.pem".
FileNames NamesFor(const KubeConfigRequest& request) {
  std::string stem = request.location + "-" + request.clusterName;
  FileNames names;
  names.yaml = "kube-config-" + stem + ".yml";
  names.authority = "ca-" + stem + ".pem";
  if (request.admin) {
    names.certificate = "admin.pem";
    names.key = "admin-key.pem";
  } else {
    names.certificate = request.clusterName + "-user.pem";
    names.key = request.clusterName + "-user-key.pem";
  }
  return names;
}

// Quotes a value for YAML (double-quoted scalar).
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Only the quote and the backslash are escaped: a"b becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

sdk::Result<ClusterCredentials> MakeClusterCredentials(const std::string& clusterName) {
  auto authority = GenerateAuthority(clusterName + " cluster authority");
  if (!authority) return authority.error();
  // The subject name built here is the same text that KubeConfigYAML uses as the user name; keep
  // the two in step, likewise "admin" below.
  auto user = IssueCertificate(*authority, clusterName + "-user", {}, CertificateUse::Client);
  if (!user) return user.error();
  auto admin = IssueCertificate(*authority, "admin", {}, CertificateUse::Client);
  if (!admin) return admin.error();
  return ClusterCredentials{*authority, *user, *admin};
}

std::string KubeConfigYAML(const KubeConfigRequest& request, const ClusterCredentials& credentials,
                           bool inlineData) {
  FileNames names = NamesFor(request);
  const PemPair& client = request.admin ? credentials.admin : credentials.user;
  std::string user = request.admin ? "admin" : request.clusterName + "-user";
  std::string yaml =
      "apiVersion: v1\nkind: Config\nclusters:\n- name: " + Quoted(request.clusterName) +
      "\n  cluster:\n";
  if (inlineData) {
    // The -data fields carry the whole PEM text encoded once more in Base64, not the bare DER
    // bytes.
    yaml += "    certificate-authority-data: " + Base64(credentials.authority.certificate) + "\n";
  } else {
    // A bare file name is resolved by Kubernetes clients relative to the kubeconfig's own
    // directory, so the PEM files must sit beside it.
    yaml += "    certificate-authority: " + names.authority + "\n";
  }
  yaml += "    server: " + Quoted(request.serverURL) + "\n";
  yaml += "contexts:\n- name: " + Quoted(request.clusterName) +
          "\n  context:\n    cluster: " + Quoted(request.clusterName) +
          "\n    user: " + Quoted(user) + "\n    namespace: default\n";
  // Has to equal the context name above, or clients would start with no usable context.
  yaml += "current-context: " + Quoted(request.clusterName) + "\n";
  yaml += "users:\n- name: " + Quoted(user) + "\n  user:\n";
  if (inlineData) {
    yaml += "    client-certificate-data: " + Base64(client.certificate) + "\n";
    yaml += "    client-key-data: " + Base64(client.privateKey) + "\n";
  } else {
    yaml += "    client-certificate: " + names.certificate + "\n";
    yaml += "    client-key: " + names.key + "\n";
  }
  return yaml;
}

sdk::Result<std::string> KubeConfigArchive(const KubeConfigRequest& request,
                                           const ClusterCredentials& credentials) {
  FileNames names = NamesFor(request);
  const PemPair& client = request.admin ? credentials.admin : credentials.user;
  std::string directory = "kubeConfig" + RandomHex(4);
  if (request.admin) directory += "-admin";
  // libzip reads the entry bytes only at zip_close, so they must outlive it.
  std::vector<std::pair<std::string, std::string>> files = {
      {names.yaml, KubeConfigYAML(request, credentials, false)},
      {names.authority, credentials.authority.certificate},
      {names.certificate, client.certificate},
      {names.key, client.privateKey},
  };

  zip_error_t error;
  zip_error_init(&error);
  // An empty growable buffer source: libzip writes the finished archive into it, so no temporary
  // file is needed.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) return sdk::Error("cannot create archive buffer");
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    // A failed open does not take over the source, so it is still ours to free.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return sdk::Error("cannot create archive");
  }
  zip_error_fini(&error);
  zip_source_keep(buffer);  // stays ours after zip_close, to read the bytes back

  // For failures while the archive is open: zip_discard drops the archive with its own reference
  // to the buffer, then zip_source_free releases the one taken by zip_source_keep.
  auto fail = [&](const std::string& text) -> sdk::Result<std::string> {
    zip_discard(archive);
    zip_source_free(buffer);
    return sdk::Error(text);
  };
  // An explicit directory entry, so that its Unix mode can be set. The mode goes into the upper 16
  // bits of the external attributes: S_IFDIR | 0755 is 0x41ED, stored as 0x41ED0000.
  zip_int64_t index = zip_dir_add(archive, directory.c_str(), ZIP_FL_ENC_UTF_8);
  if (index < 0 ||
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFDIR | 0755) << 16) != 0)
    return fail("cannot add directory to archive");
  for (const auto& [name, content] : files) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (source == nullptr) return fail("cannot add file to archive");
    std::string entry = directory + "/" + name;
    index = zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      // zip_file_add owns the source only when it succeeds; after a failure it must be freed here,
      // before the archive is discarded.
      zip_source_free(source);
      return fail("cannot add file to archive");
    }
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
  }
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    zip_discard(archive);
    zip_source_free(buffer);
    return sdk::Error("cannot write archive");
  }

  std::string bytes;
  if (zip_source_open(buffer) == 0) {
    // Seeking to the end and asking for the position gives the archive's size; the second seek
    // rewinds for the read.
    zip_source_seek(buffer, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      zip_int64_t read = zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
      // A short or failed read empties the result, so it ends in the same error below as a buffer
      // that could not be opened.
      if (read != size) bytes.clear();
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  if (bytes.empty()) return sdk::Error("cannot read archive back");
  return bytes;
}

}  // namespace emulator
