// quillor: for now only the commands that make a program folder.
#include <iostream>
#include <string>
#include <vector>

#include "quillor/install/init_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto status = quillor::install::RunInitCommand(args, std::cout, std::cerr)) return *status;
  std::cerr << quillor::install::kInitUsage;
  return 2;
}
