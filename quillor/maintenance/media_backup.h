// Backups on removable media (the diskettes of old): the files of a backup, written one after
// another over as many media as they need, a file that does not fit going on in a file on the
// next medium whose name is that file's name with its last character replaced by the
// medium's number ("marc.mst" goes on as "marc.ms2" on the second medium).
//
// Each medium carries a manifest, kManifestName: the backup's identity and date, the medium's
// number, and for each piece on it the file it belongs to, its place in that file, its size
// and CRC-32, and the file's size and CRC-32; so a restore knows when a file goes on and
// checks what it read. A restore reads into a staging folder and only a complete, checked
// backup replaces anything (RestoreDatabases). A backup without manifest (made before them)
// is read as the pieces are named, asking the operator whether more media follow.
//
// The dialogue with the operator goes through MediaPrompts, the media through MediaAccess, so
// that the same code runs behind the window and in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "quillor/maintenance/databases.h"

namespace quillor::maintenance {

inline constexpr const char* kManifestName = "quillor-backup.txt";

struct MediaAccess {
  // Mounted removable media, for the drive list.
  std::function<std::vector<platform::RemovableDrive>()> drives;
  // Bytes that may still be written on the medium at `folder`.
  std::function<std::optional<std::uintmax_t>(const std::string& folder)> free_space;
  // Appends `bytes` to the file `path` (made when missing) and flushes it to the medium;
  // false when the medium refused (full, removed, read-only).
  std::function<bool(const std::string& path, std::string_view bytes)> append;
  // The folder of the medium now in the drive chosen as `drive_folder`, once the operator
  // was asked for medium `number`: the drive's folder, or, when it is gone (another medium
  // mounts under its own name), the one removable medium mounted.
  std::function<std::string(const std::string& drive_folder, int number)> medium_folder;
};

// `access` with every empty function replaced by the platform's.
MediaAccess WithPlatformDefaults(MediaAccess access);

// The questions and messages of a backup or restore on media.
struct MediaPrompts {
  // Asks for medium `number` (from 2) to be inserted; false when the operator cancels.
  std::function<bool(int number)> next_medium;
  // "¿Hay más diskettes?" (restores without manifest); false: no.
  std::function<bool()> more_media;
  // A problem the operator can mend before being asked again (a medium that is not the one
  // asked for, or has no room).
  std::function<void(const std::string& text)> tell;
};

// One piece of a file on one medium.
struct Piece {
  std::string file;        // the file's own name ("marc.mst")
  std::string name;        // the piece's name on the medium ("marc.ms2")
  uint64_t offset = 0;     // where the piece lies in the file
  uint64_t size = 0;       // bytes
  uint32_t crc = 0;        // CRC-32 of the piece
  uint64_t file_size = 0;  // of the whole file
  uint32_t file_crc = 0;   // CRC-32 of the whole file
};

struct Manifest {
  std::string id;    // the same on every medium of one backup
  std::string date;  // DateStamp of the day it was made
  int medium = 0;    // from 1
  std::vector<Piece> pieces;
};

std::string FormatManifest(const Manifest& manifest);
// nullopt when `text` is not a manifest.
std::optional<Manifest> ParseManifest(std::string_view text);

// `file` with its last character replaced by `number` on media after the first.
std::string PieceName(const std::string& file, int number);

uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// A file to go on the media: where its bytes are now, and its own name there.
struct MediaFile {
  std::string source;
  std::string name;
};

// Writes `files` in order from medium 1, which is in the drive (`drive_folder`).
Outcome WriteMediaBackup(const std::vector<MediaFile>& files, const std::string& drive_folder,
                         const MediaAccess& access, const MediaPrompts& prompts);

// Reads the files named `names` (in their backup order) from the media into `staging`, under
// the same names, asking for more media as the manifests (or, without one, the operator)
// say. Ok only when every file was read whole and, with manifests, checked.
Outcome ReadMediaBackup(const std::vector<std::string>& names, const std::string& drive_folder,
                        const std::string& staging, const MediaAccess& access,
                        const MediaPrompts& prompts);

}  // namespace quillor::maintenance
