#include "core/src/g2d/d3d10/postprocessshaderlib.h"

#include <cstdio>
#include <memory>

#include "core/src/api/debugr.h"
#include "core/src/api/files/filefolders.h"
#include "core/src/g2d/d3d10/d3d10shadercache.h"
#include "core/src/platform/sys/debug.h"
#include "core/src/platform/sys/interlocked.h"
#include "core/src/platform/sys/systime.h"

namespace {

constexpr std::size_t nDefaultMacroSize = 1;

}  // namespace

template class TShaderLibrary<PostProcess, PP_SHADER_COUNT>;

// ---- the post-process library ----------------------------------------------

PostProcessShaderLib::PostProcessShaderLib(ID3D11Device* pDevice, ID3D11DeviceContext* pContext)
    : TShaderLibrary(pDevice, pContext) {
  const std::string base = std::string(szAppPath) + "ShadersHLSL\\PostProcess\\";
  const std::string ssao = base + "SSAO\\";
  char line[512];
  std::snprintf(line, sizeof line, "[PostProcessorShaderLib]: Setting Base Folder=%s\n", base.c_str());
  plat::sys::OutputDebugStringA(line);

  vecMacro macros;
  auto build = [&](std::size_t n, const std::string& folder, const char* file, const char* entry) {
    m_vecShaderDesc[n] = ShaderDesc{folder + file, entry, macros};
  };
  auto set_last = [&](std::size_t fromEnd, const char* name, const char* value) {
    macros[macros.size() - fromEnd] = D3D10Macro(name, value);
  };

  macros.emplace_back("SHD_DEBUG", "1");
  build(PP_QUAD_VS, base, "SimpleQuad.vsh", "QuadVS");
  macros.emplace_back("TGSize_", "16");
  build(PP_REDUCTION_CS, base, "ParallelReduction.csh", "ReductionCS");
  macros.pop_back();
  OZV_ASSERT(macros.size() == nDefaultMacroSize);

  macros.emplace_back("GSQUAD_COLOR", "1");
  build(PP_QUAD_GS_COLOR, base, "SimpleQuad.gsh", "QuadGS");
  build(PP_QUAD_PS_COLOR, base, "SimpleQuad.psh", "QuadPS");
  macros.pop_back();
  OZV_ASSERT(macros.size() == nDefaultMacroSize);

  build(PP_QUAD_GS, base, "SimpleQuad.gsh", "QuadGS");
  build(PP_QUAD_PS, base, "SimpleQuad.psh", "QuadPS");
  build(PP_BLACK_OUTPUT_PS, base, "BlackOutput.psh", "QuadPS");
  build(PP_ADAPT_LUMINANCE_PS, base, "AdaptLuminance.psh", "AdaptLuminance");
  build(PP_BLOOM_BLUR_H_PS, base, "BloomBlurH.psh", "BloomBlurH");
  build(PP_BLOOM_BLUR_V_PS, base, "BloomBlurV.psh", "BloomBlurV");
  build(PP_COMPOSITE_TONE_MAP_PS, base, "CompositeToneMap.psh", "CompositeToneMap");
  build(PP_EXPOSURE_THRESHOLD_PS, base, "ExposureThreshold.psh", "ExposureThreshold");
  build(PP_HW_SCALE_PS, base, "HWScale.psh", "HWScale");
  build(PP_HW_CLAMP_PS, base, "HWClamp.psh", "HWClamp");
  build(PP_LUMINANCE_MAP_PS, base, "LuminanceMap.psh", "LuminanceMap");

  build(PP_SSAO_FULL_SCREEN_TRIANGLE_VS, ssao, "FullScreenTriangle_VS.vsh", "FullScreenTriangle_VS");
  build(PP_SSAO_BLUR_X_PS, ssao, "BlurX_PS.psh", "MAIN_FUNCTION");
  build(PP_SSAO_BLUR_Y_PS, ssao, "BlurY_PS.psh", "MAIN_FUNCTION");
  build(PP_SSAO_DEINTERLEAVE_DEPTH_PS, ssao, "DeinterleaveDepth_PS.psh", "MAIN_FUNCTION");
  build(PP_SSAO_LINEARIZE_DEPTH_PS, ssao, "LinearizeDepthNoMSAA_PS.psh", "MAIN_FUNCTION");
  build(PP_SSAO_RECONSTRUCT_NORMAL_PS, ssao, "ReconstructNormal_PS.psh", "MAIN_FUNCTION");
  build(PP_SSAO_RESOLVE_LINEARIZE_DEPTH_MSAA_PS, ssao, "ResolveAndLinearizeDepthMSAA_PS.psh", "MAIN_FUNCTION");

  macros.emplace_back("USE_RANDOM_TEXTURE", "0");
  build(PP_SSAO_SEPARABLE_PS, ssao, "SeparableAO_PS.psh", "MAIN_FUNCTION");
  set_last(1, "USE_RANDOM_TEXTURE", "1");
  build(PP_SSAO_SEPARABLE_PS + 1, ssao, "SeparableAO_PS.psh", "MAIN_FUNCTION");
  set_last(1, "ENABLE_BLUR", "0");
  build(PP_SSAO_REINTERLEAVE_PS, ssao, "ReinterleaveAO_PS.psh", "MAIN_FUNCTION");
  set_last(1, "ENABLE_BLUR", "1");
  build(PP_SSAO_REINTERLEAVE_PS + 1, ssao, "ReinterleaveAO_PS.psh", "MAIN_FUNCTION");
  OZV_ASSERT(macros.size() == nDefaultMacroSize + 1);

  set_last(1, "ENABLE_BLUR", "0");
  macros.emplace_back("USE_RANDOM_TEXTURE", "0");
  static const char* const kPairs[4][2] = {{"0", "0"}, {"0", "1"}, {"1", "0"}, {"1", "1"}};
  for (std::size_t k = 0; k < 4; ++k) {
    set_last(2, "ENABLE_BLUR", kPairs[k][0]);
    set_last(1, "USE_RANDOM_TEXTURE", kPairs[k][1]);
    build(PP_SSAO_NON_SEPARABLE_PS + k, ssao, "NonSeparableAO_PS.psh", "MAIN_FUNCTION");
  }
  macros.pop_back();
  macros.pop_back();
  OZV_ASSERT(macros.size() == nDefaultMacroSize);
}

LONG PostProcessShaderLib::AddRef() { return plat::sys::InterlockedIncrement(&m_cRef); }

LONG PostProcessShaderLib::Release() {
  const LONG n = plat::sys::InterlockedDecrement(&m_cRef);
  if (n == 0) delete this;
  return n;
}

std::int32_t CreatePostProcessShaderLib(ID3D11Device* pDevice, ID3D11DeviceContext* pContext,
                                        PostProcessShaderLib** ppLib) {
  OZV_ASSERT(ppLib);
  if (!ppLib) return -1;
  plat::sys::OutputDebugStringA("Loading Post Processing Shaders...\n");
  const DWORD start = plat::sys::GetTickCount();
  auto* lib = new PostProcessShaderLib(pDevice, pContext);
  lib->AddRef();
  if (*ppLib) (*ppLib)->Release();
  *ppLib = lib;
  const std::int32_t result = lib->Initialize();
  char line[64];
  std::snprintf(line, sizeof line, "Load Time=%g secs\n",
                static_cast<double>(static_cast<float>(plat::sys::GetTickCount() - start) / 1000.0f));
  plat::sys::OutputDebugStringA(line);
  return result;
}
