// Service record decoding. The first byte chooses the record type of one of
// the service operations, the rest is the response body. The body goes the
// way a command's response goes: UTF-8 repair, one JSON value from the start
// of the body, the record's decoder through ResponseRecord, and then the
// record encoded again for the trace dump and --json. An error body goes to
// the failure renderer as a command's failed request would.
//
// Invariants: nothing throws out of the decoders, a decoded record
// survives encode -> decode -> encode unchanged, and a body fed in pieces
// of random sizes ends as the same body fed whole (the same record or the
// same failure). The skip of plain values reads nothing beyond the value.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fakes/piece_source.h"
#include "fakes/string_ui.h"
#include "fuzz_check.h"
#include "model/records.h"
#include "plugin/commands/command_line/command_failure.h"
#include "plugin/commands/output/failure.h"
#include "plugin/resources/zorvan_endpoint.h"
#include "sdk/json/plain_scan.h"

namespace {

using cs::resources::ResponseRecord;

// Piece sizes drawn from the body itself, so a finding replays: mostly
// small (cuts inside tokens, escapes and UTF-8 sequences), now and then
// larger.
std::vector<std::size_t> pieceSizes(const std::string& body) {
  std::minstd_rand draw(static_cast<std::uint32_t>(std::hash<std::string>{}(body)));
  std::vector<std::size_t> sizes(1 + draw() % 16);
  for (auto& size : sizes) size = draw() % 4 == 0 ? 1 + draw() % 200 : 1 + draw() % 5;
  return sizes;
}

// The body into the record the way makeRequest does it: as it arrives.
bool decodeBody(const ResponseRecord& target, const std::string& body) {
  fakes::PieceSource pieces(body, pieceSizes(body));
  return target.Decode(pieces).ok();
}

template <typename Record>
void piecesAgree(const std::string& body) {
  Record whole{};
  Record pieced{};
  const auto& type = sdk::json::ValueTypeOf<Record>();
  const sdk::Status a = sdk::json::DecodeText(body, {&whole, &type, nullptr});
  fakes::PieceSource pieces(body, pieceSizes(body));
  const sdk::Status b = sdk::json::DecodeStream(pieces, {&pieced, &type, nullptr});
  FUZZ_CHECK(a.ok() == b.ok(), "whole and in pieces, the body is taken or refused alike");
  if (a.ok()) {
    FUZZ_CHECK(model::Encode(whole) == model::Encode(pieced), "whole and in pieces decode alike");
  } else {
    FUZZ_CHECK(a.error().Text() == b.error().Text(), "whole and in pieces fail alike");
  }
}

// A table's decode of only some fields: whatever decodes whole also
// decodes limited, into the whole records without the other fields.
template <typename Record>
void limitedDecodeAgrees(const std::string& body) {
  static const sdk::json::FieldSet only = {"id", "name", "workerCount", "vlans", "state"};
  // Limited too, whole and in pieces end alike (what is skipped is read
  // ahead where it has arrived whole, by the reader where it has not).
  {
    const auto& type = sdk::json::ValueTypeOf<Record>();
    Record a{};
    Record b{};
    const sdk::Status whole = sdk::json::DecodeText(body, {&a, &type, nullptr}, nullptr, &only);
    fakes::PieceSource pieces(body, pieceSizes(body));
    const sdk::Status pieced =
        sdk::json::DecodeStream(pieces, {&b, &type, nullptr}, nullptr, &only);
    FUZZ_CHECK(whole.ok() == pieced.ok(), "limited, whole and in pieces are taken alike");
    if (whole.ok()) {
      FUZZ_CHECK(model::Encode(a) == model::Encode(b), "limited, whole and in pieces decode alike");
    } else {
      FUZZ_CHECK(whole.error().Text() == pieced.error().Text(),
                 "limited, whole and in pieces fail alike");
    }
  }
  Record whole{};
  if (!model::Decode(body, whole).ok()) return;
  Record limited{};
  FUZZ_CHECK(model::Decode(body, limited, &only).ok(),
             "a limited decode takes what a whole one takes");
  Record trimmed{};
  FUZZ_CHECK(model::Decode(model::Encode(whole), trimmed, &only).ok(),
             "a written record decodes limited");
  FUZZ_CHECK(model::Encode(limited) == model::Encode(trimmed),
             "a limited decode fills exactly the named fields");
}

template <typename Record>
void decodeAs(const std::string& body) {
  if constexpr (!std::is_same_v<Record, sdk::json::Value>) piecesAgree<Record>(body);
  if constexpr (std::is_same_v<Record, std::vector<model::Cluster>> ||
                std::is_same_v<Record, std::vector<model::Worker>>) {
    limitedDecodeAgrees<Record>(body);
  }
  Record record{};
  auto target = ResponseRecord::Of(record);
  if (!decodeBody(target, body)) return;
  const std::string encoded = sdk::json::DumpValue(target.Encode(), 4);

  Record again{};
  auto second = ResponseRecord::Of(again);
  FUZZ_CHECK(decodeBody(second, encoded), "an encoded record decodes again");
  FUZZ_CHECK(sdk::json::DumpValue(second.Encode(), 4) == encoded,
             "encode/decode round trip is stable");
}

void renderFailure(const std::string& body) {
  model::ErrorResponse record;
  (void)cs::commands::DecodeErrorResponse(body, record);
  fakes::StringUI ui;
  try {
    cs::commands::FailWithError(body, ui.ui());
  } catch (const cs::commands::CommandFailure&) {
  }
}

// The skip of a plain value reads nothing beyond the value: from each of
// the first brackets of the body, where it ends within the rest of the
// body, it ends within any part of it that holds the value, and it has no
// answer within any part that does not (nor any where the rest has none).
// Each part is a buffer of exactly its size, for the address sanitizer.
std::optional<std::size_t> skipWithin(const std::string& body, std::size_t at, std::size_t size) {
  const std::vector<char> part(body.begin() + static_cast<std::ptrdiff_t>(at),
                               body.begin() + static_cast<std::ptrdiff_t>(at + size));
  const char* const after = sdk::json::SkipPlainValue(part.data(), part.data() + size);
  if (after == nullptr) return std::nullopt;
  return static_cast<std::size_t>(after - part.data());
}

void skipsReadOnlyTheValue(const std::string& body) {
  int starts = 0;
  for (std::size_t at = 0; at < body.size() && starts < 16; ++at) {
    if (body[at] != '{' && body[at] != '[') continue;
    ++starts;
    const std::size_t rest = body.size() - at;
    const std::optional<std::size_t> whole = skipWithin(body, at, rest);
    const std::size_t end = whole.value_or(rest);
    for (const std::size_t size : {end - 1, end, end + 1, end + 63, end + 64, end - 64}) {
      if (size > rest) continue;  // also the ones below zero, wrapped round
      const std::optional<std::size_t> expected = whole && size >= *whole ? whole : std::nullopt;
      FUZZ_CHECK(skipWithin(body, at, size) == expected,
                 "the skip ends at the value's end in every part that holds it");
    }
  }
}

using Decoder = void (*)(const std::string&);

const std::vector<Decoder>& decoders() {
  static const std::vector<Decoder> all = {
      decodeAs<std::vector<model::Cluster>>,
      decodeAs<model::Cluster>,
      decodeAs<std::vector<model::Worker>>,
      decodeAs<model::Worker>,
      decodeAs<std::vector<model::KubeVersion>>,
      decodeAs<std::vector<std::string>>,
      decodeAs<std::vector<model::MachineType>>,
      decodeAs<std::vector<model::VLAN>>,
      decodeAs<std::vector<model::Subnet>>,
      decodeAs<std::vector<model::VlanConfigField>>,
      decodeAs<std::vector<model::BoundService>>,
      decodeAs<model::ServiceBindResponse>,
      decodeAs<model::ServiceUnbindResponse>,
      decodeAs<std::vector<model::UserMessage>>,
      decodeAs<model::DedicatedConfig>,
      decodeAs<std::vector<model::LoggingConfigExtension>>,
      decodeAs<model::LoggingConfigExtension>,
      decodeAs<std::vector<model::ALBConfig>>,
      decodeAs<model::ALBConfig>,
      decodeAs<model::ClusterALB>,
      decodeAs<model::VelmoraConfig>,
      decodeAs<model::ConfigProbeError>,
      decodeAs<model::ErrorResponse>,
      decodeAs<sdk::json::Value>,
      renderFailure,
  };
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& all = decoders();
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  all[data[0] % all.size()](body);
  skipsReadOnlyTheValue(body);
  return 0;
}
