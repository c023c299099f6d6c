#include "quillor/cli/dispatcher.h"

#include "quillor/cli/maintenance_commands.h"

namespace quillor::cli {

namespace {

constexpr Command kCommands[] = {
    {"backup",
     "backup [--to CARPETA]      copia verificada de las tres bases (hoy: backups/DDMMAAAA)",
     RunBackup},
    {"restore", "restore ARCHIVO|CARPETA [--db marc|presta|usua|todas]   restaura un backup",
     RunRestore},
    {"regenerate", "regenerate BASE           regenera el archivo invertido", RunRegenerate},
    {"reorganise", "reorganise BASE           reorganiza el archivo maestro", RunReorganise},
    {"unlock", "unlock BASE               desbloquea la base", RunUnlock},
};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

std::optional<int> Dispatch(const std::string& home, const std::vector<std::string>& args,
                            std::ostream& err) {
  if (args.empty()) return std::nullopt;
  for (const Command& command : kCommands) {
    if (args[0] == command.name) {
      return command.run(home, std::vector<std::string>(args.begin() + 1, args.end()), err);
    }
  }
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
  for (; i + 1 < args.size() && args[i] == "--home"; i += 2) line.home = args[i + 1];
  line.words.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return line;
}

int RunCommandLine(const std::string& home, const std::vector<std::string>& words,
                   std::ostream& out, std::ostream& err) {
  if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
    PrintUsage(out);
    return 0;
  }
  if (std::optional<int> status = Dispatch(home, words, err)) return *status;
  err << "quillor: no se entiende \"" << (words.empty() ? "" : words[0]) << "\"\n";
  PrintUsage(err);
  return 2;
}

}  // namespace quillor::cli
