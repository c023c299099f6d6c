// The command line of quillor's utilities, for work without windows (a technician's cron job
// on a server without display):
//
//   quillor --home DIR COMMAND [ARGS]
//
// One table of commands; each runs on the library in DIR, writes its progress and messages in
// Spanish on the error stream, and gives the exit status: 0 done, 1 failed, 2 bad command
// line. `quillor --help` lists them.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "quillor/loanlists/print_text.h"

namespace quillor::cli {

// A command's work: `home` is the library's folder, `args` the words after the command's
// name; what the command prints (a listing) goes to `out`, messages to `err` (UTF-8).
// Returns the exit status.
using CommandFunction = int (*)(const std::string& home, const std::vector<std::string>& args,
                                std::ostream& out, std::ostream& err);

struct Command {
  const char* name;   // the command word
  const char* usage;  // one line: the command and its arguments, then what it does (UTF-8)
  CommandFunction run;
};

// Every command, in the order the usage lists them.
std::span<const Command> Commands();

// Runs the command named by args[0] with the words after it; nullopt when args is empty or
// args[0] names no command.
std::optional<int> Dispatch(const std::string& home, const std::vector<std::string>& args,
                            std::ostream& out, std::ostream& err);

// How commands that write PDF files (overdue notices) open a PDF printer: the program's
// main() sets it where a drawing library is at hand; without it those commands fail with a
// message.
void SetPdfPrinterOpener(loanlists::PdfPrinterOpener open_pdf);

// The usage of every command, one per line.
void PrintUsage(std::ostream& out);

// A command line after the program's name: "--home DIR" (any number of times; the last
// wins) and then, from the first other word on, the command and its words.
struct CommandLine {
  std::string home;                // "" when not given
  std::vector<std::string> words;  // the command and its arguments; empty: open the library
};
CommandLine SplitCommandLine(const std::vector<std::string>& args);

// Runs a command line whose words are not empty: the usage on "--help" (0), the command, or
// the usage on a word that names none (2).
int RunCommandLine(const std::string& home, const std::vector<std::string>& words,
                   std::ostream& out, std::ostream& err);

}  // namespace quillor::cli
