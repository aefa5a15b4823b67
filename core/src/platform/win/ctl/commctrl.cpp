#include "core/src/platform/win/ctl/commctrl.h"

namespace plat::win::ctl {

bool InitCommonControls() {
  bool ok = true;
  // Each control adds its class registration here.
  return ok;
}

}  // namespace plat::win::ctl
