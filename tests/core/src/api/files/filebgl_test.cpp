#include "core/src/api/files/filebgl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/src/api/apimem.h"
#include "tests/core/src/api/files/mrci_encoder.h"
#include "tests/core/src/api/files/test_streams.h"
#include "tests/core/src/platform/cab/cab_writer.h"
#include "tests/support/report_capture.h"

using ozv_test::BytesStream;
using ozv_test::CabWriter;

namespace {

std::string scenery_payload() {
  std::string s;
  for (int i = 0; i < 5000; ++i) s += static_cast<char>("airport runway taxiway "[i % 23] + (i % 97 == 0));
  return s;
}

// A compressed scenery file: header of `headerBytes` (128 or 168), the
// compression record and the MRCI2 block of `payload`.
std::string compressed_bgl(DWORD headerBytes, const std::string& payload, DWORD claimed, DWORD magic = 0xABCDEF01) {
  std::string file(headerBytes, '\0');
  for (DWORD i = 0; i < headerBytes; ++i) file[i] = static_cast<char>(i * 7);
  CabWriter::set32(file, 0, 0x01020304);
  CabWriter::set32(file, 118, headerBytes == 168 ? 0x87654321 : 0);
  CabWriter::set32(file, 122, 0x80000001);
  CabWriter::put32(file, magic);
  CabWriter::put32(file, claimed);
  file.append(12, '\0');
  std::vector<std::uint8_t> data(payload.begin(), payload.end());
  std::vector<std::uint8_t> block = ozv_test::mrci_compress(data, true);
  file.append(block.begin(), block.end());
  return file;
}

}  // namespace

TEST(FileBgl, DecompressesBothHeaderKinds) {
  const std::string payload = scenery_payload();
  for (DWORD headerBytes : {128u, 168u}) {
    std::string file = compressed_bgl(headerBytes, payload, static_cast<DWORD>(payload.size()));
    BytesStream* s = BytesStream::over(file);
    DWORD size = 0;
    BYTE* block = file_decompress_bgl_block(s, "scenery\\x.bgl", &size);
    ASSERT_NE(block, nullptr) << headerBytes;
    EXPECT_EQ(size, headerBytes + payload.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), headerBytes), file.substr(0, headerBytes));
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(block) + headerBytes, payload.size()) == payload);
    memory_free_ptr(block);
    s->Release();
  }
}

TEST(FileBgl, LeavesOtherFilesAtPositionZero) {
  const std::string payload = scenery_payload();
  std::string good = compressed_bgl(168, payload, static_cast<DWORD>(payload.size()));
  auto patched = [&](std::size_t at, DWORD v) {
    std::string s = good;
    CabWriter::set32(s, at, v);
    return s;
  };
  struct Case {
    const char* name;
    std::string file;
    const char* report;  // expected text, or null for none
    int level;
  } cases[] = {
      {"187 bytes", good.substr(0, 187), nullptr, 0},
      {"older magic", patched(0, 0x19920201), nullptr, 0},
      {"newer magic", patched(0, 0x20160301), nullptr, 0},
      {"compressed bit clear", patched(122, 0x7FFFFFFF), nullptr, 0},
      {"wrong compression magic, long header", compressed_bgl(168, payload, 5000, 0xABCDEF02),
       "Compressed magic number doesn't match", DEBUGR_LEVEL_ASSERT},
      {"wrong compression magic, short header", compressed_bgl(128, payload, 5000, 0xABCDEF02),
       "Compressed magic number doesn't match", DEBUGR_LEVEL_TRACE},
      {"one byte short of the claimed size", compressed_bgl(128, payload, static_cast<DWORD>(payload.size() + 1)),
       "Failed uncompress\n", DEBUGR_LEVEL_ASSERT},
      {"claimed size beyond any expansion", compressed_bgl(168, payload, 0xFFFFFF00u), "Failed uncompress\n",
       DEBUGR_LEVEL_ASSERT},
      {"damaged stream", [&] {
         std::string s = good;
         s.resize(s.size() - 50);
         return s;
       }(), "Failed uncompress\n", DEBUGR_LEVEL_ASSERT},
  };
  for (const Case& c : cases) {
    ozv_test::ReportCapture reports;
    BytesStream* s = BytesStream::over(c.file);
    DWORD size = 99;
    EXPECT_EQ(file_decompress_bgl_block(s, "scenery\\x.bgl", &size), nullptr) << c.name;
    EXPECT_EQ(size, 0u) << c.name;
    EXPECT_EQ(s->position(), 0) << c.name;
    if (c.report) {
      EXPECT_EQ(reports.count(c.level, c.report), 1) << c.name;
      if (c.level != DEBUGR_LEVEL_ASSERT) {
        EXPECT_EQ(reports.assertions(), 0) << c.name;
      }
    } else {
      EXPECT_TRUE(reports.reports().empty()) << c.name;
    }
    s->Release();
  }
}

TEST(FileBgl, DeliversAMemoryStreamOwningTheResult) {
  const std::string payload = scenery_payload();
  std::string file = compressed_bgl(168, payload, static_cast<DWORD>(payload.size()));
  BytesStream* s = BytesStream::over(file);
  IStream* out = file_decompress_bgl(s, "scenery\\x.bgl");
  ASSERT_NE(out, nullptr);
  STATSTG st{};
  ASSERT_EQ(out->Stat(&st, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(st.cbSize.QuadPart, 168 + payload.size());
  std::string all = ozv_test::read_all(out);
  EXPECT_EQ(all.substr(0, 168), file.substr(0, 168));
  EXPECT_TRUE(all.substr(168) == payload);
  out->Release();
  EXPECT_EQ(s->refs(), 1u);  // the file stream is not released
  s->Release();

  BytesStream* plain = BytesStream::over(std::string(300, '\0'));
  EXPECT_EQ(file_decompress_bgl(plain, "plain.bgl"), nullptr);
  EXPECT_EQ(plain->position(), 0);
  plain->Release();
}

TEST(FileBgl, NullStreamIsReported) {
  ozv_test::ReportCapture reports;
  EXPECT_EQ(file_decompress_bgl_block(nullptr, "x", nullptr), nullptr);
  EXPECT_TRUE(reports.contains("file != NULL"));
}
