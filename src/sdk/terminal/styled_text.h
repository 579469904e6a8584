// StyledText: text for the terminal, our own colours kept apart from the
// characters.
//
// Outside text (names, states, messages and error bodies from the service
// or from files) enters only as plain characters: the constructors from
// strings escape its controls (control_text.h), so nothing in it can ever
// act on the terminal, a look-alike of a colour sequence included. Colour
// comes only from the colour functions (color.h), which wrap a StyledText
// in a bold colour; it is kept as marks beside the characters, never in
// them. Only the renderer (renderer.h) turns the marks into terminal
// sequences, and only while colour is on.
//
//   StyledText line = EntityNameColor("Details:") + "\t" + worker.ErrorMessage;
//   ui.Say(line);
//
// Text() is what the terminal shows, so its width is the table's column
// width as it is. Colours nest: wrapping a text that holds colours keeps
// theirs inside the new one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::terminal {

// An ANSI select-graphic-rendition foreground code.
using Color = int;

class StyledText {
 public:
  // Where a colour starts (a code) or ends (kEnd), before Text()[at].
  struct Mark {
    static constexpr Color kEnd = -1;
    size_t at;
    Color color;
  };

  StyledText() = default;
  // Plain characters, controls escaped.
  StyledText(std::string plain);
  StyledText(std::string_view plain);
  StyledText(const char* plain) : StyledText(std::string_view(plain ? plain : "")) {}

  // `inner` in bold `color`: the colour functions' one way in. An empty
  // text still gets its colour's start and end.
  static StyledText Bold(Color color, StyledText inner);

  StyledText& operator+=(const StyledText& more);
  StyledText& operator+=(std::string_view plain);
  friend StyledText operator+(StyledText left, const StyledText& right) {
    return std::move(left += right);
  }
  friend StyledText operator+(StyledText left, std::string_view right) {
    return std::move(left += right);
  }
  friend StyledText operator+(std::string_view left, const StyledText& right) {
    return StyledText(left) += right;
  }
  friend StyledText operator+(StyledText left, const char* right) {
    return std::move(left += std::string_view(right));
  }
  friend StyledText operator+(const char* left, const StyledText& right) {
    return StyledText(left) += right;
  }
  friend StyledText operator+(StyledText left, const std::string& right) {
    return std::move(left += std::string_view(right));
  }
  friend StyledText operator+(const std::string& left, const StyledText& right) {
    return StyledText(left) += right;
  }

  // The characters the terminal shows: no colour, controls escaped.
  const std::string& Text() const { return text_; }
  const std::vector<Mark>& Marks() const { return marks_; }
  // No characters and no colour.
  bool Empty() const { return text_.empty() && marks_.empty(); }
  // The columns Text() takes (visible_width.h).
  size_t Width() const;

  // Removes `c` from the start up to the first colour mark, and from the
  // end back to the last one: a colour's edge stops the trim, as the
  // colour's sequence would in the written text.
  void TrimFront(char c);
  void TrimBack(char c);

  // Splits at each "\n" into lines; each keeps the colour marks within it
  // (a line break inside a colour leaves its start on one line and its end
  // on another, as in the written text).
  std::vector<StyledText> Lines() const;

  friend bool operator==(const StyledText& a, const StyledText& b);

 private:
  std::string text_;
  std::vector<Mark> marks_;
};

bool operator==(const StyledText::Mark& a, const StyledText::Mark& b);

// Values of a styled message that is put together as plain text by a
// formatter that knows nothing of colour (printf formats, translation
// templates): each value goes in as a slot, and FillSlots puts the values
// back in their places. The text around the slots must not hold raw
// controls (escape outside text first), since slots are made of one.
std::string StyledSlot(size_t index);
StyledText FillSlots(std::string_view text, const std::vector<StyledText>& values);

}  // namespace sdk::terminal
