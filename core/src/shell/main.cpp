// The program's entry: the application class marks the running instance,
// runs the start-up sequence and, when it succeeds, the message loop and
// the shutdown.
#include "core/src/api/apiapp.h"
#include "core/src/api/config/cmdline.h"
#include "core/src/platform/win/winuser.h"
#include "core/src/shell/application.h"
#include "core/src/shell/corvaneapp.h"
#include "core/src/shell/startupstate.h"

namespace {

// The exit code of a start-up that stopped at a failed check.
constexpr int STARTUP_FAILED_EXIT_CODE = 1;

}  // namespace

int main(int argc, char** argv) {
  command_line_set_arguments(argc, argv);
  CrackArgument();
  CCorvaneApp app(application_object);
  if (!app.InitInstance(SW_SHOWNORMAL)) {
    const int code = app.ExitInstance();
    // Handing the request to the running instance, or an exit asked for
    // while starting, is not a failure; anything else that ends start-up is.
    if (startup_state().handedOver || application_is_exiting()) return code;
    return STARTUP_FAILED_EXIT_CODE;
  }
  return app.Run();
}
