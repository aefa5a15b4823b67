// The model module's switches that the Zvk tools set: dynamic-texture
// replacement and the forced level of detail. The model module reads them
// when it is built into the program.
#pragma once

// While on, model textures whose names begin with "$" load
// "DynamicDummy.dds" instead (also set by DISABLE_DYNAMIC_TEXTURES).
inline bool g_bDynamicTextureReplacement = false;
// The level every model is drawn at, -1 for none.
inline int g_iForcedLod = -1;
