#pragma once
// Colours as 32-bit numbers: 0x00BBGGRR for a plain colour (so 255 is pure red), or
// 0x80000000 plus the index of a system colour (0x8000000F the face of buttons), which
// follows the user's desktop theme. Hosts and stored settings keep colours this way.

#include <cstdint>

#include <QColor>

namespace controls {

/// The number of the colour made of those red, green and blue parts (0 to 255 each).
constexpr std::int32_t RGB(int red, int green, int blue) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(blue & 0xFF) << 16) |
                                   (static_cast<std::uint32_t>(green & 0xFF) << 8) |
                                   static_cast<std::uint32_t>(red & 0xFF));
}

/// Plain colours of the windows and panels.
inline constexpr std::int32_t kBlack = RGB(0, 0, 0);
inline constexpr std::int32_t kWhite = RGB(255, 255, 255);  ///< the boxes the user types in
inline constexpr std::int32_t kRed = RGB(255, 0, 0);
inline constexpr std::int32_t kBlue = RGB(0, 0, 255);
inline constexpr std::int32_t kCyan = RGB(0, 255, 255);
inline constexpr std::int32_t kOrange = RGB(255, 128, 0);  ///< a value out of its range

/// System colours, which follow the desktop's theme.
inline constexpr std::int32_t kSysWindowBackground = static_cast<std::int32_t>(0x80000005u);
inline constexpr std::int32_t kSysWindowText = static_cast<std::int32_t>(0x80000008u);
inline constexpr std::int32_t kSysHighlight = static_cast<std::int32_t>(0x8000000Du);
inline constexpr std::int32_t kSysHighlightText = static_cast<std::int32_t>(0x8000000Eu);
inline constexpr std::int32_t kSysButtonFace = static_cast<std::int32_t>(0x8000000Fu);  ///< display-only boxes
inline constexpr std::int32_t kSysButtonShadow = static_cast<std::int32_t>(0x80000010u);
inline constexpr std::int32_t kSysGrayText = static_cast<std::int32_t>(0x80000011u);
inline constexpr std::int32_t kSysButtonText = static_cast<std::int32_t>(0x80000012u);

/// The colour a number stands for. System colours take the matching colour of the
/// application's palette; an unknown system index gives the palette's text colour.
QColor OleColorToQColor(std::int32_t color);

}  // namespace controls
