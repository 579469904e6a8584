// BodyStream: the body of a success answer, read as it arrives.
//
// A request that asks for it (HTTPRequest::streamSuccessBody) gets a 2xx
// answer back as soon as its body begins: the head in the response, the
// body behind HTTPResponse::bodyStream, pulled piece by piece by its reader
// (the JSON decoder), so it is never held whole. Each piece has passed the
// request's body limit (body_limit.h) after content decoding. A transfer
// that breaks midway, or a body beyond the limit, ends the stream with an
// error; Refused() tells the second from the first. Dropping the stream
// before its end abandons the transfer (its connection is not reused).
#pragma once

#include "sdk/base/byte_source.h"

namespace sdk::rest {

class BodyStream : public sdk::ByteSource {
 public:
  // The stream ended because the body exceeded its limit.
  virtual bool Refused() const = 0;
};

}  // namespace sdk::rest
