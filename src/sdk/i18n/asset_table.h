// AssetTable: data files compiled into the program, looked up by name.
//
// The build compresses each file with zlib (tools/embed) and links the bytes
// in; `Find` inflates one asset when it is asked for, so assets nobody uses
// cost nothing at run time. Names use "/" as separator; a lookup accepts "\"
// too and turns it into "/" first. An unknown name fails with
// "Asset <name> not found".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/result.h"

namespace sdk::i18n {

// One compressed asset as the generated source lays it out.
struct EmbeddedAsset {
  const char* name;
  const unsigned char* data;
  std::size_t size;      // compressed bytes
  std::size_t raw_size;  // bytes after inflating
};

class AssetTable {
 public:
  AssetTable(const EmbeddedAsset* assets, std::size_t count) : assets_(assets), count_(count) {}

  // The inflated content of the asset `name`.
  Result<std::string> Find(std::string_view name) const;
  // Whether `name` (separators as for Find) names an asset.
  bool Contains(std::string_view name) const;
  // Every asset name, in ascending order.
  std::vector<std::string> Names() const;

 private:
  const EmbeddedAsset* assets_;
  std::size_t count_;
};

// Inflates a zlib stream whose inflated size is known.
Result<std::string> Inflate(const unsigned char* data, std::size_t size, std::size_t raw_size);

}  // namespace sdk::i18n
