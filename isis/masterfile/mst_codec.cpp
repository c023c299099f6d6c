#include "isis/masterfile/mst_codec.h"

#include <cstring>
#include <random>

#include "isis/masterfile/file_io.h"

namespace isis {

namespace {

int32_t Load(const unsigned char* base, MstField f) { return LoadLe(base + f.offset, f.width); }
uint32_t LoadUnsigned(const unsigned char* base, MstField f) {
  return LoadLeUnsigned(base + f.offset, f.width);
}
void Store(unsigned char* base, MstField f, int64_t value) {
  StoreLe(base + f.offset, f.width, value);
}
int64_t FieldMax(MstField f) { return f.width == 2 ? 0xFFFF : 0x7FFFFFFF; }

uint64_t LoadStamp(const unsigned char* b) {
  uint64_t stamp = 0;
  for (int i = 7; i >= 0; --i) stamp = (stamp << 8) | b[i];
  return stamp;
}
void StoreStamp(uint64_t stamp, unsigned char* b) {
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(stamp >> (8 * i));
}

}  // namespace

void DecodeControl(const unsigned char* b, ControlRecord* c) {
  c->next_mfn = LoadLe(b + kCtlNextMfn, 4);
  c->next_block = LoadLe(b + kCtlNextBlock, 4);
  c->next_offset = static_cast<int32_t>(LoadLeUnsigned(b + kCtlNextOffset, 2));
  c->mf_type = static_cast<int32_t>(LoadLeUnsigned(b + kCtlMfType, 2));
  c->rec_count = LoadLe(b + kCtlRecCount, 4);
  c->mfcxx1 = LoadLe(b + kCtlMfcxx1, 4);
  c->mfcxx2 = LoadLe(b + kCtlMfcxx2, 4);
  c->mfcxx3 = LoadLe(b + kCtlMfcxx3, 4);
  c->stamp = LoadStamp(b + kCtlStamp);
}

void EncodeControl(const ControlRecord& c, unsigned char* b) {
  std::memset(b, 0, kControlBytes);
  StoreLe(b + kCtlNextMfn, 4, c.next_mfn);
  StoreLe(b + kCtlNextBlock, 4, c.next_block);
  StoreLe(b + kCtlNextOffset, 2, c.next_offset);
  StoreLe(b + kCtlMfType, 2, c.mf_type);
  StoreLe(b + kCtlRecCount, 4, c.rec_count);
  StoreLe(b + kCtlMfcxx1, 4, c.mfcxx1);
  StoreLe(b + kCtlMfcxx2, 4, c.mfcxx2);
  StoreLe(b + kCtlMfcxx3, 4, c.mfcxx3);
  StoreStamp(c.stamp, b + kCtlStamp);
}

uint64_t NewDatabaseStamp() {
  std::random_device random;
  uint64_t stamp = 0;
  while (stamp == 0) stamp = (uint64_t{random()} << 32) | random();
  return stamp;
}

Status CheckControl(const ControlRecord& c, const std::string& file) {
  std::string problem;
  if (c.next_mfn < 1) {
    problem = "next MFN " + std::to_string(c.next_mfn) + " below 1";
  } else if (c.next_block < 1) {
    problem = "next block " + std::to_string(c.next_block) + " below 1";
  } else if (c.next_offset < 1 || c.next_offset > kMstBlockSize) {
    problem = "next position " + std::to_string(c.next_offset) + " outside a block";
  } else if (NextFreePosition(c) < kMstControlSize) {
    problem = "next position inside the control record";
  }
  if (problem.empty()) return Status::Ok();
  return Status(StatusCode::kCorrupt, file + ": control record: " + problem);
}

int64_t NextFreePosition(const ControlRecord& c) {
  return (static_cast<int64_t>(c.next_block) - 1) * kMstBlockSize + c.next_offset - 1;
}

void SetNextFreePosition(int64_t position, ControlRecord* c) {
  c->next_block = static_cast<int32_t>(position / kMstBlockSize + 1);
  c->next_offset = static_cast<int32_t>(position % kMstBlockSize + 1);
}

namespace {
// The update-pending flag: the lower of the two flag bits above the offset.
int64_t PendingBit(const MstLayout& layout) { return int64_t{1} << (layout.xrf_low_bits - 2); }
}  // namespace

// A pointer packs block and offset as block << xrf_low_bits | flags | offset;
// deletion negates the whole pointer, whose absolute value still locates the
// version (the reading other ISIS software shares).
XrfPointer UnpackPointer(const MstLayout& layout, int32_t raw) {
  XrfPointer p;
  if (raw == 0) return p;
  const int bits = layout.xrf_low_bits;
  const int64_t magnitude = raw < 0 ? -static_cast<int64_t>(raw) : raw;
  const int64_t block = magnitude >> bits;
  const int64_t low = magnitude & ((int64_t{1} << bits) - 1);
  const int64_t offset = (low & ((int64_t{1} << (bits - 2)) - 1)) * layout.offset_unit;
  if (raw < 0 && block == 1 && offset == 0) {
    p.state = XrfPointer::State::kPurged;  // block -1, offset 0
    return p;
  }
  p.state = raw < 0 ? XrfPointer::State::kDeleted : XrfPointer::State::kActive;
  p.position = (block - 1) * kMstBlockSize + offset;
  p.pending = (low & PendingBit(layout)) != 0;
  return p;
}

int32_t PackPointer(const MstLayout& layout, int64_t position, bool deleted, bool pending) {
  const int64_t block = position / kMstBlockSize + 1;
  const int64_t low =
      (position % kMstBlockSize) / layout.offset_unit + (pending ? PendingBit(layout) : 0);
  const int64_t pointer = (block << layout.xrf_low_bits) + low;
  return static_cast<int32_t>(deleted ? -pointer : pointer);
}

Status EncodeRecord(const MstLayout& layout, const Record& record, std::string* out) {
  const size_t nvf = record.fields.size();
  size_t data = 0;
  for (const Field& f : record.fields) {
    if (f.tag < 1 || f.tag > 0xFFFF) {
      return Status(StatusCode::kInvalidArgument, "mfn " + std::to_string(record.mfn) + ": tag " +
                                                      std::to_string(f.tag) + " outside 1..65535");
    }
    data += f.value.size();
  }
  const size_t base = static_cast<size_t>(layout.leader_size) + nvf * layout.dir_entry_size;
  size_t length = base + data;
  length += length % 2;
  if (length > static_cast<size_t>(layout.max_record_length) ||
      static_cast<int64_t>(nvf) > FieldMax(layout.nvf)) {
    return Status(StatusCode::kTooLarge, "mfn " + std::to_string(record.mfn) + ": " +
                                             std::to_string(length) + " bytes stored, the " +
                                             layout.name + " master file allows " +
                                             std::to_string(layout.max_record_length));
  }
  out->assign(length, '\0');
  auto* b = reinterpret_cast<unsigned char*>(out->data());
  Store(b, layout.mfn, record.mfn);
  Store(b, layout.mfrl, static_cast<int64_t>(length));
  Store(b, layout.base, static_cast<int64_t>(base));
  Store(b, layout.nvf, static_cast<int64_t>(nvf));
  Store(b, layout.status, record.deleted() ? 1 : 0);
  size_t pos = 0;
  unsigned char* entry = b + layout.leader_size;
  for (const Field& f : record.fields) {
    Store(entry, layout.tag, f.tag);
    Store(entry, layout.pos, static_cast<int64_t>(pos));
    Store(entry, layout.len, static_cast<int64_t>(f.value.size()));
    std::memcpy(b + base + pos, f.value.data(), f.value.size());
    pos += f.value.size();
    entry += layout.dir_entry_size;
  }
  if (base + pos < length) b[base + pos] = ' ';  // ISIS pads odd lengths with a blank
  return Status::Ok();
}

void DecodeLeader(const MstLayout& layout, const unsigned char* b, RecordLeader* leader) {
  leader->mfn = Load(b, layout.mfn);
  int32_t length = Load(b, layout.mfrl);
  // A length of INT32_MIN has no absolute value; it stays negative and fails
  // CheckLeader.
  leader->length = (length < 0 && length != INT32_MIN) ? -length : length;
  leader->back_block = Load(b, layout.mfbwb);
  leader->back_offset = static_cast<int32_t>(LoadUnsigned(b, layout.mfbwp));
  leader->base = static_cast<int32_t>(LoadUnsigned(b, layout.base));
  leader->field_count = static_cast<int32_t>(LoadUnsigned(b, layout.nvf));
  leader->status = Load(b, layout.status);
}

Status CheckLeader(const MstLayout& layout, const RecordLeader& leader, int64_t mfn) {
  std::string problem;
  const int64_t directory_end =
      layout.leader_size + static_cast<int64_t>(leader.field_count) * layout.dir_entry_size;
  if (leader.mfn != mfn) {
    problem = "holds mfn " + std::to_string(leader.mfn);
  } else if (leader.length < layout.leader_size || leader.length > layout.max_record_length) {
    problem = "length " + std::to_string(leader.length) + " out of range";
  } else if (leader.base != directory_end || leader.base > leader.length) {
    problem = "base " + std::to_string(leader.base) + " does not match " +
              std::to_string(leader.field_count) + " fields";
  } else if (leader.status != 0 && leader.status != 1) {
    problem = "status " + std::to_string(leader.status);
  }
  if (problem.empty()) return Status::Ok();
  return Status(StatusCode::kCorrupt, problem);
}

namespace {

// Walks the directory, checking each field lies inside the record, and hands
// (tag, start, length) to `take`.
template <typename Take>
Status ForEachField(const MstLayout& layout, const RecordLeader& leader, const unsigned char* b,
                    Take take) {
  const int64_t data_size = leader.length - leader.base;
  const unsigned char* entry = b + layout.leader_size;
  for (int32_t i = 0; i < leader.field_count; ++i, entry += layout.dir_entry_size) {
    const int64_t pos = LoadUnsigned(entry, layout.pos);
    const int64_t len = LoadUnsigned(entry, layout.len);
    if (pos + len > data_size) {
      return Status(StatusCode::kCorrupt, "field " + std::to_string(Load(entry, layout.tag)) +
                                              " lies outside the record");
    }
    take(static_cast<size_t>(i), static_cast<int>(LoadUnsigned(entry, layout.tag)),
         b + leader.base + pos, static_cast<size_t>(len));
  }
  return Status::Ok();
}

}  // namespace

Status DecodeFields(const MstLayout& layout, const RecordLeader& leader, const unsigned char* b,
                    Record* record) {
  record->mfn = leader.mfn;
  record->status = leader.status == 1 ? RecordStatus::Deleted : RecordStatus::Active;
  record->fields.resize(static_cast<size_t>(leader.field_count));
  Status st = ForEachField(layout, leader, b,
                           [&](size_t i, int tag, const unsigned char* data, size_t len) {
                             Field& f = record->fields[i];
                             f.tag = tag;
                             // resize and copy: cheaper than assign, and the
                             // string keeps its storage from the last record.
                             f.value.resize(len);
                             std::memcpy(f.value.data(), data, len);
                           });
  if (!st.ok()) record->fields.clear();
  return st;
}

Status DecodeFieldViews(const MstLayout& layout, const RecordLeader& leader, const unsigned char* b,
                        RecordView* view) {
  view->mfn = leader.mfn;
  view->status = leader.status == 1 ? RecordStatus::Deleted : RecordStatus::Active;
  view->fields.resize(static_cast<size_t>(leader.field_count));
  Status st = ForEachField(
      layout, leader, b, [&](size_t i, int tag, const unsigned char* data, size_t len) {
        view->fields[i] = {tag, std::string_view(reinterpret_cast<const char*>(data), len)};
      });
  if (!st.ok()) view->fields.clear();
  return st;
}

Status AtPlace(const Status& status, const std::string& where) {
  if (status.ok()) return status;
  return Status(status.code(), where + ": " + status.message());
}

}  // namespace isis
