// The engine calls the programs use: a handle layer over the C++ classes of
// the engine (master file, inverted file, formatter, searcher, ISO reader and
// writer).
//
// Conventions that hold for every function below:
// - Handles are 32-bit integers. An application (IsisAppNew) owns spaces
//   (IsisSpaNew); a space holds one open database, its current FST and display
//   format, its ISO input and output, and one record buffer.
// - The `rec` argument names the record buffer of the space; only buffer 0
//   exists, any other value gives ISIS_ERR_ARGUMENT.
// - Texts are NUL-terminated bytes of the database's code page (CP850); the
//   layer never converts them. Paths accept "/" and "\" and are found whatever
//   the case of their names.
// - A negative result is an error (codes below); nothing else is reported and
//   no exception leaves these functions. A failed call leaves the buffer and
//   the files as they were (IsisRecRead excepted, see there).
// - Output buffers: the text is cut to `size` - 1 bytes and NUL-terminated; the
//   result is the number of bytes written before the NUL. A null buffer or a
//   size below 1 gives ISIS_ERR_ARGUMENT.
// - Not thread-safe: one thread calls the engine (several processes may share
//   a database; the files are locked around each write).
#pragma once

#include <cstdint>

// Result codes.
inline constexpr int32_t ISIS_OK = 0;
inline constexpr int32_t ISIS_ERR_HANDLE = -1;       // unknown application or space handle
inline constexpr int32_t ISIS_ERR_ARGUMENT = -2;     // null pointer, bad buffer, tag or MFN < 1
inline constexpr int32_t ISIS_ERR_NO_DB = -3;        // no master file open in the space
inline constexpr int32_t ISIS_ERR_NOT_FOUND = -101;  // file or database not found
inline constexpr int32_t ISIS_ERR_LOCKED = -102;     // database held by another process
inline constexpr int32_t ISIS_ERR_IO = -103;         // read/write failure or damaged file
inline constexpr int32_t ISIS_ERR_NO_RECORD = -104;  // MFN beyond the last, or never written
inline constexpr int32_t ISIS_ERR_FORMAT = -105;     // display format or FST does not compile/run
inline constexpr int32_t ISIS_ERR_SEARCH = -106;     // malformed search expression
inline constexpr int32_t ISIS_ERR_NO_IF = -107;      // no inverted file open in the space
inline constexpr int32_t ISIS_ERR_NO_ISO = -108;     // no ISO input/output open in the space
inline constexpr int32_t ISIS_ERR_TOO_LARGE = -109;  // record longer than the master file holds
// The inverted file is damaged or is not the database's (a term or posting of
// the wrong shape, its tables missing, not an inverted file at all): nothing
// it answered can be trusted, so no count or empty list is given instead.
// A full inversion (IsisRecLnk, IsisLnkSort, IsisLnkIfLoad) rebuilds it.
inline constexpr int32_t ISIS_ERR_INDEX = -110;
// Another process (or another space) holds the record's lock (IsisRecLock).
inline constexpr int32_t ISIS_ERR_REC_LOCKED = -111;
inline constexpr int32_t ISIS_ERR_UPDATE = -503;     // field update or dump text rejected
inline constexpr int32_t ISIS_TRM_END = -701;        // no term at or after the key
inline constexpr int32_t ISIS_TRM_NEXT = -702;       // key absent; the following term was left

// Buffer sizes the programs use.
inline constexpr int32_t ISIS_DUMP_SIZE = 32000;  // dumps and formatted output
inline constexpr int32_t ISIS_FIELD_SIZE = 8000;  // one occurrence or subfield
inline constexpr int32_t ISIS_KEY_SIZE = 31;      // padded term key

// Leader of the record in the buffer (IsisRecLeaderMap): seven integers.
struct IsisRecLeader {
  int32_t mfn;
  int32_t length;       // bytes of the record as stored: leader, directory and fields
  int32_t back_block;   // 0: the engine keeps no back pointer chain
  int32_t back_offset;  // 0
  int32_t base;         // offset of the field data from the start of the record
  int32_t fields;       // number of fields (occurrences)
  int32_t status;       // 0 active, 1 logically deleted
};

// Control record of the master file (IsisRecControlMap), as stored; the 2nd
// integer is the next MFN to be assigned (1 for an empty database).
struct IsisRecControl {
  int32_t ctlmfn;  // always 0
  int32_t nxtmfn;  // next MFN to be assigned
  int32_t nxtmfb;  // last block allocated to the .mst
  int32_t nxtmfp;  // next free position in that block
  int32_t mftype;  // 0: user database
  int32_t reccnt;  // as found in the file; not kept up to date
  int32_t mfcxx1;
  int32_t mfcxx2;  // lock counters of other ISIS software, as found
  int32_t mfcxx3;
};

// Term record of IsisTrmReadMap / IsisTrmReadNext: led by the 31-byte key,
// padded with blanks (not NUL-terminated inside the 31 bytes); the call leaves
// the term it found there.
struct IsisTrmRead {
  char key[ISIS_KEY_SIZE];
  char nul;          // always set to NUL by the engine, so key can be read as text
  int32_t postings;  // postings of the term found (as the result)
};

// One posting (IsisTrmPostingMap): five integers, the 2nd the MFN.
struct IsisTrmPosting {
  int32_t index;  // position of the posting in the term's list, from 1
  int32_t mfn;
  int32_t tag;  // FST line id that made the key
  int32_t occ;  // occurrence of the field
  int32_t cnt;  // word count within the occurrence
};

// Search header (IsisSrcSearch): the 2nd integer is the hit count.
struct IsisSrcHeader {
  int32_t number;  // 1 for the latest search of the application
  int32_t hits;
};

extern "C" {

// --- Application ---------------------------------------------------------
// A new application; > 0. IsisAppDebug stores the flags (0 main program, 17
// companions) and changes nothing else. IsisAppDelete frees its spaces.
int32_t IsisAppNew();
int32_t IsisAppDebug(int32_t app, int32_t flags);
int32_t IsisAppDelete(int32_t app);

// --- Spaces and databases ------------------------------------------------
// A new space of `app` (> 0), or ISIS_ERR_HANDLE.
int32_t IsisSpaNew(int32_t app);
int32_t IsisSpaDelete(int32_t space);
// Opens the master file `path` (without extension; a ".mst" ending in any
// case is ignored): 0 opened, ISIS_ERR_NOT_FOUND, ISIS_ERR_IO. Replaces what
// the space held; the buffer is emptied.
int32_t IsisSpaMf(int32_t space, const char* path);
// Opens the inverted file of `path` (made empty when absent): 0,
// ISIS_ERR_IO when the system refuses it, or ISIS_ERR_INDEX when the file
// there is not an inverted file (not LMDB's, or without its tables): the
// space then keeps it only for a full inversion or IsisSpaIfCreate, which
// replace it; every other call on it gives ISIS_ERR_INDEX.
int32_t IsisSpaIf(int32_t space, const char* path);
// The FST: "@" and a file, or the FST text itself. A file is read again at
// every index update, so a rewritten file governs later updates.
// ISIS_ERR_NOT_FOUND when the file does not exist (the space keeps its FST).
int32_t IsisSpaFst(int32_t space, const char* fst);
// The display format: source, "@" and a file (".pft" added when the file has
// no extension), or "" to clear. ISIS_ERR_FORMAT when it does not compile
// (the space then has no format).
int32_t IsisSpaPft(int32_t space, const char* format);
// Empty the master file / the inverted file of the space's database (the
// path last given to IsisSpaMf, opened or not), creating them when absent;
// a damaged inverted file is replaced by an empty one.
// The caller makes sure no other program uses the database meanwhile.
int32_t IsisSpaMfCreate(int32_t space);
int32_t IsisSpaIfCreate(int32_t space);
// Record locks, for whoever loads a record to change it and write it back.
// IsisRecLock takes the lock of `mfn` for the space without waiting: 0 (also
// when the space holds it already), ISIS_ERR_REC_LOCKED while another space,
// in this process or another, holds it, ISIS_ERR_ARGUMENT for an MFN below 1
// or a database opened read-only. Writes do not look at locks. IsisRecUnlock
// releases the space's lock of `mfn`, IsisSpaMfUnlockForce all the space's
// locks; both succeed whether or not a lock was held. Closing or reopening
// the database releases them as well.
int32_t IsisRecLock(int32_t space, int32_t mfn);
int32_t IsisSpaMfUnlockForce(int32_t space);
int32_t IsisRecUnlock(int32_t space, int32_t mfn);
// Whether the space's writes are followed by IsisRecIfUpdate (1, the
// default) or leave the inverted file to a full inversion (0). While 1, and
// an inverted file is open, IsisRecWrite marks the record's index update
// pending in the master file until IsisRecIfUpdate commits it (or a full
// inversion reads it); and once the inverted file and the FST are both given
// after the master file was opened (IsisSpaIf and IsisSpaFst, in either
// order), the records a killed or failed writer left pending are indexed.
int32_t IsisSpaIfOnWrite(int32_t space, int32_t on);

// --- The record buffer ---------------------------------------------------
// Reads `mfn` into the buffer (deleted records too; see the leader's status).
// On an error the buffer is left empty (MFN 0), never holding another record.
int32_t IsisRecRead(int32_t space, int32_t rec, int32_t mfn);
int32_t IsisRecLeaderMap(int32_t space, int32_t rec, IsisRecLeader* leader);
int32_t IsisRecControlMap(int32_t space, IsisRecControl* control);
// An empty buffer holding the next MFN, reserved at once (0, or an error).
// IsisRecControlMap and IsisRecMfn give that MFN before the first write.
int32_t IsisRecNew(int32_t space, int32_t rec);
// An empty buffer holding `mfn` again, an MFN this space reserved with
// IsisRecNew and has not written since: 0, or ISIS_ERR_NO_RECORD (the buffer
// left as it was). A program that read other records into the buffer meanwhile
// gets its unwritten new record back this way, since reading it is refused.
int32_t IsisRecReserved(int32_t space, int32_t rec, int32_t mfn);
// An empty buffer without MFN: IsisRecWrite gives it the next one.
int32_t IsisRecDummy(int32_t space, int32_t rec);
// Writes the buffer (a new version of its MFN, or a new record). The index is
// not touched (IsisRecIfUpdate does that); see IsisSpaIfOnWrite for the
// pending mark.
int32_t IsisRecWrite(int32_t space, int32_t rec);
// MFN of the buffer (0 for a dummy buffer), or an error.
int32_t IsisRecMfn(int32_t space, int32_t rec);
// Marks the buffer active; the caller writes it.
int32_t IsisRecUndelete(int32_t space, int32_t rec);
// Brings the inverted file up to date for the stored record `mfn`, using the
// space's FST: its old keys go, its current ones come, in one transaction.
// ISIS_ERR_FORMAT when the FST does not load; ISIS_ERR_INDEX, with nothing
// changed, when the keys the record was indexed with cannot be read back.
// Once the update committed, the record's pending mark goes.
int32_t IsisRecIfUpdate(int32_t space, int32_t mfn);

// --- Fields ---------------------------------------------------------------
// Number of occurrences of `tag` in the buffer.
int32_t IsisRecFieldOcc(int32_t space, int32_t rec, int32_t tag);
// Occurrence `occ` (from 1) of `tag`: its length as written (0 when absent or
// empty), the text NUL-terminated in `buffer`, cut to `size` - 1 bytes.
int32_t IsisRecField(int32_t space, int32_t rec, int32_t tag, int32_t occ, char* buffer,
                     int32_t size);
// Subfield `code` (case-insensitive) of that occurrence: its length (0 when
// absent), its text as for IsisRecField.
int32_t IsisRecSubField(int32_t space, int32_t rec, int32_t tag, int32_t occ, char code,
                        char* buffer, int32_t size);
// Runs a field update command text on the buffer (see isis/field_update.h):
// 0 done, ISIS_ERR_UPDATE when the text is malformed (nothing changes then).
int32_t IsisRecFieldUpdate(int32_t space, int32_t rec, const char* commands);
// The buffer in the dump form (see isis/api/dump_form.h); a dump longer than
// the buffer is cut after the last whole field that fits.
int32_t IsisRecDump(int32_t space, int32_t rec, char* buffer, int32_t size);
// Replaces the buffer's fields by those of a dump text: 0, or ISIS_ERR_UPDATE
// when the text is malformed (nothing changes then).
int32_t IsisRecUpdate(int32_t space, int32_t rec, const char* dump);
// Formats the buffer with the space's display format: the length written, or
// ISIS_ERR_FORMAT (no format, or the format failed on this record).
int32_t IsisRecFormat(int32_t space, int32_t rec, char* buffer, int32_t size);

// --- Terms ----------------------------------------------------------------
// Looks up term->key (cut at its first NUL, trailing blanks ignored): its
// posting count (>= 0) when present; ISIS_TRM_NEXT when absent, with the
// following term left in term->key; ISIS_TRM_END when no term follows. The
// space remembers the term for IsisTrmReadNext and IsisTrmPostingMap.
// The three term calls give ISIS_ERR_INDEX for a damaged inverted file (the
// space then forgets its term).
int32_t IsisTrmReadMap(int32_t space, int32_t rec, IsisTrmRead* term);
// The term after the one last read: its posting count, or ISIS_TRM_END.
int32_t IsisTrmReadNext(int32_t space, int32_t rec, IsisTrmRead* term);
// Copies postings first..first+count-1 (from 1) of the term last read: the
// number copied.
int32_t IsisTrmPostingMap(int32_t space, int32_t rec, int32_t first, int32_t count,
                          IsisTrmPosting* postings);

// --- Search ---------------------------------------------------------------
// Runs a boolean expression on the space's inverted file: the hit count (also
// in header->hits), or ISIS_ERR_SEARCH / ISIS_ERR_NO_IF / ISIS_ERR_INDEX
// (no hits then). The hits become the application's latest search.
int32_t IsisSrcSearch(int32_t space, int32_t rec, const char* expression, IsisSrcHeader* header);
// Copies hits first..first+count-1 (from 1) of the application's latest search
// (`search` 0) in ascending MFN order into `mfns`; positions beyond the hits
// are set to 0. The number of hits copied.
int32_t IsisSrcMfnMap(int32_t app, int32_t rec, int32_t search, int32_t first, int32_t count,
                      int32_t* mfns);

// --- ISO 2709 -------------------------------------------------------------
// Opens an ISO file for reading: 0, or ISIS_ERR_NOT_FOUND.
int32_t IsisSpaIsoIn(int32_t space, const char* file);
// Reads the next record into the buffer (as a dummy record, MFN 0): 1 read,
// 0 at the end of the file, negative on an error that ends the input.
// A malformed record is skipped and the next one read.
int32_t IsisRecIsoRead(int32_t space, int32_t rec);
// Names the ISO output file; IsisSpaIsoOutCreate starts it anew (0, or the
// error when its folder cannot take it); IsisRecIsoWrite appends the buffer
// to it. A file already there is replaced whole when the first record is
// written (an output that ends without records, another named or the space
// freed, leaves it empty): an export that fails before then leaves it as it
// was.
int32_t IsisSpaIsoOut(int32_t space, const char* file);
int32_t IsisSpaIsoOutCreate(int32_t space);
int32_t IsisRecIsoWrite(int32_t space, int32_t rec);

// --- Full inversion -------------------------------------------------------
// The three steps of rebuilding the inverted file from the master file with
// the space's FST: extract the keys of MFNs first..last, sort them, load
// them. IsisLnkIfLoad gives the number of keys loaded. Each gives
// ISIS_ERR_LOCKED while another process holds the database.
int32_t IsisRecLnk(int32_t space, int32_t first, int32_t last);
int32_t IsisLnkSort(int32_t space);
int32_t IsisLnkIfLoad(int32_t space);

}  // extern "C"
