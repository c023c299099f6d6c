// One fuzzing input for the RTF reader and writer, shared by the libFuzzer
// target and the test that replays the kept corpus.
#pragma once

#include <string_view>

namespace ui {

// Reads `input` as RTF (any bytes: the reader must not crash) and, when it is
// RTF, writes the document and reads it back. False when the second reading
// differs from the first, i.e. the writer lost something the reader made.
bool RtfSurvivesRoundTrip(std::string_view input);

}  // namespace ui
