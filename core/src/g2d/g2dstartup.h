// The G2D module as the rest of the program sees it: its start with the
// main window and its end at shutdown, the entry points other subsystems
// make texture objects with and order textures by for batching, the
// render-target and occlusion-query clean-up, the debug menu items and the
// module's self-test. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/src/g2d/ig2d.h"
#include "core/src/platform/sys/wintypes.h"

class CAssociation;
class CG2DGeneralMaterial;
class IG2D;
class IG2DTexture;

// The multisample settings the back end reads when it makes a device:
// [GRAPHICS] MultiSamplesPerPixel and MultiSampleQuality, read at the first
// start only.
struct G2DMultisampleSettings {
  bool pending = true;
  std::int32_t count = 8;
  std::int32_t quality = 32;
};
G2DMultisampleSettings& g2d_multisample_settings();

// The shadow switches the debug shadows window edits; the shadow renderers
// of other subsystems read them. All on by default.
struct G2DShadowSwitches {
  DWORD volumeShadows = 1;
  DWORD shadowMapping = 1;
  DWORD flatShadows = 1;
  DWORD cloudShadowMaps = 1;
  DWORD sceneryItemShadows = 1;
};
extern G2DShadowSwitches g_G2dShadowSwitches;

// The "Debug&2" menu's G2D items, in menu order.
constexpr int G2D_DEBUG_MENU_ITEMS = 22;
extern const char* const g_G2dDebugMenuLabels[G2D_DEBUG_MENU_ITEMS];

void g2d_init();
void g2d_deinit();

// A texture object by file name, fallback colour and search-path ids; null
// (reported) when it cannot be made.
IG2DTexture* g2d_CreateTexture(const char* name, std::uint32_t fallbackRGBA, const std::uint32_t* paths,
                               std::uint32_t pathCount);
// A texture object over a texture handle (one reference added) or over a
// device's render target; null with "Invalid texture handle" for none.
IG2DTexture* g2d_CreateTextureFromHandle(CAssociation* handle);
IG2DTexture* g2d_CreateTextureFromRenderTargetHandle(IG2D* device, std::uint32_t renderTarget);
// -1, 0 or 1: the batching order of two textures (0: they bind alike).
std::int32_t g2d_CompareTextures(IG2DTexture* texture1, IG2DTexture* texture2);

// -1, 0 or 1: the batching order of two general materials (0: they draw
// alike). A strict weak order: conditional keys count only when both
// materials meet the condition, and a difference in it orders them first.
std::int32_t g2d_CompareMaterials(CG2DGeneralMaterial* material1, CG2DGeneralMaterial* material2);

// True when a device owned the render target and destroyed it.
bool g2d_DestroyRenderTarget(HRENDERTARGET renderTarget);
void g2d_DestroyOcclusionQuery(std::uint32_t query);
// There are no desktops to switch to: returns at once.
void g2d_WaitForDesktop();

// The module's self-test: 1 before the main window is ready, else one
// triangle drawn on every window layer and 0.
int UNITTEST_G2D();
// How long the self-test leaves its frame on screen (tests shorten it).
extern std::chrono::milliseconds g_G2dUnitTestPause;

// Fills the module's start and stop entries of g_G2dServices and registers
// the self-test; the program's start calls it with the other installs.
void g2d_services_install();
