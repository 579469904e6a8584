/*
 * Answers lookups by scanning an array that the table points to but does not own, so the array
 * must outlive it. Find and Contains share one lookup and therefore agree on which names exist.
 */
#include "sdk/i18n/asset_table.h"

#include <fmt/format.h>

#include <algorithm>

namespace sdk::i18n {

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
  // The message shows the name as the caller wrote it, backslashes included.
  if (asset == nullptr) return Error(fmt::format("Asset {} not found", name));
  // Built from pointer and size, so zero bytes in the content do not cut it short.
  return std::string(asset->data, asset->size);
}

bool AssetTable::Contains(std::string_view name) const {
  return lookup(assets_, count_, name) != nullptr;
}

std::vector<std::string> AssetTable::Names() const {
  std::vector<std::string> names;
  names.reserve(count_);
  for (std::size_t i = 0; i < count_; ++i) names.emplace_back(assets_[i].name);
  // The scan in lookup needs no order, so the array itself may have any.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace sdk::i18n
