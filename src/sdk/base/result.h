// Result<T>: the value of an operation or the error that prevented it.
//
// Recoverable failures travel as values; only the command failure and
// fatal errors of the run sequence use exceptions. An Error carries the
// user-visible text and the kind of failure, set where the error is made,
// so callers decide on the kind (retry a time-out, accept a missing file)
// instead of matching texts. An Error may also carry a detail: a value of
// the layer that made it (the service's decoded error record, say), which a
// caller that knows its type reads back with Detail<T>() instead of decoding
// the text again. `Result<void>` (alias `Status`) carries no value.
#pragma once

#include <cassert>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace sdk {

enum class ErrorKind {
  Other,
  NotFound,    // a file, directory, program or record that does not exist
  Permission,  // refused by the operating system's access rules
  Timeout,     // a deadline passed
  Connection,  // a peer that could not be reached or dropped the connection
  TLS,         // a failed TLS handshake or certificate check
  HTTPStatus,  // the peer answered with an error status
  Decode,      // a body or file that does not decode as the expected record
  Cancelled,   // stopped on purpose (by the user or a callback)
};

// Words that name why an operation failed, for a line after its text: an
// English message id with "{{.Name}}" placeholders, translated where it is
// shown, and the placeholders' values. Set where the failure is classified
// (the HTTP transport); empty when nothing beyond the text is known.
struct Cause {
  std::string id;
  std::map<std::string, std::string> values;

  bool empty() const { return id.empty(); }
  bool operator==(const Cause&) const = default;
};

struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::Other;
  Cause cause;

  Error() = default;
  explicit Error(std::string text, ErrorKind errorKind = ErrorKind::Other)
      : message(std::move(text)), kind(errorKind) {}
  const std::string& Text() const { return message; }
  ErrorKind Kind() const { return kind; }

  // Attaches `value` as the error's detail (replacing any); copies of the
  // error share it.
  template <typename T>
  Error&& WithDetail(T value) && {
    detail_ = std::make_shared<const Held<T>>(std::move(value));
    return std::move(*this);
  }
  // The detail when it is a T, else null.
  template <typename T>
  const T* Detail() const {
    const auto* held = dynamic_cast<const Held<T>*>(detail_.get());
    return held ? &held->value : nullptr;
  }

  // Text and kind; the detail says the same as the text in another form.
  bool operator==(const Error& other) const {
    return message == other.message && kind == other.kind;
  }

 private:
  struct AnyDetail {
    virtual ~AnyDetail() = default;
  };
  template <typename T>
  struct Held final : AnyDetail {
    explicit Held(T held) : value(std::move(held)) {}
    T value;
  };
  std::shared_ptr<const AnyDetail> detail_;
};

// The kind of an errno value (ENOENT and ENOTDIR are NotFound, EACCES and
// EPERM Permission, ETIMEDOUT Timeout, ECONNREFUSED and the like Connection).
ErrorKind ErrorKindOfErrno(int code);

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

  T value_or(T fallback) const { return ok() ? std::get<0>(state_) : fallback; }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    assert(!ok());
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

inline Status Ok() { return {}; }

}  // namespace sdk
