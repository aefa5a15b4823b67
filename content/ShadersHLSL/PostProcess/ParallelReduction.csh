// ReductionCS: each thread group of TGSize_ x TGSize_ threads averages its
// block of the input (an edge of ReductionInputSize texels) into one texel
// of the output.

#ifndef TGSize_
#define TGSize_ 16
#endif

Texture2D InputTexture;
RWTexture2D<float> OutputTexture;

cbuffer PPConstants
{
    float  Brightness;            //   0
    float  Contrast;
    float  BloomThreshold;
    float  BloomMagnitude;
    float  BloomBlurSigma;        //  16
    float  AutoExposureValue;
    float  InputWidth;
    float  InputHeight;
    float  LuminanceAdaptRate;    //  32
    float  ElapsedTime;
    uint   CompositeFlags;
    float  BloomExponent;
    float  SunlightIntensity;     //  48
    float  MaxLuminance;
    float  ReductionInputSize;
    float  LuminanceRange;
    float  RangeBiasExponent;     //  64
    float  SigmoidLowerAsymptote;
    float  SigmoidUpperAsymptote;
    float  SigmoidGrowthBias;
    float  SigmoidY0;             //  80
    float  SigmoidGrowthRate;
    float  TonemapperShapeA;
    float  TonemapperShapeB;
    float  TonemapperInputOffset; //  96
    float  PPReserved0;           // 100..108: reserved
    float  PPReserved1;
    float  PPReserved2;
    float4 ToneMapHue;            // 112; 128 bytes in all
};

groupshared float s_sum[TGSize_ * TGSize_];

[numthreads(TGSize_, TGSize_, 1)]
void ReductionCS(uint3 group : SV_GroupID, uint3 thread : SV_GroupThreadID, uint index : SV_GroupIndex)
{
    const uint2 texel = group.xy * TGSize_ + thread.xy;
    const uint edge = (uint)ReductionInputSize;
    s_sum[index] = (texel.x < edge && texel.y < edge) ? InputTexture.Load(int3(texel, 0)).r : 0.0;
    GroupMemoryBarrierWithGroupSync();
    for (uint stride = TGSize_ * TGSize_ / 2; stride > 0; stride >>= 1)
    {
        if (index < stride)
            s_sum[index] += s_sum[index + stride];
        GroupMemoryBarrierWithGroupSync();
    }
    if (index == 0)
    {
        const uint2 first = group.xy * TGSize_;
        const uint2 last = min(first + TGSize_, uint2(edge, edge));
        const uint count = (last.x > first.x && last.y > first.y) ? (last.x - first.x) * (last.y - first.y) : 1;
        OutputTexture[group.xy] = s_sum[0] / count;
    }
}
