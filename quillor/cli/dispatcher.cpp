/*
 * Maps the first word of a command line to one entry of a fixed command table and runs it with the
 * remaining words, the home folder and two output streams. Commands that only print messages are
 * adapted by MessagesOnly, which hands them err as their single stream. The overdue and listing
 * commands share one PDF printer opener that SetPdfPrinterOpener can replace before they run.
 * RunCommandLine handles help, dispatch and the usage error, returning 0, the command's own
 * status, or 2.
 */
#include "quillor/cli/dispatcher.h"

#include <sstream>

#include "common/codepage.h"
#include "quillor/cli/maintenance_commands.h"
#include "quillor/conversion/conversion_commands.h"
#include "quillor/listings/listing_command.h"
#include "quillor/loanlists/overdue_command.h"

namespace quillor::cli {

namespace {

loanlists::PdfPrinterOpener& PdfOpener() {
  // A function-local static, so SetPdfPrinterOpener and both commands reach the same object,
  // created on first use.
  static loanlists::PdfPrinterOpener open_pdf;
  return open_pdf;
}

// A command that prints nothing but messages.
template <int (*Run)(const std::string&, const std::vector<std::string>&, std::ostream&)>
int MessagesOnly(const std::string& home, const std::vector<std::string>& args, std::ostream&,
                 std::ostream& err) {
  // Messages go to err; the out stream is ignored.
  return Run(home, args, err);
}

// The list is the window's text, in the program's ANSI code page; a terminal, a pipe or a
// cron mail reads UTF-8.
int RunOverdue(const std::string& home, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  std::ostringstream list, messages;
  const int status = loanlists::OverdueCommand(home, args, list, messages, PdfOpener());
  // Converted after the command has finished, because it wrote into string streams; its exit
  // status is passed through unchanged.
  out << AnsiToUtf8(list.str());
  err << AnsiToUtf8(messages.str());
  return status;
}

int RunListing(const std::string& home, const std::vector<std::string>& args, std::ostream&,
               std::ostream& err) {
  return listings::ListingCommand(home, args, err, PdfOpener());
}

// Matching follows this order, and so do the usage lines; the first entry whose name equals the
// word is run.
constexpr Command kCommands[] = {
    {"backup",
     "backup [--to CARPETA]      copia verificada de las tres bases (hoy: backups/DDMMAAAA)",
     MessagesOnly<RunBackup>},
    {"restore", "restore ARCHIVO|CARPETA [--db marc|presta|usua|todas]   restaura un backup",
     MessagesOnly<RunRestore>},
    {"regenerate", "regenerate BASE           regenera el archivo invertido", MessagesOnly<RunRegenerate>},
    {"reorganise", "reorganise BASE           reorganiza el archivo maestro", MessagesOnly<RunReorganise>},
    {"unlock", "unlock BASE               desbloquea la base", MessagesOnly<RunUnlock>},
    {"import",
     "import ARCHIVO|BASE --format marc|cepal|bibes [--charset CP]   incorpora registros",
     MessagesOnly<conversion::ImportCommand>},
    {"export",
     "export ARCHIVO|BASE --format marc|cepal|bibes|bibun [--search EXPR | --from N --to M]"
     " [--institution]   exporta registros",
     MessagesOnly<conversion::ExportCommand>},
    {"overdue",
     "overdue [--today AAAAMMDD] [--notices ARCHIVO.pdf]   lista de morosos (y sus avisos)",
     RunOverdue},
    {"listing",
     "listing inventario|titulos|autores|topografico [--search EXPR] --out ARCHIVO.rtf|.pdf"
     "   listado del cat\xC3\xA1logo en RTF o PDF",
     RunListing},
};

}  // namespace

void SetPdfPrinterOpener(loanlists::PdfPrinterOpener open_pdf) {
  PdfOpener() = std::move(open_pdf);
}

std::span<const Command> Commands() { return kCommands; }

std::optional<int> Dispatch(const std::string& home, const std::vector<std::string>& args,
                            std::ostream& out, std::ostream& err) {
  if (args.empty()) return std::nullopt;
  for (const Command& command : kCommands) {
    // An exact, case-sensitive comparison; the command name itself is dropped from the words the
    // command receives.
    if (args[0] == command.name) {
      return command.run(home, std::vector<std::string>(args.begin() + 1, args.end()), out,
                         err);
    }
  }
  // An empty line and an unknown word both give nullopt, so the caller decides how to report them.
  return std::nullopt;
}

void PrintUsage(std::ostream& out) {
  out << "Uso: quillor [--home CARPETA]               abre la biblioteca\n"
      << "     quillor --init CARPETA | --init-demo CARPETA   crea una biblioteca\n"
      << "     quillor --home CARPETA COMANDO [ARGUMENTOS]\n"
      << "  BASE: marc (bibliogr\xC3\xA1"
         "fica), presta (pr\xC3\xA9stamos) o usua (usuarios)\n";
  for (const Command& command : kCommands) out << "  " << command.usage << "\n";
}

CommandLine SplitCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  size_t i = 0;
  // Only leading --home pairs are taken, and the last one wins: {"--home","/a","--home","/b","x"}
  // gives home /b and words {x}. A --home without a following value stays in the words.
  for (; i + 1 < args.size() && args[i] == "--home"; i += 2) line.home = args[i + 1];
  line.words.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return line;
}

int RunCommandLine(const std::string& home, const std::vector<std::string>& words,
                   std::ostream& out, std::ostream& err) {
  // Help is recognised only as the sole word; the usage then goes to out with status 0, while an
  // unknown word sends it to err with status 2.
  if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
    PrintUsage(out);
    return 0;
  }
  if (std::optional<int> status = Dispatch(home, words, out, err)) return *status;
  // An empty line prints empty quotes before the usage.
  err << "quillor: no se entiende \"" << (words.empty() ? "" : words[0]) << "\"\n";
  PrintUsage(err);
  return 2;
}

}  // namespace quillor::cli
