/*
 * Serves the service sub-commands by turning each into HTTP requests to the API endpoint held in
 * the host configuration. ServiceCommand picks a handler by sub-command and word count; the
 * handler escapes names with Segment, sends its requests through Hook, prints to standard output
 * and returns the exit status. Hook folds a missing login, a failed transfer and an error status
 * into one error result, so handlers only test whether the result holds an answer. Nothing is kept
 * between requests: the endpoint is read again for each one.
 */
#include "vk/service_commands.h"

#include <cctype>
#include <iostream>
#include <nlohmann/json.hpp>

#include "sdk/rest/client.h"
#include "vk/host_context.h"

namespace vk {
namespace {

// Outcome of a request that succeeded; body is null when the response text was not valid JSON, an
// empty text included.
struct Answer {
  int status = 0;
  nlohmann::json body;
};

// A name as one percent-encoded path segment: instance and key names may
// hold any character.
std::string Segment(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes above 127 valid for isalnum and both table indexes within 0 to
  // 15. "a/b" becomes "a%2Fb": the slash is 0x2F, giving '2' and 'F', so it cannot split the path.
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// One request to the emulator's service-instance hooks.
sdk::Result<Answer> Hook(const std::string& method, const std::string& path,
                         const nlohmann::json& body = nullptr) {
  std::string endpoint = HostConfig()->APIEndpoint();
  if (endpoint.empty()) return sdk::Error("Not logged in. Use 'vk login' to log in.");
  auto request =
      sdk::rest::NewRequest(endpoint + "/_emulator/service-instances/" + path).Method(method);
  // A null body, the default, sends the request without one.
  if (!body.is_null()) request.Body(body.dump());
  Answer answer;
  std::string text;
  sdk::rest::Client client;
  auto result = client.Do(request, sdk::rest::Target::Bytes(text));
  // An error response passes through here because its body may carry the server's own message,
  // which is extracted below.
  if (!result.ok() && result.failure != sdk::rest::Failure::kErrorResponse) return result.error();
  answer.status = result.statusCode();
  if (answer.status > 299) {
    // Parsing without exceptions yields a discarded value on bad input, which is not an object and
    // so falls back to the generic text.
    auto failure = nlohmann::json::parse(result.response->body, nullptr, false);
    return sdk::Error(failure.is_object() ? failure.value("error", std::string("request failed"))
                                          : std::string("request failed"));
  }
  answer.body = nlohmann::json::parse(text, nullptr, false);
  // A success with no JSON in it still counts as success.
  if (answer.body.is_discarded()) answer.body = nullptr;
  return answer;
}

int Keys(const std::string& instance) {
  std::cout << "Getting keys for service instance " << instance << " as " << UserName()
            << "...\n\n";
  auto keys = Hook("GET", Segment(instance) + "/keys");
  if (!keys) return Fail(keys.error().message);
  // True for an empty list and also for a null body.
  if (keys->body.empty()) {
    std::cout << "No service key for service instance " << instance << "\n";
    return 0;
  }
  std::cout << "name\n";
  for (const auto& key : keys->body) std::cout << key.value("name", std::string()) << "\n";
  return 0;
}

int KeyCreate(const std::string& instance, const std::string& name) {
  std::cout << "Creating service key " << name << " for service instance " << instance << " as "
            << UserName() << "...\n";
  // An existing key ends the command with status 0 and no POST, so repeating a create is harmless
  // to scripts.
  if (auto existing = Hook("GET", Segment(instance) + "/keys/" + Segment(name))) {
    std::cout << "OK\nService key " << name << " already exists\n";
    return 0;
  }
  auto created = Hook("POST", Segment(instance) + "/keys", {{"name", name}});
  if (!created) return Fail(created.error().message);
  std::cout << "OK\n";
  return 0;
}

int KeyShow(const std::string& instance, const std::string& name) {
  std::cout << "Getting key " << name << " for service instance " << instance << " as "
            << UserName() << "...\n\n";
  auto key = Hook("GET", Segment(instance) + "/keys/" + Segment(name));
  if (!key) return Fail("No service key " + name + " found for service instance " + instance);
  // A key without credentials prints an empty object, so the output stays parseable JSON after the
  // heading.
  std::cout << key->body.value("credentials", nlohmann::json::object()).dump(1) << "\n";
  return 0;
}

int KeyDelete(const std::string& instance, const std::string& name) {
  std::cout << "Deleting key " << name << " for service instance " << instance << " as "
            << UserName() << "...\n";
  // The instance is looked up first because its absence is a failure, whereas an absent key below
  // ends with status 0.
  if (!Hook("GET", Segment(instance))) return Fail("Service instance " + instance + " not found");
  if (!Hook("GET", Segment(instance) + "/keys/" + Segment(name))) {
    std::cout << "OK\nService key " << name << " does not exist for service instance " << instance
              << ".\n";
    return 0;
  }
  auto deleted = Hook("DELETE", Segment(instance) + "/keys/" + Segment(name));
  if (!deleted) return Fail(deleted.error().message);
  std::cout << "OK\n";
  return 0;
}

int Show(const std::string& instance) {
  auto shown = Hook("GET", Segment(instance));
  if (!shown) return Fail("Service instance " + instance + " not found");
  const nlohmann::json& body = shown->body;
  std::cout << "Showing info of service " << instance << " as " << UserName() << "...\n\n"
            << "Service instance: " << body.value("name", std::string()) << "\n"
            << "Service: " << body.value("service", std::string()) << "\n"
            << "Bound apps: \nTags: \nPlan: " << body.value("plan", std::string()) << "\n"
            << "GUID: " << body.value("guid", std::string()) << "\n";
  return 0;
}

}  // namespace

int ServiceCommand(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  // Dropping -f wherever it stands lets the counts below cover only the sub-command and its names:
  // "key-delete -f db k1" leaves three words.
  for (const auto& arg : args)
    if (arg != "-f") words.push_back(arg);
  std::string sub = words.empty() ? "" : words[0];
  if (sub == "keys" && words.size() == 2) return Keys(words[1]);
  if (sub == "key-create" && words.size() == 3) return KeyCreate(words[1], words[2]);
  if (sub == "key-show" && words.size() == 3) return KeyShow(words[1], words[2]);
  if (sub == "key-delete" && words.size() == 3) return KeyDelete(words[1], words[2]);
  if (sub == "show" && words.size() == 2) return Show(words[1]);
  // Reached for an empty command line, an unknown sub-command or a wrong number of names.
  return Fail(
      "Incorrect Usage: vk service keys|key-create|key-show|key-delete [-f]|show INSTANCE [KEY]");
}

}  // namespace vk
