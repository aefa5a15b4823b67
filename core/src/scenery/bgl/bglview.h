// Spheres and boxes tested against the six planes of the view volume, and
// the wire boxes of the debug displays.
#pragma once

#include <cstdint>

class IG2D;
struct LATLONALT;

// Results: outside, partly inside, wholly inside.
constexpr int BGL_VIEW_OUTSIDE = 0;
constexpr int BGL_VIEW_PARTLY = 1;
constexpr int BGL_VIEW_INSIDE = 2;

// Planes are (a, b, c, d); a point is inside when a x + b y + c z + d <= 0.
using BglViewPlanes = float[6][4];

int bgl_sphere_test(const BglViewPlanes& planes, float x, float y, float z, float radius);
int bgl_box_test(const BglViewPlanes& planes, float x, float y, float z, float ex, float ey, float ez);
// Against the device's current planes; partly inside when the device has none.
int bgl_device_sphere_test(IG2D* device, float x, float y, float z, float radius);
int bgl_device_box_test(IG2D* device, float x, float y, float z, float ex, float ey, float ez);
// The current object of half size `radius` around its origin, with the eye at
// (ex, ey, ez) in the object's frame: inside when the eye is inside its cube.
int bgl_object_sphere_test(IG2D* device, float eyeX, float eyeY, float eyeZ, float radius);

// A sphere of `radius` around a position, its centre taken as the offset in
// metres from the run's reference position; without a position, around the
// current object's origin seen from the eye. Partly inside when the engine
// gives no object frame.
int bgl_position_sphere_test(IG2D* device, const LATLONALT* position, float radius);

// Draws the box's 12 edges as lines in `colour` with depth bias 16, and
// leaves the device's bias as it found it.
void g3d_draw_wire_box(IG2D* device, float x, float y, float z, float ex, float ey, float ez, std::uint32_t colour);
