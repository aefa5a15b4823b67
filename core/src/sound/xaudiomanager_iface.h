// What the application shell needs of the sound subsystem at start-up and
// shutdown: the audio manager. Filled when sound is built into the program;
// while an entry is null the program runs without sound.
#pragma once

#include "core/src/platform/sys/wintypes.h"
#include "core/src/sound/sound_services.h"

// The default voice format InitSystems gives the audio manager.
struct AUDIO_VOICE_FORMAT {
  WORD formatTag;  // 1: PCM
  WORD channels;
  DWORD samplesPerSecond;
  DWORD bytesPerSecond;
  WORD blockAlign;
  WORD bitsPerSample;
};
