// Synthetic bibliographic records for benchmarks: catalogue records of a
// school library in the layout the cataloguing worksheet writes (MARC-like
// tags, two indicator characters then ^-subfields), with Spanish vocabulary.
//
// Deterministic: record n is the same on every call, in every process and on
// every machine (its own pseudo-random sequence seeded from n; no global
// state), so benchmarks can regenerate any record to check what they read.
// Text is CP850 bytes, as stored in the databases (accented letters included).
//
// Shape of record n (mfn = n), the bibliographic layout the worksheet saves:
// 1 control number, 2 leader, 5 date of the save, 8 language, 9 country (half
// the records), 18 fixed-length data, 100 author (most), 245 title (^a, some
// ^b), 260 publication (^a^b^c), 650 one to three subjects, 700 added author
// (some), 852 location with the call number, 859 one to four copies (^a
// inventory number, unique in the database, ^m classification, ^d
// availability, ...), 902 worksheet type, 959 cataloguing history (some).
// About 16 fields and 480 bytes stored per record, so that a million records
// fit a standard master file (512 MB).
#pragma once

#include <cstdint>
#include <string>

#include "isis/record.h"

namespace benchgen {

// Record n (n >= 1), with mfn n and status active.
isis::Record Generate(int64_t n);

// The same into `record`, reusing its storage (for tight loops).
void Generate(int64_t n, isis::Record& record);

// Reader n (n >= 1) of a users database, mfn n: 10 surname, 15 names, 20 DNI
// (ReaderDni(n), unique), 30 type, 40 address, 60 telephone, 70 grade and 75
// shift (pupils), 150 a suspension (one reader in fifty).
isis::Record GenerateReader(int64_t n);
std::string ReaderDni(int64_t n);

// Loan n (n >= 1) of a loans database whose borrowers are readers 1..readers,
// mfn n, with the fields of a loan record in their order (10, 12, 20, 25, 26,
// 30, 100, 60, 50) and a return date (70) on all but one loan in ten. The
// inventory number (field 10) is n in six digits, so open loans never share
// one; the borrower's DNI, name and type are the reader's.
isis::Record GenerateLoan(int64_t n, int64_t readers);

// A search word that occurs in generated titles and subjects (for search and
// index benchmarks): word k of the vocabulary, k taken modulo its size.
std::string VocabularyWord(int64_t k);
int64_t VocabularySize();

}  // namespace benchgen
