// The add-on launch list of the client-protocol server, as the start-up
// callback starts it. Filled when the server is built into the program;
// while the entry is null no add-on loads.
#pragma once

struct VavuzeServerServices {
  // launch_init: server configuration, the add-on list, the add-ons and the
  // chain handlers.
  void (*LaunchInit)() = nullptr;
};
inline VavuzeServerServices g_VavuzeServerServices;
