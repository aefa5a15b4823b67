// What the controls' built-in key actions need of the application shell:
// the executive's frame counter, pause request and sound switch, the
// start-up mode flags, the exit prompt setting and the loading screen's
// state request. The shell fills the table when it starts; while an entry
// is empty the action takes its absent path (frame 0, nothing paused, no
// sound switch, neither mode, no prompt, no refresh).
#pragma once

#include <cstdint>

struct ShellKeyServices {
  std::uint32_t (*FrameCounter)() = nullptr;
  int (*PauseRequestGet)() = nullptr;
  void (*PauseRequestSet)(int request) = nullptr;
  // The sound switch the executive turns into the sound master, and the
  // stored [SOUND] SOUND setting (2 stays 2).
  int (*SoundSwitchGet)() = nullptr;
  void (*SoundSwitchSet)(int on) = nullptr;
  int (*SoundSettingGet)() = nullptr;
  void (*SoundSettingSet)(int value) = nullptr;
  // The start-up mode flags: the program runs with the UI manager's panels;
  // the model viewer.
  int (*UserInterfaceMode)() = nullptr;
  int (*ModelViewerMode)() = nullptr;
  // [USERINTERFACE] PROMPT_ON_EXIT as read at start-up.
  int (*PromptOnExit)() = nullptr;
  // CLoadingDialog::RequestState with no dialog.
  int (*LoadingRequestState)(int state) = nullptr;
};
inline ShellKeyServices g_ShellKeyServices;
