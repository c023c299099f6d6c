// A bibliographic record as the RTF the search tab, the public catalogue and the record
// viewer show: the named display formats of the database ("etiq", "marc21", "isbd"), the
// copy lines with their loan status, the deleted banners and the links in the display.
//
// Every function works on the record in BibArea's buffer, which the caller has read; the
// loan status reads LoansArea. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/work_area.h"
#include "ui/richtext.h"

namespace quillor::display {

// "REGISTRO BORRADO" in colour 3: after a search or the pager, and after "Formato".
inline constexpr const char* BannerBorrado =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans "
    "Serif;}{\\f1\\froman\\fcharset2 "
    "Symbol;}{\\f2\\fswiss MS Sans "
    "Serif;}}{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
    "\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\\deflang1034\\pard\\plain\\f2\\fs17\\parfc3 "
    "{ "
    "\\fs24 \\cf3 REGISTRO BORRADO}}";
inline constexpr const char* BannerBorradoFormato =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans "
    "Serif;}{\\f1\\froman\\fcharset2 "
    "Symbol;}{\\f2\\fswiss MS Sans "
    "Serif;}}{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
    "\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\\deflang1034\\pard\\plain\\f2\\fs17\\parfc3 "
    " "
    "\\cf3 REGISTRO BORRADO}";

// The display format of the search tab and the viewer: "etiq" → "marc21" → "isbd" → "etiq".
std::string NextFormat(const std::string& name);

// Record data as RTF text: "\", "{" and "}" are escaped so that they show as typed.
std::string EscapeRtf(std::string_view text);

// Formats the records of a work area with one format on an engine space of its own, so that
// the area's buffer and the format loaded on it stay as they are. `format` is given to the
// engine as it stands: "@" and a file's path (without ".pft"), or a format's text. With
// `escape_data` the record's data is escaped for RTF first (EscapeRtf), so that a "{", "}" or
// "\" typed into a record shows as typed and cannot break the RTF around it.
//
//   RecordFormatter etiq(engine::BibArea, "@" + engine::BibArea.folder + "etiq", true);
//   for (int32_t mfn : mfns) {
//     engine::ReadRecord(engine::BibArea, mfn);
//     text += etiq.Format();
//   }
class RecordFormatter {
 public:
  RecordFormatter(engine::WorkArea& area, const std::string& format, bool escape_data);
  ~RecordFormatter();
  RecordFormatter(const RecordFormatter&) = delete;
  RecordFormatter& operator=(const RecordFormatter&) = delete;

  // The record now in the area's buffer, formatted. "" when the format does not load (nothing
  // is said) or fails on the record ("Hubo un error en el formato", shown once per formatter,
  // so that a job over many records does not repeat it for each).
  std::string Format();
  // Record `mfn` of the area's database, formatted: read by the formatter alone, once, with
  // the area's buffer left as it is (a listing of many records). "" also when it cannot be
  // read.
  std::string FormatRecord(int32_t mfn);

 private:
  // `raw`, a record's fields in the dump form, put in the formatter's space and formatted.
  std::string FormatDump(const std::string& raw);

  engine::WorkArea& area_;
  engine::WorkArea own_;  // the formatter's space, for reading records into it
  bool loaded_;
  bool escape_data_;
  bool error_shown_ = false;
  std::vector<char> buffer_;
};

// The record in BibArea's buffer in display format `name` (a file `name`.pft in the
// database's folder, which stays loaded on BibArea). "etiq" and "marc21" give RTF in which
// the record's data is escaped; "etiq" ends with the copy lines (none while the display's
// `current_format` is "isbd"), and its "CDU:" reads "CDD:" when the library classifies with
// the CDD (`uses_cdu` false). "isbd" gives the format's text as it is. An unknown name loads
// that file and gives "".
std::string FormateaRegistro(const std::string& name, const std::string& current_format,
                             bool uses_cdu);

// The copy lines (field 859) of the record in BibArea's buffer with their loan status, and
// six closing braces; "" while `current_format` is "isbd".
std::string ArmaExistencias(const std::string& current_format);

// The word at `caret` of a display: the characters between the blanks, tabs or line ends
// around it. "" unless the text there is underlined.
std::string LinkAt(const ui::RichText& text, int caret);

// A web address to open for a link's word: http, https, ftp and mailto addresses as they
// are, "www..." with "http://" before it; "" for anything else (files, programs).
std::string WebAddress(const std::string& word);

// A click on a display at `caret`: opens the underlined web address there, if any.
void OpenLinkAt(const ui::RichText& text, int caret);

}  // namespace quillor::display
