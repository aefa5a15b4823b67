// The executive: the program's frame function. While a loading runs it runs
// reduced frames (network, UI, one loading step); afterwards full frames:
// clocks, the numbered chains in a fixed order, the fixed-rate ticks, pause
// and sound state, rendering, sound, then fiber jobs in the time the
// frame-rate limiter grants. It also keeps the allow-loading stack through
// which full-screen panels hold or release the loading screen. Main thread
// only; no locks.
#pragma once

#include "core/src/include/tvector.h"
#include "core/src/platform/sys/wintypes.h"

// Chains the frame calls (their meaning belongs to their listeners).
constexpr int EXEC_CHAIN_POST_SIM = 1;       // code: the frame counter
constexpr int EXEC_CHAIN_18HZ = 2;
constexpr int EXEC_CHAIN_4SEC = 4;
constexpr int EXEC_CHAIN_6HZ = 5;
constexpr int EXEC_CHAIN_8SEC = 6;
constexpr int EXEC_CHAIN_PAUSED = 10;        // every pause update while paused
constexpr int EXEC_CHAIN_SOUND_STATE = 14;   // data: the sound-active flag
constexpr int EXEC_CHAIN_POST_SIM2 = 33;
constexpr int EXEC_CHAIN_END_FRAME = 35;
constexpr int EXEC_CHAIN_FRAME_START = 36;
constexpr int EXEC_CHAIN_PAUSE_CHANGED = 40;  // code 1 paused, 0 resumed

// CHAIN_MESSAGE codes.
constexpr DWORD MSG_FLIGHT_READ = 36;
constexpr DWORD MSG_FLIGHT_WRITE = 38;
constexpr DWORD MSG_PAUSED = 56;
constexpr DWORD MSG_RESUMED = 57;
constexpr DWORD MSG_SIM_RATE_CHANGED = 282;  // data: the rate in 1/256 units

// Pause requests.
constexpr int PAUSE_NONE = 0;
constexpr int PAUSE_ON = 1;
constexpr int PAUSE_KEEP_SOUND = 2;

struct EXEC_STATE {
  DWORD frameCounter = 0;
  int renderFlag = 0;      // 0 until the first full frame
  // While a UI manager exists the simulation steps only while this is set
  // (the flight set-up sets it when a flight starts from the front end).
  int simulationRun = 0;
  DWORD tickCount = 0;     // 18 Hz ticks since start
  double tickRemainder = 0;
  DWORD counter6Hz = 0;    // in ticks
  DWORD counter1Hz = 0;    // in ticks
  DWORD counter4Sec = 0;   // in seconds
  DWORD counter8Sec = 0;   // in seconds
  WORD lastSimRate = 256;
  int pauseRequest = PAUSE_NONE;
  int paused = 0;
  int windowPauseRequest = PAUSE_NONE;  // set by the event procedure
  int soundActive = 0;
  // The user's sound switch (the sound keys and menu); on at start unless
  // [SOUND] SOUND is 0.
  int soundSwitch = 1;
  int lastSoundActive = 42;  // never a flag value: the first update announces
  int soundWithSlew = 0;
  int soundWithSlewUnread = 1;
  BYTE allowLoading = 0;
};

EXEC_STATE& exec_state();

// The frame function.
void executive();
// One full frame; the loading steps call it with 1 to keep the simulation
// running while loading.
void exec_sim_frame(int renderFlag);
// The second-level ticks (1 Hz, every 4 s, every 8 s).
void exec_slow_ticks();
// Recomputes pause and sound state; returns the paused flag.
int exec_update_pause_state();

struct AllowLoadingFrame {
  void* client;  // null for the bottom frame
  BYTE allowLoading;
  BYTE popped;
};

void execPushAllowLoading(void* client, BYTE allowLoading);
void execPopAllowLoading(void* client);
const TVector<AllowLoadingFrame>& exec_allow_loading_stack();

// Module start-up and shutdown.
void exec_init();
void exec_deinit();
// Bottom allow-loading frame, limiter settings, UI limiter at 24 fps, the
// debug menu entry (the last step of exec_init).
void exec_limiter_init();

class GUIDLib;
// The program's GUID library, from exec_init to exec_deinit.
GUIDLib* exec_guid_library();

// Tests: the module as before exec_init (state, limiters, stack).
void exec_reset_for_tests();
