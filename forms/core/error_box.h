// The error box of the layer's own drawing, for backends whose platform has no message box with a stop
// icon: its layout, its picture and its answers to keys and presses, without a window of its own. A
// backend shows the picture in a small window titled Title() and passes the window's input on.
//
// It looks like Windows' classic message box at 96 pixels per inch, and on a denser screen as that
// box grows with the screen's scale, by the rules the canvas follows: the client area in the button
// face colour, the stop icon at the top left, the text to its right in the message font (the layer's
// face at 8 points) wrapped as the message box wraps it, and one OK button, centred below, which has the
// focus and is the default button.
#pragma once

#include <string>
#include <vector>

#include "forms/core/font_engine.h"
#include "forms/core/frame.h"
#include "forms/core/input.h"
#include "forms/core/region.h"
#include "forms/core/scale.h"

namespace forms {

class ErrorBoxView {
 public:
  // The text wraps to lines no wider than this many pixels.
  static constexpr int kMaxTextWidth = 480;

  ErrorBoxView(std::string title_utf8, std::string text_utf8, FontEngine& fonts);

  const std::string& Title() const { return title_; }
  const std::string& Text() const { return text_; }
  // The client area's size in 96-dpi pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Draws the whole client area into `frame`, which is scale.Edge(Width()) × scale.Edge(Height()): every
  // edge mapped as the canvas maps it, each line scale.LineWidth() pixels wide inside its edges, the text
  // rendered at the scaled em from its mapped pen positions, the icon enlarged as pictures are.
  void Draw(Frame& frame, const Scale& scale = Scale()) const;

  // Input in 96-dpi client pixels and virtual keys; each answers true when it dismisses the box.
  // Enter and Space press the focused OK button, Escape closes the box as its only button's answer.
  bool KeyDown(WORD key);
  // A press on OK holds the button down (it shows pressed while the pointer stays on it).
  bool MouseDown(int x, int y);
  // The pointer moving while the button is held: it shows pressed only while the pointer is on it.
  void MouseMove(int x, int y);
  // The release: on OK after a press on it, the box is dismissed; anywhere else the button comes up.
  bool MouseUp(int x, int y);
  bool Dismissed() const { return dismissed_; }

  // Where the parts lie, in 96-dpi client pixels.
  Rect IconArea() const;
  Rect TextArea() const;
  Rect ButtonArea() const;
  // The text as wrapped: one UTF-8 string a line.
  std::vector<std::string> Lines() const;

 private:
  struct Line {
    size_t begin = 0;  // byte offsets into text_
    size_t end = 0;
    int width = 0;
  };
  void Wrap();
  int Advance(char32_t codepoint) const;
  // Draws text[begin, end) in the message font with its cell's top-left corner at the 96-dpi (x, y).
  void DrawText(Frame& frame, const Scale& scale, const std::string& text, size_t begin, size_t end, int x, int y,
                Pixel ink) const;
  void DrawButton(Frame& frame, const Scale& scale) const;
  bool ButtonShownPressed() const { return pressed_ && pointer_on_button_; }

  std::string title_;
  std::string text_;
  FontEngine& fonts_;
  std::vector<Line> lines_;
  int line_height_ = 0;
  int text_width_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool pressed_ = false;
  bool pointer_on_button_ = false;
  bool dismissed_ = false;
};

}  // namespace forms
