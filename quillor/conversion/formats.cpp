/*
 * Maps each DataFormat to its lower-case name, and builds the conversion format paths under the
 * program folder's marc/ from that name: CEPAL gives marc/cepal2m.pft for import and
 * marc/m2cepal.pft for export. ReadImportFormat reads an import format without comments, then
 * passes it to PlaceAuxiliaryPaths. That pass walks the text once, left to right, and asks
 * AuxiliaryNameAt at each position whether a whole auxiliary name starts there.
 */
#include "quillor/conversion/formats.h"

#include <array>

#include "common/ascii.h"
#include "common/text.h"

namespace quillor::conversion {

namespace {

constexpr std::array<std::string_view, 7> kAuxiliaryNames = {
    "DIGITOS", "PAIS", "JURISD", "IDIO", "UNIFORME", "PREFST", "ROLES"};

bool IsWordCharacter(char c) {
  return IsAsciiAlnum(c) || c == '_';
}

// The auxiliary name that stands as a whole word at `pos`, or "".
std::string_view AuxiliaryNameAt(std::string_view text, size_t pos) {
  // A word character before `pos` means the match would sit inside a word, as ROLES does in
  // XROLES. The comparison is case-sensitive, so "pais" is not replaced.
  if (pos > 0 && IsWordCharacter(text[pos - 1])) return {};
  for (std::string_view name : kAuxiliaryNames) {
    if (text.substr(pos, name.size()) != name) continue;
    const size_t end = pos + name.size();
    // A word character after the name rejects it, as in DIGITOS2 or PAISES.
    if (end < text.size() && IsWordCharacter(text[end])) continue;
    return name;
  }
  return {};
}

}  // namespace

const char* FormatName(DataFormat format) {
  switch (format) {
    case DataFormat::kMarc: return "marc";
    case DataFormat::kCepal: return "cepal";
    case DataFormat::kBibes: return "bibes";
    case DataFormat::kBibun: return "bibun";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

// The match is exact and case-sensitive, so "CEPAL" is unknown; `format` is left untouched on
// false.
bool FormatFromName(std::string_view name, DataFormat* format) {
  for (DataFormat f : {DataFormat::kMarc, DataFormat::kCepal, DataFormat::kBibes,
                       DataFormat::kBibun}) {
    if (name == FormatName(f)) {
      *format = f;
      return true;
    }
  }
  return false;
}

bool HasImportFormat(DataFormat format) {
  return format == DataFormat::kCepal || format == DataFormat::kBibes;
}

// Marc is exported as it is, while every other format needs an m2<name>.pft file.
bool HasExportFormat(DataFormat format) { return format != DataFormat::kMarc; }

std::string ImportFormatFile(const std::string& program_folder, DataFormat format) {
  return program_folder + "/marc/" + FormatName(format) + "2m.pft";
}

std::string ExportFormatFile(const std::string& program_folder, DataFormat format) {
  return program_folder + "/marc/m2" + FormatName(format) + ".pft";
}

std::string PlaceAuxiliaryPaths(std::string_view format, const std::string& program_folder) {
  std::string out;
  out.reserve(format.size());
  for (size_t pos = 0; pos < format.size();) {
    const std::string_view name = AuxiliaryNameAt(format, pos);
    if (name.empty()) {
      // Copies one character at a time; after a match, `pos` jumps past the name, so an inserted
      // path is never scanned.
      out += format[pos++];
      continue;
    }
    out += program_folder + "/auxiliares/" + AsciiLowered(name);
    pos += name.size();
  }
  return out;
}

std::string ReadImportFormat(const std::string& program_folder, DataFormat format) {
  const std::string text = ReadWithoutComments(ImportFormatFile(program_folder, format));
  return PlaceAuxiliaryPaths(text, program_folder);
}

}  // namespace quillor::conversion
