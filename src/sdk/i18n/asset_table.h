// AssetTable: data files compiled into the program, looked up by name.
//
// The build (tools/embed) links each file's bytes in as they are to be
// used: a message catalog in its checked, packed form, which is compact
// already. They are not compressed, because inflating a catalog at every
// start costs more time than its pages cost memory; an asset nobody asks
// for is never touched. Names use "/" as separator; a lookup accepts "\"
// too and turns it into "/" first. An unknown name fails with
// "Asset <name> not found".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/result.h"

namespace sdk::i18n {

// One asset as the generated source lays it out.
struct EmbeddedAsset {
  const char* name;
  const char* data;
  std::size_t size;
};

class AssetTable {
 public:
  AssetTable(const EmbeddedAsset* assets, std::size_t count) : assets_(assets), count_(count) {}

  // A copy of the content of the asset `name`.
  Result<std::string> Find(std::string_view name) const;
  // Whether `name` (separators as for Find) names an asset.
  bool Contains(std::string_view name) const;
  // Every asset name, in ascending order.
  std::vector<std::string> Names() const;

 private:
  const EmbeddedAsset* assets_;
  std::size_t count_;
};

}  // namespace sdk::i18n
