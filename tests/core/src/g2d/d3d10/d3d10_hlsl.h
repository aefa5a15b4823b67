// HLSL sources the back end's tests compile, written to a temporary folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace g2d_test {

// One cbuffer of 144 bytes (b1), a colour cbuffer (b0), a texture and a
// sampler; the vertex program makes a top-half triangle at depth 0.5.
inline const char kTriangleHlsl[] = R"(#include "common.hlsli"
cbuffer cbColour : register(b0) { float4 colour; };
cbuffer cbBig : register(b1) { float4x4 world; float4 extra[5]; };
Texture2D txBase : register(t2);
SamplerState samClamp : register(s3);
VSOut VSMain(uint id : SV_VertexID) {
  VSOut o;
  float2 p[3] = { float2(-1, 1), float2(1, 1), float2(-1, 0) };
  o.pos = float4(p[id], DEPTH, 1);
  o.uv = p[id] + extra[4].xy * world[0].x;
  return o;
}
[maxvertexcount(3)]
void GSMain(triangle VSOut i[3], inout TriangleStream<VSOut> s) {
  for (int k = 0; k < 3; ++k) s.Append(i[k]);
}
float4 PSMain(VSOut i) : SV_Target {
  return colour + txBase.Sample(samClamp, i.uv) * extra[0].x;
}
RWStructuredBuffer<uint> results : register(u0);
[numthreads(1, 1, 1)]
void CSMain(uint3 id : SV_DispatchThreadID) { results[id.x] = (uint)colour.x; }
)";
inline const char kCommonHlsli[] = R"(#define DEPTH 0.5
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
)";

// A folder of its own per test, removed afterwards.
class HlslFolder {
 public:
  explicit HlslFolder(const std::string& tag)
      : m_dir(std::filesystem::temp_directory_path() / ("hlsl_" + std::to_string(::getpid()) + "_" + tag)) {
    std::filesystem::create_directories(m_dir / "shaders");
  }
  ~HlslFolder() { std::filesystem::remove_all(m_dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = m_dir / "shaders" / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

 private:
  std::filesystem::path m_dir;
};

}  // namespace g2d_test
