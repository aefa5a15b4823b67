// Fills the table of what the controls' built-in key actions need of the
// shell (shellkeys_iface.h).
#pragma once

void shell_key_services_install();
