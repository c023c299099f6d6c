// ISO 2709 input and output of a space.
#include "isis/api/handle_support.h"
#include "isis/api/paths.h"

using isis::api::Space;
using isis::api::WithBuffer;
using isis::api::WithSpace;

extern "C" {

int32_t IsisSpaIsoIn(int32_t space, const char* file) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (file == nullptr) return ISIS_ERR_ARGUMENT;
    s.iso_in.reset();
    const std::string path = isis::api::FindAnyCase(isis::api::SlashPath(file));
    if (path.empty()) return ISIS_ERR_NOT_FOUND;
    auto reader = std::make_unique<isis::IsoReader>();
    if (isis::Status st = reader->Open(path); !st.ok()) return isis::api::ResultCode(st);
    s.iso_in = std::move(reader);
    return ISIS_OK;
  });
}

int32_t IsisRecIsoRead(int32_t space, int32_t rec) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (!s.iso_in) return ISIS_ERR_NO_ISO;
    isis::Record record;
    while (true) {
      switch (s.iso_in->Next(record)) {
        case isis::IsoReadResult::kRecord:
          record.mfn = 0;
          s.buffer = std::move(record);
          s.stored_leader.reset();
          return 1;
        case isis::IsoReadResult::kSkipped:
          continue;  // a malformed record is passed over
        case isis::IsoReadResult::kEnded:
          return 0;
        case isis::IsoReadResult::kError:
          return ISIS_ERR_IO;
      }
    }
  });
}

int32_t IsisSpaIsoOut(int32_t space, const char* file) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (file == nullptr || *file == '\0') return ISIS_ERR_ARGUMENT;
    s.EndIsoOutput();
    s.iso_out_path = isis::api::SlashPath(file);
    return ISIS_OK;
  });
}

// The old file is left alone until the first record is written; its folder
// is checked now, so that an output that cannot be made is refused here.
int32_t IsisSpaIsoOutCreate(int32_t space) {
  return WithSpace(space, [&](Space& s) -> int32_t {
    if (s.iso_out_path.empty()) return ISIS_ERR_NO_ISO;
    s.iso_out_fresh = false;
    isis::IsoWriter probe;  // dropped unclosed: its temporary file goes
    if (isis::Status st = probe.CreateReplacing(s.iso_out_path); !st.ok()) {
      return isis::api::ResultCode(st);
    }
    s.iso_out_fresh = true;
    return ISIS_OK;
  });
}

int32_t IsisRecIsoWrite(int32_t space, int32_t rec) {
  return WithBuffer(space, rec, [&](Space& s) -> int32_t {
    if (s.iso_out_path.empty()) return ISIS_ERR_NO_ISO;
    // Closed after every record, so that the file is whole whenever the
    // program hands it on; the next record reopens it to append. A writer
    // whose record failed is dropped unclosed: a new file then never
    // replaces the old one.
    isis::IsoWriter writer;
    isis::Status st = s.iso_out_fresh ? writer.CreateReplacing(s.iso_out_path)
                                      : writer.OpenAppend(s.iso_out_path);
    if (st.ok()) st = writer.Write(s.buffer);
    if (st.ok()) st = writer.Close();
    if (st.ok()) s.iso_out_fresh = false;
    return isis::api::ResultCode(st);
  });
}

}  // extern "C"
