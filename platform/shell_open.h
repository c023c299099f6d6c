// Opening a file or an address with the desktop's default program, as a
// double click in the file manager would (the shell's "open" verb).
#pragma once

#include <string>
#include <vector>

namespace platform {

// What performs the "open". The default runs xdg-open; tests install a
// RecordingShellOpener so that nothing really opens.
class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // `target` is a path or an address, already checked by AbreConShell.
  // Returns whether the opener was started.
  virtual bool Open(const std::string& target) = 0;
};

// Starts `xdg-open target` without waiting for it (xdg-open may stay until
// the program it starts ends). Returns whether xdg-open could be started.
class XdgShellOpener : public ShellOpener {
 public:
  bool Open(const std::string& target) override;
};

// Keeps every target it is asked to open; answers `answer`.
class RecordingShellOpener : public ShellOpener {
 public:
  bool Open(const std::string& target) override {
    opened.push_back(target);
    return answer;
  }
  std::vector<std::string> opened;
  bool answer = true;
};

// Makes `opener` the one AbreConShell uses (not owned; it must outlive its
// use). nullptr restores the xdg-open opener. Returns the previous one.
ShellOpener* SetShellOpener(ShellOpener* opener);

// Opens a file path or an address with its default program. Returns false
// without asking the opener when the target is empty, or is neither an
// address ("scheme:...", "www....") nor an existing file or folder; else
// the opener's answer. A target starting with "-" is passed as "./-..." so
// that it can never read as an option of the opener. Shows nothing.
bool AbreConShell(const std::string& target);

}  // namespace platform
