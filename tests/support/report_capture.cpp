#include "tests/support/report_capture.h"

#include "core/src/platform/win/msgbox.h"

namespace ozv_test {

void install_quiet_reporter() {
  // The main thread is the primary thread, as in the program, whichever
  // thread reports first.
  debugr_init(nullptr);
  debugr_box_answer_set([](void*, const char*) { return plat::win::IDIGNORE; }, nullptr);
  plat::win::MessageBoxSetHook(
      [](void*, const char*, const char*, UINT type) { return plat::win::MessageBoxDefaultAnswer(type); },
      nullptr);
}

}  // namespace ozv_test
