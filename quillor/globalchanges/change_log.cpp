#include "quillor/globalchanges/change_log.h"

namespace quillor::globalchanges {

ChangeLog::ChangeLog(std::string program_folder) : path_(std::move(program_folder) + "/log.txt") {}

bool ChangeLog::Append(const std::string& task, int32_t mfn, const std::string& dump) {
  if (!out_.is_open()) out_.open(path_, std::ios::binary | std::ios::app);
  const std::string_view record =
      dump.empty() ? std::string_view() : std::string_view(dump).substr(0, dump.size() - 1);
  out_ << "Tarea: " << task << "\n<registro nro=" << mfn << ">\n" << record << "\n</registro>\n";
  out_.flush();  // an entry is complete on disk before the next record is written
  return out_.good();
}

}  // namespace quillor::globalchanges
