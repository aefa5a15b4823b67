// Named, nested regions of GPU work for graphics debuggers, and the
// program-wide stack of the names open, so begins and ends stay balanced
// across a frame. Render thread only.
#pragma once

#include <string>
#include <vector>

#include "core/src/platform/d3d/d3d11.h"

// Names begun and not yet ended, innermost last.
extern std::vector<std::string> g_perfEventStack;

class D3D10PerfEvent {
 public:
  // Scoped: begins at construction, ends at destruction.
  D3D10PerfEvent(ID3D11DeviceContext* pCtx, const char* pEventName);
  ~D3D10PerfEvent();
  D3D10PerfEvent(const D3D10PerfEvent&) = delete;
  D3D10PerfEvent& operator=(const D3D10PerfEvent&) = delete;

  // For regions a scope cannot enclose.
  static void manuallyStartEvent(ID3D11DeviceContext* pCtx, const char* pEventName);
  static void manuallyEndEvent(ID3D11DeviceContext* pCtx);
  // Forgets every open name (no end events); at the start of each scene.
  static void resetPerfEvents();

 private:
  static void createPerfInterface(ID3D11DeviceContext* pCtx, ID3DUserDefinedAnnotation** annotation,
                                  const char* pEventName);
  ID3DUserDefinedAnnotation* m_pAnnotation = nullptr;
};
