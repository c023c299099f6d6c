// libFuzzer target: any bytes as an ISO file. The reader must not crash, and
// every record it accepts must encode and decode back to the same fields.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "isis/iso/iso_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!isis::IsoRecordsSurviveRoundTrip(bytes)) std::abort();
  return 0;
}
