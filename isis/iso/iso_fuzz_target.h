// One fuzzing input for the ISO reader and writer, shared by the libFuzzer
// target and the test that replays the kept corpus.
#pragma once

#include <string_view>

namespace isis {

// Reads `bytes` as an ISO file, with the character set taken from the leader
// and as stored (any bytes: the reader must not crash). False when a record
// it accepts does not encode and decode back to the same tags and values.
bool IsoRecordsSurviveRoundTrip(std::string_view bytes);

}  // namespace isis
