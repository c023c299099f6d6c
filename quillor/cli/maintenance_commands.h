// The maintenance commands of the command line (see dispatcher.h):
//   backup [--to FOLDER]   the quick backup of the three databases, checked copies; into
//                          FOLDER (replacing what it holds) instead of the day's folder
//   restore FILE|FOLDER [--db marc|presta|usua|todas]
//                          a quick backup over the databases in use; their inverted files are
//                          regenerated. A FOLDER, or --db todas, restores all three.
//   regenerate DB, reorganise DB, unlock DB      DB: marc, presta or usua
// The databases are the library's as its configuration file names them. Refused ("Base
// bloqueada") while another program has the database open; unlock excepted.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillor::cli {

int RunBackup(const std::string& home, const std::vector<std::string>& args, std::ostream& err);
int RunRestore(const std::string& home, const std::vector<std::string>& args, std::ostream& err);
int RunRegenerate(const std::string& home, const std::vector<std::string>& args, std::ostream& err);
int RunReorganise(const std::string& home, const std::vector<std::string>& args, std::ostream& err);
int RunUnlock(const std::string& home, const std::vector<std::string>& args, std::ostream& err);

}  // namespace quillor::cli
