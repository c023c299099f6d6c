// Program-wide state of the record on the worksheet, read by every part of the catalogue.
// Everything lives on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

namespace quillor::catalog {

// The MFN of the record on the worksheet: the save writes to it.
extern int32_t WorksheetMfn;
// Raised while a record is loaded or a new one prepared: the material-type buttons then
// change no worksheet.
extern bool LoadingRecord;
// The host of the analytic being made or re-linked (0 before any): a record shown as an
// analytic without tag 901 is saved as an analytic of it.
extern int32_t HostMfn;
// The step the last save reached, shown when it fails.
extern std::string SaveStage;
// The display format of the search tab and the record viewer: "etiq", "marc21" or "isbd".
extern std::string FormatoActual;

}  // namespace quillor::catalog
