// The command line that makes a program folder:
//   quillor --init DIR        an empty library, ready to catalogue
//   quillor --init-demo DIR   the same with the demo catalogue, readers and loans
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillor::install {

// Runs the command when `args` (without the program name) is one of the two
// forms above and returns the exit status (0 done, 1 refused or failed, 2
// misused); nullopt when `args` is some other command line.
std::optional<int> RunInitCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

// One line telling how to call the commands.
extern const char* const kInitUsage;

}  // namespace quillor::install
