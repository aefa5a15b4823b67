#include "core/src/propsys/simprop.h"

void SimPropDebugOutput(const char* text) {
  if (text && *text) debugr_report(nullptr, DEBUGR_LEVEL_ERROR, "%s", text);
}
