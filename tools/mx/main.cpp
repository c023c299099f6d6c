// mx: the command-line ISIS tool (see mx.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/mx/mx.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return mx::Run(args, std::cout, std::cerr);
}
