// What the keyboard edition's window shows, where, and how a captured picture of it is read back:
// colours, the places of the square, scores, words and sign, and which of them a picture shows.
#pragma once

#include <ostream>
#include <string>

#include "e2e_support.h"
#include "x_desktop.h"

namespace e2e::duelpad {

inline constexpr int kClientWidth = 617;
inline constexpr int kClientHeight = 266;
inline constexpr Point kDesignedCorner{320, 288};
// The caption: the three words joined by hyphens, then 14 spaces.
inline const std::string kCaption = "КАМЕНЬ-НОЖНИЦЫ-БУМАГА              ";

inline constexpr Rgb kBackground{240, 240, 240};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kNavy{0, 0, 128};

// The signal square and the points of it the tests look at.
inline constexpr Box kSquare{250, 50, 350, 150};
inline constexpr Point kSquareCentre{300, 100};
// The title " Enter - GAME " and the area a press must hit to open a game (216..393, 4..41).
inline constexpr Box kTitleArea{216, 4, 394, 42};
// The key legend line near the bottom.
inline constexpr Box kLegend{0, 215, kClientWidth, kClientHeight};
// The score digits, left and right; the boxes are wider than the digits to allow for the font.
inline constexpr Box kLeftScore{0, 0, 110, 62};
inline constexpr Box kRightScore{500, 0, kClientWidth, 62};
// The places of the words (x 40 and 380) and of the "not moved" mark (x 30 and 370), all at y 100:
// one box per side, the right one 340 pixels to the right of the left one.
inline constexpr Box kLeftText{25, 90, 245, 165};
inline constexpr int kRightTextShift = 340;
inline constexpr Box kRightText{kLeftText.left + kRightTextShift, kLeftText.top,
                                kLeftText.right + kRightTextShift, kLeftText.bottom};
inline constexpr int kLeftWordX = 40;
inline constexpr int kLeftMarkX = 30;
// The result sign at (270, 160), 54 points.
inline constexpr Box kSignArea{255, 155, 365, kClientHeight};
// A point of the client area where a press does nothing: the pointer is parked there.
inline constexpr Point kRestingPoint{600, 180};

// What one side's text box shows.
enum class SideText { kNothing, kWord, kNotMoved };
std::ostream& operator<<(std::ostream& out, SideText text);

// Reads the left (right = false) or right text box: navy text starting near x 30 is the "not moved"
// mark, near x 40 a word. `leftmost_x` receives the leftmost navy column, in the left side's coordinates.
SideText ReadSideText(const Picture& picture, bool right, int* leftmost_x = nullptr);

// Reads the navy result sign.
Sign ReadSign(const Picture& picture);

}  // namespace e2e::duelpad
