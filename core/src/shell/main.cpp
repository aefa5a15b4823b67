// The program's entry. So far it reads its command line into the switch
// table and ends; the start-up sequence comes later.
#include "core/src/api/cmdline.h"

int main(int argc, char** argv) {
  command_line_set_arguments(argc, argv);
  CrackArgument();
  return 0;
}
