// Quiet reporting for the fuzz targets, set up once per process: boxes
// answer Ignore and nothing goes to the debugger output. Assertions skip
// their call stacks unless a target asks for them: damaged input asserts
// often, and the stacks would slow the run to a crawl.
#pragma once

#include "core/src/api/debugr.h"
#include "core/src/platform/win/msgbox.h"

inline void fuzz_quiet_reporting(bool asserts = false) {
  static const bool done = [asserts] {
    debugr_box_answer_set([](void*, const char*) { return plat::win::IDIGNORE; }, nullptr);
    DEBUGR_OPTIONS options;
    options.outputDebugString = false;
    options.enableAsserts = asserts;
    debugr_init(&options);
    return true;
  }();
  (void)done;
}
