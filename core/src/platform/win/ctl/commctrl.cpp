#include "core/src/platform/win/ctl/commctrl.h"

#include "core/src/platform/win/ctl/button.h"
#include "core/src/platform/win/ctl/combobox.h"
#include "core/src/platform/win/ctl/dialog.h"
#include "core/src/platform/win/ctl/listbox.h"
#include "core/src/platform/win/ctl/listview.h"
#include "core/src/platform/win/ctl/updown.h"

#include "core/src/platform/win/ctl/edit.h"
#include "core/src/platform/win/ctl/static.h"
#include "core/src/platform/win/ctl/tooltip.h"
#include "core/src/platform/win/ctl/trackbar.h"

namespace plat::win::ctl {

bool InitCommonControls() {
  bool ok = true;
  // Each control adds its class registration here.
  ok = button_register_class() && ok;
  ok = combobox_register_class() && ok;
  ok = dialog_register_class() && ok;
  ok = listbox_register_class() && ok;
  ok = listview_register_class() && ok;
  ok = updown_register_class() && ok;
  ok = tooltip_register_class() && ok;
  ok = trackbar_register_class() && ok;
  ok = edit_register_class() && ok;
  ok = static_register_class() && ok;
  return ok;
}

}  // namespace plat::win::ctl
