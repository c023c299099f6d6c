/*
 * Runs import and export from the command line. Both parse the words into one path and a map of
 * options, and reject a bad format or option with 2 before opening anything. Then they open the
 * library, refuse a transfer with its own catalogue, prepare an Importer or Exporter, and report
 * the resulting TransferReport through Finish. Both work on the engine's shared EngineApp and
 * BibArea, so the library must be open before either runs.
 */
#include "quillor/conversion/conversion_commands.h"

#include <filesystem>
#include <map>
#include <optional>

#include "common/codepage.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/conversion/code_pages.h"
#include "quillor/conversion/library.h"
#include "quillor/conversion/transfer.h"

namespace quillor::conversion {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A repeated option keeps only its last value.
struct CommandLine {
  std::string path;
  std::map<std::string, std::string> options;  // "--format" -> "cepal"; flags -> ""
};

// The only option without a value; every other word starting with -- takes the next word as its
// value.
bool IsFlag(const std::string& word) { return word == "--institution"; }

// The path and the options; false for anything else.
bool Parse(const std::vector<std::string>& args, CommandLine* out) {
  // Example: `a.iso --format cepal --institution` gives path a.iso and options {--format: cepal,
  // --institution: ""}. A second plain word, a value-taking option as the last word, or no path at
  // all gives false.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.rfind("--", 0) != 0) {
      if (!out->path.empty()) return false;
      out->path = word;
    } else if (IsFlag(word)) {
      out->options[word] = "";
    } else if (i + 1 < args.size()) {
      // The next word is taken even when it starts with --, so `--format --search` stores
      // "--search" as the format.
      out->options[word] = args[++i];
    } else {
      return false;
    }
  }
  return !out->path.empty();
}

std::optional<CodePage> CodePageNamed(const std::string& name) {
  static const std::map<std::string, CodePage> kNames = {
      {"cp850", CodePage::Cp850}, {"latin1", CodePage::Latin1},
      {"utf8", CodePage::Utf8}, {"cp1252", CodePage::Cp1252}};
  auto it = kNames.find(name);
  if (it == kNames.end()) return std::nullopt;
  return it->second;
}

// The whole text must be the number: "12" gives 12, while "12a", "" or a value out of range (whose
// exception is caught) gives nullopt.
std::optional<int64_t> Number(const std::string& text) {
  try {
    size_t used = 0;
    const long long n = std::stoll(text, &used);
    if (used == text.size()) return n;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

int Usage(std::ostream& err, const char* usage) {
  err << "Uso: quillor --home CARPETA " << usage << "\n";
  return kUsage;
}

// Any record left out makes the status 1, even when others were written.
int Finish(std::ostream& err, const char* closing, const TransferReport& report) {
  for (const std::string& line : report.left_out) err << "  " << Utf8Of(line) << "\n";
  err << Utf8Of(closing) << ": " << report.written << " registros grabados, "
      << report.left_out.size() << " quedaron afuera\n";
  return report.left_out.empty() ? kDone : kFailed;
}

int Fail(std::ostream& err, const std::string& message) {
  err << Utf8Of(message) << "\n";
  return kFailed;
}

// Opens the library for a transfer with `path`: false with `message` when the
// catalogue does not open or `path` is the catalogue itself.
bool OpenFor(Library& library, const std::string& path, const char* refusal,
             std::string* message) {
  // Only a database path is compared with the catalogue; an ISO file is never refused here.
  if (!library.Open(message)) return false;
  if (IsDatabasePath(path) && SameDatabase(path, library.bib_path())) {
    *message = refusal;
    return false;
  }
  return true;
}

constexpr const char* kImportUsage =
    "import ARCHIVO|BASE --format marc|cepal|bibes [--charset cp850|latin1|utf8|cp1252]";
constexpr const char* kExportUsage =
    "export ARCHIVO|BASE --format marc|cepal|bibes|bibun "
    "[--search EXPRESION | --from N --to M] [--institution]";

}  // namespace

int ImportCommand(const std::string& home, const std::vector<std::string>& args,
                  std::ostream& err) {
  // A missing --format is inserted by operator[] as "" and that empty name goes to FormatFromName.
  CommandLine line;
  DataFormat format;
  if (!Parse(args, &line) || !FormatFromName(line.options["--format"], &format) ||
      format == DataFormat::kBibun)
    return Usage(err, kImportUsage);
  // Without --charset, page stays empty and the source keeps its own guess.
  std::optional<CodePage> page;
  if (line.options.count("--charset") && !(page = CodePageNamed(line.options["--charset"])))
    return Usage(err, kImportUsage);

  Library library(home);
  std::string message;
  if (!OpenFor(library, line.path, kSameDatabaseImport, &message)) return Fail(err, message);
  const bool database = IsDatabasePath(line.path);
  ImportSource source(engine::EngineApp);
  if (database ? !source.OpenDatabase(line.path) : !source.OpenIso(line.path))
    return Fail(err, database ? "No existe la base de datos " + line.path : kIsoNotFound);
  if (page) source.set_page(*page);
  Importer importer(home, format, library.institution());
  if (!importer.Prepare(engine::EngineApp, &message)) return Fail(err, message);
  err << "Importando " << source.count() << " registros de " << line.path;
  if (source.page_applies()) err << " (" << CodePageName(source.page()) << ")";
  err << "\n";
  const TransferReport report = importer.Run(source, engine::BibArea, nullptr);
  return Finish(err, kImportDone, report);
}

int ExportCommand(const std::string& home, const std::vector<std::string>& args,
                  std::ostream& err) {
  CommandLine line;
  DataFormat format;
  if (!Parse(args, &line) || !FormatFromName(line.options["--format"], &format))
    return Usage(err, kExportUsage);
  const bool search = line.options.count("--search") > 0;
  const bool range = line.options.count("--from") > 0 || line.options.count("--to") > 0;
  // Both numbers are parsed even without a range. --search together with --from or --to is a usage
  // error, and a range needs both bounds numeric.
  std::optional<int64_t> from = Number(line.options["--from"]), to = Number(line.options["--to"]);
  if ((search && range) || (range && (!from || !to))) return Usage(err, kExportUsage);

  Library library(home);
  std::string message;
  if (!OpenFor(library, line.path, kSameDatabaseExport, &message)) return Fail(err, message);
  const bool database = IsDatabasePath(line.path);
  std::optional<std::string> location;
  if (line.options.count("--institution")) location = library.institution().location;
  Exporter exporter(home, format, location);
  if (!exporter.Prepare(engine::EngineApp, library.bib_path(), &message)) return Fail(err, message);
  std::vector<int32_t> mfns;
  // The search text is converted with AnsiOf before the engine sees it. The hits are read from the
  // engine's global HitMfns right after the search.
  if (search) {
    std::string expression = AnsiOf(line.options["--search"]);
    engine::SearchMfns(engine::BibArea, expression);
    mfns = engine::HitMfns;
  } else {
    // Without a range the export covers 1 to the last MFN. The last MFN is always passed as
    // RangeMfns's third argument.
    mfns = RangeMfns(range ? *from : 1, range ? *to : exporter.LastMfn(), exporter.LastMfn());
  }
  err << "Exportando " << mfns.size() << " registros a " << line.path << "\n";
  // A database target must already exist; if OpenTargetDatabase fails, it is reported as missing.
  if (database) {
    if (!exporter.OpenTargetDatabase(line.path))
      return Fail(err, "No existe la base de datos " + line.path);
    return Finish(err, kExportDone, exporter.ToDatabase(mfns, nullptr));
  }
  const TransferReport report = exporter.ToIso(line.path, mfns, nullptr, &message);
  // ToIso reports failure through message, and then no summary is printed.
  if (!message.empty()) return Fail(err, message);
  return Finish(err, kExportDone, report);
}

}  // namespace quillor::conversion
