// Saving a controls data section: the result is the write's, and a file
// that cannot be read is kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/src/api/files/filefolders.h"
#include "core/src/controls/controlsdata.h"
#include "core/src/propsys/simpropsys.h"
#include "tests/core/temp_folder.h"
#include "tests/support/report_capture.h"

namespace {

std::string read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(ControlsDataSave, WritesSectionsKeepsUnreadableFilesAndReportsFailedWrites) {
  ozv_test::TempFolder folder;
  std::filesystem::copy(std::filesystem::path(OZV_SOURCE_DIR) / "content" / "PropDefs", folder.path() / "PropDefs");
  // The program's folder is read once per process: this is the only test
  // of the program here that asks for it.
  std::snprintf(szAppPath, sizeof szAppPath, "%s\\", folder.program().c_str());
  ASSERT_EQ(SimPropSys_Initialize(), S_OK);
  IControlsData* made = nullptr;
  ASSERT_EQ(IControlsData_New(&made), S_OK);
  std::unique_ptr<IControlsData> data(made);
  const auto file = folder.path() / "Controls.XML";

  EXPECT_EQ(data->Save("Controls", ""), E_FAIL);
  EXPECT_EQ(data->Save("", "Main"), E_FAIL);
  EXPECT_FALSE(std::filesystem::exists(file));

  {
    ozv_test::ReportCapture reports;
    EXPECT_EQ(data->Save("Controls", "Main"), S_OK);
    EXPECT_EQ(data->Save("Controls", "Slew"), S_OK);
    EXPECT_EQ(data->Save("Controls", "main"), S_OK) << "the same section, case ignored";
    EXPECT_EQ(reports.assertions(), 0);
  }
  const std::string doc = read(file);
  EXPECT_NE(doc.find("Main"), std::string::npos);
  EXPECT_NE(doc.find("Slew"), std::string::npos);
  EXPECT_EQ(doc.find("main<"), std::string::npos);

  // A read-only file: read, but the write is refused and says so.
  ::chmod(file.c_str(), 0444);
  {
    ozv_test::ReportCapture reports;
    EXPECT_LT(data->Save("Controls", "Other"), 0);
    EXPECT_EQ(reports.assertions(), 1);
  }
  EXPECT_EQ(read(file), doc);
  ::chmod(file.c_str(), 0644);

  // A file that cannot be read keeps what it holds.
  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a document"; }
  {
    ozv_test::ReportCapture reports;
    EXPECT_LT(data->Save("Controls", "Main"), 0);
    EXPECT_GE(reports.count(DEBUGR_LEVEL_ASSERT, "cannot be read"), 1);
  }
  EXPECT_EQ(read(file), "not a document");
  SimPropSys_Uninitialize();
}
