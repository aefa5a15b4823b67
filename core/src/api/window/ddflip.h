// The window layer's software blitter: a window's 8-bit palettized or 15-bit
// off-screen image into a 15-, 16- or 32-bit image, with clipping, palette
// translation and colour-key transparency for shaped windows; the colour-key
// test for click-through; GDI work on a window's own bitmap. Main thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/sys/wintypes.h"
#include "core/src/window/awind.h"

void DDFlipWindowBlt(AWIND* window, IMAGE* dst, const RECT* dstRect, const IMAGE* src, const RECT* srcRect);
// The palette translation table (256 entries) for the destination's format.
const std::uint32_t* get_window_xlat(const IMAGE* dst, AWIND* window);
// The shared memory DC with the window's bitmap selected and its state
// saved; end with app_window_releasedc. Null for a shared surface.
HDC app_window_getdc(AWIND* window);
// 1 when the pixel is opaque, else 0.
int DDFlipColorKeyTest(const IMAGE* image, int x, int y);
// Bytes per pixel of an image format; 0 for a format that is not allowed.
int get_pixel_size(int format);
