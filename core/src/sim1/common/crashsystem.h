// The crash state of a simulated object: a cause (even, 2 to 20) becomes,
// for the user's object, the crash sequence (message, sound, force
// feedback, engines cut, crash camera, then a reset or the post-mission
// panel); any other crashed object is stopped or removed. Main thread only.
#pragma once

#include <cstdint>

class ModuleSim;

// The record the crash sound trigger takes; its callback runs when the
// sound has finished.
struct CRASH_SOUND_PARAM {
  std::int32_t crashFlag;
  void (*onEnd)();
};

constexpr int CRASH_SOUND_TRIGGER = 8;
constexpr int CRASH_FORCE_FEEDBACK_EFFECT = 8;
// The first and last state of the crash sequence.
constexpr int CRASH_SEQUENCE_START = 11;
constexpr int CRASH_SEQUENCE_END_ACTIONS = 3;

class CrashSystem {
 public:
  explicit CrashSystem(ModuleSim* owner) : m_pOwner(owner) {}

  // Requests a crash; force makes it count while crash detection is off.
  void SetCrashFlag(int cause, int force);
  // Once per simulation step of the owner (seconds).
  void Update(float dt);
  void CrashMonitor();
  void CrashSequencer(float dt);
  void PlayCrashSound();
  void RemoveCrashedObject();

  ModuleSim* m_pOwner;
  int m_nCrashFlag = 0;
  int m_nCrashSequence = 0;
};

// Program-wide crash state, shared by every object.
struct CrashGlobals {
  bool crashSoundPlaying = false;
  float sequenceTimer = 0.0f;
  CRASH_SOUND_PARAM soundParam{};
  // Written by every request after its checks; the engine sounds read it.
  int lastCrashFlagRequested = 0;
  // Read by the shell, the dialogs, the controls and the replay.
  int crashInProgress = 0;
};
CrashGlobals& crash_globals();
// The end of the crash sound (the trigger's callback).
void crash_sound_end();
// Set by an aircraft whose configuration asks for it: no more reports of
// objects far below the ground this run.
extern int g_bIgnoreSimObjectAsserts;
