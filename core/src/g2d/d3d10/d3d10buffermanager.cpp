#include "core/src/g2d/d3d10/d3d10buffermanager.h"

#include <algorithm>

#include "core/src/api/debugr.h"
#include "core/src/g2d/g2dbasedevice.h"

D3D10BufferManager::~D3D10BufferManager() {
  OZV_ASSERT(0 == m_vecGraphicsBuffers.size());
  for (D3D10Buffer* buffer : m_vecGraphicsBuffers) {
    if (!buffer) {
      OZV_ASSERT_MSG(false, "pGraphicsBuffer");
      continue;
    }
    delete buffer;
  }
  m_vecGraphicsBuffers.clear();
  m_vecGraphicsBuffers.shrink_to_fit();
}

D3D10Buffer* D3D10BufferManager::Create(std::uint32_t size, std::uint32_t usage, std::int32_t binding,
                                        std::int32_t indexWidth) {
  if (usage != IGraphicsBuffer::USAGE_DYNAMIC && usage != IGraphicsBuffer::USAGE_STATIC) {
    OZV_ASSERT_MSG(false, "Illegal buffer usage type");
    return nullptr;
  }
  D3D10Buffer* buffer = nullptr;
  if (usage == IGraphicsBuffer::USAGE_DYNAMIC) {
    buffer = new (std::nothrow) D3D10DynamicBuffer(size, binding, indexWidth);
  } else {
    buffer = new (std::nothrow) D3D10StaticBuffer(size, binding, indexWidth);
  }
  if (!buffer) {
    OZV_ASSERT_MSG(false, "pGraphicsBuffer");
    return nullptr;
  }
  m_vecGraphicsBuffers.push_back(buffer);
  return buffer;
}

int D3D10BufferManager::AllocateBuffer(std::uint32_t size, std::uint32_t usage, IG2D*, IVertexBuffer** out) {
  D3D10Buffer* buffer = Create(size, usage, 0, 0);
  if (!buffer) return -1;
  if (out) *out = buffer;
  return 0;
}

int D3D10BufferManager::AllocateBuffer(std::uint32_t format, std::uint32_t size, std::uint32_t usage,
                                       IIndexBuffer** out) {
  D3D10Buffer* buffer = Create(size, usage, 1, format == 1 ? 1 : 0);
  if (!buffer) return -1;
  if (out) *out = buffer->IndexView();
  return 0;
}

int D3D10BufferManager::Release(IGraphicsBuffer* face) {
  D3D10Buffer* buffer = face ? D3D10Buffer::ConvertFromClientInterface(face) : nullptr;
  int removed = 0;
  for (std::size_t i = m_vecGraphicsBuffers.size(); buffer && i-- > 0;) {
    if (m_vecGraphicsBuffers[i] == buffer) {
      m_vecGraphicsBuffers.erase(m_vecGraphicsBuffers.begin() + static_cast<std::ptrdiff_t>(i));
      ++removed;
    }
  }
  if (removed == 0) {
    OZV_ASSERT_MSG(false, "Releasing a buffer the buffer manager doesn't know about");
    return -1;
  }
  OZV_ASSERT(1 == removed);
  delete buffer;
  return 0;
}

void D3D10BufferManager::OnLostDevice(G2DBaseDevice* device) {
  for (D3D10Buffer* buffer : m_vecGraphicsBuffers) {
    const std::uint32_t nAdapter = device->GetDeviceIndex();
    if (nAdapter >= MAX_DEVICES) {
      OZV_ASSERT_MSG(false, "nAdapter < LENGTHOF(m_rgspD3DBuffers)");
      continue;
    }
    buffer->InvalidateAdapter(nAdapter);
  }
}

void g2d_InitD3D10BufferManager() {
  OZV_ASSERT(!BufferManagerSgl::Exists());
  if (!BufferManagerSgl::Exists()) BufferManagerSgl::Create();
  OZV_ASSERT(BufferManagerSgl::Exists());
}

void g2d_DeInitBufferManager() {
  if (!BufferManagerSgl::Exists()) {
    OZV_ASSERT(BufferManagerSgl::Exists());
    return;
  }
  BufferManagerSgl::Destroy();
}

int g2d_AllocateVertexBuffer(std::uint32_t size, std::uint32_t usage, IG2D* device, IVertexBuffer** out) {
  if (!BufferManagerSgl::Exists()) {
    OZV_ASSERT_MSG(false, "Allocating vertex buffer before system has been initialized");
    return -1;
  }
  return BufferManagerSgl::Instance()->AllocateVertexBuffer(size, usage, device, out) < 0 ? -1 : 0;
}

int g2d_AllocateIndexBuffer(std::uint32_t format, std::uint32_t size, std::uint32_t usage, IIndexBuffer** out) {
  if (!BufferManagerSgl::Exists()) {
    OZV_ASSERT_MSG(false, "Allocating index buffer before system has been initialized");
    return -1;
  }
  return BufferManagerSgl::Instance()->AllocateIndexBuffer(format, size, usage, out) < 0 ? -1 : 0;
}

int g2d_ReleaseVertexBuffer(IVertexBuffer* buffer) {
  if (!buffer) {
    OZV_ASSERT(false);
    return 2;
  }
  if (!BufferManagerSgl::Exists()) {
    OZV_ASSERT_MSG(false, "Releasing a vertex buffer without a manager");
    return -1;
  }
  return BufferManagerSgl::Instance()->ReleaseVertexBuffer(buffer) < 0 ? -1 : 0;
}

int g2d_ReleaseIndexBuffer(IIndexBuffer* buffer) {
  if (!buffer) {
    OZV_ASSERT(false);
    return 2;
  }
  if (!BufferManagerSgl::Exists()) {
    OZV_ASSERT_MSG(false, "Releasing a index buffer without a manager");
    return -1;
  }
  return BufferManagerSgl::Instance()->ReleaseIndexBuffer(buffer) < 0 ? -1 : 0;
}
