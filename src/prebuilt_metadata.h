// The metadata answers of every locale with a catalog, rendered at build
// time by cs-metadata-render (generated prebuilt_metadata.cpp).
#pragma once

#include <optional>
#include <string_view>

namespace cs {

// The answer for `locale` (a catalog name such as "de_DE", case as given);
// nothing when no catalog has that name.
std::optional<std::string_view> PrebuiltMetadata(std::string_view locale);

}  // namespace cs
