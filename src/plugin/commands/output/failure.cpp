/*
 * Reports a failed command to the user and ends it by throwing CommandFailure. A plain message is
 * first tried as the service's JSON error record through DecodeErrorResponse, while an error value
 * may carry the record already. Either way a record reaches the screen through sayRecord and
 * FailWithErrorResponse, and other text is printed unchanged. FAILED is always printed before the
 * details.
 */
#include "plugin/commands/output/failure.h"

#include <algorithm>
#include <cctype>

#include "plugin/i18n/translate.h"
#include "sdk/base/utf8.h"
#include "sdk/json/value_parser.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

// The size test must come first, since std::equal reads as many bytes from `b` as `a` has. The
// casts are needed because tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The member of `object` named `key`: the exact name first, else, of the
// members whose names differ from it only in letter case, the one whose
// name sorts first by its bytes.
const sdk::json::Value* member(const sdk::json::Value& object, std::string_view key) {
  if (const sdk::json::Value* exact = object.Find(key)) return exact;
  const sdk::json::Value::Member* found = nullptr;
  for (const sdk::json::Value::Member& candidate : object.AsObject()) {
    // Looking for "code" among "Code" and "CODE" finds "CODE", because 'O' sorts before 'o'. The
    // choice thus does not depend on the order of the members.
    if (equalsIgnoringCase(candidate.key, key) &&
        (found == nullptr || candidate.key < found->key)) {
      found = &candidate;
    }
  }
  return found != nullptr ? &found->value : nullptr;
}

}  // namespace

bool DecodeErrorResponse(std::string_view message, model::ErrorResponse& out) {
  // Broken UTF-8 in the text is repaired, as the service's own decoder would.
  const std::string repaired = sdk::IsValidUTF8(message) ? std::string() : sdk::RepairUTF8(message);
  // `repaired` stays empty when the message is valid, and the message is then parsed without a
  // copy.
  sdk::Result<sdk::json::Value> document =
      sdk::json::ParseValue(repaired.empty() ? message : std::string_view(repaired));
  if (!document.ok() || !document->IsObject()) return false;
  // Filled apart from `out`, so a record that fails halfway leaves the caller's value untouched.
  model::ErrorResponse decoded;
  const std::pair<const char*, std::string*> fields[] = {
      {"incidentID", &decoded.IncidentID},   {"code", &decoded.Code},
      {"description", &decoded.Description}, {"recoveryCLI", &decoded.RecoveryCLI},
      {"recoveryUI", &decoded.RecoveryUI},   {"type", &decoded.Type},
  };
  for (const auto& [key, field] : fields) {
    const sdk::json::Value* value = member(*document, key);
    if (!value || value->IsNull()) continue;
    // One member of the wrong type rejects the whole record: {"code": 5} is not decoded, and
    // FailWithError prints it as plain text. An object with none of the six members, such as {},
    // does decode, with every text empty.
    if (!value->IsString()) return false;
    *field = value->AsString();
  }
  out = std::move(decoded);
  return true;
}

// Entries under these six keys are overwritten; others already in the map stay.
void WalkStruct(const model::ErrorResponse& record, std::map<std::string, std::string>& fields) {
  fields["incidentID"] = record.IncidentID;
  fields["code"] = record.Code;
  fields["description"] = record.Description;
  fields["recoveryCLI"] = record.RecoveryCLI;
  fields["recoveryUI"] = record.RecoveryUI;
  fields["type"] = record.Type;
}

void FailWithErrorResponse(const std::string& incidentID, const std::string& code,
                           const std::string& description, const std::string& recoveryCLI,
                           const std::string& recoveryUI, const std::string& type,
                           sdk::terminal::UI& ui) {
  std::map<std::string, std::string> fields;
  WalkStruct(model::ErrorResponse{incidentID, code, description, recoveryCLI, recoveryUI, type},
             fields);
  // The recovery command decides the layout, so that its two separating blanks do not appear
  // without it. The recoveryUI and type values are accepted but not printed.
  if (!fields["recoveryCLI"].empty()) {
    ui.Say("\n" + fields["description"] + "  " + fields["recoveryCLI"] + " (" + fields["code"] +
           ")");
  } else {
    ui.Say("\n" + fields["description"] + " (" + fields["code"] + ")");
  }
  ui.Say("Incident ID: " + fields["incidentID"]);
}

namespace {

// Traces the message in its raw form, which the user may see only as a rendered record.
void sayFailed(std::string_view message, sdk::terminal::UI& ui) {
  sdk::trace::Logger().Println("Failing with error: ", message);
  ui.Say(sdk::terminal::FailureColor("FAILED"));
}

void sayRecord(const model::ErrorResponse& response, sdk::terminal::UI& ui) {
  FailWithErrorResponse(response.IncidentID, response.Code, response.Description,
                        response.RecoveryCLI, response.RecoveryUI, response.Type, ui);
}

}  // namespace

void FailWithError(std::string_view message, sdk::terminal::UI& ui) {
  sayFailed(message, ui);
  model::ErrorResponse response;
  if (DecodeErrorResponse(message, response)) {
    sayRecord(response, ui);
  } else {
    // The added line break comes on top of whatever Say itself writes.
    ui.Say(std::string(message) + "\n");
  }
  throw CommandFailure();
}

void FailWithError(const sdk::Error& error, sdk::terminal::UI& ui) {
  const model::ServiceError* service = model::ServiceErrorOf(error);
  // This overload call throws, so `service` is not null below. The error's text still gets its
  // chance to decode as a record there.
  if (service == nullptr) FailWithError(error.Text(), ui);
  sayFailed(error.Text(), ui);
  sayRecord(service->Response, ui);
  // A busy service's record comes with the wait it asked for.
  if (!error.cause.empty()) ui.Say(i18n::T(error.cause.id, error.cause.values));
  throw CommandFailure();
}

// Unlike the other failures, this one writes nothing to the trace; the help shown is that of the
// command being run.
void FailWithUsage(const ParseContext& context, sdk::terminal::UI& ui) {
  ui.Say(sdk::terminal::FailureColor("FAILED"));
  ui.Say("Incorrect Usage.\n");
  context.ShowCommandHelp(context.Command());
  throw CommandFailure();
}

}  // namespace cs::commands
