// PieceSource: a text served in pieces of given sizes, the way a body
// arrives over the network, for readers of sdk::ByteSource.
//
// The sizes are used in turn, again from the first once all were used; a
// zero size counts as one. Each piece is a copy of its own, so a reader
// that keeps a view past the next call reads freed memory (the sanitizer
// build catches it). `failAfter`, when set, ends the text with that error
// once so many bytes were served.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/base/byte_source.h"

namespace fakes {

class PieceSource final : public sdk::ByteSource {
 public:
  PieceSource(std::string text, std::vector<std::size_t> sizes,
              std::optional<std::pair<std::size_t, sdk::Error>> failAfter = std::nullopt)
      : text_(std::move(text)), sizes_(std::move(sizes)), failAfter_(std::move(failAfter)) {
    if (sizes_.empty()) sizes_.push_back(text_.size());
  }

  sdk::Result<std::string_view> Next() override {
    if (failAfter_ && at_ >= failAfter_->first) return failAfter_->second;
    std::size_t size = std::max<std::size_t>(1, sizes_[turn_++ % sizes_.size()]);
    if (failAfter_) size = std::min(size, failAfter_->first - at_);
    size = std::min(size, text_.size() - at_);
    // A fresh allocation every time: the last piece is freed.
    piece_ = std::make_unique<char[]>(std::max<std::size_t>(size, 1));
    std::copy_n(text_.data() + at_, size, piece_.get());
    at_ += size;
    ++pieces_;
    return std::string_view(piece_.get(), size);
  }
  std::size_t SizeHint() const override { return text_.size(); }

  // Pieces served so far (the last, empty one included).
  std::size_t Pieces() const { return pieces_; }

 private:
  std::string text_;
  std::vector<std::size_t> sizes_;
  std::optional<std::pair<std::size_t, sdk::Error>> failAfter_;
  std::size_t turn_ = 0;
  std::size_t at_ = 0;
  std::size_t pieces_ = 0;
  std::unique_ptr<char[]> piece_;
};

}  // namespace fakes
