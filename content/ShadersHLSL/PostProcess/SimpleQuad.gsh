// QuadGS: expands one point into a triangle strip covering the viewport.
// With GSQUAD_COLOR the quad is flat-coloured at the depth given in
// GsQuadCb (the clear agent's pass); otherwise it carries the texture
// coordinates of a full-screen copy at depth 0.

struct QuadPoint
{
    float4 Position : POSITION0;
};

#if GSQUAD_COLOR
cbuffer GsQuadCb
{
    float4 QuadColour;
    float  QuadDepth;
    float  QuadPad0;    // whole 16-byte rows: 32 bytes
    float  QuadPad1;
    float  QuadPad2;
};

struct QuadVertex
{
    float4 Position : SV_Position;
    float4 Colour   : COLOR0;
};
#else
struct QuadVertex
{
    float4 Position : SV_Position;
    float2 TexCoord : TEXCOORD0;
};
#endif

[maxvertexcount(4)]
void QuadGS(point QuadPoint input[1], inout TriangleStream<QuadVertex> stream)
{
    const float2 corners[4] = { float2(-1.0, 1.0), float2(1.0, 1.0), float2(-1.0, -1.0), float2(1.0, -1.0) };
    for (int i = 0; i < 4; ++i)
    {
        QuadVertex v;
#if GSQUAD_COLOR
        v.Position = float4(corners[i], QuadDepth, 1.0);
        v.Colour = QuadColour;
#else
        v.Position = float4(corners[i], 0.0, 1.0);
        v.TexCoord = float2(corners[i].x * 0.5 + 0.5, 0.5 - corners[i].y * 0.5);
#endif
        stream.Append(v);
    }
    stream.RestartStrip();
}
