#include "platform/drives.h"

#include <gtest/gtest.h>

#include "testing/testsupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(FreeSpaceTest, GivesBytesForExistingPathsOnly) {
  testsupport::TempDir tmp;
  std::optional<std::uintmax_t> folder = FreeSpace(tmp.path());
  ASSERT_TRUE(folder.has_value());
  EXPECT_GT(*folder, 0u);
  testsupport::WriteFileBytes(tmp.path() / "f", "x");
  EXPECT_TRUE(FreeSpace(tmp.path() / "f").has_value());
  EXPECT_FALSE(FreeSpace(tmp.path() / "missing" / "x").has_value());
}

// A /sys/block tree: sdb is removable with a partition sdb1, sda is not.
void MakeDisk(const fs::path& sys_block, const std::string& disk, const std::string& removable,
              const std::vector<std::string>& partitions) {
  fs::create_directories(sys_block / disk);
  testsupport::WriteFileBytes(sys_block / disk / "removable", removable + "\n");
  for (const std::string& part : partitions) fs::create_directories(sys_block / disk / part);
}

TEST(RemovableDrivesTest, KeepsMediaMountsAndRemovableDevices) {
  testsupport::TempDir tmp;
  fs::path sys = tmp.path() / "block";
  MakeDisk(sys, "sda", "0", {"sda1", "sda2"});
  MakeDisk(sys, "sdb", "1", {"sdb1"});
  MakeDisk(sys, "sr0", "1", {});
  const std::string mounts =
      "/dev/sda1 / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sdb1 /srv/stick vfat rw 0 0\n"
      "/dev/sr0 /media/ana/CD\\040DEL\\040LIBRO iso9660 ro 0 0\n"
      "/dev/sda2 /mnt/backup ext4 rw 0 0\n"
      "server:/x /run/media/ana/red nfs rw 0 0\n"
      "tmpfs /mediation tmpfs rw 0 0\n"
      "garbage\n"
      "\n";
  std::vector<RemovableDrive> drives = RemovableDrivesFrom(mounts, sys);
  ASSERT_EQ(drives.size(), 4u);
  EXPECT_EQ(drives[0].mount_point, "/media/ana/CD DEL LIBRO");
  EXPECT_EQ(drives[0].label, "CD DEL LIBRO");
  EXPECT_EQ(drives[0].device, "/dev/sr0");
  EXPECT_EQ(drives[1].mount_point, "/mnt/backup");
  EXPECT_EQ(drives[2].mount_point, "/run/media/ana/red");
  EXPECT_EQ(drives[3].mount_point, "/srv/stick");
  EXPECT_EQ(drives[3].device, "/dev/sdb1");
}

TEST(RemovableDrivesTest, MissingSysTreeOrEmptyTableGivesNoDrives) {
  EXPECT_TRUE(RemovableDrivesFrom("", "/no/such").empty());
  EXPECT_TRUE(RemovableDrivesFrom("/dev/sdb1 /srv/x vfat rw 0 0\n", "/no/such").empty());
  RemovableDrives();  // the machine's own table reads without failing
}

}  // namespace
}  // namespace platform
