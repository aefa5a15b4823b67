#include "core/src/shell/startupstate.h"

STARTUP_STATE& startup_state() {
  static STARTUP_STATE state;
  return state;
}
