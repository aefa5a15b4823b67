// Start, reset and stop steps of front-end modules that are not in the
// program yet (each comment line goes when its module comes), and the
// reset steps of those that are.
#include "core/src/scenery/frontend/callbacks.h"
#include "core/src/scenery/frontend/pending_parts.h"
#include "core/src/scenery/frontend/startup.h"
#include "core/src/scenery/frontend/texturedirs.h"

void fe_reset_modules() {
  // exclusion list: clear
  // string-substitution lists: delete
  // cached scenery file lists: close all
  // active scenery file list and file-handle cache: reset
  // scenery-area tables: free
  GenerateUserProfilePaths();
  fe_texture_directories_ensure();
  // scenery configuration: read again when no area table is present
}

// Start-up steps of modules not in the program yet.
void fe_start_pending_parts() {
  // scenery configuration file names
  // exclusion debug overlay on chain 11
  // image factory of the texture loader
  // active scenery file list
  // scenery configuration
  // magnetic variation cache
  // debug dialogs
}

void fe_stop_pending_parts() {
  // magnetic variation cache
  // exclusion and time-zone lists
  // active scenery file list
  // cached file lists, scenery configuration tables
  // debug dialogs
  // image factory of the texture loader
  // string-substitution lists
}

// The volume labels of the remote scenery devices, read on the background
// thread.
void fe_remote_device_read_labels(void*, void*) {}

// Forgets the last remote file that failed to copy.
void fe_forget_failed_remote_file() {}
