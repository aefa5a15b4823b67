#include "core/src/g2d/d3d10/d3d10perfevent.h"

#include "core/src/api/debugr.h"
#include "core/src/platform/sys/textconv.h"

std::vector<std::string> g_perfEventStack;

namespace {

void push_name(const char* name) {
  if (g_perfEventStack.capacity() == 0) g_perfEventStack.reserve(64);
  g_perfEventStack.emplace_back(name);
}

void end_event(ID3DUserDefinedAnnotation* annotation) {
  annotation->EndEvent();
  OZV_ASSERT(g_perfEventStack.size() > 0);
  if (!g_perfEventStack.empty()) g_perfEventStack.pop_back();
}

}  // namespace

void D3D10PerfEvent::createPerfInterface(ID3D11DeviceContext* pCtx, ID3DUserDefinedAnnotation** annotation,
                                         const char* pEventName) {
  const HRESULT hr = pCtx->QueryInterface(IID_ID3DUserDefinedAnnotation, reinterpret_cast<void**>(annotation));
  OZV_ASSERT(SUCCEEDED(hr));
  if (*annotation && pEventName) {
    std::u16string wide(static_cast<std::size_t>(
                            plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, pEventName, -1, nullptr, 0)) + 1,
                        u'\0');
    plat::sys::MultiByteToWideChar(plat::sys::CP_ACP, 0, pEventName, -1, wide.data(), static_cast<int>(wide.size()));
    (*annotation)->BeginEvent(wide.c_str());
    push_name(pEventName);
  }
}

D3D10PerfEvent::D3D10PerfEvent(ID3D11DeviceContext* pCtx, const char* pEventName) {
  OZV_ASSERT(pCtx != NULL);
  OZV_ASSERT(pEventName != NULL);
  if (pCtx) createPerfInterface(pCtx, &m_pAnnotation, pEventName);
}

D3D10PerfEvent::~D3D10PerfEvent() {
  if (!m_pAnnotation) return;
  end_event(m_pAnnotation);
  m_pAnnotation->Release();
}

void D3D10PerfEvent::manuallyStartEvent(ID3D11DeviceContext* pCtx, const char* pEventName) {
  OZV_ASSERT(pCtx);
  OZV_ASSERT(pEventName);
  if (!pCtx) return;
  ID3DUserDefinedAnnotation* annotation = nullptr;
  createPerfInterface(pCtx, &annotation, pEventName);
  if (annotation) annotation->Release();
}

void D3D10PerfEvent::manuallyEndEvent(ID3D11DeviceContext* pCtx) {
  OZV_ASSERT(pCtx != NULL);
  if (!pCtx) return;
  ID3DUserDefinedAnnotation* annotation = nullptr;
  createPerfInterface(pCtx, &annotation, nullptr);
  if (!annotation) return;
  annotation->EndEvent();
  // Ending without a matching start ends a GPU event but pops nothing.
  if (!g_perfEventStack.empty()) g_perfEventStack.pop_back();
  annotation->Release();
}

void D3D10PerfEvent::resetPerfEvents() {
  g_perfEventStack.clear();
  OZV_ASSERT(g_perfEventStack.empty());
}
