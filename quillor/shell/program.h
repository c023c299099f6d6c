// The program-wide state of quillor's main program: the settings read at start-up, the
// deployment mode, the two auxiliary tables and the program folder. Filled by the main
// window's start-up (and again by an operator change); read by every part of the program.
// Everything lives on the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "quillor/shell/settings.h"

namespace quillor::shell {

// A relator of the auxiliary database "roles": fields 1, 2 and 3 of its record.
struct RelatorEntry {
  std::string code;    // tag 1
  std::string term;    // tag 2 ("ilustrador")
  std::string phrase;  // tag 3 ("ilustraciones de")
};

// A language of the auxiliary database "idio": fields 1, 2 and 3 of its record.
struct LanguageEntry {
  std::string code;   // tag 1: MARC three-letter code
  std::string other;  // tag 2
  std::string name;   // tag 3: the name typed into the language field
};

extern std::string ProgramFolder;  // the program folder, without a trailing separator
extern Settings CurrentSettings;
extern DeploymentMode CurrentMode;
extern std::vector<RelatorEntry> RelatorTable;
extern std::vector<LanguageEntry> LanguageTable;

}  // namespace quillor::shell
