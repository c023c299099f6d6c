// The program folder: the installation folder that holds the databases,
// formats and configuration files a program reads at the system's relative
// paths.
#pragma once

#include <string>

namespace platform {

// `home` when not empty, else $QUILLOR_HOME when set and not empty, else the
// current folder; absolute and without a trailing separator.
std::string ProgramFolder(const std::string& home);

}  // namespace platform
