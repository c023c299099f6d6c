// The two databases of tesmocd and the work done on them: the reference
// catalogue (origin, searched and never written) and the library's own
// bibliographic database (destination, where copies are added).
//
//   Catalogues c;                       // the engine with its two spaces
//   c.paths = ReadConfig(folder).value_or(Paths{});
//   c.OpenOrigin();  c.OpenDestination();
//   c.Suggestions(box_text);            // "P:" terms from the last word on
//   if (c.Search(box_text) > 0) text = c.ShowHit(1);
//   int32_t mfn = c.CopyShown();        // 0 when nothing was written
//
// Texts are CP1252; messages of the access layer go to its sink.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/work_area.h"

namespace tesmocd {

// The two lines of tesmocd.cfg: master files, with or without ".mst".
struct Paths {
  std::string origin;
  std::string destination;
};

inline constexpr const char* kConfigFile = "tesmocd.cfg";

// The paths of `program_folder`/tesmocd.cfg; nullopt when the file is missing.
std::optional<Paths> ReadConfig(const std::string& program_folder);
// Writes the two lines (CR LF) whole; false when the file cannot be written.
bool WriteConfig(const std::string& program_folder, const Paths& paths);

// The search box's form: upper case with the accented capitals folded; no
// other character changes.
std::string FoldedUpperCase(std::string_view text);
// The text after the last blank or backslash ("" when the text ends with one).
std::string LastWord(std::string_view text);

// Fields left out of a copy: the reference library's copies (859), its
// cataloguing history (959) and its analytic links (900, 901), whose MFNs
// point at unrelated records in another database.
inline constexpr const char* kDroppedFields = "d859d959d900d901";

class Catalogues {
 public:
  // Starts the engine with the two spaces (debug flags 17, every write
  // indexed, formats without messages).
  Catalogues();
  // Deletes both spaces and the engine application.
  ~Catalogues();
  Catalogues(const Catalogues&) = delete;
  Catalogues& operator=(const Catalogues&) = delete;

  Paths paths;

  // Opens paths.origin as the reference: "No existe la base de datos " and
  // the path when it does not open. The reference is only read: pending
  // index updates are not made there and nothing is ever written. Forgets
  // the hits of the previous reference.
  bool OpenOrigin();
  // Whether paths.origin differs from the path the reference was opened with.
  bool OriginChanged() const { return paths.origin != opened_origin_; }
  // Opens paths.destination: "No existe la base de datos" when it does not.
  // A destination changed later takes effect at the next start.
  bool OpenDestination();
  const std::string& opened_destination() const { return opened_destination_; }

  // The "P:" terms of the reference from the last word of `box_text` (in
  // its folded form) on, at most 100. Reopens the reference first when the
  // origin changed.
  std::vector<std::string> Suggestions(const std::string& box_text);

  // Searches the reference for every word of `box_text`: the hit count. The
  // hits and the record shown are forgotten first.
  int Search(const std::string& box_text);
  int hit_count() const { return static_cast<int>(hits_.size()); }

  // Reads hit `position` (1..hit_count()) and gives it formatted with
  // "qrb.pft" of the origin's folder; it becomes the record shown.
  std::string ShowHit(int position);
  int32_t shown_mfn() const { return shown_mfn_; }

  // The destination's records with the title of the record shown.
  std::vector<int32_t> ShownTitleInDestination();

  // Copies the record shown, without kDroppedFields, as a new record of the
  // destination, indexed at once: the MFN written, or 0 when no record is
  // shown or the write failed.
  int32_t CopyShown();

 private:
  engine::WorkArea& origin();
  engine::WorkArea& destination();

  std::string opened_origin_;
  std::string opened_destination_;
  std::vector<int32_t> hits_;
  int32_t shown_mfn_ = 0;
};

}  // namespace tesmocd
