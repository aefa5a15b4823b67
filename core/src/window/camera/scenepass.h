// The camera side of a 3-D view's frame: the scene pass (sky, scene, user
// aircraft, volume shadows, lens flare) in its fixed order, the shadow-map
// pass of the user aircraft, the coloured border of a view and the axis
// indicator or the top-down map's crosshair. Main thread only.
#pragma once

#include <cstdint>

struct AWIND;
class CCameraView;
class IG2D;

void generate_3d(AWIND* window);
void shadow_map_pass(AWIND* window);
// The border's colour code for a window among `views` 3-D views.
std::uint32_t window_border_code(const AWIND* window, int views);
void window_colour_border(AWIND* window);
void axis_vertices_init();
void axis_generate(AWIND* window, IG2D* device, CCameraView* view);
// Fills the view services' scene-pass entries.
void scene_pass_install();
