#pragma once
// Twips, the controls' unit of length (1/1440 inch), and pixels.
//
// The controls count 15 twips per device-independent pixel whatever the screen's scale:
// a picture's pixel is then always 15 twips, so a map calibrated on its picture's pixels
// and a chart laid out in twips come out the same on every screen (a high-density screen
// draws each pixel with more device pixels).

namespace controls {

inline constexpr double kTwipsPerPixel = 15.0;

/// A position in pixels as the twips the controls' mouse events hand to hosts.
inline float Twips(double pixels) { return static_cast<float>(pixels * kTwipsPerPixel); }

}  // namespace controls
