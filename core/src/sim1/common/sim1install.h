// Fills (and empties) the service tables through which other subsystems
// reach the simulation framework; the program calls it at start-up.
#pragma once

void sim1_services_install();
void sim1_services_remove();
