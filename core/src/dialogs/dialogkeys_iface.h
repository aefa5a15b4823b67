// What the controls' built-in key actions need of the legacy dialogs: the
// save-flight dialog and the game shell's modal-dialog flag. Filled when
// the dialogs are built; while empty there is no dialog to run and no
// game shell holding alerts back.
#pragma once

struct DialogKeyServices {
  // DoSaveFlightDlg: runs the save-flight dialog modally.
  void (*DoSaveFlightDlg)() = nullptr;
  // Non-zero while the game shell's modal dialog runs.
  int (*GameShellModal)() = nullptr;
};
inline DialogKeyServices g_DialogKeyServices;
