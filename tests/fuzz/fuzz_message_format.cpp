// Printf formatting of messages and template filling of catalog texts. The
// input holds a format text (or catalog document) and values, separated by
// NUL bytes; the first byte chooses what is exercised:
//   0  Sprintf(format, values), values as texts, integers, floats, booleans;
//      and SprintfStyled with some of the texts coloured, colour on and off
//   1  Fill(text, {Name: value, ...}) as the catalogs' placeholders use it
//   2  a catalog document parsed, packed, unpacked and every entry filled
//   3  the same packed form read back from damaged bytes
//
// Invariants: nothing throws; Sprintf of a text without "%" is that text;
// styled formatting writes no control of the format or the values raw, with
// colour on only the colours' own sequences, with it off none;
// Fill of a text without "{{" is that text; Pack -> Unpack gives the same
// entries.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sdk/i18n/catalog.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/printf_format.h"
#include "sdk/terminal/renderer.h"

namespace {

std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\0', start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

sdk::terminal::FormatValue valueOf(const std::string& text, std::size_t index) {
  switch (index % 5) {
    case 0:
      return text;
    case 1: {
      long long number = 0;
      std::memcpy(&number, text.data(), std::min(text.size(), sizeof number));
      return number;
    }
    case 2: {
      unsigned long long number = 0;
      std::memcpy(&number, text.data(), std::min(text.size(), sizeof number));
      return number;
    }
    case 3: {
      double number = 0;
      std::memcpy(&number, text.data(), std::min(text.size(), sizeof number));
      return number;
    }
    default:
      return !text.empty() && (text[0] & 1);
  }
}

void formatMessage(const std::vector<std::string>& parts) {
  sdk::terminal::FormatValues values;
  for (std::size_t i = 1; i < parts.size(); ++i) values.push_back(valueOf(parts[i], i));
  const std::string& format = parts.front();
  std::string text = sdk::terminal::Sprintf(format, values);
  if (format.find('%') == std::string::npos && values.empty()) {
    FUZZ_CHECK(text == format, "a format without placeholders is kept");
  }
}

// No raw control but tab and line feed once the colours' own sequences are
// taken out.
bool onlyOwnSequences(std::string text) {
  for (const std::string_view own : {"\x1b[1;36m", "\x1b[0m"}) {
    for (std::size_t at = text.find(own); at != std::string::npos; at = text.find(own, at)) {
      text.erase(at, own.size());
    }
  }
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7f) return false;
  }
  return true;
}

void formatStyled(const std::vector<std::string>& parts) {
  sdk::terminal::FormatValues values;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (i % 3 == 1) {
      values.emplace_back(sdk::terminal::EntityNameColor(parts[i]));
    } else {
      values.push_back(valueOf(parts[i], i));
    }
  }
  const sdk::terminal::StyledText text = sdk::terminal::SprintfStyled(parts.front(), values);
  sdk::terminal::ForceColorMode(sdk::terminal::ColorMode::kOn);
  FUZZ_CHECK(onlyOwnSequences(sdk::terminal::Render(text)), "colour on: only our sequences");
  sdk::terminal::ForceColorMode(sdk::terminal::ColorMode::kOff);
  const std::string plain = sdk::terminal::Render(text);
  FUZZ_CHECK(plain == text.Text(), "colour off: the characters alone");
  FUZZ_CHECK(plain.find('\x1b') == std::string::npos && onlyOwnSequences(plain),
             "colour off: no control at all");
}

void fillTemplate(const std::vector<std::string>& parts) {
  sdk::i18n::Values values;
  for (std::size_t i = 1; i + 1 < parts.size(); i += 2) values[parts[i]] = parts[i + 1];
  const std::string& text = parts.front();
  std::string filled = sdk::i18n::Fill(text, values);
  if (text.find("{{") == std::string::npos) {
    FUZZ_CHECK(filled == text, "a text without placeholders is kept");
  }
}

void catalogRoundTrip(std::string_view document) {
  auto catalog = sdk::i18n::Catalog::Parse(document, "fuzz");
  if (!catalog) return;
  auto unpacked = sdk::i18n::Catalog::Unpack(catalog->Pack(), "fuzz");
  FUZZ_CHECK(unpacked.ok(), "a packed catalog unpacks");
  FUZZ_CHECK(unpacked->Size() == catalog->Size(), "unpacking keeps every entry");
  catalog->ForEach([&](std::string_view id, std::string_view text) {
    const std::string_view* found = unpacked->Find(id);
    FUZZ_CHECK(found != nullptr && *found == text, "unpacking keeps every translation");
    (void)sdk::i18n::Fill(text, {{"Name", "n"}, {"Count", "3"}});
  });
}

void unpackDamaged(std::string_view packed) {
  auto catalog = sdk::i18n::Catalog::Unpack(std::string(packed), "fuzz");
  if (!catalog) return;
  catalog->ForEach([&](std::string_view id, std::string_view text) {
    FUZZ_CHECK(catalog->Find(id) != nullptr, "every listed id is found");
    (void)text;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 8192) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      formatMessage(split(rest));
      formatStyled(split(rest));
      break;
    case 1:
      fillTemplate(split(rest));
      break;
    case 2:
      catalogRoundTrip(rest);
      break;
    default:
      unpackDamaged(rest);
      break;
  }
  return 0;
}
