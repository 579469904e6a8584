// EachElement: a JSON array read one element at a time.
//
// Decoded as a list (codec.h, or as the root Slot of DecodeText), it keeps
// one element, not all of them: when the next element starts, the one
// before is complete and goes to the callback, and Finish() hands over the
// last one once the decode has succeeded. A table listing of 50,000 records
// so holds the rows it prints and a single record, never the list.
//
// Elements reach the callback before the decode is known to succeed: a
// caller that shows them only after the decode succeeded (a table printed
// at the end) shows nothing of a failed one. Should the list start over,
// the elements already handed over are not handed over again. Each element
// starts from its default, as a list element does; null as the whole value
// is an empty list. Written, it is null (it holds no list to write). The
// decoder's bound on the records' memory counts every element whole.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "sdk/base/byte_source.h"
#include "sdk/base/result.h"
#include "sdk/json/json_decoder.h"

namespace sdk::json {

template <typename E>
class EachElement {
 public:
  explicit EachElement(std::function<void(E&)> each) : each_(std::move(each)) {}

  // Hands over the pending element, the last one decoded, if any.
  void Finish() {
    if (!pending_) return;
    pending_ = false;
    if (count_ <= handedOver_) return;  // handed over in an earlier reading
    handedOver_ = count_;
    each_(element_);
  }
  // The elements decoded so far, the pending one included.
  std::size_t Count() const { return count_; }

 private:
  template <typename>
  friend class EachElementType;

  E& next() {
    Finish();
    // Copied from a fresh one, not made anew nor moved into: its strings
    // and lists keep their buffers, and copying empty ones costs less than
    // making and moving a whole record.
    static const E fresh{};
    element_ = fresh;
    pending_ = true;
    ++count_;
    return element_;
  }
  void clear() {
    pending_ = false;
    count_ = 0;
  }

  std::function<void(E&)> each_;
  E element_{};
  bool pending_ = false;
  std::size_t count_ = 0;       // elements begun in this reading
  std::size_t handedOver_ = 0;  // elements handed over in any reading
};

// The decoder's view of an EachElement<E>.
template <typename E>
class EachElementType final : public ListType {
 public:
  void Clear(void* list) const override { static_cast<EachElement<E>*>(list)->clear(); }
  void* Append(void* list) const override { return &static_cast<EachElement<E>*>(list)->next(); }
  std::size_t Size(const void* list) const override {
    return static_cast<const EachElement<E>*>(list)->Count();
  }
  // Never full: there is nothing to reserve.
  std::size_t Capacity(const void*) const override {
    return std::numeric_limits<std::size_t>::max();
  }
  void Reserve(void*, std::size_t) const override {}
  const ValueType& Element() const override { return ValueTypeOf<E>(); }
  std::size_t ElementSize() const override { return sizeof(E); }
  void Write(const void*, JsonTextWriter& out) const override { out.Null(); }
};

// Decodes the array of `source`, as it arrives, into `each` (see the
// header comment; the rules and messages are those of DecodeFrom in
// codec.h) and, when that succeeds, hands over the last element.
template <typename E>
sdk::Status DecodeEachFrom(sdk::ByteSource& source, EachElement<E>& each,
                           const FieldSet* only = nullptr) {
  static const EachElementType<E> type;
  sdk::Status status = DecodeStream(source, Slot{&each, &type, nullptr}, nullptr, only);
  if (status.ok()) each.Finish();
  return status;
}

// The same for a text held whole.
template <typename E>
sdk::Status DecodeEach(std::string_view text, EachElement<E>& each,
                       const FieldSet* only = nullptr) {
  sdk::TextSource source(text);
  return DecodeEachFrom(source, each, only);
}

}  // namespace sdk::json
