/*
 * Gives header names one canonical spelling and sends every write and lookup here through it, so
 * valid names that differ only in letter case reach the same entry. Code that indexes a Header
 * directly skips this step and must pass the canonical spelling itself.
 */
#include "sdk/rest/header.h"

#include <string>

namespace sdk::rest {

namespace {

// Characters allowed in an HTTP token (RFC 9110 "tchar").
bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (char c : name) {
    if (!isTokenChar(c)) return std::string(name);
  }
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only a hyphen restarts a word: "x-API-key" becomes "X-Api-Key", while "x_api" becomes
    // "X_api".
    upper = c == '-';
  }
  return out;
}

void AddHeader(Header& header, std::string_view name, std::string value) {
  header[CanonicalHeaderKey(name)].push_back(std::move(value));
}

void SetHeader(Header& header, std::string_view name, std::string value) {
  header[CanonicalHeaderKey(name)] = {std::move(value)};
}

std::string GetHeader(const Header& header, std::string_view name) {
  auto it = header.find(CanonicalHeaderKey(name));
  // An entry may exist with an empty list, because operator[] creates one, so front() needs the
  // second check.
  if (it == header.end() || it->second.empty()) return "";
  return it->second.front();
}

bool HasHeader(const Header& header, std::string_view name) {
  return header.count(CanonicalHeaderKey(name)) != 0;
}

}  // namespace sdk::rest
