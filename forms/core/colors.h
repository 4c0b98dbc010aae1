// Colour values as the form layer knows them: a plain colour $00BBGGRR (red in the lowest byte), or a
// system colour $FF0000nn standing for entry nn of the system colour table.
#pragma once

#include <cstdint>
#include <string>

namespace forms {

using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr TColor kSystemColorFlag = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);

// A pixel of the frame: 0x00RRGGBB.
using Pixel = uint32_t;

// Resolves a colour value, system colours included, to the pixel it paints.
Pixel ColorToPixel(TColor color);

// The colour's name where it has one ("clNavy"), else its value in hex ("$00123456").
std::string ColorName(TColor color);

}  // namespace forms
