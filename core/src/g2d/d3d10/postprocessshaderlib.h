// The thirty compiled shaders of the full-screen passes, one library per
// Direct3D device: quad and full-screen-triangle vertex programs, the HDR
// and bloom programs, the luminance reduction and the ambient-occlusion
// programs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/src/g2d/d3d10/tshaderlibrary.h"

struct PostProcess {};

// Indices of the library's entries.
enum PostProcessShader : std::uint32_t {
  PP_QUAD_VS = 0,
  PP_REDUCTION_CS = 1,
  PP_QUAD_GS_COLOR = 2,
  PP_QUAD_GS = 3,
  PP_ADAPT_LUMINANCE_PS = 4,
  PP_BLOOM_BLUR_H_PS = 5,
  PP_BLOOM_BLUR_V_PS = 6,
  PP_COMPOSITE_TONE_MAP_PS = 7,
  PP_EXPOSURE_THRESHOLD_PS = 8,
  PP_HW_SCALE_PS = 9,
  PP_HW_CLAMP_PS = 10,
  PP_LUMINANCE_MAP_PS = 11,
  PP_QUAD_PS_COLOR = 12,
  PP_QUAD_PS = 13,
  PP_BLACK_OUTPUT_PS = 14,
  PP_SSAO_BLUR_X_PS = 15,
  PP_SSAO_BLUR_Y_PS = 16,
  PP_SSAO_DEINTERLEAVE_DEPTH_PS = 17,
  PP_SSAO_LINEARIZE_DEPTH_PS = 18,
  PP_SSAO_NON_SEPARABLE_PS = 19,  // 19..22: (blur, random) 00, 01, 10, 11
  PP_SSAO_RECONSTRUCT_NORMAL_PS = 23,
  PP_SSAO_REINTERLEAVE_PS = 24,   // 24, 25: without and with blur
  PP_SSAO_RESOLVE_LINEARIZE_DEPTH_MSAA_PS = 26,
  PP_SSAO_SEPARABLE_PS = 27,      // 27, 28: without and with the random texture
  PP_SSAO_FULL_SCREEN_TRIANGLE_VS = 29,
  PP_SHADER_COUNT = 30
};

class PostProcessShaderLib : public TShaderLibrary<PostProcess, PP_SHADER_COUNT> {
 public:
  // The sources lie in "ShadersHLSL\PostProcess\" of the program's folder.
  PostProcessShaderLib(ID3D11Device* pDevice, ID3D11DeviceContext* pContext);
  ~PostProcessShaderLib() override = default;

  LONG AddRef();
  LONG Release();

 private:
  std::atomic<LONG> m_cRef{0};
};

// Makes a new library on the device, takes a reference to it, drops the
// one `*ppLib` held and stores the new one (even when it fails); the result
// of its Initialize.
std::int32_t CreatePostProcessShaderLib(ID3D11Device* pDevice, ID3D11DeviceContext* pContext,
                                        PostProcessShaderLib** ppLib);
