#include "forms/core/error_box.h"

#include <algorithm>
#include <cstdlib>

#include "forms/core/ansi_string.h"
#include "forms/core/colors.h"

namespace forms {
namespace {

// The classic message box's measures at 96 pixels per inch.
constexpr int kMargin = 11;        // client edge to icon, text and button
constexpr int kIconSize = 32;      // the system's large icon
constexpr int kIconTextGap = 16;   // icon to text
constexpr int kTextButtonGap = 14; // the lower of icon and text to the button
constexpr int kButtonWidth = 75;   // the standard push button
constexpr int kButtonHeight = 23;
constexpr int kMessageEm = 11;     // the message font: 8 points
constexpr int kTextLeft = kMargin + kIconSize + kIconTextGap;
const char kButtonCaption[] = "OK";

// System colours of the button and the box, by their index in the system colour table.
Pixel SystemPixel(int index) { return ColorToPixel(kSystemColorFlag | index); }
Pixel Face() { return SystemPixel(15); }
Pixel Shadow() { return SystemPixel(16); }
Pixel ButtonText() { return SystemPixel(18); }
Pixel Highlight() { return SystemPixel(20); }
Pixel DarkShadow() { return SystemPixel(21); }
Pixel Light() { return SystemPixel(22); }

constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kIconRed = 0xFF0000;
constexpr Pixel kIconRim = 0x800000;
constexpr Pixel kIconShadow = 0x808080;

// `ink` laid over `under` with a coverage of alpha / 255.
Pixel Mix(Pixel under, Pixel ink, unsigned alpha) {
  Pixel out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned a = (under >> shift) & 0xFF, b = (ink >> shift) & 0xFF;
    out |= ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
  }
  return out;
}

void Put(Frame& frame, int x, int y, Pixel pixel) {
  if (frame.Bounds().Contains(x, y)) frame.At(x, y) = pixel;
}

// The outline of the rectangle [left, right) × [top, bottom): top and left edges in `top_left`, bottom
// and right edges in `bottom_right`.
void Edges(Frame& frame, const Rect& r, Pixel top_left, Pixel bottom_right) {
  frame.Fill({r.Left, r.Top, r.Right, r.Top + 1}, top_left);
  frame.Fill({r.Left, r.Top, r.Left + 1, r.Bottom}, top_left);
  frame.Fill({r.Left, r.Bottom - 1, r.Right, r.Bottom}, bottom_right);
  frame.Fill({r.Right - 1, r.Top, r.Right, r.Bottom}, bottom_right);
}

Rect Inset(const Rect& r, int by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

// The stop icon of the classic desktop, drawn in its 16 colours: a red disc with a dark red rim and a
// grey shadow to the lower right, crossed by a white diagonal cross.
void DrawStopIcon(Frame& frame, int left, int top) {
  // Squared distances from the centre of the 32 × 32 cell, in quarter pixels, keep the shapes exact.
  const auto distance2 = [](int x, int y, int offset) {
    const int dx = 2 * (x - offset) + 1 - kIconSize, dy = 2 * (y - offset) + 1 - kIconSize;
    return dx * dx + dy * dy;
  };
  constexpr int kOuter = 29 * 29;  // disc of diameter 29
  constexpr int kInner = 27 * 27;  // its red inside; the ring between is the rim
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const int d = distance2(x, y, 0);
      Pixel pixel;
      if (d <= kInner) {
        // The cross: two bars 3 pixels wide along the diagonals, 15 pixels long.
        const int dx = 2 * x + 1 - kIconSize, dy = 2 * y + 1 - kIconSize;
        const bool on_bar = (std::abs(dx - dy) <= 3 || std::abs(dx + dy) <= 3) && std::abs(dx) <= 15 &&
                            std::abs(dy) <= 15;
        pixel = on_bar ? kWhite : kIconRed;
      } else if (d <= kOuter) {
        pixel = kIconRim;
      } else if (distance2(x, y, 2) <= kOuter) {
        pixel = kIconShadow;
      } else {
        continue;
      }
      Put(frame, left + x, top + y, pixel);
    }
  }
}

// The code points of text[begin, end) with their byte offsets.
template <class Visit>
void ForEachCodePoint(const std::string& text, size_t begin, size_t end, Visit visit) {
  for (size_t i = begin; i < end;) {
    const size_t at = i;
    const char32_t cp = NextCodePoint(std::string_view(text.data(), end), i);
    visit(cp, at, i);
  }
}

}  // namespace

ErrorBoxView::ErrorBoxView(std::string title_utf8, std::string text_utf8, FontEngine& fonts)
    : title_(std::move(title_utf8)), text_(std::move(text_utf8)), fonts_(fonts) {
  line_height_ = fonts_.Metrics(kMessageEm).LineHeight();
  Wrap();
  for (const Line& line : lines_) text_width_ = std::max(text_width_, line.width);
  const int text_height = static_cast<int>(lines_.size()) * line_height_;
  width_ = std::max(kTextLeft + text_width_ + kMargin, kButtonWidth + 2 * kMargin);
  const int content_bottom = std::max(kMargin + kIconSize, TextArea().Top + text_height);
  height_ = content_bottom + kTextButtonGap + kButtonHeight + kMargin;
}

int ErrorBoxView::Advance(char32_t codepoint) const { return fonts_.Glyph(kMessageEm, codepoint).advance; }

void ErrorBoxView::Wrap() {
  // Lines end at line breaks; a line that would grow too wide breaks after its last space, and a word
  // wider than a whole line breaks after its last character that fits, as the message box breaks a
  // long path. Spaces at a break are dropped; a carriage return is no character: it is neither drawn nor
  // measured, and one that ends a line ("\r\n") is no part of it.
  Line line;
  int last_space_end = -1;  // byte offset just past the last space of the line, or -1
  const auto finish = [&](size_t end, size_t next) {
    size_t trimmed = end;
    while (trimmed > line.begin && (text_[trimmed - 1] == ' ' || text_[trimmed - 1] == '\r')) --trimmed;
    line.end = trimmed;
    line.width = 0;
    ForEachCodePoint(text_, line.begin, line.end, [&](char32_t cp, size_t, size_t) {
      if (cp != U'\r') line.width += Advance(cp);
    });
    lines_.push_back(line);
    line = Line{next, next, 0};
    last_space_end = -1;
  };
  int width = 0;
  ForEachCodePoint(text_, 0, text_.size(), [&](char32_t cp, size_t at, size_t next) {
    if (cp == U'\n') {
      finish(at, next);
      width = 0;
      return;
    }
    if (cp == U'\r') return;
    const int advance = Advance(cp);
    while (cp != U' ' && width + advance > kMaxTextWidth && at > line.begin) {
      if (last_space_end > static_cast<int>(line.begin)) {
        const size_t resume = static_cast<size_t>(last_space_end);
        finish(resume, resume);
      } else {
        finish(at, at);
      }
      width = 0;
      ForEachCodePoint(text_, line.begin, at, [&](char32_t c, size_t, size_t) { width += Advance(c); });
    }
    if (cp == U' ') last_space_end = static_cast<int>(next);
    width += advance;
  });
  finish(text_.size(), text_.size());
}

std::vector<std::string> ErrorBoxView::Lines() const {
  std::vector<std::string> lines;
  for (const Line& line : lines_) lines.push_back(text_.substr(line.begin, line.end - line.begin));
  return lines;
}

Rect ErrorBoxView::IconArea() const { return {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize}; }

Rect ErrorBoxView::TextArea() const {
  // A text lower than the icon stands centred beside it.
  const int height = static_cast<int>(lines_.size()) * line_height_;
  const int top = kMargin + std::max(0, (kIconSize - height) / 2);
  return {kTextLeft, top, kTextLeft + text_width_, top + height};
}

Rect ErrorBoxView::ButtonArea() const {
  const int left = (width_ - kButtonWidth) / 2;
  const int top = height_ - kMargin - kButtonHeight;
  return {left, top, left + kButtonWidth, top + kButtonHeight};
}

void ErrorBoxView::DrawText(Frame& frame, const std::string& text, size_t begin, size_t end, int x, int y,
                            Pixel ink) const {
  const int baseline = y + fonts_.Metrics(kMessageEm).ascent;
  int pen = x;
  ForEachCodePoint(text, begin, end, [&](char32_t cp, size_t, size_t) {
    if (cp == U'\r') return;
    const GlyphImage& glyph = fonts_.Glyph(kMessageEm, cp);
    for (int row = 0; row < glyph.height; ++row) {
      for (int col = 0; col < glyph.width; ++col) {
        const unsigned alpha = glyph.coverage[static_cast<size_t>(row) * glyph.width + col];
        const int px = pen + glyph.left + col, py = baseline - glyph.top + row;
        if (alpha == 0 || !frame.Bounds().Contains(px, py)) continue;
        frame.At(px, py) = Mix(frame.At(px, py), ink, alpha);
      }
    }
    pen += glyph.advance;
  });
}

void ErrorBoxView::DrawButton(Frame& frame) const {
  const Rect r = ButtonArea();
  const bool down = ButtonShownPressed();
  frame.Fill(r, Face());
  // The default button has a black frame; inside it the raised bevel, or a flat shadow line when down.
  Edges(frame, r, kBlack, kBlack);
  if (down) {
    Edges(frame, Inset(r, 1), Shadow(), Shadow());
  } else {
    Edges(frame, Inset(r, 1), Highlight(), DarkShadow());
    Edges(frame, Inset(r, 2), Light(), Shadow());
  }
  // The caption centred, one pixel lower and to the right while the button is down.
  const std::string caption = kButtonCaption;
  int caption_width = 0;
  ForEachCodePoint(caption, 0, caption.size(), [&](char32_t cp, size_t, size_t) { caption_width += Advance(cp); });
  const int shift = down ? 1 : 0;
  DrawText(frame, caption, 0, caption.size(), r.Left + (kButtonWidth - caption_width) / 2 + shift,
           r.Top + (kButtonHeight - line_height_) / 2 + shift, ButtonText());
  // The focus: a dotted rectangle 4 pixels inside the button, every other pixel black.
  const Rect focus = Inset(r, 4);
  for (int x = focus.Left; x < focus.Right; ++x) {
    if ((x - focus.Left) % 2 == 0) {
      Put(frame, x, focus.Top, kBlack);
      Put(frame, x, focus.Bottom - 1, kBlack);
    }
  }
  for (int y = focus.Top; y < focus.Bottom; ++y) {
    if ((y - focus.Top) % 2 == 0) {
      Put(frame, focus.Left, y, kBlack);
      Put(frame, focus.Right - 1, y, kBlack);
    }
  }
}

void ErrorBoxView::Draw(Frame& frame) const {
  frame.Fill(frame.Bounds(), Face());
  const Rect icon = IconArea();
  DrawStopIcon(frame, icon.Left, icon.Top);
  const Rect text = TextArea();
  for (size_t i = 0; i < lines_.size(); ++i) {
    DrawText(frame, text_, lines_[i].begin, lines_[i].end, text.Left, text.Top + static_cast<int>(i) * line_height_,
             ColorToPixel(clWindowText));
  }
  DrawButton(frame);
}

bool ErrorBoxView::KeyDown(WORD key) {
  if (key == VK_RETURN || key == VK_SPACE || key == VK_ESCAPE) dismissed_ = true;
  return dismissed_;
}

bool ErrorBoxView::MouseDown(int x, int y) {
  pointer_on_button_ = ButtonArea().Contains(x, y);
  pressed_ = pointer_on_button_;
  return false;
}

void ErrorBoxView::MouseMove(int x, int y) { pointer_on_button_ = ButtonArea().Contains(x, y); }

bool ErrorBoxView::MouseUp(int x, int y) {
  if (pressed_ && ButtonArea().Contains(x, y)) dismissed_ = true;
  pressed_ = false;
  pointer_on_button_ = false;
  return dismissed_;
}

}  // namespace forms
