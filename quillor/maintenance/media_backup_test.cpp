// Backups over several small removable media, with injected media.
#include "quillor/maintenance/media_backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "testing/testsupport.h"

namespace quillor::maintenance {
namespace {

namespace fs = std::filesystem;

// Same value as the writer's kManifestReserve, so the free_space below lets exactly room_ bytes of
// pieces through Room.
constexpr uint64_t kReserve = 16 * 1024;  // kept by the writer for each manifest

class MediaBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixed seed, so the file bytes are the same on every run; the sizes make marc.mst span three
    // media and include an empty file.
    std::mt19937 random(7);
    fs::create_directories(dir_.path() / "snap");
    for (auto [name, size] :
         {std::pair{"marc.mst", 50000}, {"marc.xrf", 3000}, {"usua.mst", 9000}, {"usua.xrf", 0}}) {
      std::string bytes(static_cast<size_t>(size), '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      testsupport::WriteFileBytes(dir_.path() / "snap" / name, bytes);
      files_.push_back({(dir_.path() / "snap" / name).string(), name});
      names_.push_back(name);
    }
    access_ = WithPlatformDefaults({});
    // Each medium takes kRoom bytes of pieces; a refusal limit below that is a medium whose
    // free space is overstated.
    access_.free_space = [this](const std::string& folder) -> std::optional<std::uintmax_t> {
      // The reserve plus what is left of room_ after the pieces already in the folder, so the
      // writer's room is room_ minus that, never below 0.
      return kReserve + room_ - std::min(room_, Used(folder));
    };
    access_.append = [this](const std::string& path, std::string_view bytes) {
      // The limit is on pieces: each manifest has its room kept.
      if (fs::path(path).filename() != kManifestName &&
          Used(fs::path(path).parent_path().string()) + bytes.size() > refuse_beyond_) {
        return false;
      }
      return WithPlatformDefaults({}).append(path, bytes);
    };
    // Each medium is its own folder medioN, whatever the drive folder.
    access_.medium_folder = [this](const std::string&, int number) {
      const fs::path folder = dir_.path() / ("medio" + std::to_string(number));
      fs::create_directories(folder);
      return folder.string();
    };
    prompts_.next_medium = [this](int number) {
      asked_.push_back(number);
      // Records each number asked for; with cancel_at_ set the operator cancels at that number and
      // every later one.
      return cancel_at_ == 0 || number < cancel_at_;
    };
    prompts_.more_media = [this] {
      // More media follow while a folder exists for the medium after the last one asked for; with
      // none asked yet, that is medium 2.
      return fs::exists(Medium(static_cast<int>(asked_.size()) + 2));
    };
    prompts_.tell = [this](const std::string& text) { told_.push_back(text); };
  }

  // Piece bytes in a medium folder, the manifest excluded.
  uint64_t Used(const std::string& folder) const {
    uint64_t used = 0;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename() != kManifestName) used += entry.file_size();
    return used;
  }
  fs::path Medium(int number) const { return dir_.path() / ("medio" + std::to_string(number)); }
  std::string Staging() const { return (dir_.path() / "staging").string(); }

  Outcome Write() { return WriteMediaBackup(files_, Medium(1).string(), access_, prompts_); }
  Outcome Read() {
    // Drops the writer's requests, so asked_ holds only the restore's.
    asked_.clear();
    return ReadMediaBackup(names_, Medium(1).string(), Staging(), access_, prompts_);
  }
  void ExpectRestoredWhole() {
    for (const MediaFile& f : files_) {
      EXPECT_EQ(testsupport::ReadFileBytes(Staging() + "/" + f.name),
                testsupport::ReadFileBytes(f.source))
          << f.name;
    }
  }

  testsupport::TempDir dir_;
  std::vector<MediaFile> files_;
  std::vector<std::string> names_;
  MediaAccess access_;
  MediaPrompts prompts_;
  uint64_t room_ = 20000;
  uint64_t refuse_beyond_ = UINT64_MAX;
  int cancel_at_ = 0;
  std::vector<int> asked_;
  std::vector<std::string> told_;
};

TEST_F(MediaBackupTest, FilesGoOnOnTheNextMediaUnderNumberedNamesWithManifests) {
  ASSERT_TRUE(Write().ok) << Write().message;
  // 62000 bytes at 20000 a medium need four media, so 2, 3 and 4 are asked for.
  EXPECT_EQ(asked_, (std::vector<int>{2, 3, 4}));
  struct Expected {
    int medium;
    std::vector<std::string> pieces;
  };
  const Expected expected[] = {
      {1, {"marc.mst"}},
      {2, {"marc.ms2"}},
      {3, {"marc.ms3", "marc.xrf", "usua.mst"}},
      {4, {"usua.ms4", "usua.xrf"}},
  };
  std::map<std::string, std::string> joined;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.medium);
    std::optional<Manifest> m =
        ParseManifest(testsupport::ReadFileBytes(Medium(e.medium) / kManifestName));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->medium, e.medium);
    std::vector<std::string> names;
    for (const Piece& p : m->pieces) {
      names.push_back(p.name);
      const std::string bytes = testsupport::ReadFileBytes(Medium(e.medium) / p.name);
      // Each piece must start where the pieces of its file read so far end.
      EXPECT_EQ(p.offset, joined[p.file].size());
      EXPECT_EQ(Crc32(bytes), p.crc);
      joined[p.file] += bytes;
    }
    EXPECT_EQ(names, e.pieces);
  }
  for (const MediaFile& f : files_) EXPECT_EQ(joined[f.name], testsupport::ReadFileBytes(f.source));
  ASSERT_TRUE(Read().ok);
  EXPECT_EQ(asked_, (std::vector<int>{2, 3, 4}));
  ExpectRestoredWhole();
}

TEST_F(MediaBackupTest, APieceAMediumRefusesGoesOnTheNextOne) {
  // marc.mst's first 20000 bytes are refused and halved down to 15000, which ends medium 1; each
  // later medium likewise takes only what fits.
  refuse_beyond_ = 15000;  // the media say 20000 bytes are free
  ASSERT_TRUE(Write().ok);
  ASSERT_TRUE(Read().ok);
  ExpectRestoredWhole();
  // A medium that takes nothing at all ends the backup with a message.
  refuse_beyond_ = 0;
  // Medium 1 now takes no piece bytes and medium 2 refuses too, the second refusal in a row.
  EXPECT_FALSE(Write().ok);
}

TEST_F(MediaBackupTest, ARestoreCancelledOrDamagedHalfwayIsNotOk) {
  ASSERT_TRUE(Write().ok);
  // The restore asks for medium 2, then is cancelled when it asks for 3.
  cancel_at_ = 3;
  Outcome cancelled = Read();
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(cancelled.message, "Restauraci\xF3n cancelada: no se reemplaz\xF3 ninguna base.");
  cancel_at_ = 0;
  std::string piece = testsupport::ReadFileBytes(Medium(2) / "marc.ms2");
  // One flipped bit makes the piece's CRC differ from its manifest entry.
  piece[100] ^= 1;
  testsupport::WriteFileBytes(Medium(2) / "marc.ms2", piece);
  Outcome damaged = Read();
  EXPECT_FALSE(damaged.ok);
  EXPECT_NE(damaged.message.find("marc.ms2"), std::string::npos);
}

TEST_F(MediaBackupTest, AnotherBackupsMediumIsRefusedAndAskedForAgain) {
  ASSERT_TRUE(Write().ok);
  const std::string second = testsupport::ReadFileBytes(Medium(2) / kManifestName);
  std::optional<Manifest> other = ParseManifest(second);
  other->id = "otro";
  testsupport::WriteFileBytes(Medium(2) / kManifestName, FormatManifest(*other));
  cancel_at_ = 0;
  int asked_for_two = 0;
  prompts_.next_medium = [&](int number) {
    // The first request for medium 2 meets the other backup's manifest; by the second the right
    // one is back.
    if (number == 2 && ++asked_for_two == 2) {
      testsupport::WriteFileBytes(Medium(2) / kManifestName, second);  // the right one now
    }
    return true;
  };
  ASSERT_TRUE(Read().ok);
  EXPECT_EQ(asked_for_two, 2);
  EXPECT_EQ(told_, std::vector<std::string>{"Este medio no es el diskette 2 de este backup."});
  ExpectRestoredWhole();
}

TEST_F(MediaBackupTest, ABackupWithoutManifestsIsReadAsItsPiecesAreNamed) {
  ASSERT_TRUE(Write().ok);
  // marc.xrf is not on medium 1, so more media are asked; marc.ms2 and marc.ms3 continue marc.mst
  // until marc.xrf shows on medium 3, usua.mst goes on as usua.ms4, and after usua.xrf no medio5
  // exists, so the last file ends the restore ok.
  for (int n = 1; n <= 4; ++n) fs::remove(Medium(n) / kManifestName);
  ASSERT_TRUE(Read().ok);
  ExpectRestoredWhole();
}

TEST(PieceNameTest, TheLastCharacterBecomesTheMediumNumber) {
  EXPECT_EQ(PieceName("marc.mst", 1), "marc.mst");
  EXPECT_EQ(PieceName("marc.mst", 4), "marc.ms4");
  // Medium 12 takes two characters, so the name grows by one.
  EXPECT_EQ(PieceName("marc.xrf", 12), "marc.xr12");
}

}  // namespace
}  // namespace quillor::maintenance
