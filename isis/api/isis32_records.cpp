// Applications, spaces, the master file and the record buffer.
#include <cstring>

#include "common/ascii.h"
#include "isis/api/dump_form.h"
#include "isis/api/environment.h"
#include "isis/field_update.h"
#include "isis/api/handle_support.h"
#include "isis/api/paths.h"

namespace isis::api {

int32_t ResultCode(const Status& status) {
  switch (status.code()) {
    case StatusCode::kOk:
      return ISIS_OK;
    case StatusCode::kNoRecord:
      return ISIS_ERR_NO_RECORD;
    case StatusCode::kNoDatabase:
      return ISIS_ERR_NOT_FOUND;
    case StatusCode::kInvalidArgument:
      return ISIS_ERR_ARGUMENT;
    case StatusCode::kTooLarge:
    case StatusCode::kFull:
      return ISIS_ERR_TOO_LARGE;
    case StatusCode::kCorrupt:
    case StatusCode::kIoError:
    case StatusCode::kNoSpace:
      return ISIS_ERR_IO;
    case StatusCode::kIndexError:
      return ISIS_ERR_INDEX;
    case StatusCode::kLocked:
      return ISIS_ERR_LOCKED;
    case StatusCode::kFstError:
    case StatusCode::kFormatError:
      return ISIS_ERR_FORMAT;
    case StatusCode::kSearchSyntax:
      return ISIS_ERR_SEARCH;
  }
  return ISIS_ERR_IO;
}

int32_t CopyOut(std::string_view text, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return ISIS_ERR_ARGUMENT;
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  text.copy(buffer, n);  // an empty view may hold no pointer, which memcpy may not take
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

namespace {

// The buffer changed: the leader read with it no longer describes it.
Record& Changed(Space& space) {
  space.stored_leader.reset();
  return space.buffer;
}

// Leader of a buffer that differs from its stored version: as the standard
// layout would store it.
IsisRecLeader ComputedLeader(const Record& record) {
  const MstLayout layout = MstLayout::Standard();
  const int32_t fields = static_cast<int32_t>(record.fields.size());
  int64_t length = layout.leader_size + static_cast<int64_t>(layout.dir_entry_size) * fields;
  const int32_t base = static_cast<int32_t>(length);
  for (const Field& f : record.fields) length += static_cast<int64_t>(f.value.size());
  return {static_cast<int32_t>(record.mfn),
          static_cast<int32_t>(std::min<int64_t>(length, INT32_MAX)),
          0,
          0,
          base,
          fields,
          record.deleted() ? 1 : 0};
}

int32_t ReplaceBuffer(Space& space, Record record) {
  space.buffer = std::move(record);
  space.stored_leader.reset();
  return ISIS_OK;
}

}  // namespace
}  // namespace isis::api

using isis::api::CopyOut;
using isis::api::Guard;
using isis::api::Registry;
using isis::api::ResultCode;
using isis::api::Space;
using isis::api::WithBuffer;
using isis::api::WithMaster;
using isis::api::WithSpace;

extern "C" {

int32_t IsisAppNew() {
  return Guard([] { return Registry::Get().NewApp(); });
}

int32_t IsisAppDebug(int32_t app, int32_t flags) {
  return Guard([&]() -> int32_t {
    isis::api::Application* a = Registry::Get().app(app);
    if (a == nullptr) return ISIS_ERR_HANDLE;
    a->debug_flags = flags;
    return ISIS_OK;
  });
}

int32_t IsisAppDelete(int32_t app) {
  return Guard([&]() -> int32_t {
    if (Registry::Get().app(app) == nullptr) return ISIS_ERR_HANDLE;
    Registry::Get().DeleteApp(app);
    return ISIS_OK;
  });
}

int32_t IsisSpaNew(int32_t app) {
  return Guard([&]() -> int32_t {
    if (Registry::Get().app(app) == nullptr) return ISIS_ERR_HANDLE;
    return Registry::Get().NewSpace(app);
  });
}

int32_t IsisSpaDelete(int32_t space) {
  return WithSpace(space, [&](Space&) {
    Registry::Get().DeleteSpace(space);
    return ISIS_OK;
  });
}

int32_t IsisSpaMf(int32_t space, const char* path) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (path == nullptr || *path == '\0') return ISIS_ERR_ARGUMENT;
    // The path is kept even when nothing opens, so that IsisSpaMfCreate can
    // make the database there.
    s.CloseDatabase();
    s.path = isis::api::DatabasePath(path);
    isis::api::ReplaceBuffer(s, isis::Record{});
    isis::Status st = isis::MasterFile::Open(s.path, isis::OpenMode::kReadWrite, &s.mf);
    if (st.code() == isis::StatusCode::kIoError) {
      // A database on read-only media (a reference disc) still opens for reading.
      st = isis::MasterFile::Open(s.path, isis::OpenMode::kReadOnly, &s.mf);
    }
    if (!st.ok()) s.mf.reset();
    return ResultCode(st);
  });
}

int32_t IsisSpaMfCreate(int32_t space) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (s.path.empty()) return ISIS_ERR_NO_DB;
    s.mf.reset();
    s.env->Reset();
    isis::api::ReplaceBuffer(s, isis::Record{});
    s.record_locks.clear();
    isis::Status st = isis::MasterFile::Create(s.path, &s.mf);
    if (!st.ok()) s.mf.reset();
    return ResultCode(st);
  });
}

int32_t IsisRecLock(int32_t space, int32_t mfn) {
  return WithMaster(space, [&](Space& s) -> int32_t {
    if (s.record_locks.contains(mfn)) return ISIS_OK;
    const isis::Status st = s.mf->LockRecord(mfn);
    if (st.code() == isis::StatusCode::kLocked) return ISIS_ERR_REC_LOCKED;
    if (st.ok()) s.record_locks.insert(mfn);
    return ResultCode(st);
  });
}

int32_t IsisSpaMfUnlockForce(int32_t space) {
  return WithSpace(space, [](Space& s) {
    for (int64_t mfn : s.record_locks) s.mf->UnlockRecord(mfn);
    s.record_locks.clear();
    return ISIS_OK;
  });
}

int32_t IsisRecUnlock(int32_t space, int32_t mfn) {
  return WithSpace(space, [&](Space& s) {
    if (s.record_locks.erase(mfn) > 0) s.mf->UnlockRecord(mfn);
    return ISIS_OK;
  });
}

int32_t IsisRecRead(int32_t space, int32_t rec, int32_t mfn) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (!s.mf) return ISIS_ERR_NO_DB;
    isis::Record record;
    isis::RecordLeader leader;
    isis::Status st = s.mf->Read(mfn, record, &leader);
    if (!st.ok()) {
      // Callers go on to read fields: they must not see the previous record.
      isis::api::ReplaceBuffer(s, isis::Record{});
      return ResultCode(st);
    }
    isis::api::ReplaceBuffer(s, std::move(record));
    s.stored_leader = leader;
    return ISIS_OK;
  });
}

int32_t IsisRecLeaderMap(int32_t space, int32_t rec, IsisRecLeader* leader) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (leader == nullptr) return ISIS_ERR_ARGUMENT;
    if (s.stored_leader) {
      const isis::RecordLeader& l = *s.stored_leader;
      *leader = {static_cast<int32_t>(l.mfn),
                 l.length,
                 l.back_block,
                 l.back_offset,
                 l.base,
                 l.field_count,
                 l.status};
    } else {
      *leader = isis::api::ComputedLeader(s.buffer);
    }
    return ISIS_OK;
  });
}

int32_t IsisRecControlMap(int32_t space, IsisRecControl* control) {
  return WithMaster(space, [&](Space& s) -> int32_t {
    if (control == nullptr) return ISIS_ERR_ARGUMENT;
    isis::ControlRecord c;
    if (isis::Status st = s.mf->Control(&c); !st.ok()) return ResultCode(st);
    *control = {0,
                static_cast<int32_t>(c.next_mfn),
                c.next_block,
                c.next_offset,
                c.mf_type,
                c.rec_count,
                c.mfcxx1,
                c.mfcxx2,
                c.mfcxx3};
    return ISIS_OK;
  });
}

int32_t IsisRecNew(int32_t space, int32_t rec) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (!s.mf) return ISIS_ERR_NO_DB;
    int64_t mfn = 0;
    if (isis::Status st = s.mf->Reserve(&mfn); !st.ok()) return ResultCode(st);
    isis::Record record;
    record.mfn = mfn;
    isis::api::ReplaceBuffer(s, std::move(record));
    s.reserved.insert(mfn);
    return ISIS_OK;
  });
}

int32_t IsisRecReserved(int32_t space, int32_t rec, int32_t mfn) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (!s.mf) return ISIS_ERR_NO_DB;
    if (!s.reserved.contains(mfn)) return ISIS_ERR_NO_RECORD;
    isis::Record record;
    record.mfn = mfn;
    return isis::api::ReplaceBuffer(s, std::move(record));
  });
}

int32_t IsisRecDummy(int32_t space, int32_t rec) {
  return WithBuffer(space, rec,
                    [&](Space& s) { return isis::api::ReplaceBuffer(s, isis::Record{}); });
}

int32_t IsisRecWrite(int32_t space, int32_t rec) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (!s.mf) return ISIS_ERR_NO_DB;
    // Write a copy: a failed write must leave the buffer (its MFN too) as it was.
    isis::Record record = s.buffer;
    s.mf->SetMarksPending(s.index_follows_writes && s.inv);
    if (isis::Status st = s.mf->Write(record); !st.ok()) return ResultCode(st);
    s.buffer.mfn = record.mfn;
    s.reserved.erase(record.mfn);
    return ISIS_OK;
  });
}

int32_t IsisRecMfn(int32_t space, int32_t rec) {
  return WithBuffer(space, rec, [](Space& s) { return static_cast<int32_t>(s.buffer.mfn); });
}

int32_t IsisRecUndelete(int32_t space, int32_t rec) {
  return WithBuffer(space, rec, [](Space& s) {
    isis::api::Changed(s).status = isis::RecordStatus::Active;
    return ISIS_OK;
  });
}

int32_t IsisRecFieldOcc(int32_t space, int32_t rec, int32_t tag) {
  return WithBuffer(space, rec, [&](Space& s) { return s.buffer.occurrences(tag); });
}

int32_t IsisRecField(int32_t space, int32_t rec, int32_t tag, int32_t occ, char* buffer,
                     int32_t size) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    const std::string* value = s.buffer.occurrence(tag, occ);
    return CopyOut(value ? std::string_view(*value) : std::string_view(), buffer, size);
  });
}

namespace {

// The text of the first subfield `code` (either case) up to the next "^".
std::string_view Subfield(std::string_view field, char code) {
  const char wanted = AsciiLower(code);
  for (size_t pos = field.find('^'); pos != std::string_view::npos && pos + 1 < field.size();
       pos = field.find('^', pos + 1)) {
    if (AsciiLower(field[pos + 1]) != wanted) continue;
    const size_t start = pos + 2;
    const size_t end = field.find('^', start);
    return field.substr(start, end == std::string_view::npos ? end : end - start);
  }
  return {};
}

}  // namespace

int32_t IsisRecSubField(int32_t space, int32_t rec, int32_t tag, int32_t occ, char code,
                        char* buffer, int32_t size) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    const std::string* value = s.buffer.occurrence(tag, occ);
    return CopyOut(value ? Subfield(*value, code) : std::string_view(), buffer, size);
  });
}

int32_t IsisRecFieldUpdate(int32_t space, int32_t rec, const char* commands) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (commands == nullptr) return ISIS_ERR_ARGUMENT;
    isis::Record updated = s.buffer;
    if (!isis::ApplyFieldUpdate(commands, updated)) return ISIS_ERR_UPDATE;
    isis::api::ReplaceBuffer(s, std::move(updated));
    return ISIS_OK;
  });
}

int32_t IsisRecDump(int32_t space, int32_t rec, char* buffer, int32_t size) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (buffer == nullptr || size < 1) return ISIS_ERR_ARGUMENT;
    const std::string dump = isis::DumpFields(s.buffer.fields);
    return CopyOut(isis::CutDump(dump, static_cast<size_t>(size - 1)), buffer, size);
  });
}

int32_t IsisRecUpdate(int32_t space, int32_t rec, const char* dump) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (dump == nullptr) return ISIS_ERR_ARGUMENT;
    std::optional<std::vector<isis::Field>> fields = isis::ParseDump(dump);
    if (!fields) return ISIS_ERR_UPDATE;
    isis::api::Changed(s).fields = std::move(*fields);
    return ISIS_OK;
  });
}

}  // extern "C"
