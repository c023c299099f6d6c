// The record text format of the installation sources (data/**.txt): records
// as readable, editable UTF-8 text.
//
//   # a comment line
//   245<TAB>10^aCuentos de la selva^cHoracio Quiroga
//   859<TAB>^a000001^ddomicilio
//   <blank line>
//   8<TAB>##^aespañol
//
// One record per block of "tag<TAB>value" lines; blank lines separate
// records; lines starting with "#" are comments. Records get MFNs in the
// order they appear. Inside a value, "{HOY}", "{HOY-n}" and "{HOY+n}" stand
// for the date n days before / after `today` as "yyyymmdd", so that demo
// loans and suspensions stay current whenever the library is made.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "isis/record.h"
#include "quillor/circulation/dates.h"

namespace quillor::install {

// The date as "yyyymmdd".
using circulation::DateText;

// Replaces the date placeholders of `value`. False (and `value` unchanged)
// when a placeholder is malformed.
bool ExpandDates(std::string& value, std::chrono::sys_days today);

// Parses `text` (UTF-8, LF or CR LF lines) into records whose values are
// still UTF-8. On a malformed line returns false with `error` naming the line
// ("línea 12: ..."); `records` is then left as it was.
bool ParseRecordText(std::string_view text, std::chrono::sys_days today,
                     std::vector<isis::Record>* records, std::string* error);

}  // namespace quillor::install
