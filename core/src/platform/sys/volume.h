// Volumes in the shape of the system's calls: drive types and volume labels
// of "X:\" roots. There are no drive letters on this system: a letter names
// a folder only through the drive-letter table, which the program fills
// from its settings. Labels come from the block device under the folder's
// mount point, CD-ROM drives from the kind of that device.
#pragma once

#include <string>

#include "core/src/platform/sys/wintypes.h"

namespace plat::sys {

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;

// Sets (a real folder path) or clears (null or empty) the folder of a
// drive letter; letters outside A-Z are ignored.
void DriveLetterSet(char letter, const char* realFolder);
void DriveLetterClearAll();
// The real folder of a letter, empty when it names none.
std::string DriveLetterFolder(char letter);

// The kind of the volume that holds a root: a drive root "X:\" through the
// letter table (DRIVE_NO_ROOT_DIR for a letter without a folder), or a real
// folder path.
UINT GetDriveTypeA(const char* root);
// The label of the volume that holds a root ("X:\" or a real folder path);
// FALSE when there is no such volume or it cannot be read. An unlabelled
// volume gives TRUE with an empty label.
BOOL GetVolumeInformationA(const char* root, char* label, DWORD labelSize);

// Tests: labels answered by `fn` (the root as given) instead of the
// system; null restores the system's answers.
using VolumeLabelHook = BOOL (*)(const char* root, char* label, DWORD labelSize);
void VolumeLabelSetHook(VolumeLabelHook fn);

// What a mount table line tells (for tests: the rules over a given line).
struct MOUNT_FACTS {
  std::string target;   // mount point
  std::string source;   // device or share
  std::string fstype;
};
UINT drive_type_of_mount(const MOUNT_FACTS& mount);

}  // namespace plat::sys
