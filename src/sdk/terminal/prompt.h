// Prompt: one question to the user, answered on the UI's input.
//
// A prompt without choices asks for one value and converts it for its
// destination (a boolean, an integer, a floating-point number, a text, or a
// std::any holding one of these); a prompt with choices shows a numbered list
// and stores the chosen text. Bad answers are reported in red and asked
// again unless NoLoop is set. Piped answers are echoed so the transcript
// shows them; hidden input on a terminal is read without echo.
#pragma once

#include <any>
#include <concepts>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/result.h"
#include "sdk/terminal/printf_format.h"
#include "sdk/terminal/styled_text.h"

namespace sdk::terminal {

inline const Error ErrInputEmpty{std::string("input is empty")};
inline const Error ErrInputNotNumber{std::string("input is not a number")};
inline const Error ErrInputNotFloatNumber{std::string("input is not a floating point number")};
inline const Error ErrInputNotBool{std::string("input must be 'y', 'n', 'yes' or 'no'")};
inline const Error ErrInputOutOfRange{std::string("input is out of range")};

struct PromptOptions {
  // An empty answer is ErrInputEmpty instead of keeping the current value.
  bool Required = false;
  // Read without echo (passwords).
  bool HideInput = false;
  // Show neither the current value nor the [y/N] hint.
  bool HideDefault = false;
  // Return the first input error instead of asking again.
  bool NoLoop = false;
  // Extra check of a non-empty answer before conversion.
  std::function<Status(const std::string&)> ValidateFunc;
};

// Where a prompt stores its answer; it also supplies the current value shown
// as the default. Written only after a successful conversion.
class Destination {
 public:
  enum class Kind { kBool, kSigned, kUnsigned, kFloat, kText, kUnsupported };

  Destination(bool& flag);
  Destination(std::string& text);
  template <std::signed_integral T>
  requires(!std::same_as<T, bool>) Destination(T& number);
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool>) Destination(T& number);
  template <std::floating_point T>
  Destination(T& number);
  // A holder: the answer is converted for the type of the value it holds.
  Destination(std::any& holder);

  Kind kind() const { return kind_; }
  const std::string& typeName() const { return typeName_; }
  // The current value in its default text form.
  std::string current() const { return current_(); }
  // The current value of a boolean destination.
  bool currentBool() const { return currentBool_ ? currentBool_() : false; }
  // The text destination itself (choices prompts), or nullptr.
  std::string* text() const { return text_; }
  // Converts `answer` for the destination and stores it.
  Status assign(const std::string& answer) const { return assign_(answer); }

 private:
  void setSigned(std::function<long long()> get, std::function<bool(long long)> set,
                 std::string typeName);
  void setUnsigned(std::function<unsigned long long()> get,
                   std::function<bool(unsigned long long)> set, std::string typeName);
  void setFloat(std::function<double()> get, std::function<void(double)> set, std::string typeName);

  Kind kind_ = Kind::kUnsupported;
  std::string typeName_;
  std::string* text_ = nullptr;
  std::function<std::string()> current_;
  std::function<bool()> currentBool_;
  std::function<Status(const std::string&)> assign_;
};

class Prompt {
 public:
  // `readerFd` is the descriptor `reader` reads from when it reads one (the
  // standard UI passes 0); only then can the input be a terminal.
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
         std::istream& reader, std::ostream& writer, std::optional<int> readerFd = std::nullopt);

  // Asks until an answer converts (or once, with NoLoop) and stores it.
  Status Resolve(Destination destination);

  const std::string& message() const { return message_; }
  const std::vector<std::string>& choices() const { return choices_; }
  const PromptOptions& options() const { return options_; }

 private:
  Status resolveValue(const Destination& destination);
  Status resolveChoice(const Destination& destination);
  Result<std::string> readAnswer(const std::string& display);
  Result<std::string> readLine();
  bool inputIsTerminal() const;
  void write(const StyledText& text);

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;
  std::istream* reader_;
  std::ostream* writer_;
  std::optional<int> readerFd_;
};

// ---- template constructors ----

template <std::signed_integral T>
requires(!std::same_as<T, bool>) Destination::Destination(T& number) {
  setSigned([&number] { return static_cast<long long>(number); },
            [&number](long long value) {
              if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
                  value > static_cast<long long>(std::numeric_limits<T>::max()))
                return false;
              number = static_cast<T>(value);
              return true;
            },
            "*int" + std::to_string(sizeof(T) * 8));
}

template <std::unsigned_integral T>
requires(!std::same_as<T, bool>) Destination::Destination(T& number) {
  setUnsigned([&number] { return static_cast<unsigned long long>(number); },
              [&number](unsigned long long value) {
                if (value > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                  return false;
                number = static_cast<T>(value);
                return true;
              },
              "*uint" + std::to_string(sizeof(T) * 8));
}

template <std::floating_point T>
Destination::Destination(T& number) {
  setFloat([&number] { return static_cast<double>(number); },
           [&number](double value) { number = static_cast<T>(value); },
           "*float" + std::to_string(sizeof(T) * 8));
}

}  // namespace sdk::terminal
