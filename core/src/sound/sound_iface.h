// What the executive needs of the sound subsystem every frame: the sound
// frame, the master switch and the audio manager's update. The subsystem
// fills the slots at its start-up; while they are empty there is no sound
// (the master switch reads as off).
#pragma once

// sound_frame: master on/off transitions, listener, object sounds.
inline void (*g_pfnSoundFrame)() = nullptr;
// sound_master_switch: the global on/off state of sound.
inline int (*g_pfnSoundMasterSwitch)() = nullptr;
// XAudioManager::Update; set only while the audio manager is active.
inline void (*g_pfnXAudioManagerUpdate)() = nullptr;

inline void sound_frame() {
  if (g_pfnSoundFrame) g_pfnSoundFrame();
}
inline int sound_master_switch() { return g_pfnSoundMasterSwitch ? g_pfnSoundMasterSwitch() : 0; }
