// Translator: a translation function over one catalog.
//
// For a message id the translator returns the catalog's translation with its
// placeholders filled. An id the catalog lacks comes back as it is, its
// placeholders unfilled; there is no fall-back to another locale. A
// translation that fills to the empty text gives the id instead. A
// default-constructed translator has no catalog and returns every id as it is.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/i18n/catalog.h"

namespace sdk::i18n {

class Translator {
 public:
  Translator() = default;
  explicit Translator(std::shared_ptr<const Catalog> catalog) : catalog_(std::move(catalog)) {}

  std::string operator()(std::string_view id) const { return Translate(id, nullptr); }
  std::string operator()(std::string_view id, const Values& values) const {
    return Translate(id, &values);
  }
  // The number is stored under the name "Count"; `values` supplies the rest.
  std::string operator()(std::string_view id, long long count, const Values& values = {}) const;

  // The locale of the catalog ("" without one).
  const std::string& Locale() const;
  const Catalog* GetCatalog() const { return catalog_.get(); }

 private:
  std::string Translate(std::string_view id, const Values* values) const;

  std::shared_ptr<const Catalog> catalog_;
};

}  // namespace sdk::i18n
