/*
 * Looks up, creates, shows and deletes the keys of a service instance by running the host CLI's
 * "service" commands and reading the text they print. Creation reuses a listed key or makes one,
 * then fetches its JSON; deletion first shows the key and goes on only for the name that bind
 * uses. Answers carry a HostReached value beside their status, so that callers can tell a host CLI
 * that did not run from one that gave no usable key.
 */
#include "plugin/commands/host_cli/service_keys.h"

#include "plugin/commands/host_cli/host_cli_runner.h"
#include "plugin/i18n/translate.h"
#include "sdk/base/text_parsing.h"
#include "sdk/json/value_parser.h"

namespace cs::commands {

namespace {

HostCommand hostService(std::vector<std::string> args) {
  args.insert(args.begin(), "service");
  return HostCommand(kHostCLIProgram, std::move(args));
}

std::string joined(const std::vector<std::string>& lines, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += separator;
    out += lines[i];
  }
  return out;
}

// Where the key's JSON begins in the joined output: the first "{" from which
// the rest is one JSON object, so that a key with nested objects arrives
// whole; when no such "{" exists, the last one.
std::size_t keyJSONStart(std::string_view text) {
  // Each try parses the rest of the text again, so the cap keeps output full of braces from
  // costing quadratic time. With `{x} {"a":{"b":1}}` the try at 0 fails and the one at 4 succeeds.
  constexpr int kMostTries = 64;
  int tries = 0;
  for (auto at = text.find('{'); at != std::string_view::npos && tries < kMostTries;
       at = text.find('{', at + 1), ++tries) {
    if (sdk::json::ParseValue(text.substr(at)).ok()) return at;
  }
  // Gives npos when the text has no brace at all, which the caller has to check.
  return text.rfind('{');
}

std::string failureText(const KeyAnswer& answer) {
  return answer.status.error().Text() + ": " + answer.value;
}

}  // namespace

// "-f" is refused because the host could read it as an option; an empty value passes.
bool IsHostOperand(std::string_view value) { return value.empty() || value.front() != '-'; }

// An exact line match wins; otherwise the answer is the line after the last "name" line, or empty
// if there is none. For the lines "name", "k1", "k2", wanting "k2" gives "k2", while wanting "k9"
// gives "k1".
KeyAnswer getDedicatedServiceKey(const std::string& instance, const std::string& wanted) {
  auto listed = hostService({"keys", instance}).ReadLines();
  if (!listed) return {"", listed.error(), HostReached::No};
  const auto& lines = listed->lines;
  std::string candidate;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == wanted) return {wanted, sdk::Ok()};
    if (lines[i] == "name" && i + 1 < lines.size()) candidate = lines[i + 1];
    if (lines[i] == "FAILED") {
      return {joined(lines, " "), sdk::Error(i18n::T("Unable to get the service key"))};
    }
  }
  return {candidate, sdk::Ok()};
}

KeyAnswer getDedicatedServiceKeyDetails(const std::string& instance, const std::string& name) {
  auto shown = hostService({"key-show", instance, name}).ReadLines();
  if (!shown) return {"", shown.error(), HostReached::No};
  // Joined without a separator, so JSON printed over several lines becomes one text for the brace
  // search.
  std::string text = joined(shown->lines, "");
  auto brace = keyJSONStart(text);
  if (brace == std::string::npos)
    return {"", sdk::Error(i18n::T("Unable to parse the service key json"))};
  return {text.substr(brace), sdk::Ok()};
}

KeyCreation dedicatedVelmoraCliKeyCreate(const std::string& instance, const std::string& wanted) {
  KeyCreation creation;
  auto found = getDedicatedServiceKey(instance, wanted);
  if (!found.status) {
    creation.failure = failureText(found);
    return creation;
  }
  // May be a key other than the wanted one; it is then used as it is, and only an empty name leads
  // to key-create.
  creation.keyName = found.value;
  if (creation.keyName.empty()) {
    if (!hostService({"key-create", instance, wanted}).Run()) {
      creation.failure = i18n::T(
          "There was an issue creating the service key, verify that the service "
          "instance: {{.SRV_INSTANCE}}",
          {{"SRV_INSTANCE", instance}});
      return creation;
    }
    creation.keyName = wanted;
  }
  auto details = getDedicatedServiceKeyDetails(instance, creation.keyName);
  if (!details.status) {
    creation.failure = failureText(details);
    return creation;
  }
  creation.keyJSON = std::move(details.value);
  return creation;
}

// A failure means that the host CLI did not do its work; a note means that there was no key to
// delete or that it was not bind's. Both stay empty after a deletion that succeeded.
KeyDeletion dedicatedVelmoraCliKeyDelete(const std::string& keyName, const std::string& instance) {
  const std::string bindKey = std::string(kBindKeyPrefix) + instance;
  KeyDeletion deletion;
  std::string toDelete;
  if (!keyName.empty()) {
    // A name the host would take for an option is no bind key either.
    if (!IsHostOperand(keyName)) {
      deletion.note = i18n::T("The service key was not created by bind");
      return deletion;
    }
    auto details = getDedicatedServiceKeyDetails(instance, keyName);
    // Tested before the status, which is an error in this case too; otherwise a host CLI that did
    // not run would be reported as an absent key.
    if (details.reached == HostReached::No) {
      deletion.failure = failureText(details);
      return deletion;
    }
    if (!details.status) {
      deletion.note = i18n::T("The key indicated in the annotation was already absent");
      return deletion;
    }
    // Compared only after the lookup, so a missing key is reported as absent whatever its name.
    if (keyName != bindKey) {
      deletion.note = i18n::T("The service key was not created by bind");
      return deletion;
    }
    toDelete = keyName;
  } else {
    auto details = getDedicatedServiceKeyDetails(instance, bindKey);
    if (details.reached == HostReached::No) {
      deletion.failure = failureText(details);
      return deletion;
    }
    if (!details.status) {
      deletion.note = i18n::T("The service key could not be found or did not match");
      return deletion;
    }
    toDelete = bindKey;
  }
  // On both paths toDelete equals bindKey here, so no other key can be removed.
  if (auto deleted = hostService({"key-delete", "-f", instance, toDelete}).Run(); !deleted)
    deletion.failure = deleted.error().Text();
  return deletion;
}

std::vector<model::BoundService> dedicatedVelmoraCliKeyShow(
    std::vector<model::BoundService> services) {
  for (auto& service : services) {
    // The service's own record stays as it is when its ID cannot be passed.
    if (!IsHostOperand(service.ServiceID)) continue;
    // Kept in a variable because Reached is asked of the same command after the run.
    auto command = hostService({"show", service.ServiceID});
    auto shown = command.Output();
    // Without a host CLI nothing is known about any instance.
    if (!shown && command.Reached() == HostReached::No) break;
    if (!shown) {
      // The program ran but reported failure, which is taken to mean that the instance is gone;
      // clearing the ID and key name leaves nothing that refers to it.
      service.ServiceName += " Service Has Been Deleted";
      service.ServiceID.clear();
      service.ServiceKeyName.clear();
      continue;
    }
    constexpr std::string_view marker = "Service:";
    auto at = shown->find(marker);
    if (at == std::string::npos) continue;
    auto rest = std::string_view(*shown).substr(at + marker.size());
    // Takes the rest of the marker's line: "Service: db1\nPlan: x" gives "db1". Without a line
    // feed, find returns npos and the whole remainder is used.
    service.ServiceName = std::string(sdk::TrimSpace(rest.substr(0, rest.find('\n'))));
  }
  return services;
}

}  // namespace cs::commands
