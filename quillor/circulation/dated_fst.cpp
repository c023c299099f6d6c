/*
 * Builds the loans index's dated selection table from its template. ReadWhole loads a file,
 * DatedFstText rewrites the template line by line with the day's literal, and WriteDatedFst reads
 * the template, skips the write when the table already holds the new text, and otherwise writes it
 * through WriteFileAtomically.
 */
#include "quillor/circulation/dated_fst.h"

#include <cstdio>
#include <memory>

#include "common/atomic_file.h"
#include "quillor/circulation/dates.h"

namespace quillor::circulation {

namespace {

constexpr const char* kNotUpdated = ": no se actualiz\xF3 el \xEDndice de pr\xE9stamos.";

// The whole file, or nullopt when it cannot be opened or read (a folder, a
// file without read permission).
std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
  // The deleter closes the file on every return, the read-error one included.
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return std::nullopt;
  std::string text;
  char block[8192];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, in.get())) > 0) text.append(block, n);
  // A loop ended by a read error looks like end of file, so ferror tells the two apart.
  if (std::ferror(in.get())) return std::nullopt;
  return text;
}

}  // namespace

std::string DatedFstText(const std::string& template_text, std::chrono::sys_days day) {
  const std::string literal = "'" + DateText(day) + "'";
  std::string table;
  size_t start = 0;
  while (start < template_text.size()) {
    size_t end = template_text.find('\n', start);
    if (end == std::string::npos) end = template_text.size();
    std::string line = template_text.substr(start, end - start);
    // Dropping the CR keeps CR LF templates from ending up with CR CR LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The search resumes after the inserted literal, so "DATEDATE" becomes two literals side by
    // side rather than being rescanned.
    for (size_t at = 0; (at = line.find("DATE", at)) != std::string::npos; at += literal.size()) {
      line.replace(at, 4, literal);
    }
    table += line + "\r\n";
    // A final LF ends the loop without an extra empty line, so "a\n" gives "a\r\n".
    start = end + 1;
  }
  return table;
}

bool WriteDatedFst(const std::filesystem::path& ori, const std::filesystem::path& fst,
                   std::chrono::sys_days day, std::string* error) {
  const std::optional<std::string> text = ReadWhole(ori);
  if (!text) {
    if (error) *error = "No se puede leer el archivo " + ori.string() + kNotUpdated;
    return false;
  }
  const std::string table = DatedFstText(*text, day);
  // A missing table reads as nullopt, which never equals the text, so it is written.
  if (ReadWhole(fst) == table) return true;  // already today's: spare the synced rewrite
  if (WriteFileAtomically(fst.string(), table)) {
    if (error) *error = "No se puede escribir el archivo " + fst.string() + kNotUpdated;
    return false;
  }
  return true;
}

}  // namespace quillor::circulation
