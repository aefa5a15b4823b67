// What the executive needs of the sound subsystem every frame: the sound
// frame, the master switch and the audio manager's update. The subsystem
// fills the entries at its start-up; while they are empty there is no sound
// (the master switch reads as off).
#pragma once

#include "core/src/sound/sound_services.h"

inline void sound_frame() {
  if (g_SoundServices.SoundFrame) g_SoundServices.SoundFrame();
}
inline int sound_master_switch() { return g_SoundServices.SoundMasterSwitch ? g_SoundServices.SoundMasterSwitch() : 0; }
