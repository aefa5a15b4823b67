// The buffer manager: makes and destroys every vertex and index buffer the
// program's clients ask for, and keeps a registry of the live ones so a
// foreign release is refused, a lost device's copies can be dropped and
// buffers alive at shutdown are found. No pooling; no lock (render thread).
#pragma once

#include <cstdint>
#include <vector>

#include "core/src/g2d/d3d10/d3d10buffer.h"
#include "core/src/include/tmanagedsingleton.h"

class IG2D;

class BaseBufferManager {
 public:
  virtual void EndFrame() {}
  virtual void OnLostDevice(G2DBaseDevice* device) = 0;
  virtual int AllocateVertexBuffer(std::uint32_t size, std::uint32_t usage, IG2D* device, IVertexBuffer** out) = 0;
  virtual int ReleaseVertexBuffer(IVertexBuffer* buffer) = 0;
  virtual int AllocateIndexBuffer(std::uint32_t format, std::uint32_t size, std::uint32_t usage,
                                  IIndexBuffer** out) = 0;
  virtual int ReleaseIndexBuffer(IIndexBuffer* buffer) = 0;
  virtual ~BaseBufferManager() = default;
};

class D3D10BufferManager : public BaseBufferManager {
 public:
  ~D3D10BufferManager() override;
  void OnLostDevice(G2DBaseDevice* device) override;
  int AllocateVertexBuffer(std::uint32_t size, std::uint32_t usage, IG2D* device, IVertexBuffer** out) override {
    return AllocateBuffer(size, usage, device, out);
  }
  int ReleaseVertexBuffer(IVertexBuffer* buffer) override { return ReleaseBuffer(buffer); }
  int AllocateIndexBuffer(std::uint32_t format, std::uint32_t size, std::uint32_t usage, IIndexBuffer** out) override {
    return AllocateBuffer(format, size, usage, out);
  }
  int ReleaseIndexBuffer(IIndexBuffer* buffer) override { return ReleaseBuffer(buffer); }

  int AllocateBuffer(std::uint32_t size, std::uint32_t usage, IG2D* device, IVertexBuffer** out);
  int AllocateBuffer(std::uint32_t format, std::uint32_t size, std::uint32_t usage, IIndexBuffer** out);
  int ReleaseBuffer(IVertexBuffer* buffer) { return Release(buffer); }
  int ReleaseBuffer(IIndexBuffer* buffer) { return Release(buffer); }

  std::size_t LiveBuffers() const { return m_vecGraphicsBuffers.size(); }

 private:
  D3D10Buffer* Create(std::uint32_t size, std::uint32_t usage, std::int32_t binding, std::int32_t indexWidth);
  int Release(IGraphicsBuffer* face);
  std::vector<D3D10Buffer*> m_vecGraphicsBuffers;
};

// The process's buffer manager, made when Direct3D comes up.
using BufferManagerSgl = TManagedSingleton<D3D10BufferManager>;

// Entry points of the graphics device layer (0 or -1; a null buffer 2).
void g2d_InitD3D10BufferManager();
void g2d_DeInitBufferManager();
int g2d_AllocateVertexBuffer(std::uint32_t size, std::uint32_t usage, IG2D* device, IVertexBuffer** out);
int g2d_AllocateIndexBuffer(std::uint32_t format, std::uint32_t size, std::uint32_t usage, IIndexBuffer** out);
int g2d_ReleaseVertexBuffer(IVertexBuffer* buffer);
int g2d_ReleaseIndexBuffer(IIndexBuffer* buffer);
