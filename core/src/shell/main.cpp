// The program's entry: the application class marks the running instance,
// runs the start-up sequence and, when it succeeds, the message loop and
// the shutdown.
#include "core/src/api/cmdline.h"
#include "core/src/platform/win/winuser.h"
#include "core/src/shell/application.h"
#include "core/src/shell/corvaneapp.h"

int main(int argc, char** argv) {
  command_line_set_arguments(argc, argv);
  CrackArgument();
  CCorvaneApp app(application_object);
  if (!app.InitInstance(SW_SHOWNORMAL)) return app.ExitInstance();
  return app.Run();
}
