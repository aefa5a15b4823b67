// QuadVS: one point per pass. The geometry program turns it into the quad
// that covers the viewport, so the pass needs no vertex buffer.

struct QuadPoint
{
    float4 Position : POSITION0;
};

QuadPoint QuadVS(uint id : SV_VertexID)
{
    QuadPoint o;
    o.Position = float4(0.0, 0.0, 0.0, (float)id + 1.0);
    return o;
}
