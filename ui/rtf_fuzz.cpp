// libFuzzer target: any bytes as RTF. The reader must not crash, and the writer must
// express whatever document the reader made exactly.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/rtf_fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ui::RtfSurvivesRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size))) {
    std::abort();
  }
  return 0;
}
