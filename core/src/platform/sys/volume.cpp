#include "core/src/platform/sys/volume.h"

#include <blkid/blkid.h>
#include <libmount/libmount.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat::sys {

namespace {

struct LetterTable {
  std::mutex lock;
  std::array<std::string, 26> folders;
};

std::atomic<VolumeLabelHook> g_labelHook{nullptr};

LetterTable& letters() {
  static LetterTable table;
  return table;
}

int LetterIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The real folder a root names: "X:" through the letter table; anything
// else as given. Empty when a letter names nothing.
std::string RealRoot(const char* root) {
  if (!root || !*root) return {};
  if (root[1] == ':' && LetterIndex(root[0]) >= 0) {
    std::string folder = DriveLetterFolder(root[0]);
    if (folder.empty()) return {};
    for (const char* p = root + 2; *p; ++p) folder += *p == '\\' ? '/' : *p;
    return folder;
  }
  std::string path = root;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The mount whose point is the longest leading folder of `path`.
bool MountOf(const std::string& path, MOUNT_FACTS* out) {
  libmnt_table* table = mnt_new_table();
  if (!table) return false;
  bool found = false;
  if (mnt_table_parse_mtab(table, nullptr) == 0) {
    libmnt_fs* fs = mnt_table_find_mountpoint(table, path.c_str(), MNT_ITER_BACKWARD);
    if (fs) {
      const char* target = mnt_fs_get_target(fs);
      const char* source = mnt_fs_get_srcpath(fs);
      if (!source) source = mnt_fs_get_source(fs);
      const char* type = mnt_fs_get_fstype(fs);
      out->target = target ? target : "";
      out->source = source ? source : "";
      out->fstype = type ? type : "";
      found = true;
    }
  }
  mnt_unref_table(table);
  return found;
}

}  // namespace

void DriveLetterSet(char letter, const char* realFolder) {
  const int i = LetterIndex(letter);
  if (i < 0) return;
  std::lock_guard<std::mutex> g(letters().lock);
  letters().folders[static_cast<std::size_t>(i)] = realFolder ? realFolder : "";
}

void DriveLetterClearAll() {
  std::lock_guard<std::mutex> g(letters().lock);
  for (std::string& f : letters().folders) f.clear();
}

std::string DriveLetterFolder(char letter) {
  const int i = LetterIndex(letter);
  if (i < 0) return {};
  std::lock_guard<std::mutex> g(letters().lock);
  return letters().folders[static_cast<std::size_t>(i)];
}

UINT drive_type_of_mount(const MOUNT_FACTS& m) {
  if (m.fstype == "iso9660" || m.fstype == "udf" || StartsWith(m.source, "/dev/sr") ||
      StartsWith(m.source, "/dev/cdrom"))
    return DRIVE_CDROM;
  if (m.fstype == "nfs" || m.fstype == "nfs4" || m.fstype == "cifs" || m.fstype == "smb3" ||
      StartsWith(m.fstype, "fuse.sshfs") || StartsWith(m.source, "//"))
    return DRIVE_REMOTE;
  if (StartsWith(m.target, "/media/") || StartsWith(m.target, "/run/media/")) return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

UINT GetDriveTypeA(const char* root) {
  const std::string real = RealRoot(root);
  if (real.empty()) return root && root[1] == ':' ? DRIVE_NO_ROOT_DIR : DRIVE_UNKNOWN;
  MOUNT_FACTS mount;
  if (!MountOf(real, &mount)) return DRIVE_NO_ROOT_DIR;
  return drive_type_of_mount(mount);
}

void VolumeLabelSetHook(VolumeLabelHook fn) { g_labelHook.store(fn); }

BOOL GetVolumeInformationA(const char* root, char* label, DWORD labelSize) {
  if (label && labelSize) label[0] = '\0';
  if (VolumeLabelHook hook = g_labelHook.load()) return hook(root, label, labelSize);
  // Shares have no labels here.
  if (root && root[0] == '\\' && root[1] == '\\') return FALSE;
  const std::string real = RealRoot(root);
  MOUNT_FACTS mount;
  if (real.empty() || !MountOf(real, &mount)) return FALSE;
  // Only a block device has a label; other sources (shares, memory file
  // systems) are volumes without one.
  if (!StartsWith(mount.source, "/dev/")) return TRUE;
  blkid_cache cache = nullptr;
  if (blkid_get_cache(&cache, nullptr) != 0) return FALSE;
  char* value = blkid_get_tag_value(cache, "LABEL", mount.source.c_str());
  if (value && label && labelSize) {
    std::strncpy(label, value, labelSize - 1);
    label[labelSize - 1] = '\0';
  }
  std::free(value);
  blkid_put_cache(cache);
  return TRUE;
}

}  // namespace plat::sys
