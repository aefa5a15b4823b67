#include "core/src/scenery/frontend/fileread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/src/api/apimem.h"
#include "tests/core/src/api/file_fixture.h"
#include "tests/core/src/scenery/frontend/frontend_fixture.h"
#include "tests/support/report_capture.h"

namespace {

std::uint32_t g_state = 0;
std::string g_bytes;

void Take(FE_REQUEST* request) {
  auto* r = static_cast<FE_REQUEST_FILE_READ_RECORD*>(request);
  g_state = r->state;
  g_bytes = r->buffer ? std::string(static_cast<const char*>(r->buffer), r->bytes_read) : std::string("(none)");
  // The record's own buffer is ours to free; a caller's stays the caller's.
  if (r->buffer && r->user_data == nullptr) memory_free(&r->buffer);
  r->buffer = nullptr;
  fe_request_complete(r);
}

class FileReadTest : public ozv_test::FrontEndFixture {
 protected:
  ozv_test::TempFolder t{true};
};

TEST_F(FileReadTest, ReadsWholeFilesOrPartsAndNamesTheFailure) {
  ProcessorsScope p;
  p->fileRead = &cache_file_read;
  t.write("scenery.bin", "0123456789");
  // Sparse: no disk space taken.
  std::filesystem::resize_file(t.write("huge.bin", ""), 4ull << 30);
  char callerBuffer[8] = {};
  struct Case {
    const char* name;
    DWORD offset;
    DWORD length;
    bool callerBuffer;
    std::uint32_t state;
    const char* bytes;
  } cases[] = {
      {"scenery.bin", 0, 0, false, FE_STATE_DONE, "0123456789"},
      {"scenery.bin", 4, 0, false, FE_STATE_DONE, "456789"},
      {"scenery.bin", 2, 3, false, FE_STATE_DONE, "234"},
      {"scenery.bin", 8, 5, false, FE_STATE_DONE, "89"},
      {"scenery.bin", 10, 0, false, FE_STATE_PAST_END, "(none)"},
      {"scenery.bin", 1, 4, true, FE_STATE_DONE, "1234"},
      {"scenery.bin", 0, 0, true, FE_STATE_FAILED, ""},
      {"nowhere.bin", 0, 0, false, FE_STATE_OPEN_FAILED, "(none)"},
      {"huge.bin", 0, 16, false, FE_STATE_READ_FAILED, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.offset));
    void* buffer = c.callerBuffer ? callerBuffer : nullptr;
    const DWORD id = fe_file_read_request(c.name, 0, c.offset, c.length, buffer, &Take, buffer);
    fe_wait(id);
    EXPECT_EQ(g_state, c.state);
    EXPECT_EQ(g_bytes, c.bytes);
  }
}

}  // namespace
