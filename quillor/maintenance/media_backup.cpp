/*
 * Splits a list of files over removable media and joins them back. WriteMediaBackup fills each
 * medium up to its free space less a reserve, writing each piece through MediaAccess::append and
 * reading it back against its CRC-32. It closes each medium with a manifest before prompting for
 * the next, and a piece a medium takes only partly ends that medium. ReadMediaBackup empties a
 * staging folder; when medium 1 carries a manifest, it stages pieces at their recorded offsets and
 * checks each file's size and CRC once all have arrived, otherwise it appends pieces by name and
 * asks the operator whether more media follow.
 */
#include "quillor/maintenance/media_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "common/ascii.h"
#include "common/text.h"

namespace quillor::maintenance {

namespace {

namespace fs = std::filesystem;

// Room kept on each medium for its manifest.
constexpr uint64_t kManifestReserve = 16 * 1024;
// Largest read at once, 4 MiB: pieces and staged files are streamed through a buffer of at most
// this size.
constexpr size_t kChunk = 4 << 20;
// First line of every manifest; ParseManifest rejects text whose first line differs.
constexpr char kManifestHeader[] = "Quillor backup";

// Byte-at-a-time table for the standard reflected CRC-32 polynomial, built at compile time; entry
// n is n passed through eight bit steps.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// The default MediaAccess::append. Opens in append mode, creating the file with mode 0644, and
// loops over partial writes, retrying only EINTR; a zero-length write or any other error counts as
// refusal. fdatasync makes a full or removed medium report here rather than later, and a failing
// close also yields false.
bool AppendToFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Default medium_folder: the chosen drive folder while it still exists; when it is gone and
// exactly one removable drive is mounted, that drive's mount point; otherwise the drive folder
// again.
std::string MountedMediumFolder(const std::string& drive_folder) {
  std::error_code ec;
  if (fs::is_directory(drive_folder, ec)) return drive_folder;
  const std::vector<platform::RemovableDrive> drives = platform::RemovableDrives();
  return drives.size() == 1 ? drives.front().mount_point : drive_folder;
}

// Identity shared by every medium of one backup: DateStamp, a dash, then two random_device values
// in hex written back to back.
std::string NewBackupId() {
  std::random_device random;
  std::ostringstream id;
  id << DateStamp() << '-' << std::hex << random() << random();
  return id.str();
}

// Calls `visit` with each chunk of bytes [offset, offset + length) of `path`; false when the
// file is shorter or cannot be read, or `visit` refuses.
bool ForEachChunk(const std::string& path, uint64_t offset, uint64_t length,
                  const std::function<bool(std::string_view)>& visit) {
  std::ifstream in(path, std::ios::binary);
  if (!in.seekg(static_cast<std::streamoff>(offset))) return false;
  std::string buffer;
  // Reads straight into the one buffer; a short read fails the stream, so a file shorter than
  // offset + length gives false instead of a partial chunk. With length 0 nothing is read and true
  // follows a successful seek.
  while (length > 0) {
    buffer.resize(static_cast<size_t>(std::min<uint64_t>(length, kChunk)));
    if (!in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) return false;
    if (!visit(buffer)) return false;
    length -= buffer.size();
  }
  return true;
}

// Size and CRC-32 of a whole file, the CRC chained chunk by chunk through Crc32.
bool FileCrc(const std::string& path, uint64_t* size, uint32_t* crc) {
  std::error_code ec;
  *size = fs::file_size(path, ec);
  if (ec) return false;
  *crc = 0;
  return ForEachChunk(path, 0, *size, [&](std::string_view bytes) {
    *crc = Crc32(bytes, *crc);
    return true;
  });
}

// What pieces may still take: free space less kManifestReserve, so the manifest written when the
// medium is closed still fits; 0 when free space is unknown or at most the reserve. Example: 36384
// bytes free gives 20000.
uint64_t Room(const MediaAccess& access, const std::string& folder) {
  const uint64_t free = access.free_space(folder).value_or(0);
  return free > kManifestReserve ? free - kManifestReserve : 0;
}

// Appends `bytes` to `dest`; when the medium refuses, as much of them as it takes, found by
// halving down to a sector. The bytes written go to `written`.
bool AppendAsMuchAsFits(const MediaAccess& access, const std::string& dest, std::string_view bytes,
                        uint64_t* written) {
  if (access.append(dest, bytes)) {
    *written += bytes.size();
    return true;
  }
  std::error_code ec;
  fs::resize_file(dest, *written, ec);  // a refused write may have left part of itself
  // Pieces of 512 bytes or less are not halved further. The second half is tried only after the
  // whole first half went on, so what was written stays a prefix of `bytes`. Example: 20000 bytes
  // where 15000 more fit: 10000 go, 10000 are refused, 5000 of those go, the rest is halved past
  // 512 and refused, leaving 15000 written.
  if (bytes.size() <= 512 || ec) return false;
  const std::string_view half = bytes.substr(0, bytes.size() / 2);
  return AppendAsMuchAsFits(access, dest, half, written) &&
         AppendAsMuchAsFits(access, dest, bytes.substr(half.size()), written);
}

// CRC-32 of bytes [offset, offset + size) of `path`; *read is false when that range could not be
// read whole.
uint32_t RangeCrc(const std::string& path, uint64_t offset, uint64_t size, bool* read) {
  uint32_t crc = 0;
  *read = ForEachChunk(path, offset, size, [&](std::string_view bytes) {
    crc = Crc32(bytes, crc);
    return true;
  });
  return crc;
}

// Writes bytes [offset, offset + size) of `source` as the new file `dest`, or as many of them
// as the medium takes: their count to `written`, their CRC to `crc`. What the medium holds is
// read back and checked. False, and nothing left, when the medium takes nothing or gives back
// other bytes.
bool WritePiece(const MediaAccess& access, const std::string& source, const std::string& dest,
                uint64_t offset, uint64_t size, uint64_t* written, uint32_t* crc) {
  std::error_code ec;
  fs::remove(dest, ec);  // an older backup's piece of the same name
  *written = 0;
  // The empty piece is created first; a medium that refuses even that leaves sound false and skips
  // the copy.
  bool sound = access.append(dest, {});
  if (sound) {
    // The result is not used: a refusal partway only leaves *written short, and the piece stands
    // with what went on.
    ForEachChunk(source, offset, size, [&](std::string_view bytes) {
      return AppendAsMuchAsFits(access, dest, bytes, written);
    });
  }
  bool read_source = false, read_back = false;
  *crc = RangeCrc(source, offset, *written, &read_source);
  sound = sound && (*written > 0 || size == 0) && read_source &&
          RangeCrc(dest, 0, *written, &read_back) == *crc && read_back &&
          fs::file_size(dest, ec) == *written;
  if (!sound) fs::remove(dest, ec);
  return sound;
}

// The old manifest is removed so the append writes the text to a fresh file.
bool WriteManifest(const MediaAccess& access, const std::string& folder, const Manifest& m) {
  const std::string path = folder + "/" + kManifestName;
  std::error_code ec;
  fs::remove(path, ec);
  return access.append(path, FormatManifest(m));
}

// nullopt when the manifest cannot be opened or its text does not parse.
std::optional<Manifest> ReadManifest(const std::string& folder) {
  std::ifstream in(folder + "/" + kManifestName, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return ParseManifest(text.str());
}


// The file of `name` in `folder`, whatever the case of its name; "" when absent.
std::string FileIn(const std::string& folder, const std::string& name) {
  std::error_code ec;
  // A missing folder sets ec and nothing is visited, giving ""; the first entry matching ignoring
  // ASCII case wins.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (EqualsIgnoringAsciiCase(entry.path().filename().string(), name)) return entry.path().string();
  }
  return "";
}

// Copies the piece at `from` into the staging file `to` at `offset`; its CRC to `crc`.
bool StagePiece(const std::string& from, uint64_t size, const std::string& to, uint64_t offset,
                uint32_t* crc) {
  std::error_code ec;
  // A piece whose size on the medium differs from the recorded one fails before anything is
  // written.
  if (fs::file_size(from, ec) != size || ec) return false;
  // Creates the staging file empty when absent, so the read-write open below succeeds without
  // truncating bytes earlier pieces already placed.
  if (!fs::exists(to)) std::ofstream(to, std::ios::binary);
  std::fstream out(to, std::ios::binary | std::ios::in | std::ios::out);
  if (!out.seekp(static_cast<std::streamoff>(offset))) return false;
  *crc = 0;
  // The CRC is over the bytes read from the piece, which Take compares with the manifest; a failed
  // write stops the walk with false.
  const bool read = ForEachChunk(from, 0, size, [&](std::string_view bytes) {
    *crc = Crc32(bytes, *crc);
    return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
  });
  out.close();
  return read && !out.fail();
}

// Failure naming medium `medium`, for a piece or manifest that could not be written.
Outcome Incomplete(int medium) {
  return {false, "No se pudo grabar en el medio " + std::to_string(medium) +
                     ": el backup qued\xF3 incompleto."};
}

const Outcome kRestoreCancelled{false,
                                "Restauraci\xF3n cancelada: no se reemplaz\xF3 ninguna base."};

// Failure naming a file and medium: a piece missing, unstageable or with another CRC, or a staged
// file failing its check.
std::string Damaged(const std::string& file, int medium) {
  return "El archivo " + file +
         " le\xED"
         "do del medio " +
         std::to_string(medium) +
         " est\xE1 da\xF1"
         "ado o incompleto: no se reemplaz\xF3 ninguna base.";
}

// The restore of a backup with manifests: what each staged file has received.
class ManifestRestore {
 public:
  // One Wanted entry per requested name, in order; pieces of other files on a medium are ignored.
  ManifestRestore(const std::vector<std::string>& names, std::string staging)
      : staging_(std::move(staging)) {
    for (const std::string& name : names) files_.push_back({name});
  }

  // Stages the pieces of the wanted files on the medium at `folder`.
  Outcome Take(const Manifest& m, const std::string& folder) {
    // Each wanted piece is written at its recorded offset, so order of arrival does not matter;
    // its CRC must equal the manifest's. received sums piece sizes, while size and crc take the
    // whole-file values the pieces carry.
    for (const Piece& p : m.pieces) {
      Wanted* w = Find(p.file);
      if (!w) continue;
      const std::string from = FileIn(folder, p.name);
      uint32_t crc = 0;
      if (from.empty() || !StagePiece(from, p.size, staging_ + "/" + w->name, p.offset, &crc) ||
          crc != p.crc) {
        return {false, Damaged(p.name, m.medium)};
      }
      w->received += p.size;
      w->size = p.file_size;
      w->crc = p.file_crc;
      w->seen = true;
    }
    return {};
  }

  // True once every wanted file appeared in some manifest and its pieces add up to its size; an
  // empty file is complete once its zero-byte piece is seen, and a file never listed keeps this
  // false.
  bool Complete() const {
    return std::all_of(files_.begin(), files_.end(),
                       [](const Wanted& w) { return w.seen && w.received == w.size; });
  }

  // Every staged file against its CRC.
  Outcome Check() const {
    // Rereads each staged file whole against the size and CRC the manifests recorded; a damage
    // message here carries medium 0.
    for (const Wanted& w : files_) {
      uint64_t size = 0;
      uint32_t crc = 0;
      if (!FileCrc(staging_ + "/" + w.name, &size, &crc) || size != w.size || crc != w.crc) {
        return {false, Damaged(w.name, 0)};
      }
    }
    return {};
  }

 private:
  struct Wanted {
    std::string name;
    bool seen = false;
    uint64_t received = 0, size = 0;
    uint32_t crc = 0;
  };
  // Matching ignores ASCII case; the first entry wins.
  Wanted* Find(const std::string& file) {
    for (Wanted& w : files_)
      if (EqualsIgnoringAsciiCase(w.name, file)) return &w;
    return nullptr;
  }
  std::string staging_;
  std::vector<Wanted> files_;
};

// Asks for medium `number` until the one in the drive carries the manifest of backup `id`
// with that number; nullopt when the operator cancels.
std::optional<Manifest> NextManifest(const std::string& id, int number,
                                     const std::string& drive_folder, const MediaAccess& access,
                                     const MediaPrompts& prompts, std::string* folder) {
  // Each round reads the manifest in the folder medium_folder gives; none, another backup's or
  // another number's gets the message and the question again.
  while (prompts.next_medium(number)) {
    *folder = access.medium_folder(drive_folder, number);
    std::optional<Manifest> m = ReadManifest(*folder);
    if (m && m->id == id && m->medium == number) return m;
    prompts.tell("Este medio no es el diskette " + std::to_string(number) + " de este backup.");
  }
  return std::nullopt;
}

Outcome ReadWithManifests(Manifest m, const std::vector<std::string>& names,
                          const std::string& drive_folder, std::string folder,
                          const std::string& staging, const MediaAccess& access,
                          const MediaPrompts& prompts) {
  ManifestRestore restore(names, staging);
  for (;;) {
    // Stages what the current medium holds, ends with the whole-file check once complete, and
    // otherwise asks for the medium one past the current manifest's. Example: a backup over four
    // media asks for 2, 3 and 4, and Check runs after medium 4's pieces are staged.
    if (Outcome taken = restore.Take(m, folder); !taken.ok) return taken;
    if (restore.Complete()) return restore.Check();
    std::optional<Manifest> next =
        NextManifest(m.id, m.medium + 1, drive_folder, access, prompts, &folder);
    if (!next) return kRestoreCancelled;
    m = std::move(*next);
  }
}

// Appends the piece at `from` to the staging file `to`.
bool AppendPiece(const std::string& from, const std::string& to) {
  // Appends at the staging file's current size (0 when absent), so pieces of one file join in the
  // order read; the CRC computed has nothing to be compared with.
  std::error_code ec;
  const uint64_t size = fs::file_size(from, ec);
  if (ec) return false;
  const uint64_t offset = fs::exists(to) ? fs::file_size(to) : 0;
  uint32_t crc = 0;
  return StagePiece(from, size, to, offset, &crc);
}

// A backup made without manifests: each file under its own name, going on in the files named
// by PieceName on the next media, as long as the operator says more media follow.
Outcome ReadWithoutManifest(const std::vector<std::string>& names, const std::string& drive_folder,
                            std::string folder, const std::string& staging,
                            const MediaAccess& access, const MediaPrompts& prompts) {
  int medium = 1;
  for (size_t i = 0; i < names.size(); ++i) {
    // Each file must start, under its own name, on the medium now in the drive; otherwise the
    // restore ends cancelled.
    std::string piece = FileIn(folder, names[i]);
    if (piece.empty()) return kRestoreCancelled;
    for (;;) {
      if (!AppendPiece(piece, staging + "/" + names[i])) return {false, Damaged(names[i], medium)};
      // The next file present on the same medium means this one ended here.
      if (i + 1 < names.size() && !FileIn(folder, names[i + 1]).empty()) break;
      const bool last = i + 1 == names.size();
      // Without the next file here the operator decides: no more media finishes the restore when
      // this is the last file and cancels it otherwise.
      if (!prompts.more_media()) {
        if (last) return {};
        return kRestoreCancelled;
      }
      if (!prompts.next_medium(++medium)) return last ? Outcome{} : kRestoreCancelled;
      folder = access.medium_folder(drive_folder, medium);
      // A continuation carries the medium's number in its name. When it is absent but the next
      // file starts on this medium, the file ended exactly at the previous medium's end.
      piece = FileIn(folder, PieceName(names[i], medium));
      if (piece.empty()) {
        if (!last && !FileIn(folder, names[i + 1]).empty()) break;
        return kRestoreCancelled;
      }
    }
  }
  return {};
}

}  // namespace

// Standard CRC-32, inverted on entry and exit, seeded with an earlier result: Crc32(b, Crc32(a))
// equals the CRC of a followed by b, which lets files be checked chunk by chunk.
uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  crc = ~crc;
  for (unsigned char b : bytes) crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Members already set are kept, so tests replace only some; the default medium_folder ignores the
// medium number.
MediaAccess WithPlatformDefaults(MediaAccess access) {
  if (!access.drives) access.drives = [] { return platform::RemovableDrives(); };
  if (!access.free_space) {
    access.free_space = [](const std::string& folder) { return platform::FreeSpace(folder); };
  }
  if (!access.append) access.append = AppendToFile;
  if (!access.medium_folder) {
    access.medium_folder = [](const std::string& drive_folder, int) {
      return MountedMediumFolder(drive_folder);
    };
  }
  return access;
}

// Number 1 or below, or an empty name, keeps the name; otherwise the last character gives way to
// the whole decimal number, so medium 12 adds two characters ("marc.xr12").
std::string PieceName(const std::string& file, int number) {
  if (number <= 1 || file.empty()) return file;
  return file.substr(0, file.size() - 1) + std::to_string(number);
}

// CRLF lines: the header, the keys id, fecha and medio, then one pieza line per piece with its
// seven fields in Piece's order, separated by '|'.
std::string FormatManifest(const Manifest& m) {
  std::ostringstream text;
  text << kManifestHeader << "\r\n"
       << "id=" << m.id << "\r\n"
       << "fecha=" << m.date << "\r\n"
       << "medio=" << m.medium << "\r\n";
  for (const Piece& p : m.pieces) {
    text << "pieza=" << p.file << '|' << p.name << '|' << p.offset << '|' << p.size << '|' << p.crc
         << '|' << p.file_size << '|' << p.file_crc << "\r\n";
  }
  return text.str();
}

std::optional<Manifest> ParseManifest(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::string line;
  // Drops a trailing CR, so CRLF and LF text both parse.
  auto next = [&] {
    if (!std::getline(lines, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (!next() || line != kManifestHeader) return std::nullopt;
  Manifest m;
  // Lines without '=' and unknown keys are skipped; a repeated key keeps its last value, and a
  // non-numeric medio becomes 0 through atoi.
  while (next()) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "id") m.id = value;
    if (key == "fecha") m.date = value;
    if (key == "medio") m.medium = std::atoi(value.c_str());
    if (key != "pieza") continue;
    std::istringstream fields(value);
    Piece p;
    char bar = 0;
    // The names are read up to each '|', the numbers with >>, `bar` swallowing each separator; one
    // malformed pieza line makes the whole text not a manifest.
    if (!std::getline(fields, p.file, '|') || !std::getline(fields, p.name, '|') ||
        !(fields >> p.offset >> bar >> p.size >> bar >> p.crc >> bar >> p.file_size >> bar >>
          p.file_crc)) {
      return std::nullopt;
    }
    m.pieces.push_back(p);
  }
  if (m.id.empty() || m.medium < 1) return std::nullopt;
  return m;
}

Outcome WriteMediaBackup(const std::vector<MediaFile>& files, const std::string& drive_folder,
                         const MediaAccess& access, const MediaPrompts& prompts) {
  // `room` is what pieces may still take on the medium in the drive.
  Manifest m{NewBackupId(), DateStamp(), 1, {}};
  std::string folder = access.medium_folder(drive_folder, 1);
  uint64_t room = Room(access, folder);
  int refusals = 0;  // writes refused in a row
  for (const MediaFile& file : files) {
    uint64_t size = 0;
    uint32_t file_crc = 0;
    if (!FileCrc(file.source, &size, &file_crc)) {
      return {false, "No se pudo leer " + file.source + ": el backup qued\xF3 incompleto."};
    }
    uint64_t offset = 0;
    // `first` forces one pass even for an empty file, so it still gets a zero-byte piece and
    // manifest entry.
    for (bool first = true; first || offset < size;) {
      // Example with 20000 bytes a medium and files of 50000, 3000, 9000 and 0 bytes: marc.mst
      // goes as 20000 on medium 1, 20000 on 2 and 10000 on 3; marc.xrf (3000) and 7000 of usua.mst
      // fill 3; usua.mst's last 2000 and the empty usua.xrf go on 4.
      const uint64_t length = std::min(room, size - offset);
      if (length > 0 || size == 0) {
        // A file starts under its own name; only what goes on takes the medium's number.
        Piece p{
            file.name, offset == 0 ? file.name : PieceName(file.name, m.medium), offset, 0, 0, size,
            file_crc};
        if (WritePiece(access, file.source, folder + "/" + p.name, offset, length, &p.size,
                       &p.crc)) {
          m.pieces.push_back(p);
          offset += p.size;
          room = p.size == length ? room - p.size : 0;  // a medium that refused is full
          first = false;
          refusals = 0;
          // With room left the next piece goes here, and with the file done the next file starts;
          // otherwise, as after no room or a first refusal, the medium is closed below.
          if (room > 0 || offset == size) continue;
        } else if (++refusals > 1) {
          // A piece refused on a fresh medium right after one refused on the previous medium ends
          // the backup.
          return Incomplete(m.medium);
        }
      }
      // The medium is full: its manifest, then the next medium.
      if (!WriteManifest(access, folder, m)) return Incomplete(m.medium);
      // The next medium is asked for only once the full one's manifest is on it.
      if (!prompts.next_medium(m.medium + 1)) {
        return {false, "Backup cancelado: qued\xF3 incompleto."};
      }
      m = Manifest{m.id, m.date, m.medium + 1, {}};
      folder = access.medium_folder(drive_folder, m.medium);
      room = Room(access, folder);
    }
  }
  // The last medium gets its manifest after the last file.
  if (!WriteManifest(access, folder, m)) return Incomplete(m.medium);
  return {};
}

Outcome ReadMediaBackup(const std::vector<std::string>& names, const std::string& drive_folder,
                        const std::string& staging, const MediaAccess& access,
                        const MediaPrompts& prompts) {
  std::error_code ec;
  // Emptied first so no file of an earlier restore joins the new pieces; only a failure to create
  // the folder is reported.
  fs::remove_all(staging, ec);
  fs::create_directories(staging, ec);
  if (ec) return {false, "No se pudo crear la carpeta " + staging + "."};
  const std::string folder = access.medium_folder(drive_folder, 1);
  // A readable manifest on medium 1 selects the checked restore; otherwise pieces are read by
  // their names.
  if (std::optional<Manifest> m = ReadManifest(folder)) {
    return ReadWithManifests(std::move(*m), names, drive_folder, folder, staging, access, prompts);
  }
  return ReadWithoutManifest(names, drive_folder, folder, staging, access, prompts);
}

}  // namespace quillor::maintenance
