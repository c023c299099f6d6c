// One fuzzing input for the formatting language, shared by the libFuzzer
// target and the test that replays the kept corpus. The input is a format
// source, optionally followed by a NUL and record text (one field per line,
// "tag value"); the format is compiled and, when it compiles, run over that
// record and a fixed one, with records and keys for ref(), l() and npost().
#pragma once

#include <cstddef>
#include <cstdint>

namespace isis::pft {

void FuzzOneInput(const uint8_t* data, size_t size);

}  // namespace isis::pft
