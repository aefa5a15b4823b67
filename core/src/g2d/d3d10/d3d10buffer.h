// Vertex and index data on the GPU. A buffer has one size, one binding and
// one usage; its Direct3D buffer is made per adapter the first time data is
// written for that adapter's device, so one object serves every device.
// Static buffers are written once and immutable; dynamic ones are rewritten
// by mapping. Render thread only.
#pragma once

#include <cstdint>

#include "core/src/platform/d3d/d3d11.h"

class G2DBaseDevice;
class D3D10Buffer;

// The client faces of a buffer.
class IGraphicsBuffer {
 public:
  enum { USAGE_DYNAMIC = 0, USAGE_STATIC = 1 };
  virtual std::uint32_t GetSize() = 0;
  // Releases the Direct3D buffers of all adapters.
  virtual void Invalidate() = 0;
  virtual IGraphicsBuffer* GetGraphicsBufferImpl() = 0;
  virtual D3D10Buffer* GetImplementation() = 0;

 protected:
  ~IGraphicsBuffer() = default;
};
class IVertexBuffer : public IGraphicsBuffer {
 protected:
  ~IVertexBuffer() = default;
};
class IIndexBuffer : public IGraphicsBuffer {
 protected:
  ~IIndexBuffer() = default;
};

class D3D10Buffer : public IVertexBuffer {
 public:
  // Binding: 0 vertex buffer, 1 index buffer.
  D3D10Buffer(std::uint32_t size, std::int32_t binding, std::int32_t indexWidth);
  virtual ~D3D10Buffer();

  std::uint32_t GetSize() override { return m_uSize; }
  void Invalidate() override;
  IGraphicsBuffer* GetGraphicsBufferImpl() override { return &m_graphicsView; }
  D3D10Buffer* GetImplementation() override { return this; }

  virtual void* Lock(G2DBaseDevice* device, std::uint32_t start, std::uint32_t size, std::uint32_t lockType) = 0;
  virtual void Unlock(G2DBaseDevice* device) = 0;
  virtual int CopyDataToBuffer(G2DBaseDevice* device, const void* data, std::uint32_t size) = 0;

  IIndexBuffer* IndexView() { return &m_indexView; }
  std::int32_t Binding() const { return m_nBinding; }
  std::int32_t IndexWidth() const { return m_nIndexWidth; }
  // The adapter's Direct3D buffer, null when there is none.
  ID3D11Buffer* D3DBuffer(std::uint32_t adapter) const;
  // Drops one adapter's Direct3D buffer (device lost, InvalidateBuffer).
  void InvalidateAdapter(std::uint32_t adapter);
  UINT ComputeD3D10BindingFlag() const;

  // Client view of any face -> the buffer; asserts each step.
  static D3D10Buffer* ConvertFromClientInterface(IGraphicsBuffer* client);

 protected:
  static std::uint32_t AdapterOf(G2DBaseDevice* device);
  ID3D11Buffer* m_rgspD3DBuffers[4] = {};

 private:
  class IndexBufferImpl : public IIndexBuffer {
   public:
    explicit IndexBufferImpl(D3D10Buffer* owner) : m_owner(owner) {}
    std::uint32_t GetSize() override { return m_owner->GetSize(); }
    void Invalidate() override { m_owner->Invalidate(); }
    IGraphicsBuffer* GetGraphicsBufferImpl() override { return m_owner->GetGraphicsBufferImpl(); }
    D3D10Buffer* GetImplementation() override { return m_owner; }

   private:
    D3D10Buffer* m_owner;
  };
  class GraphicsBufferImpl : public IGraphicsBuffer {
   public:
    explicit GraphicsBufferImpl(D3D10Buffer* owner) : m_owner(owner) {}
    std::uint32_t GetSize() override { return m_owner->GetSize(); }
    void Invalidate() override { m_owner->Invalidate(); }
    IGraphicsBuffer* GetGraphicsBufferImpl() override { return this; }
    D3D10Buffer* GetImplementation() override { return m_owner; }

   private:
    D3D10Buffer* m_owner;
  };

  std::uint32_t m_uSize;
  std::int32_t m_nBinding;
  std::int32_t m_nIndexWidth;
  IndexBufferImpl m_indexView{this};
  GraphicsBufferImpl m_graphicsView{this};
};

class D3D10StaticBuffer : public D3D10Buffer {
 public:
  using D3D10Buffer::D3D10Buffer;
  ~D3D10StaticBuffer() override;
  void* Lock(G2DBaseDevice* device, std::uint32_t start, std::uint32_t size, std::uint32_t lockType) override;
  void Unlock(G2DBaseDevice* device) override;
  int CopyDataToBuffer(G2DBaseDevice* device, const void* data, std::uint32_t size) override;

 private:
  void* m_pLockMemory = nullptr;
};

class D3D10DynamicBuffer : public D3D10Buffer {
 public:
  using D3D10Buffer::D3D10Buffer;
  void* Lock(G2DBaseDevice* device, std::uint32_t start, std::uint32_t size, std::uint32_t lockType) override;
  void Unlock(G2DBaseDevice* device) override;
  int CopyDataToBuffer(G2DBaseDevice* device, const void* data, std::uint32_t size) override;
};

// The vertex size of a vertex-type code; 0 with "bad FVF" for others.
std::uint32_t G2DSizeFVF(std::uint32_t vertexType);

// The device's buffer operations (the Direct3D device's interface slots
// forward here). Each reports "Invalid graphicsbuffer" for a null buffer.
int D3D10DeviceBufferLock(G2DBaseDevice* device, IGraphicsBuffer* buffer, void** out, std::uint32_t start,
                          std::uint32_t size, std::uint32_t lockType);
void D3D10DeviceBufferUnlock(G2DBaseDevice* device, IGraphicsBuffer* buffer);
int D3D10DeviceCopyDataToBuffer(G2DBaseDevice* device, IGraphicsBuffer* buffer, const void* data, std::uint32_t size);
bool D3D10DeviceIsBufferValid(G2DBaseDevice* device, IGraphicsBuffer* buffer);
void D3D10DeviceInvalidateBuffer(G2DBaseDevice* device, IGraphicsBuffer* buffer);
// Binds the draw's vertex buffer, the auxiliary streams that pass the
// stream filter and the index buffer.
void D3D10DeviceBuffersPreRender(G2DBaseDevice* device, std::uint32_t vertexType, ID3D11Buffer* vertexBuffer,
                                 ID3D11Buffer* indexBuffer, std::uint32_t vertexOffset, std::uint32_t indexOffset,
                                 bool index32);
