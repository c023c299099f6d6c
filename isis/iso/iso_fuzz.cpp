// libFuzzer target: any bytes as an ISO file. The reader must not crash, and
// every record it accepts must encode and decode back to the same fields.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "isis/iso/iso2709.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (isis::IsoCharset charset : {isis::IsoCharset::kByLeader, isis::IsoCharset::kAsStored}) {
    isis::IsoOptions options;
    options.charset = charset;
    isis::IsoReader reader;
    reader.OpenBytes(std::string(reinterpret_cast<const char*>(data), size), options);
    isis::Record record;
    isis::IsoReadResult result;
    while ((result = reader.Next(record)) != isis::IsoReadResult::kEnded) {
      if (result != isis::IsoReadResult::kRecord) continue;
      isis::IsoOptions raw = options;
      raw.charset = isis::IsoCharset::kAsStored;
      std::string bytes, leader;
      if (!isis::EncodeIsoRecord(record, reader.leader(), raw, bytes).ok()) continue;
      isis::Record back;
      if (!isis::DecodeIsoRecord(bytes, raw, back, leader).ok()) std::abort();
      if (back.fields.size() != record.fields.size()) std::abort();
      for (size_t i = 0; i < back.fields.size(); ++i) {
        if (back.fields[i].tag != record.fields[i].tag) std::abort();
        if (back.fields[i].value != record.fields[i].value) std::abort();
      }
    }
  }
  return 0;
}
