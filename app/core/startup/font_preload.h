#pragma once
// The first window to measure a text waits while the desktop's font configuration is read:
// some fifty XML files, then the caches of the installed fonts, a few milliseconds before
// the main window can lay itself out. Nothing of it depends on the rest of the start-up,
// which mostly waits on the display server meanwhile: it is read on a thread of its own
// from the very start of the program.

#include <thread>

/// Reads the desktop's font configuration on a thread of its own from its construction
/// until Wait; the fonts' library then hands it to every later user, Qt's font database
/// included. Where no thread can be started, Qt reads it when it first needs it. The
/// process's locale must not change meanwhile: the configuration's numbers are read by it
/// (set the user's locale before, as Qt would set it when the application starts).
class FontConfigurationPreload {
 public:
  FontConfigurationPreload();
  ~FontConfigurationPreload();
  FontConfigurationPreload(const FontConfigurationPreload&) = delete;
  FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;

  /// Returns once the configuration has been read (at once when it already has been).
  /// Call before the first window is built: Qt reading it at the same time would read it
  /// a second time.
  void Wait();

 private:
  std::thread reader_;
};
