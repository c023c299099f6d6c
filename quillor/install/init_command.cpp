#include "quillor/install/init_command.h"

#include "quillor/install/installer.h"

namespace quillor::install {

const char* const kInitUsage =
    "Uso: quillor --init CARPETA        crea una biblioteca vacía\n"
    "     quillor --init-demo CARPETA   crea una biblioteca de demostración\n";

std::optional<int> RunInitCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
  if (args.empty() || (args[0] != "--init" && args[0] != "--init-demo")) return std::nullopt;
  if (args.size() != 2 || args[1].empty()) {
    err << kInitUsage;
    return 2;
  }
  InitOptions options;
  options.target = args[1];
  options.demo = args[0] == "--init-demo";
  InitResult result = InitLibrary(options);
  (result.ok ? out : err) << result.message << "\n";
  return result.ok ? 0 : 1;
}

}  // namespace quillor::install
