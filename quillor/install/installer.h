// Making a program folder: the databases, formats, tables, help files and
// pictures of an installation, built from the readable sources in data/.
//
//   quillor::install::InitOptions options;
//   options.target = "/srv/biblioteca";
//   options.demo = true;               // catalogue, readers and loans of the demo
//   InitResult r = InitLibrary(options);
//   if (!r.ok) std::cerr << r.message;
//
// Layout made under the target (paths as the program names them):
//   marc/marc          bibliographic database, marc.fst, marc.stw, tipo.pft,
//                      etiq.pft, marc21.pft, isbd.pft, inven.pft
//   marcesp/marcsp     worksheet specification database (also marcbe/marcbe,
//                      the fallback, and marcdo/marcdo for the Centro mode)
//   presta/presta      loans database, presta.ori and presta.FST (dated today)
//   usua/usua          users database
//   auxiliares/roles, auxiliares/idio   relator and language tables
//   helps/             ayuda.rtf, nada.rtf and one NNN.rtf per worksheet field
//   imagenes/          pictures of the windows
//   backups/           empty
//   referencia/referencia, qrb.pft, tesmocd.cfg   the demo only: the reference
//                      catalogue tesmocd copies from, and its configuration
// Every database is written through the engine's handle API and fully
// indexed with its FST. Stored text is converted from UTF-8 to CP850.
//
// Safety: an existing library is never touched. The target must not exist or
// be an empty folder; the library is assembled in a temporary folder beside it
// and renamed into place only when complete, so a failure leaves nothing.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "quillor/circulation/dated_fst.h"
#include "quillor/circulation/dates.h"

namespace quillor::install {

struct InitOptions {
  std::filesystem::path target;      // the program folder to make
  bool demo = false;                 // also load the demo catalogue, readers and loans
  std::filesystem::path data_dir;    // the sources; empty: DefaultDataDir()
  std::filesystem::path images_dir;  // drawn pictures; empty: DefaultImagesDir()
  // Day the library is made: dates the loans FST and the demo's relative dates.
  std::chrono::sys_days today = circulation::Today();
};

struct InitResult {
  bool ok = false;
  std::string message;  // Spanish, for the person who ran the command
};

InitResult InitLibrary(const InitOptions& options);

// $QUILLOR_DATA_DIR, else the data/ folder of the source tree this program
// was built from.
std::filesystem::path DefaultDataDir();
// $QUILLOR_IMAGES_DIR, else the pictures drawn by the build.
std::filesystem::path DefaultImagesDir();

// The dated loans table is written as circulation writes it.
using circulation::WriteDatedFst;

}  // namespace quillor::install
