#include "sdk/i18n/asset_table.h"

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>

namespace sdk::i18n {

Result<std::string> Inflate(const unsigned char* data, std::size_t size, std::size_t raw_size) {
  std::string out(raw_size, '\0');
  uLongf produced = static_cast<uLongf>(raw_size);
  uLong consumed = static_cast<uLong>(size);
  // uncompress2 reports a stream that ends early or carries more bytes than
  // announced, so a truncated or mismatched asset is an error, not garbage.
  int rc = uncompress2(reinterpret_cast<Bytef*>(out.data()), &produced, data, &consumed);
  if (rc != Z_OK) {
    return Error(fmt::format("zlib: {}", rc == Z_BUF_ERROR   ? "unexpected end of data"
                                         : rc == Z_MEM_ERROR ? "out of memory"
                                                             : "invalid compressed data"));
  }
  if (produced != raw_size || consumed != size) return Error("zlib: size mismatch");
  return out;
}

namespace {

const EmbeddedAsset* lookup(const EmbeddedAsset* assets, std::size_t count, std::string_view name) {
  std::string canonical(name);
  std::replace(canonical.begin(), canonical.end(), '\\', '/');
  for (std::size_t i = 0; i < count; ++i) {
    if (canonical == assets[i].name) return &assets[i];
  }
  return nullptr;
}

}  // namespace

Result<std::string> AssetTable::Find(std::string_view name) const {
  const EmbeddedAsset* asset = lookup(assets_, count_, name);
  if (asset == nullptr) return Error(fmt::format("Asset {} not found", name));
  auto content = Inflate(asset->data, asset->size, asset->raw_size);
  if (!content) return Error(fmt::format("{}: decompressing {}", content.error().message, name));
  return content;
}

bool AssetTable::Contains(std::string_view name) const {
  return lookup(assets_, count_, name) != nullptr;
}

std::vector<std::string> AssetTable::Names() const {
  std::vector<std::string> names;
  names.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i) names.emplace_back(assets_[i].name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sdk::i18n
