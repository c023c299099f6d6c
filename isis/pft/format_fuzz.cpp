// libFuzzer entry point for the formatting language (see fuzz_target.h).
#include <cstddef>
#include <cstdint>

#include "isis/pft/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  isis::pft::FuzzOneInput(data, size);
  return 0;
}
