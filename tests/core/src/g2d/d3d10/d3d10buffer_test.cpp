#include "core/src/g2d/d3d10/d3d10buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "core/src/g2d/d3d10/d3d10buffermanager.h"
#include "tests/core/src/g2d/d3d10/d3d10_test_device.h"

namespace g2d_test {
namespace {

std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  std::iota(v.begin(), v.end(), seed);
  return v;
}

std::vector<std::uint8_t> read(ID3D11Buffer* b) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(plat::d3d::ReadBuffer(ozv_test::d3d_shared().context, b, &bytes), S_OK);
  return bytes;
}

class D3D10BufferTest : public D3D10Test {
 protected:
  void SetUp() override {
    D3D10Test::SetUp();
    g2d_InitD3D10BufferManager();
    device = make_d3d_device();
  }
  void TearDown() override {
    device.reset();
    g2d_DeInitBufferManager();
    D3D10Test::TearDown();
  }
  IVertexBuffer* vertex(std::uint32_t size, std::uint32_t usage) {
    IVertexBuffer* vb = nullptr;
    EXPECT_EQ(g2d_AllocateVertexBuffer(size, usage, device.get(), &vb), 0);
    return vb;
  }
  D3DDevicePtr device;
};

TEST_F(D3D10BufferTest, StaticBufferFillsOncePerAdapterUntilInvalidated) {
  IVertexBuffer* vb = vertex(64, IGraphicsBuffer::USAGE_STATIC);
  D3D10Buffer* b = D3D10Buffer::ConvertFromClientInterface(vb);
  const auto bytes = pattern(64, 7);
  struct Step {
    const char* what;
    int result;
    const char* report;
  };
  void* p = nullptr;
  // Unlock before any lock, a short lock, then a whole-buffer lock (size 0).
  D3D10DeviceBufferUnlock(device.get(), vb);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Unlock being called before Lock"), 1);
  EXPECT_EQ(D3D10DeviceBufferLock(device.get(), vb, &p, 0, 32, 0), -1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Invalid amount of data copied to static buffer"), 1);
  ASSERT_EQ(D3D10DeviceBufferLock(device.get(), vb, &p, 0, 0, 0), 0);
  std::memcpy(p, bytes.data(), 64);
  D3D10DeviceBufferUnlock(device.get(), vb);
  EXPECT_TRUE(D3D10DeviceIsBufferValid(device.get(), vb));
  EXPECT_EQ(read(b->D3DBuffer(0)), bytes);
  // A second lock for the same adapter is refused.
  EXPECT_EQ(D3D10DeviceBufferLock(device.get(), vb, &p, 0, 0, 0), -1);
  EXPECT_EQ(D3D10DeviceCopyDataToBuffer(device.get(), vb, bytes.data(), 64), -1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Copying data to a static buffer that has already been filled"), 2);
  // After InvalidateBuffer one new fill is accepted.
  D3D10DeviceInvalidateBuffer(device.get(), vb);
  EXPECT_FALSE(D3D10DeviceIsBufferValid(device.get(), vb));
  const auto again = pattern(64, 100);
  EXPECT_EQ(D3D10DeviceCopyDataToBuffer(device.get(), vb, again.data(), 64), 0);
  EXPECT_EQ(read(b->D3DBuffer(0)), again);
  EXPECT_EQ(g2d_ReleaseVertexBuffer(vb), 0);
  EXPECT_EQ(reports.assertions(), 4);
}

TEST_F(D3D10BufferTest, DynamicBufferCopiesAndLocksByTheTable) {
  IVertexBuffer* vb = vertex(64, IGraphicsBuffer::USAGE_DYNAMIC);
  D3D10Buffer* b = D3D10Buffer::ConvertFromClientInterface(vb);
  const auto bytes = pattern(65, 1);
  struct Case {
    std::uint32_t start, size, lockType;
    bool copy;
    int result;
    const char* report;
  } const cases[] = {
      {0, 64, 1, true, 0, nullptr},                                  // exactly the size
      {0, 65, 1, true, -1, "Insufficient room for data copy"},       // one byte more
      {0, 16, 2, false, -1, "Invalid lock type"},
      {60, 8, 0, false, -1, "dwStart+dwLength <= GetSize()"},        // past the end
      {0xFFFFFFF0u, 0x20, 0, false, -1, "dwStart+dwLength <= GetSize()"},  // wraps in 32 bits
      {16, 16, 0, false, 0, nullptr},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture local;
    const std::uint32_t maps = plat::d3d::d3d_test_hooks().maps;
    int result;
    if (c.copy) {
      result = D3D10DeviceCopyDataToBuffer(device.get(), vb, bytes.data(), c.size);
    } else {
      void* p = nullptr;
      result = D3D10DeviceBufferLock(device.get(), vb, &p, c.start, c.size, c.lockType);
      if (result == 0) {
        std::memset(p, 0xAB, c.size);
        D3D10DeviceBufferUnlock(device.get(), vb);
      }
    }
    EXPECT_EQ(result, c.result) << c.start << "+" << c.size;
    if (c.report) {
      EXPECT_GE(local.count(DEBUGR_LEVEL_ASSERT, c.report), 1) << c.report;
      EXPECT_EQ(plat::d3d::d3d_test_hooks().maps, maps) << "refused before mapping";
    }
  }
  // No-overwrite kept the bytes the discarding copy wrote around the lock.
  std::vector<std::uint8_t> expect(bytes.begin(), bytes.begin() + 64);
  std::memset(expect.data() + 16, 0xAB, 16);
  EXPECT_EQ(read(b->D3DBuffer(0)), expect);
  EXPECT_EQ(g2d_ReleaseVertexBuffer(vb), 0);
}

TEST_F(D3D10BufferTest, ManagerRefusesBadUsageAndForeignBuffersAndSizesIndexFormats) {
  IVertexBuffer* untouched = reinterpret_cast<IVertexBuffer*>(0x1234);
  EXPECT_EQ(g2d_AllocateVertexBuffer(16, 2, device.get(), &untouched), -1);
  EXPECT_EQ(untouched, reinterpret_cast<IVertexBuffer*>(0x1234));
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Illegal buffer usage type"), 1);
  EXPECT_EQ(BufferManagerSgl::Instance()->LiveBuffers(), 0u);

  struct Index {
    std::uint32_t format;
    std::int32_t width;
    DXGI_FORMAT bound;
  } const formats[] = {{0, 0, DXGI_FORMAT_R16_UINT}, {1, 1, DXGI_FORMAT_R32_UINT}, {2, 0, DXGI_FORMAT_R16_UINT},
                       {7, 0, DXGI_FORMAT_R16_UINT}};
  for (const Index& f : formats) {
    IIndexBuffer* ib = nullptr;
    ASSERT_EQ(g2d_AllocateIndexBuffer(f.format, 12, IGraphicsBuffer::USAGE_DYNAMIC, &ib), 0);
    D3D10Buffer* b = D3D10Buffer::ConvertFromClientInterface(ib);
    EXPECT_EQ(b->IndexWidth(), f.width);
    EXPECT_EQ(b->Binding(), 1);
    const std::uint16_t data[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_EQ(D3D10DeviceCopyDataToBuffer(device.get(), ib, data, 12), 0);
    D3D10DeviceBuffersPreRender(device.get(), 274, nullptr, b->D3DBuffer(0), 0, 4, b->IndexWidth() == 1);
    ID3D11Buffer* got = nullptr;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    UINT offset = 0;
    ctx()->IAGetIndexBuffer(&got, &format, &offset);
    EXPECT_EQ(got, b->D3DBuffer(0));
    EXPECT_EQ(format, f.bound);
    EXPECT_EQ(offset, 4u);
    if (got) got->Release();
    EXPECT_EQ(g2d_ReleaseIndexBuffer(ib), 0);
  }
  ctx()->ClearState();

  D3D10DynamicBuffer foreign(16, 0, 0);
  EXPECT_EQ(g2d_ReleaseVertexBuffer(&foreign), -1);
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "Releasing a buffer the buffer manager doesn't know about"), 1);
  EXPECT_EQ(foreign.GetSize(), 16u);
  EXPECT_EQ(g2d_ReleaseVertexBuffer(nullptr), 2);
}

TEST_F(D3D10BufferTest, LostDeviceDropsOnlyItsAdapterAndShutdownDestroysLeftovers) {
  auto second = make_d3d_device(1);
  IVertexBuffer* a = vertex(32, IGraphicsBuffer::USAGE_DYNAMIC);
  IVertexBuffer* b = vertex(32, IGraphicsBuffer::USAGE_STATIC);
  const auto bytes = pattern(32, 3);
  for (IVertexBuffer* vb : {a, b}) {
    for (D3DTestDevice* d : {device.get(), second.get()}) ASSERT_EQ(D3D10DeviceCopyDataToBuffer(d, vb, bytes.data(), 32), 0);
  }
  BufferManagerSgl::Instance()->OnLostDevice(device.get());
  for (IVertexBuffer* vb : {a, b}) {
    EXPECT_FALSE(D3D10DeviceIsBufferValid(device.get(), vb));
    EXPECT_TRUE(D3D10DeviceIsBufferValid(second.get(), vb));
  }
  EXPECT_EQ(BufferManagerSgl::Instance()->LiveBuffers(), 2u);
  second.reset();
  // Two buffers alive at shutdown: one report, both destroyed.
  ozv_test::ReportCapture local;
  g2d_DeInitBufferManager();
  EXPECT_EQ(local.count(DEBUGR_LEVEL_ASSERT, "0 == m_vecGraphicsBuffers.size()"), 1);
  EXPECT_EQ(local.assertions(), 1);
  g2d_InitD3D10BufferManager();
  g2d_InitD3D10BufferManager();
  EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, "!BufferManagerSgl::Exists()"), 1);
}

TEST_F(D3D10BufferTest, EntryPointsWithoutAManagerSayTheSystemIsNotInitialized) {
  g2d_DeInitBufferManager();
  IVertexBuffer* vb = nullptr;
  IIndexBuffer* ib = nullptr;
  D3D10DynamicBuffer loose(8, 0, 0);
  EXPECT_EQ(g2d_AllocateVertexBuffer(16, 0, device.get(), &vb), -1);
  EXPECT_EQ(g2d_AllocateIndexBuffer(1, 16, 0, &ib), -1);
  EXPECT_EQ(g2d_ReleaseVertexBuffer(&loose), -1);
  EXPECT_EQ(g2d_ReleaseIndexBuffer(loose.IndexView()), -1);
  for (const char* text : {"Allocating vertex buffer before system has been initialized",
                           "Allocating index buffer before system has been initialized",
                           "Releasing a vertex buffer without a manager", "Releasing a index buffer without a manager"})
    EXPECT_EQ(reports.count(DEBUGR_LEVEL_ASSERT, text), 1) << text;
  g2d_InitD3D10BufferManager();
}

TEST_F(D3D10BufferTest, PreRenderBindsAuxiliaryStreamsThroughTheFilter) {
  std::vector<IVertexBuffer*> aux;
  const auto bytes = pattern(48, 0);
  for (std::uint32_t stream = 1; stream <= 6; ++stream) {
    aux.push_back(vertex(48, IGraphicsBuffer::USAGE_STATIC));
    ASSERT_EQ(D3D10DeviceCopyDataToBuffer(device.get(), aux.back(), bytes.data(), 48), 0);
    device->SetAux(stream, aux.back(), 4 * stream);
  }
  struct Case {
    bool filter;
    std::uint32_t first, second, format;
    const char* bound;  // streams 1..6, '1' bound
    int streamThreeReports;
  } const cases[] = {
      {false, 0, 0, 274, "111111", 0},
      {true, 0, 0, 274, "001000", 1},
      {true, 0x4, 0, 274, "101000", 1},
      {true, 0x8004, 0, 274, "001000", 1},
      {true, 0x4000000, 0, 274, "011000", 1},  // the base holds skin matrices
      {true, 0, 0x4000, 274, "001100", 1},
      {true, 0, 0x8000, 274, "001010", 1},
      {true, 0, 0x8000000, 274, "001001", 1},
      {true, 0, 0, 290, "111111", 0},  // per-instance transforms: no filter
  };
  static const std::uint32_t kBones[1] = {0};
  device->SetBoneMap(kBones, 1);
  IVertexBuffer* main = vertex(64, IGraphicsBuffer::USAGE_STATIC);
  const auto data = pattern(64, 9);
  ASSERT_EQ(D3D10DeviceCopyDataToBuffer(device.get(), main, data.data(), 64), 0);
  ID3D11Buffer* mainBuffer = D3D10Buffer::ConvertFromClientInterface(main)->D3DBuffer(0);
  for (const Case& c : cases) {
    ozv_test::ReportCapture local;
    device->SetStreamFilter(c.filter, c.first, c.second);
    D3D10DeviceBuffersPreRender(device.get(), c.format, mainBuffer, nullptr, 8, 0, false);
    ID3D11Buffer* got[8] = {};
    UINT strides[8] = {}, offsets[8] = {};
    ctx()->IAGetVertexBuffers(0, 8, got, strides, offsets);
    EXPECT_EQ(got[0], mainBuffer);
    EXPECT_EQ(strides[0], 32u);
    EXPECT_EQ(offsets[0], 8u);
    for (std::uint32_t stream = 1; stream <= 6; ++stream) {
      const bool bound = c.bound[stream - 1] == '1';
      EXPECT_EQ(got[stream] != nullptr, bound) << c.first << "/" << c.second << " stream " << stream;
      if (bound) {
        EXPECT_EQ(strides[stream], 4 * stream);
      }
    }
    EXPECT_EQ(got[7], nullptr);
    EXPECT_EQ(local.count(DEBUGR_LEVEL_ASSERT, "Unknown stream passed to DX10 renderer!"), c.streamThreeReports);
    for (ID3D11Buffer* g : got) {
      if (g) g->Release();
    }
  }
  ctx()->ClearState();
  for (IVertexBuffer* vb : aux) EXPECT_EQ(g2d_ReleaseVertexBuffer(vb), 0);
  EXPECT_EQ(g2d_ReleaseVertexBuffer(main), 0);
}

}  // namespace
}  // namespace g2d_test
