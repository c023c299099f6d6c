// The links between an analytic record and its host (the "documento mayor") in the
// bibliographic database: the analytic holds its host's MFN in tag 901 and the host entry in
// tag 773; the host lists each of its analytics in tag 900, one MFN per occurrence.
//
// Every function works on BibArea's one record buffer and leaves in it whatever it read
// last: a caller that shows a record puts it back. A record is changed under its lock
// (engine::ReadRecordToChange): one another desk holds is left as it is, with the engine's
// message. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

namespace quillor::analytics {

// The host entry of the record in BibArea's buffer, from occurrence 1 of 245 and 260:
// "  ^t", the title (245 a, then " : " and 245 b when there is one), "^d", then the place
// (260 a) and " : " when there is a place, the publisher (260 b), ", " and the date (260 c)
// when there is a date.
std::string ArmaCampo773();

// The host entry of record `host`, read into the buffer.
std::string HostEntryOf(int32_t host);

// True when record `mfn` may be the host of `analytic`: a number from 1 to the last MFN of
// the database, other than the analytic itself.
bool IsValidHost(long long mfn, int32_t analytic);

// Adds `analytic` to tag 900 of `host` and writes the host, unless 900 names it already.
// False when the host could not be changed.
bool ListAnalytic(int32_t host, int32_t analytic);

// Removes every occurrence of tag 900 of `host` that names `analytic` and writes the host
// when there was one. False when the host could not be changed.
bool UnlistAnalytic(int32_t host, int32_t analytic);

// A record made the analytic of another host.
struct NewHost {
  int32_t analytic = 0;
  int32_t host = 0;
  std::string host_text;             // stored in 901 (the number as the operator typed it)
  bool sets_worksheet_type = false;  // 902 becomes "7" (a record turned into an analytic)
};

// Gives `change.analytic` its new host: 901 and 773 are replaced (the host entry of the new
// host) and, when asked, 902; the record is written; then the host it had before no longer
// lists it and the new host does. False, with nothing written, when the analytic could not
// be changed.
bool Relink(const NewHost& change);

}  // namespace quillor::analytics
