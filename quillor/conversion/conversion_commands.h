// Import and export without windows, for the command line:
//
//   quillor --home DIR import FILE|DB --format marc|cepal|bibes [--charset NAME]
//   quillor --home DIR export FILE|DB --format marc|cepal|bibes|bibun
//                             [--search EXPRESSION | --from N --to M] [--institution]
//
// `args` are the words after the command word. A path whose ".mst" exists is
// a database, any other path an ISO 2709 file (an export creates it). An
// import into, or an export from, the library's own bibliographic database is
// refused. --charset (cp850, latin1, utf8, cp1252) overrides the code page
// guessed for a foreign database; --institution puts the institution's
// location into field 852 of every record exported. A "marc" ISO export
// writes MARC 21 (leader from tag 2, 001/005/008, the copies in 949), and a
// "marc" ISO import of a file without field 002 reads MARC 21 back: beyond a
// plain copy of the records, so that other library systems read our files and
// we theirs.
//
// Progress and messages, in Spanish, go to `err`; the last line gives the
// records written and those left out. Exit status: 0 done, 1 failed or some
// record left out, 2 bad usage.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillor::conversion {

int ImportCommand(const std::string& home, const std::vector<std::string>& args,
                  std::ostream& err);
int ExportCommand(const std::string& home, const std::vector<std::string>& args,
                  std::ostream& err);

}  // namespace quillor::conversion
