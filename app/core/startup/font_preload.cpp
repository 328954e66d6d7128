#include "core/startup/font_preload.h"

#include <system_error>

#ifdef ROULIERE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigurationPreload::FontConfigurationPreload() {
#ifdef ROULIERE_HAVE_FONTCONFIG
  try {
    // The library keeps the configuration it loads as the current one, shared by all.
    reader_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: read when first needed, as without this.
  }
#endif
}

FontConfigurationPreload::~FontConfigurationPreload() { Wait(); }

void FontConfigurationPreload::Wait() {
  if (reader_.joinable()) reader_.join();
}
