// The processors of the front-end parts, filled as each part is built into
// the program; a request whose processor is empty completes at once with
// state 7.
#pragma once

#include "core/src/scenery/frontend/requests.h"

struct FeProcessors {
  FE_PROCESSOR fileRead = nullptr;  // cache_file_read once the front end starts
  FE_PROCESSOR indexedData = nullptr;
  FE_PROCESSOR texture = nullptr;
  FE_PROCESSOR qmid = nullptr;  // the QMID loader
};
extern FeProcessors g_FeProcessors;
