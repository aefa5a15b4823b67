// The scenery front end as the core services and the shell call it: its
// start-up and shutdown, and the completion routine of its texture loader's
// reads, which the file API's asynchronous reads report to.
#pragma once

#include "core/src/platform/sys/wintypes.h"

// Debug set-up and the texture loader.
void module_init_FE();
// Stops the front end's wait and timer and removes its handlers from
// chains 8, 11, 16 and 36.
void module_deinit_FE();

// The texture loader. Its read requests each hold the OVERLAPPED record
// they were issued with, which is how a completion finds its request.
class VedUr1UrevureZIVivizovore {
 public:
  // Completion routine of an asynchronous read: error code (0 for
  // success), bytes read and the request's OVERLAPPED record. Called
  // directly with error 0 when the stream cannot read asynchronously.
  // Carries the texture's load on to its next stage; a non-zero error or a
  // short header read is reported as an assertion.
  static void LoadCompleteCallback(DWORD errorCode, DWORD bytesRead, OVERLAPPED* overlapped);
};
