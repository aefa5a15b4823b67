#include "core/src/g2d/d3d10/d3d10buffer.h"

#include <cstring>

#include "core/src/api/apimem.h"
#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"

namespace {

ID3D11Device* device_of(G2DBaseDevice* device) { return static_cast<ID3D11Device*>(device->GetD3DDevice()); }
ID3D11DeviceContext* context_of(G2DBaseDevice* device) {
  return static_cast<ID3D11DeviceContext*>(device->GetD3DContext());
}

}  // namespace

D3D10Buffer::D3D10Buffer(std::uint32_t size, std::int32_t binding, std::int32_t indexWidth)
    : m_uSize(size), m_nBinding(binding), m_nIndexWidth(indexWidth) {}

D3D10Buffer::~D3D10Buffer() { Invalidate(); }

void D3D10Buffer::Invalidate() {
  for (std::uint32_t i = 0; i < MAX_DEVICES; ++i) InvalidateAdapter(i);
}

void D3D10Buffer::InvalidateAdapter(std::uint32_t adapter) {
  if (adapter >= MAX_DEVICES) {
    OZV_ASSERT(adapter < MAX_DEVICES);
    return;
  }
  if (m_rgspD3DBuffers[adapter]) m_rgspD3DBuffers[adapter]->Release();
  m_rgspD3DBuffers[adapter] = nullptr;
}

ID3D11Buffer* D3D10Buffer::D3DBuffer(std::uint32_t adapter) const {
  return adapter < MAX_DEVICES ? m_rgspD3DBuffers[adapter] : nullptr;
}

UINT D3D10Buffer::ComputeD3D10BindingFlag() const {
  switch (m_nBinding) {
    case 0: return D3D11_BIND_VERTEX_BUFFER;
    case 1: return D3D11_BIND_INDEX_BUFFER;
    default: OZV_ASSERT_MSG(false, "Invalid binding case"); return D3D11_BIND_VERTEX_BUFFER;
  }
}

D3D10Buffer* D3D10Buffer::ConvertFromClientInterface(IGraphicsBuffer* client) {
  OZV_ASSERT(client);
  if (!client) return nullptr;
  IGraphicsBuffer* view = client->GetGraphicsBufferImpl();
  OZV_ASSERT(view);
  D3D10Buffer* buffer = view ? view->GetImplementation() : nullptr;
  OZV_ASSERT(buffer);
  return buffer;
}

std::uint32_t D3D10Buffer::AdapterOf(G2DBaseDevice* device) {
  const std::uint32_t adapter = device->GetDeviceIndex();
  OZV_ASSERT(adapter < MAX_DEVICES);
  return adapter;
}

// ---- static ----------------------------------------------------------------

D3D10StaticBuffer::~D3D10StaticBuffer() {
  if (m_pLockMemory) {
    OZV_ASSERT_MSG(false, "Static buffer being destroyed while lock is held");
    memory_free(&m_pLockMemory);
  }
}

void* D3D10StaticBuffer::Lock(G2DBaseDevice* device, std::uint32_t start, std::uint32_t size, std::uint32_t) {
  const std::uint32_t adapter = AdapterOf(device);
  if (adapter >= MAX_DEVICES) return nullptr;
  if (m_rgspD3DBuffers[adapter]) {
    OZV_ASSERT_MSG(false, "Copying data to a static buffer that has already been filled");
    return nullptr;
  }
  if (size != 0 && size != GetSize()) {
    OZV_ASSERT_MSG(false, "Invalid amount of data copied to static buffer");
    return nullptr;
  }
  if (start != 0) OZV_ASSERT_MSG(false, "Static buffers must be locked with dwStart=0");
  // A second lock before the unlock gets the same memory, not a leak.
  if (!m_pLockMemory) memory_alloc_new(MEMORY_KIND_DEFAULT, GetSize(), &m_pLockMemory, 0);
  return m_pLockMemory;
}

void D3D10StaticBuffer::Unlock(G2DBaseDevice* device) {
  if (!m_pLockMemory) {
    OZV_ASSERT_MSG(false, "Unlock being called before Lock");
    return;
  }
  if (CopyDataToBuffer(device, m_pLockMemory, GetSize()) != 0)
    OZV_ASSERT_MSG(false, "Unable to create static buffer on an unlock.  Need to create a mitigation.");
  memory_free(&m_pLockMemory);
}

int D3D10StaticBuffer::CopyDataToBuffer(G2DBaseDevice* device, const void* data, std::uint32_t size) {
  const std::uint32_t adapter = AdapterOf(device);
  if (adapter >= MAX_DEVICES) return -1;
  if (m_rgspD3DBuffers[adapter]) {
    OZV_ASSERT_MSG(false, "Copying data to a static buffer that has already been filled");
    return -1;
  }
  if (size != GetSize()) {
    OZV_ASSERT_MSG(false, "Invalid amount of data copied to static buffer");
    return -1;
  }
  ID3D11Device* d3d = device_of(device);
  if (!d3d || !data) return -1;
  const D3D11_BUFFER_DESC desc{GetSize(), D3D11_USAGE_IMMUTABLE, ComputeD3D10BindingFlag(), 0, 0, 0};
  const D3D11_SUBRESOURCE_DATA initial{data, 0, 0};
  return SUCCEEDED(d3d->CreateBuffer(&desc, &initial, &m_rgspD3DBuffers[adapter])) ? 0 : -1;
}

// ---- dynamic ---------------------------------------------------------------

void* D3D10DynamicBuffer::Lock(G2DBaseDevice* device, std::uint32_t start, std::uint32_t size, std::uint32_t lockType) {
  if (lockType > 1) {
    OZV_ASSERT_MSG(false, "Invalid lock type");
    return nullptr;
  }
  // Checked before mapping and in 64 bits: a range past the end is refused
  // instead of handing out an address beyond the mapping.
  if (std::uint64_t(start) + size > GetSize()) {
    OZV_ASSERT_MSG(false, "dwStart+dwLength <= GetSize()");
    return nullptr;
  }
  const std::uint32_t adapter = AdapterOf(device);
  if (adapter >= MAX_DEVICES) return nullptr;
  if (!m_rgspD3DBuffers[adapter]) {
    ID3D11Device* d3d = device_of(device);
    const D3D11_BUFFER_DESC desc{GetSize(), D3D11_USAGE_DYNAMIC, ComputeD3D10BindingFlag(), D3D11_CPU_ACCESS_WRITE, 0,
                                 0};
    if (!d3d || FAILED(d3d->CreateBuffer(&desc, nullptr, &m_rgspD3DBuffers[adapter]))) {
      OZV_ASSERT_MSG(false, "Unable to create buffer for client.  Possible out of memory situation");
      return nullptr;
    }
  }
  ID3D11DeviceContext* context = context_of(device);
  OZV_ASSERT(context);
  if (!context) return nullptr;
  D3D11_MAPPED_SUBRESOURCE mapped{};
  const D3D11_MAP type = lockType == 0 ? D3D11_MAP_WRITE_NO_OVERWRITE : D3D11_MAP_WRITE_DISCARD;
  if (FAILED(context->Map(m_rgspD3DBuffers[adapter], 0, type, 0, &mapped)) || !mapped.pData) return nullptr;
  return static_cast<std::uint8_t*>(mapped.pData) + start;
}

void D3D10DynamicBuffer::Unlock(G2DBaseDevice* device) {
  const std::uint32_t adapter = AdapterOf(device);
  if (adapter >= MAX_DEVICES || !m_rgspD3DBuffers[adapter]) {
    OZV_ASSERT_MSG(false, "Unlocking a buffer with no backing store");
    return;
  }
  if (ID3D11DeviceContext* context = context_of(device)) context->Unmap(m_rgspD3DBuffers[adapter], 0);
}

int D3D10DynamicBuffer::CopyDataToBuffer(G2DBaseDevice* device, const void* data, std::uint32_t size) {
  if (size > GetSize()) {
    OZV_ASSERT_MSG(false, "Insufficient room for data copy");
    return -1;
  }
  void* p = Lock(device, 0, size, 1);
  if (!p) return -1;
  if (size) std::memcpy(p, data, size);
  Unlock(device);
  return 0;
}

// ---- device operations -----------------------------------------------------

std::uint32_t G2DSizeFVF(std::uint32_t vertexType) {
  switch (vertexType) {
    case 66: return 16;
    case 258: return 20;
    case 274: return 32;
    case 290: return 32;
    case 322: return 24;
    case 338: return 36;
    case 450: return 28;
    case 452: return 32;
    case 786: return 56;
    default: OZV_ASSERT_MSG(false, "bad FVF"); return 0;
  }
}

namespace {

D3D10Buffer* checked(IGraphicsBuffer* buffer) {
  if (!buffer) {
    OZV_ASSERT_MSG(false, "Invalid graphicsbuffer");
    return nullptr;
  }
  return D3D10Buffer::ConvertFromClientInterface(buffer);
}

}  // namespace

int D3D10DeviceBufferLock(G2DBaseDevice* device, IGraphicsBuffer* buffer, void** out, std::uint32_t start,
                          std::uint32_t size, std::uint32_t lockType) {
  D3D10Buffer* b = checked(buffer);
  if (!b) return -1;
  if (std::uint64_t(start) + size > b->GetSize()) OZV_ASSERT_MSG(false, "uStart + uSize <= rGraphicsBuffer10.GetSize()");
  void* p = b->Lock(device, start, size, lockType);
  if (!p) return -1;
  if (out) *out = p;
  return 0;
}

void D3D10DeviceBufferUnlock(G2DBaseDevice* device, IGraphicsBuffer* buffer) {
  if (D3D10Buffer* b = checked(buffer)) b->Unlock(device);
}

int D3D10DeviceCopyDataToBuffer(G2DBaseDevice* device, IGraphicsBuffer* buffer, const void* data, std::uint32_t size) {
  D3D10Buffer* b = checked(buffer);
  return b ? b->CopyDataToBuffer(device, data, size) : -1;
}

bool D3D10DeviceIsBufferValid(G2DBaseDevice* device, IGraphicsBuffer* buffer) {
  D3D10Buffer* b = checked(buffer);
  return b && b->D3DBuffer(device->GetDeviceIndex()) != nullptr;
}

void D3D10DeviceInvalidateBuffer(G2DBaseDevice* device, IGraphicsBuffer* buffer) {
  if (D3D10Buffer* b = checked(buffer)) b->InvalidateAdapter(device->GetDeviceIndex());
}

void D3D10DeviceBuffersPreRender(G2DBaseDevice* device, std::uint32_t vertexType, ID3D11Buffer* vertexBuffer,
                                 ID3D11Buffer* indexBuffer, std::uint32_t vertexOffset, std::uint32_t indexOffset,
                                 bool index32) {
  ID3D11DeviceContext* context = context_of(device);
  OZV_ASSERT_MSG(context, "pContext");
  if (!context) return;
  ID3D11Buffer* buffers[8] = {vertexBuffer};
  UINT strides[8] = {G2DSizeFVF(vertexType)};
  UINT offsets[8] = {vertexOffset};
  const bool filter = device->StreamFilter() && vertexType != 290;
  const std::uint32_t first = device->StreamRequirements(0), second = device->StreamRequirements(1);
  for (std::uint32_t stream = 1; stream <= 6; ++stream) {
    const AuxStream& aux = device->Aux(stream - 1);
    if (!aux.buffer || !aux.enabled) continue;
    bool bound = true;
    if (filter) {
      switch (stream) {
        case 1: bound = (first & 0x4) && !(first & 0x8000); break;
        case 2: bound = (first & 0x4000000) && device->GetSkinMatrixCount() > 0; break;
        case 3: OZV_ASSERT_MSG(false, "Unknown stream passed to DX10 renderer!"); break;
        case 4: bound = (second & 0x4000) != 0; break;
        case 5: bound = (second & 0x8000) != 0; break;
        case 6: bound = (second & 0x8000000) != 0; break;
      }
    }
    if (!bound) continue;
    D3D10Buffer* b = D3D10Buffer::ConvertFromClientInterface(static_cast<IGraphicsBuffer*>(aux.buffer));
    buffers[stream] = b ? b->D3DBuffer(device->GetDeviceIndex()) : nullptr;
    strides[stream] = aux.value;
  }
  context->IASetVertexBuffers(0, 8, buffers, strides, offsets);
  if (indexBuffer)
    context->IASetIndexBuffer(indexBuffer, index32 ? DXGI_FORMAT_R32_UINT : DXGI_FORMAT_R16_UINT, indexOffset);
}
