/*
 * Asks one question on a pair of streams and stores the converted answer through a Destination,
 * which hides the target's type behind closures that read, show and assign it. Resolve picks a
 * free-value or a numbered-choice loop; both build the prompt text once, then repeat reading,
 * checking and storing until an answer is accepted, NoLoop is set or reading fails. Conversion
 * failures travel as Status values, and a failed read ends the loop even without NoLoop, since
 * asking again at end of input would never finish. The closures hold references, so the caller's
 * variable must outlive its Destination.
 */
#include "sdk/terminal/prompt.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <istream>
#include <ostream>

#include "sdk/base/ascii_case.h"
#include "sdk/base/bool_text.h"
#include "sdk/base/text_parsing.h"
#include "sdk/i18n/translate.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/console.h"
#include "sdk/terminal/renderer.h"

namespace sdk::terminal {

namespace {

std::string trimmed(std::string_view text) { return std::string(TrimSpace(text)); }

// Case is ignored, so "YES" sets true, but "true" and "1" are refused. On refusal `flag` keeps its
// value.
Status parseBool(const std::string& answer, bool& flag) {
  std::string word = AsciiLower(answer);
  if (word == "y" || word == "yes") {
    flag = true;
  } else if (word == "n" || word == "no") {
    flag = false;
  } else {
    return ErrInputNotBool;
  }
  return Ok();
}

// The message shown for an input error before asking again.
std::string retryMessage(const Error& error) {
  // Errors not listed here, such as those a ValidateFunc returns, are shown with their own text.
  if (error == ErrInputEmpty) return sdk::i18n::T("Please enter value.");
  if (error == ErrInputNotNumber) return sdk::i18n::T("Please enter a valid number.");
  if (error == ErrInputNotFloatNumber) return sdk::i18n::T("Please enter a valid floating number.");
  if (error == ErrInputNotBool) return sdk::i18n::T("Please enter 'y', 'n', 'yes' or 'no'.");
  return error.Text();
}

// Points `destination` at a fresh value of type T stored into `holder`.
template <typename T>
void bindHolder(std::any& holder, Destination::Kind& kind, std::string& typeName,
                std::function<std::string()>& current, std::function<bool()>& currentBool,
                std::function<Status(const std::string&)>& assign) {
  // The probe serves only to learn the kind for T. The closures below capture `holder` and not
  // this local copy, which is gone when the function returns.
  T probe = std::any_cast<T>(holder);
  Destination shape(probe);
  kind = shape.kind();
  typeName = "*interface {}";
  // Reads the holder anew on each call, so a later assignment shows. The any_cast throws if the
  // holder has come to hold another type meanwhile.
  current = [&holder] {
    T value = std::any_cast<T>(holder);
    return Destination(value).current();
  };
  if constexpr (std::is_same_v<T, bool>) {
    currentBool = [&holder] { return std::any_cast<bool>(holder); };
  }
  assign = [&holder](const std::string& answer) -> Status {
    // Converted into a local first: a bad answer leaves the holder as it was, and a good one
    // replaces the value with one of the same type.
    T fresh{};
    if (auto status = Destination(fresh).assign(answer); !status.ok()) return status;
    holder = fresh;
    return Ok();
  };
}

// The fold stops at the first type that matches exactly; the comma turns bindHolder's void into
// true. The result is false when no type matches.
template <typename... Ts>
bool tryBind(std::any& holder, Destination::Kind& kind, std::string& typeName,
             std::function<std::string()>& current, std::function<bool()>& currentBool,
             std::function<Status(const std::string&)>& assign) {
  return ((holder.type() == typeid(Ts) &&
           (bindHolder<Ts>(holder, kind, typeName, current, currentBool, assign), true)) ||
          ...);
}

}  // namespace

// ---- Destination ----

Destination::Destination(bool& flag)
    : kind_(Kind::kBool),
      typeName_("*bool"),
      current_([&flag] { return std::string(BoolText(flag)); }),
      currentBool_([&flag] { return flag; }),
      assign_([&flag](const std::string& answer) { return parseBool(answer, flag); }) {}

Destination::Destination(std::string& text)
    : kind_(Kind::kText),
      typeName_("*string"),
      text_(&text),
      current_([&text] { return text; }),
      assign_([&text](const std::string& answer) -> Status {
        text = answer;
        return Ok();
      }) {}

Destination::Destination(std::any& holder) {
  // An any matches by exact type, without conversions: a held char or const char* is in none of
  // these, and an empty holder has type void, so both end up unsupported.
  bool bound =
      tryBind<bool, std::string, int, long, long long, short, signed char, unsigned, unsigned long,
              unsigned long long, unsigned short, unsigned char, float, double>(
          holder, kind_, typeName_, current_, currentBool_, assign_);
  if (!bound) {
    kind_ = Kind::kUnsupported;
    typeName_ = holder.has_value() ? std::string(holder.type().name()) : "<nil>";
    // Calling an empty std::function throws, so both closures are set even for an unsupported
    // holder.
    current_ = [] { return std::string(); };
    assign_ = [](const std::string&) -> Status { return Error("unsupported destination"); };
  }
}

// Every signed width goes through long long, and `set` refuses what the real type cannot hold. For
// an 8-bit target "200" parses but exceeds 127, so it gives ErrInputNotNumber just as "abc" does.
void Destination::setSigned(std::function<long long()> get, std::function<bool(long long)> set,
                            std::string typeName) {
  kind_ = Kind::kSigned;
  typeName_ = std::move(typeName);
  current_ = [get] { return std::to_string(get()); };
  assign_ = [set = std::move(set)](const std::string& answer) -> Status {
    auto value = ParseInteger(answer);
    if (!value || !set(*value)) return ErrInputNotNumber;
    return Ok();
  };
}

void Destination::setUnsigned(std::function<unsigned long long()> get,
                              std::function<bool(unsigned long long)> set, std::string typeName) {
  kind_ = Kind::kUnsigned;
  typeName_ = std::move(typeName);
  current_ = [get] { return std::to_string(get()); };
  assign_ = [set = std::move(set)](const std::string& answer) -> Status {
    auto value = ParseUnsigned(answer);
    if (!value || !set(*value)) return ErrInputNotNumber;
    return Ok();
  };
}

void Destination::setFloat(std::function<double()> get, std::function<void(double)> set,
                           std::string typeName) {
  kind_ = Kind::kFloat;
  typeName_ = std::move(typeName);
  // The value arrives widened to double, so a float holding 0.1 is shown as 0.10000000149011612.
  current_ = [get] { return FormatValue(get()).Text(); };
  assign_ = [set = std::move(set)](const std::string& answer) -> Status {
    auto value = ParseFloat(answer);
    if (!value) return ErrInputNotFloatNumber;
    set(*value);
    return Ok();
  };
}

// ---- Prompt ----

Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
               std::istream& reader, std::ostream& writer, std::optional<int> readerFd)
    : message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)),
      reader_(&reader),
      writer_(&writer),
      readerFd_(readerFd) {}

Status Prompt::Resolve(Destination destination) {
  return choices_.empty() ? resolveValue(destination) : resolveChoice(destination);
}

Status Prompt::resolveValue(const Destination& destination) {
  if (destination.kind() == Destination::Kind::kUnsupported) {
    return Error(Sprintf("%s (%v)", {message_, "unsupported type: " + destination.typeName()}));
  }
  std::string display = message_;
  if (!options_.HideDefault) {
    if (destination.kind() == Destination::Kind::kBool) {
      // The capital letter marks the current value, which an empty answer keeps. With Required
      // there is no such default, so neither letter is capital.
      display += options_.Required ? " [y/n]" : destination.currentBool() ? " [Y/n]" : " [y/N]";
    } else if (!options_.Required) {
      // The message goes in as a value, not as the format, so a percent sign in it is not read as
      // a placeholder.
      display = Sprintf("%s (%v)", {message_, destination.current()});
    }
  }
  while (true) {
    auto answer = readAnswer(display);
    if (!answer) return answer.error();
    Status result;
    if (!answer->empty()) {
      // The validator sees the trimmed text before conversion; if it objects, assign is not called
      // and the destination is untouched.
      if (options_.ValidateFunc) result = options_.ValidateFunc(*answer);
      if (result.ok()) result = destination.assign(*answer);
    } else if (options_.Required) {
      result = ErrInputEmpty;
    }
    if (result.ok()) return result;
    if (options_.NoLoop) return result;
    write(FailureColor(retryMessage(result.error())) + "\n");
  }
}

Status Prompt::resolveChoice(const Destination& destination) {
  // Only a Destination made directly from a std::string has this pointer. A std::any holding a
  // string does not, and is refused here.
  std::string* text = destination.text();
  if (text == nullptr) {
    return Error(message_ + " (unsupported destination type: " + destination.typeName() + ")");
  }
  std::string display = message_;
  for (size_t i = 0; i < choices_.size(); ++i) {
    display += Sprintf("\n%d. %s", {i + 1, choices_[i]});
  }
  display += sdk::i18n::T("\nEnter a number");
  if (!options_.HideDefault && !options_.Required) {
    // Searching from the back finds the last of equal choices, and the distance to rend() is its
    // 1-based number: for a, b, c with current text b, `last` is one step from rbegin(), so 3 - 1
    // gives 2.
    auto last = std::find(choices_.rbegin(), choices_.rend(), *text);
    display += last == choices_.rend()
                   ? std::string(" ()")
                   : Sprintf(" (%d)", {static_cast<size_t>(choices_.rend() - last)});
  }
  auto count = static_cast<long long>(choices_.size());
  while (true) {
    auto answer = readAnswer(display);
    if (!answer) return answer.error();
    Status result;
    std::optional<long long> chosen;
    if (!answer->empty()) {
      chosen = ParseInteger(*answer);
      if (!chosen) {
        result = ErrInputNotNumber;
      } else if (*chosen < 1 || *chosen > count) {
        result = ErrInputOutOfRange;
      }
    } else if (options_.Required) {
      result = ErrInputEmpty;
    }
    if (result.ok()) {
      // An accepted empty answer leaves `chosen` unset and the text as it was. Otherwise the range
      // check above keeps the index valid: answer 3 takes choices_[2].
      if (chosen) *text = choices_[static_cast<size_t>(*chosen - 1)];
      return result;
    }
    if (options_.NoLoop) return result;
    write(FailureColor(sdk::i18n::T("Please enter a number between 1 to {{.Count}}.", count)) +
          "\n");
  }
}

Result<std::string> Prompt::readAnswer(const std::string& display) {
  write(display + PromptColor(">") + " ");
  bool terminal = inputIsTerminal();
  if (options_.HideInput) {
    Result<std::string> line = std::string();
    if (terminal) {
      // Dereferencing readerFd_ is valid because inputIsTerminal is true only when it has a value.
      // If echo cannot be turned off, the prompt fails before reading anything.
      if (auto hidden = Consoles().BeginHiddenInput(*readerFd_); !hidden.ok()) {
        return hidden.error();
      }
      line = readLine();
      // Runs whether or not the read succeeded, as readLine reports failure in its result; a
      // return placed before this would leave hidden input on.
      Consoles().EndHiddenInput(*readerFd_);
    } else {
      line = readLine();
    }
    // The user's Enter was not echoed, so the line break is written here. Returning from this
    // branch also keeps a piped hidden answer out of the echo below.
    write("\n");
    return line;
  }
  auto line = readLine();
  // Piped answers are echoed so the transcript shows what was answered.
  if (line && !terminal) write(*line + "\n");
  return line;
}

// Takes one character at a time and stops at the line feed, leaving later lines in the stream for
// the next prompt. End of input gives the kind Cancelled, other failures Other.
Result<std::string> Prompt::readLine() {
  std::string bytes;
  char c = 0;
  while (true) {
    if (!reader_->get(c)) {
      return Error(reader_->eof() ? "EOF" : "read error",
                   reader_->eof() ? ErrorKind::Cancelled : ErrorKind::Other);
    }
    if (c == '\n') break;
    bytes += c;
  }
  return trimmed(bytes);
}

bool Prompt::inputIsTerminal() const {
  return readerFd_.has_value() && Consoles().IsTerminal(*readerFd_);
}

// Flushed each time because the prompt ends without a line break and must be visible before the
// read blocks.
void Prompt::write(const StyledText& text) {
  const std::string safe = Render(text);
  writer_->write(safe.data(), static_cast<std::streamsize>(safe.size()));
  writer_->flush();
}

}  // namespace sdk::terminal
