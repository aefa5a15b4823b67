// Start, reset and stop steps of front-end modules that are not in the
// program yet; each line goes when its module comes.
#include "core/src/scenery/frontend/callbacks.h"

void fe_reset_modules() {
  // exclusion list: clear
  // string-substitution lists: delete
  // cached scenery file lists: close all
  // active scenery file list and file-handle cache: reset
  // scenery-area tables: free
  // user-profile paths: rebuild
  // texture-directory table with its two default entries
  // scenery configuration: read again when no area table is present
}
