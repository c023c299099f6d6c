// libFuzzer target: any byte string as a search expression. Parsing and
// evaluation must end with hits or kSearchSyntax, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "isis/index/fuzz/search_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  isis::index::fuzz::RunSearch(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
