#include "isis/masterfile/mst_format.h"

namespace isis {

MstLayout MstLayout::Standard() { return MstLayout(); }

// The layout of software built with 32-bit alignment: MFRL widened to four
// bytes, everything after it moved by two.
MstLayout MstLayout::ExtendedLeader() {
  MstLayout l;
  l.kind = Kind::kExtendedLeader;
  l.name = "extended leader";
  l.leader_size = 20;
  l.mfrl = {4, 4};
  l.mfbwb = {8, 4};
  l.mfbwp = {12, 2};
  l.base = {14, 2};
  l.nvf = {16, 2};
  l.status = {18, 2};
  return l;
}

// The FFI layout: four-byte lengths and positions for records far beyond
// 32 KB, versions aligned on 8 bytes so that pointers can address 4 GB.
MstLayout MstLayout::Ffi() {
  MstLayout l;
  l.kind = Kind::kFfi;
  l.name = "FFI";
  l.leader_size = 24;
  l.mfrl = {4, 4};
  l.mfbwb = {8, 4};
  l.mfbwp = {12, 4};
  l.base = {16, 4};
  l.nvf = {20, 2};
  l.status = {22, 2};
  l.dir_entry_size = 12;
  l.tag = {0, 2};
  l.pos = {4, 4};
  l.len = {8, 4};
  l.xrf_low_bits = 8;
  l.offset_unit = 8;
  l.record_alignment = 8;
  l.max_record_length = 1 << 20;
  return l;
}

}  // namespace isis
