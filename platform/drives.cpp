#include "platform/drives.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// /proc/mounts writes blanks, tabs, newlines and backslashes in paths as
// three-digit octal escapes ("\040").
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() &&
        std::all_of(field.begin() + i + 1, field.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool UnderMediaRoot(const std::string& mount_point) {
  for (const char* root : {"/media/", "/run/media/", "/mnt/"}) {
    if (mount_point.rfind(root, 0) == 0) return true;
  }
  return false;
}

// The disk under /sys/block that holds the device: the device itself
// ("sdb", "mmcblk0") or the disk that has it as a partition ("sdb1").
bool KernelSaysRemovable(const std::string& device, const fs::path& sys_block) {
  if (device.rfind("/dev/", 0) != 0) return false;
  std::error_code ec;
  std::string name = fs::path(device).filename().string();
  fs::path real = fs::canonical(device, ec);  // /dev/disk/by-label/X -> /dev/sdb1
  if (!ec) name = real.filename().string();
  for (const auto& disk : fs::directory_iterator(sys_block, ec)) {
    std::string disk_name = disk.path().filename().string();
    if (disk_name == name || fs::exists(disk.path() / name, ec)) {
      return ReadAll(disk.path() / "removable").rfind('1', 0) == 0;
    }
  }
  return false;
}

}  // namespace

std::optional<std::uintmax_t> FreeSpace(const fs::path& folder) {
  std::error_code ec;
  fs::space_info info = fs::space(folder, ec);
  if (ec) return std::nullopt;
  return info.available;
}

std::vector<RemovableDrive> RemovableDrivesFrom(std::string_view mounts,
                                                const fs::path& sys_block) {
  std::vector<RemovableDrive> drives;
  std::istringstream lines{std::string(mounts)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mount_point;
    if (!(fields >> device >> mount_point)) continue;
    device = Unescape(device);
    mount_point = Unescape(mount_point);
    if (!UnderMediaRoot(mount_point) && !KernelSaysRemovable(device, sys_block)) continue;
    drives.push_back({mount_point, device, fs::path(mount_point).filename().string()});
  }
  std::sort(drives.begin(), drives.end(),
            [](const auto& a, const auto& b) { return a.mount_point < b.mount_point; });
  return drives;
}

std::vector<RemovableDrive> RemovableDrives() {
  return RemovableDrivesFrom(ReadAll("/proc/mounts"), "/sys/block");
}

}  // namespace platform
