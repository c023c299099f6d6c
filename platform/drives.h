// Drives: the free space of a folder's drive, and the removable media that
// can take a backup (stand-ins for the diskette drives of the drive list).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Bytes that an unprivileged user may still write on the file system that
// holds `folder` (a file's path also serves). nullopt when the path does
// not exist or the file system cannot be asked.
std::optional<std::uintmax_t> FreeSpace(const std::filesystem::path& folder);

struct RemovableDrive {
  std::string mount_point;  // where its files are, e.g. "/media/ana/USB"
  std::string device;       // e.g. "/dev/sdb1"
  std::string label;        // the mount point's last component, for lists
};

// Mounted removable media: every mount below /media, /run/media or /mnt
// (where desktops and users put them), and every mount of a block device
// that the kernel marks removable. Sorted by mount point; empty on error.
std::vector<RemovableDrive> RemovableDrives();

// The same, from the text of a mount table in /proc/mounts form and a
// folder laid out as /sys/block (for tests).
std::vector<RemovableDrive> RemovableDrivesFrom(std::string_view mounts,
                                                const std::filesystem::path& sys_block);

}  // namespace platform
