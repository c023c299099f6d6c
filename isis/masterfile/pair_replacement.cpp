// A pair is replaced in these steps, each a kill point:
//   1. the new pair is complete and flushed under other names in the folder;
//   2. the manifest "<db>.swap" is written whole (beside it, flushed, renamed
//      into place, folder flushed): from here the replacement is decided;
//   3. the new .xrf is renamed over the old, then the new .mst;
//   4. the folder is flushed and the manifest removed.
// Opening the database while a manifest exists repeats steps 3 and 4 first
// (a source file already renamed counts as done), so a process killed at any
// point leaves the old pair (before 2) or the new pair (from 2 on), never one
// file of each. Emptying is done in place, so that processes holding the
// database open see the empty database (their next write re-reads the
// control record) instead of writing on into files no longer named, and
// follows the same pattern: the manifest "empty" is written under the .mst's
// lock, then the .xrf and the .mst are rewritten empty; an interrupted
// emptying is redone at the next open.
#include "isis/masterfile/pair_replacement.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/find_file.h"
#include "common/kill_point.h"
#include "isis/masterfile/mst_codec.h"
#include "isis/masterfile/mst_format.h"
#include "isis/masterfile/master_file.h"

namespace isis::detail {

namespace {

constexpr char kEmptyOrder[] = "empty";
constexpr char kReplaceOrder[] = "replace ";

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPrefix(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Replaces the content of `file` by `bytes`, flushed.
Status Rewrite(File& file, const std::string& bytes) {
  Status st = file.Truncate(0);
  if (st.ok()) st = file.WriteAt(0, bytes.data(), bytes.size());
  if (st.ok()) st = file.Sync();
  return st;
}

std::string EmptyMst() {
  ControlRecord control;
  SetNextFreePosition(kMstControlSize, &control);
  control.stamp = NewDatabaseStamp();
  std::string mst(kMstBlockSize, '\0');
  EncodeControl(control, reinterpret_cast<unsigned char*>(mst.data()));
  return mst;
}

std::string EmptyXrf() {
  std::string xrf(kMstBlockSize, '\0');
  StoreLe(reinterpret_cast<unsigned char*>(xrf.data()), 4, -1);  // block 1, the last
  return xrf;
}

// The .xrf first: until the .mst is emptied too, the manifest stands for
// the emptying.
Status RewriteEmpty(const std::string& path, File& mst, FileSystem& files) {
  std::unique_ptr<File> xrf;
  Status st = files.OpenOrCreate(ResolveFile(path, ".xrf"), &xrf);
  if (st.ok()) st = Rewrite(*xrf, EmptyXrf());
  if (!st.ok()) return st;
  KillPoint("pair-empty:xrf-emptied");
  st = Rewrite(mst, EmptyMst());
  if (!st.ok()) return st;
  KillPoint("pair-empty:mst-emptied");
  return Status::Ok();
}

Status RemoveManifest(const std::string& path, FileSystem& files) {
  Status st = files.SyncFolderOf(path);
  if (st.ok()) st = files.Remove(ManifestPath(path));
  if (st.ok()) st = files.SyncFolderOf(path);
  return st;
}

// Renames the source's file with `ext` over the target's; a source already
// gone was renamed before.
Status MoveOver(const std::string& source, const std::string& path, const char* ext,
                FileSystem& files) {
  Status st = files.Rename(source + ext, ResolveFile(path, ext));
  return st.code() == StatusCode::kNoDatabase ? Status::Ok() : st;
}

Status MovePair(const std::string& source, const std::string& path, FileSystem& files) {
  Status st = MoveOver(source, path, ".xrf", files);
  if (!st.ok()) return st;
  KillPoint("pair-replace:xrf-renamed");
  st = MoveOver(source, path, ".mst", files);
  if (!st.ok()) return st;
  KillPoint("pair-replace:mst-renamed");
  return RemoveManifest(path, files);
}

// Runs the emptying with the manifest's order written, under the lock.
Status EmptyUnderLock(const std::string& path, File& mst, FileSystem& files, bool write_order) {
  FileLock lock(mst);
  if (!lock.status().ok()) return lock.status();
  Status st;
  if (write_order) {
    st = files.WriteWholeFile(ManifestPath(path), std::string(kEmptyOrder) + "\n");
    if (!st.ok()) return st;
    KillPoint("pair-empty:manifest-written");
  } else if (!ReplacementPending(path)) {
    return Status::Ok();  // completed by another process while this one waited
  }
  st = RewriteEmpty(path, mst, files);
  if (st.ok()) st = RemoveManifest(path, files);
  return st;
}

Status OpenAndEmpty(const std::string& path, FileSystem& files, bool write_order) {
  std::unique_ptr<File> mst;
  Status st = files.OpenOrCreate(ResolveFile(path, ".mst"), &mst);
  if (!st.ok()) return st;
  return EmptyUnderLock(path, *mst, files, write_order);
}

}  // namespace

std::string ManifestPath(const std::string& path) { return path + ".swap"; }

bool ReplacementPending(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(ManifestPath(path), ec);
}

std::string ResolveFile(const std::string& path, const char* ext) {
  return FindFileAnyCase(path + ext).value_or(path + ext);
}

Status ReplacePair(const std::string& source, const std::string& path, FileSystem& files) {
  if (FolderPrefix(source) != FolderPrefix(path) || source == path ||
      source.find('\n') != std::string::npos) {
    return Status(StatusCode::kInvalidArgument,
                  "cannot replace " + path + " by " + source + ": not a database in its folder");
  }
  for (const char* ext : {".xrf", ".mst"}) {
    std::unique_ptr<File> file;
    Status st = files.Open(source + ext, false, &file);
    if (st.ok()) st = file->Sync();
    if (!st.ok()) return st;
  }
  KillPoint("pair-replace:source-synced");
  Status st = files.WriteWholeFile(ManifestPath(path), kReplaceOrder + BaseName(source) + "\n");
  if (!st.ok()) return st;
  KillPoint("pair-replace:manifest-written");
  return MovePair(source, path, files);
}

Status EmptyPair(const std::string& path, FileSystem& files) {
  return OpenAndEmpty(path, files, /*write_order=*/true);
}

Status CompletePendingReplacement(const std::string& path, FileSystem& files) {
  std::ifstream in(ManifestPath(path), std::ios::binary);
  if (!in) return Status::Ok();
  std::string order;
  std::getline(in, order);
  if (order == kEmptyOrder) return OpenAndEmpty(path, files, /*write_order=*/false);
  const std::string name = order.substr(std::min(order.size(), sizeof kReplaceOrder - 1));
  // The source is a database beside the target, never a path elsewhere.
  if (order.rfind(kReplaceOrder, 0) == 0 && !name.empty() && name.find('/') == std::string::npos) {
    return MovePair(FolderPrefix(path) + name, path, files);
  }
  return Status(StatusCode::kCorrupt, ManifestPath(path) + ": not a replacement manifest");
}

}  // namespace isis::detail

namespace isis {

std::string TemporaryCopyPath(const std::string& path) { return path + "-mxtmp"; }

// The lock is taken on the .mst the path names once locked: a replacement
// that renamed another .mst into place meanwhile is waited for, then its
// file locked.
Status WritersLock::Take(const std::string& path, std::unique_ptr<WritersLock>* out,
                         FileSystem& files) {
  std::unique_ptr<WritersLock> lock(new WritersLock());
  lock->path_ = path;
  while (std::optional<std::string> mst = FindFileAnyCase(path + ".mst")) {
    Status st = files.Open(*mst, false, &lock->mst_);
    if (st.code() == StatusCode::kNoDatabase) continue;  // renamed away meanwhile
    if (st.ok()) st = lock->mst_->Lock();
    if (!st.ok()) return st;
    if (lock->mst_->IsNamed(*mst)) break;
    lock->mst_->Unlock();
    lock->mst_.reset();
  }
  *out = std::move(lock);
  return Status::Ok();
}

WritersLock::~WritersLock() {
  if (mst_) mst_->Unlock();
}

}  // namespace isis
