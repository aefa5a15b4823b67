// Window tests run on SDL's offscreen video and dummy audio whatever display
// the machine has, so no window ever shows and results do not depend on the
// desktop. Call before the first window call of a test (it is cheap and only
// has an effect before SDL starts).
#pragma once

#include <cstdlib>

namespace ozv_test {

inline void use_headless_video() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace ozv_test
