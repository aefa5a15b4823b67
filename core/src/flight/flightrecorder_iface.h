// What the main window needs of the flight recorder when the program ends
// at once. Filled when the recorder starts; while empty there is no
// recorder file to finish.
#pragma once

// Closes the recorder's file and deletes it.
inline void (*g_pfnFlightRecorderFinish)() = nullptr;
