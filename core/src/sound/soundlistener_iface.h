// The sound listener: where the ears are, written by the views every frame
// from the camera of the active view and read by the sound code.
#pragma once

#include <cstdint>

#include "core/src/api/latlonalt.h"

struct SOUND_EARS {
  LATLONALT position;
  PBH32 attitude;
  std::int32_t inside;  // 1: the listener is in the cockpit
};
inline SOUND_EARS g_SoundEars{};
