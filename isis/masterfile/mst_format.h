// Byte layout of the CDS/ISIS master file (.mst) and cross-reference file
// (.xrf). All integers are little-endian.
//
// .mst: 512-byte blocks numbered from 1. The control record fills the first 64
// bytes of block 1 (fields below, the rest zero). Record versions follow one
// after another; a version may span blocks but its leader never crosses a
// block boundary, and it starts on an even offset (a multiple of 8 in the FFI
// layout). The file's length is always a whole number of blocks.
//
//   control record        offset size
//     CTLMFN (always 0)       0    4
//     NXTMFN                  4    4   next MFN to assign
//     NXTMFB                  8    4   last block allocated (from 1)
//     NXTMFP                 12    2   next free position in it, from 1
//     MFTYPE                 14    2   0 = user database
//     RECCNT, MFCXX1..3      16   4x4  kept as found
//     stamp                  32    8   this engine's: see master_file.h
//
//   record version = leader, directory (one entry per field), data
//     leader          standard   extended leader   FFI
//       MFN            0 (4)        0 (4)          0 (4)
//       MFRL           4 (2)        4 (4)          4 (4)   total length, even
//       MFBWB          6 (4)        8 (4)          8 (4)   previous version
//       MFBWP         10 (2)       12 (2)         12 (4)
//       BASE          12 (2)       14 (2)         16 (4)   leader + directory
//       NVF           14 (2)       16 (2)         20 (2)   field count
//       STATUS        16 (2)       18 (2)         22 (2)   1 = logically deleted
//       size          18           20             24
//     directory entry
//       TAG            0 (2)        0 (2)          0 (2)
//       POS            2 (2)        2 (2)          4 (4)   from the data start
//       LEN            4 (2)        4 (2)          8 (4)
//       size           6            6             12
//
// .xrf: 512-byte blocks. Each starts with XRFPOS (the block's number from 1,
// negative in the last block) and holds 127 pointers, the first for MFN 1.
// A pointer packs the block and offset of the record's current version:
//     standard, extended leader: block * 2048 + flags * 512 + offset
//     FFI:                       block * 256 + flags * 64 + offset / 8
// where flags 1 = inverted-file update pending (set with a version written
// while the inverted file follows the writes, cleared once its index update
// commits) and 2 = new record (other software's; written 0).
// A negative pointer marks a logically deleted record (its absolute value
// still locates the version); -2048 (-256 in FFI: block 1, offset 0, where
// the control record lies) a physically deleted one; 0 an MFN that holds no
// record.
#pragma once

#include <cstdint>

namespace isis {

inline constexpr int kMstBlockSize = 512;
inline constexpr int kMstControlSize = 64;
inline constexpr int kXrfPointersPerBlock = 127;

// Control record field offsets.
inline constexpr int kCtlNextMfn = 4;
inline constexpr int kCtlNextBlock = 8;
inline constexpr int kCtlNextOffset = 12;
inline constexpr int kCtlMfType = 14;
inline constexpr int kCtlRecCount = 16;
inline constexpr int kCtlMfcxx1 = 20;
inline constexpr int kCtlMfcxx2 = 24;
inline constexpr int kCtlMfcxx3 = 28;
inline constexpr int kCtlStamp = 32;

// One integer inside a leader or directory entry.
struct MstField {
  int offset;
  int width;  // 2 or 4 bytes
};

// A master-file layout: where the leader and directory keep their integers,
// and how cross-reference pointers are packed.
struct MstLayout {
  enum class Kind { kStandard, kExtendedLeader, kFfi };

  Kind kind = Kind::kStandard;
  const char* name = "standard";
  int leader_size = 18;
  MstField mfn{0, 4}, mfrl{4, 2}, mfbwb{6, 4}, mfbwp{10, 2}, base{12, 2}, nvf{14, 2}, status{16, 2};
  int dir_entry_size = 6;
  MstField tag{0, 2}, pos{2, 2}, len{4, 2};
  int xrf_low_bits = 11;              // bits below the block number in a pointer
  int offset_unit = 1;                // a pointer's offset counts units of this many bytes
  int record_alignment = 2;           // versions start at multiples of this
  int32_t max_record_length = 32766;  // MFRL is a signed 16-bit integer

  static MstLayout Standard();
  static MstLayout ExtendedLeader();
  static MstLayout Ffi();

  // Largest block number a pointer can address (pointers are positive int32).
  int64_t MaxBlocks() const { return (int64_t{1} << (31 - xrf_low_bits)) - 1; }
};

// The control record as stored (the first 40 bytes of the .mst).
struct ControlRecord {
  int64_t next_mfn = 1;     // MFN the next new record gets
  int32_t next_block = 1;   // last block allocated to the .mst (from 1)
  int32_t next_offset = 1;  // next free position in that block, counted from 1
  int32_t mf_type = 0;      // 0 for a user database
  int32_t rec_count = 0;    // kept as found; unused by this engine
  int32_t mfcxx1 = 0;       // kept as found
  int32_t mfcxx2 = 0;       // data-entry lock count of other ISIS software; kept as found
  int32_t mfcxx3 = 0;       // exclusive-write lock of other ISIS software; kept as found
  uint64_t stamp = 0;       // shared with the inverted file; 0 when unknown
};

// The leader of a stored record version, as the engine's leader map gives it.
struct RecordLeader {
  int64_t mfn = 0;
  int32_t length = 0;       // MFRL: leader + directory + data, in bytes
  int32_t back_block = 0;   // MFBWB: previous version (0 when none)
  int32_t back_offset = 0;  // MFBWP
  int32_t base = 0;         // offset of the data from the record's start
  int32_t field_count = 0;  // NVF
  int32_t status = 0;       // 0 active, 1 logically deleted
};

}  // namespace isis
