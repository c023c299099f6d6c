#include "ui/rtf_fuzz_target.h"

#include "ui/richtext.h"

namespace ui {

bool RtfSurvivesRoundTrip(std::string_view input) {
  RichText doc = ParseRtf(input);
  return !IsRtf(input) || ParseRtf(WriteRtf(doc)) == doc;
}

}  // namespace ui
