// What the simulation reads of the aircraft preview: whether the program
// runs as the preview (set once, before the first simulated frame) and the
// frame time the preview last published. Plain values the preview keeps.
#pragma once

inline int g_bPreviewMode = 0;
inline double g_dPreviewFrameTime = 0.0;
