#include "core/src/platform/sys/volume.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/src/platform/shell/paths.h"
#include "tests/core/temp_folder.h"

namespace {

using namespace plat::sys;

TEST(Volume, MountKindsFollowTheirDeviceFileSystemAndPlace) {
  struct Case {
    MOUNT_FACTS mount;
    UINT kind;
  } cases[] = {
      {{"/media/cdrom0", "/dev/sr0", "iso9660"}, DRIVE_CDROM},
      {{"/mnt/disc", "/dev/loop3", "udf"}, DRIVE_CDROM},
      {{"/mnt/share", "//server/share", "cifs"}, DRIVE_REMOTE},
      {{"/mnt/nfs", "host:/export", "nfs4"}, DRIVE_REMOTE},
      {{"/media/user/STICK", "/dev/sdb1", "vfat"}, DRIVE_REMOVABLE},
      {{"/", "/dev/nvme0n1p2", "ext4"}, DRIVE_FIXED},
  };
  for (const Case& c : cases) EXPECT_EQ(drive_type_of_mount(c.mount), c.kind) << c.mount.target;
}

TEST(Volume, DriveLettersNameFoldersOnlyThroughTheTable) {
  ozv_test::TempFolder t;
  std::ofstream(t.path() / "file.txt") << "x";
  DriveLetterClearAll();
  EXPECT_EQ(GetDriveTypeA("Q:\\"), DRIVE_NO_ROOT_DIR);
  plat::shell::ResolvedPath r;
  EXPECT_FALSE(plat::shell::path_resolve("Q:\\file.txt", r));
  DriveLetterSet('q', t.path().string().c_str());
  EXPECT_EQ(DriveLetterFolder('Q'), t.path().string());
  ASSERT_TRUE(plat::shell::path_resolve("Q:\\FILE.TXT", r));
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(std::filesystem::path(r.real), t.path() / "file.txt");
  EXPECT_NE(GetDriveTypeA("Q:\\"), DRIVE_NO_ROOT_DIR);
  char label[32] = "stale";
  EXPECT_TRUE(GetVolumeInformationA("Q:\\", label, sizeof label));
  EXPECT_FALSE(GetVolumeInformationA("\\\\server\\share\\", label, sizeof label));
  EXPECT_STREQ(label, "");
  DriveLetterSet('Q', nullptr);
  EXPECT_EQ(GetDriveTypeA("Q:\\"), DRIVE_NO_ROOT_DIR);
  DriveLetterSet('1', "/tmp");  // not a letter: ignored
  EXPECT_EQ(DriveLetterFolder('1'), "");
}

}  // namespace
