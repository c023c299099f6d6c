#include "isis/iso/iso_fuzz_target.h"

#include <string>

#include "isis/iso/iso2709.h"

namespace isis {
namespace {

bool SameFields(const Record& a, const Record& b) {
  if (a.fields.size() != b.fields.size()) return false;
  for (size_t i = 0; i < a.fields.size(); ++i) {
    if (a.fields[i].tag != b.fields[i].tag || a.fields[i].value != b.fields[i].value) return false;
  }
  return true;
}

// Whether `record` comes back from its raw encoding unchanged. A record the
// writer refuses (text grown past the limits by conversion) passes.
bool RoundTrips(const Record& record, const std::string& leader, IsoOptions raw) {
  raw.charset = IsoCharset::kAsStored;
  std::string bytes, back_leader;
  if (!EncodeIsoRecord(record, leader, raw, bytes).ok()) return true;
  Record back;
  return DecodeIsoRecord(bytes, raw, back, back_leader).ok() && SameFields(back, record);
}

}  // namespace

bool IsoRecordsSurviveRoundTrip(std::string_view bytes) {
  for (IsoCharset charset : {IsoCharset::kByLeader, IsoCharset::kAsStored}) {
    IsoOptions options;
    options.charset = charset;
    IsoReader reader;
    reader.OpenBytes(std::string(bytes), options);
    Record record;
    for (IsoReadResult r = reader.Next(record);
         r != IsoReadResult::kEnded && r != IsoReadResult::kError; r = reader.Next(record)) {
      if (r == IsoReadResult::kRecord && !RoundTrips(record, reader.leader(), options)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace isis
