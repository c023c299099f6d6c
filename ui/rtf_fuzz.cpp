// libFuzzer target: any bytes as RTF. The reader must not crash, and the writer must
// express whatever document the reader made exactly.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/richtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  ui::RichText doc = ui::ParseRtf(input);
  if (ui::IsRtf(input) && !(ui::ParseRtf(ui::WriteRtf(doc)) == doc)) std::abort();
  return 0;
}
