// The dated field selection table of the loans database: the table in use
// ("presta.FST") is the template ("presta.ori") with every "DATE" (exact case)
// replaced by the format literal of a day, e.g. '20040412', so that the keys
// that depend on the date ("VENCIDOS") are extracted against that day.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace quillor::circulation {

// Rewrites `fst` from the template `ori` for `day`: each line (LF or CR LF)
// with every "DATE" replaced by an apostrophe, the day as "yyyymmdd" and an
// apostrophe; every line followed by CR LF, the last one too.
//
// The new table is written beside `fst` under a name unique to the process
// and renamed over it, so readers see the old table or the new one, never a
// part. A table that already holds the text is left as it is. False when the template cannot be read or the table cannot be
// written; the table in use is then untouched and `error` (when given) says,
// in Spanish, which file failed:
//   "No se puede leer el archivo <ori>: no se actualizó el índice de préstamos."
//   "No se puede escribir el archivo <fst>: no se actualizó el índice de préstamos."
bool WriteDatedFst(const std::filesystem::path& ori, const std::filesystem::path& fst,
                   std::chrono::sys_days day, std::string* error);

// The table text for `day` made from the template text (the transformation
// above without the files).
std::string DatedFstText(const std::string& template_text, std::chrono::sys_days day);

}  // namespace quillor::circulation
