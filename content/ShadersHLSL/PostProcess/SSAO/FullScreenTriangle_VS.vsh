// FullScreenTriangle_VS: three vertices, no buffer, one triangle that covers
// the viewport, with texture coordinates 0..1 over it.

struct PostProc_VSOut
{
    float4 pos : SV_Position;
    float2 uv  : TEXCOORD0;
};

PostProc_VSOut FullScreenTriangle_VS(uint id : SV_VertexID)
{
    PostProc_VSOut o;
    o.uv = float2((id << 1) & 2, id & 2);
    o.pos = float4(o.uv * float2(2.0, -2.0) + float2(-1.0, 1.0), 0.0, 1.0);
    return o;
}
