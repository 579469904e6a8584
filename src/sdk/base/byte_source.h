// ByteSource: a text that arrives in pieces, pulled by its reader.
//
// A response body is read as it arrives and never held whole: its reader
// asks for the next piece when it has used up the last one. A piece stays
// valid until the next call to Next(). An empty piece ends the text; an
// error ends it too, and says why (the exchange broke, a size limit was
// reached). TextSource serves a text that is already whole as one piece.
#pragma once

#include <cstddef>
#include <string_view>

#include "sdk/base/result.h"

namespace sdk {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next piece; empty at the end of the text.
  virtual Result<std::string_view> Next() = 0;
  // The length of the whole text when it was announced, else 0. Only a
  // hint for sizing buffers: the pieces may add up to more or less.
  virtual std::size_t SizeHint() const { return 0; }
};

class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  Result<std::string_view> Next() override {
    std::string_view piece = text_;
    text_ = {};
    return piece;
  }
  std::size_t SizeHint() const override { return size_; }

 private:
  std::string_view text_;
  std::size_t size_ = text_.size();
};

}  // namespace sdk
