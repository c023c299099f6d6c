// The system folder: where the operator file lives, apart from any library
// folder so that one operator list serves every library on the machine.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// QUILLOR_SYSTEM_DIR when set and not empty, else $XDG_CONFIG_HOME/quillor
// when XDG_CONFIG_HOME is an absolute path, else $HOME/.config/quillor.
// The folder is created (with its parents) when missing; a failure to
// create it is not reported here but shows when a file in it is opened.
std::filesystem::path SystemFolder();

// SystemFolder() as text, without a trailing separator (callers append
// "/name" or "\name"; the path helpers accept both).
std::string WindowsFolder();

}  // namespace platform
