// The data formats records are imported from and exported to, and the
// conversion format files of the program folder that turn one into another.
//
//   marc/cepal2m.pft, marc/bibes2m.pft   import: foreign record -> field update
//                                        commands that make it a record of ours
//   marc/m2cepal.pft, marc/m2bibes.pft,  export: our record -> the converted
//   marc/m2bibun.pft                     record in the dump form
//
// Import formats name the auxiliary databases of auxiliares/ by their bare
// names (DIGITOS, PAIS, JURISD, IDIO, UNIFORME, PREFST, ROLES); the program
// puts their paths in.
#pragma once

#include <string>
#include <string_view>

namespace quillor::conversion {

// The values are those of the option buttons OptionFormatoBase.
enum class DataFormat { kMarc = 1, kCepal = 2, kBibes = 3, kBibun = 4 };

// "marc", "cepal", "bibes", "bibun".
const char* FormatName(DataFormat format);
// The format of a lower-case name; false for an unknown one.
bool FormatFromName(std::string_view name, DataFormat* format);

// True for the formats an import converts from (CEPAL, BIBES).
bool HasImportFormat(DataFormat format);
// True for the formats an export converts to (CEPAL, BIBES, BIBUN).
bool HasExportFormat(DataFormat format);

// "<program_folder>/marc/cepal2m.pft" and the like.
std::string ImportFormatFile(const std::string& program_folder, DataFormat format);
std::string ExportFormatFile(const std::string& program_folder, DataFormat format);

// Every whole-word occurrence of an auxiliary database's bare name in
// `format` becomes "<program_folder>/auxiliares/<name in lower case>", in one
// pass over the text: an inserted path is never searched again, and a name
// inside a longer word (PAISES, IDIOMA) stays as it is.
std::string PlaceAuxiliaryPaths(std::string_view format, const std::string& program_folder);

// The import format of `format`, without comments and with the auxiliary
// paths placed; "" when the file cannot be read.
std::string ReadImportFormat(const std::string& program_folder, DataFormat format);

}  // namespace quillor::conversion
