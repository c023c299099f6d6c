// The library's log of saved records ("log.txt" in the program folder), to which a global
// change appends every record it writes, each entry after a line with the change's task, so
// that the log keeps every version and a change can be undone by hand:
//
//   Tarea: Agregar una ocurrencia del campo 650, subcampo ^a con el texto Historia
//   <registro nro=12>
//   <650>#4^aHistoria</650>          (the record's dump, converted, without its last line end)
//   </registro>
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace quillor::globalchanges {

class ChangeLog {
 public:
  // The log of the library in `program_folder`; opened at the first entry.
  explicit ChangeLog(std::string program_folder);

  // Appends the task line and the record's entry. False when the log cannot be written.
  bool Append(const std::string& task, int32_t mfn, const std::string& dump);

 private:
  std::string path_;
  std::ofstream out_;
};

}  // namespace quillor::globalchanges
