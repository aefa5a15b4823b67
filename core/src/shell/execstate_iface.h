// What the simulation reads of the executive and the loading machine: the
// paused flag the executive computes once per frame and the state the
// loading machine shows. The shell keeps both up to date; they are plain
// values so the simulation reads them without calling into the shell.
#pragma once

// Non-zero while the simulation is paused (multiplayer, window or menu).
inline int g_bExecPaused = 0;
// The loading machine's displayed state: 0 to 12; 11 a flight runs, 12 no
// loading (or aborted). The machine starts at 12.
inline int g_nMainLoadingState = 12;
// Non-zero while alert boxes must not appear (the simulation shows none).
inline int g_bAlertsSuppressed = 0;
