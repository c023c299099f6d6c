// The inverted file through a work area: walking the dictionary, postings,
// finding records by key, searches, ISO input and rebuilding the inverted
// file. Term and search operations report through their results,
// PostingCount and LastRc; the one message they show is the damaged inverted
// file's (ReportIndexResult), so that it is never taken for a missing term or
// no hits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/work_area.h"

namespace engine {

// The key buffer of every term operation: 31 characters, the term the engine
// found (or the key given) followed by blanks.
extern std::string TermKey;
// MFNs of the postings of the last term read: Postings[k - 1] is posting k,
// for k = 1..PostingCount. Resized to the exact count on every call.
extern std::vector<int32_t> Postings;
// Number of postings of the last term read, or a negative code (-701: no term
// at or after the key).
extern int32_t PostingCount;
// MFNs of the last search, in the engine's order; its size is the hit count.
extern std::vector<int32_t> HitMfns;

// The next term after `key` (normalised) that has postings: TermKey (the
// term padded to 31 characters, which may be passed back to walk on), or ""
// after the last term. Fills Postings.
std::string NextTerm(WorkArea& area, const std::string& key);
// The same for a term as the index holds it (a TermKey that NextTerm gave),
// which is not normalised again: NormalizeKey reads its bytes as CP1252 and
// would turn index bytes such as "ß" into letters that sort before them, so
// that a walk would come back to the same term for ever.
std::string NextTermAfter(WorkArea& area, const std::string& term);

// The term equal to `key` (normalised, cut to 30 characters) or the one that
// follows it: TermKey, or "" when none follows. Fills Postings.
std::string FindTerm(WorkArea& area, const std::string& key);

// True when `key` (as given: callers normalise it) has postings.
bool TermExists(WorkArea& area, const std::string& key);

// The record of the last posting of `key` (as given): it is read into the
// buffer, CurrentMfn and the result are its MFN; 0 when the key has no
// postings. FindRecordByKeyAt takes posting n (from 1), 0 when there are
// fewer.
int32_t FindRecordByKey(WorkArea& area, const std::string& key);
int32_t FindRecordByKeyAt(WorkArea& area, const std::string& key, int n);

// `key` is upper-cased in place (nothing else); the engine's answer for it:
// the posting count, or its negative code.
int32_t CountPostings(WorkArea& area, std::string& key);

// `expression` is normalised in place and searched: the number of hits, which
// fill HitMfns. An empty expression searches nothing and gives 0; a malformed
// one gives 0 with LastRc negative (a damaged inverted file also shows its
// message).
int32_t SearchMfns(WorkArea& area, std::string& expression);

// Opens an ISO 2709 file as the area's input: true, or the message
// "No se encontró el archivo iso" and false.
bool OpenIsoInput(WorkArea& area, const std::string& file);

// Reads up to n records of the ISO input into the buffer (the last one read
// stays there). True when the input ended or failed.
bool ReadIsoRecord(WorkArea& area, int n);

// Rebuilds the area's inverted file from its master file: "Base bloqueada"
// after each step that finds the database held by another process, and on
// success "El archivo invertido ha sido creado con <n> claves".
void RebuildInvertedFile(WorkArea& area);

}  // namespace engine
