// The 3D module's start and end. Only the steps whose pieces are built run:
// the world registry, the display-list variables and the beacon tick on the
// 6 Hz chain; the others join at their places as their pieces arrive.
#pragma once

// Start-up and shutdown; main thread. A shutdown of a module that is not
// started does nothing.
void module_init_G3D();
void module_deinit_G3D();
// The engine-level halves called by the two above.
void g3d_init();
void g3d_deinit();
// Fills the 3D module's start and end entries of its service table.
void g3d_services_install();
