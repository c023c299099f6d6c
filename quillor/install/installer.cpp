#include "quillor/install/installer.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/codepage.h"
#include "common/text.h"
#include "isis/api/dump_form.h"
#include "isis/isis32.h"
#include "quillor/install/record_text.h"
#include "quillor/shell/settings.h"

namespace quillor::install {
namespace fs = std::filesystem;

namespace {

// A database of the program folder and the sources it is made from (paths
// relative to data/; null when there is none).
struct DatabaseSource {
  const char* path;     // relative to the program folder, without extension
  const char* records;  // records of every installation
  const char* demo;     // records of the demo only
  const char* fst;      // field selection table; null: the dated loans table
  bool demo_only = false;  // made only in the demo
};

constexpr DatabaseSource kDatabases[] = {
    {"marc/marc", nullptr, "demo/marc.txt", "marc/marc.fst"},
    {"marcesp/marcsp", "marcesp/marcsp.txt", nullptr, "marcesp/marcsp.fst"},
    {"marcbe/marcbe", "marcesp/marcsp.txt", nullptr, "marcesp/marcsp.fst"},
    {"marcdo/marcdo", "marcesp/marcsp.txt", nullptr, "marcesp/marcsp.fst"},
    {"presta/presta", nullptr, "demo/presta.txt", nullptr},
    {"usua/usua", nullptr, "demo/usua.txt", "usua/usua.fst"},
    {"auxiliares/roles", "auxiliares/roles.txt", nullptr, "auxiliares/roles.fst"},
    {"auxiliares/idio", "auxiliares/idio.txt", nullptr, "auxiliares/idio.fst"},
    // Look-up tables of the conversion formats (marc/*2m.pft).
    {"auxiliares/digitos", "auxiliares/digitos.txt", nullptr, "auxiliares/digitos.fst"},
    {"auxiliares/pais", "auxiliares/pais.txt", nullptr, "auxiliares/pais.fst"},
    {"auxiliares/jurisd", "auxiliares/jurisd.txt", nullptr, "auxiliares/jurisd.fst"},
    {"auxiliares/uniforme", "auxiliares/uniforme.txt", nullptr, "auxiliares/uniforme.fst"},
    {"auxiliares/prefst", "auxiliares/prefst.txt", nullptr, "auxiliares/prefst.fst"},
    // The reference catalogue that tesmocd copies from.
    {"referencia/referencia", nullptr, "referencia/referencia.txt", "referencia/referencia.fst",
     true},
};

// Text files copied as they are (after conversion to the stored code page).
constexpr const char* kTextFiles[] = {
    "marc/etiq.pft", "marc/marc21.pft", "marc/isbd.pft",     "marc/inven.pft",
    "marc/tipo.pft", "marc/marc.stw",   "presta/presta.ori",
    // Conversion formats of import and export.
    "marc/cepal2m.pft", "marc/bibes2m.pft", "marc/m2cepal.pft", "marc/m2bibes.pft",
    "marc/m2bibun.pft", "marc/proc.pft",
};

// The reference catalogue's files, made only in the demo.
constexpr const char* kDemoTextFiles[] = {"referencia/qrb.pft", "referencia/referencia.stw"};

constexpr const char* kFolders[] = {"marc", "marcesp",    "marcbe", "marcdo",   "presta",
                                    "usua", "auxiliares", "helps",  "imagenes", "backups"};

class Failure {
 public:
  explicit Failure(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Failure("No se puede leer " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Written whole: a crash leaves the old file or the new one.
void WriteText(const fs::path& file, const std::string& text) {
  if (WriteFileAtomically(file.string(), text)) {
    throw Failure("No se puede escribir " + file.string());
  }
}

// One engine application with one space, released on every path.
class EngineSpace {
 public:
  EngineSpace() : app_(IsisAppNew()), space_(app_ > 0 ? IsisSpaNew(app_) : -1) {
    if (space_ <= 0) throw Failure("No se pudo iniciar el motor de bases de datos");
  }
  ~EngineSpace() { IsisAppDelete(app_); }
  EngineSpace(const EngineSpace&) = delete;
  EngineSpace& operator=(const EngineSpace&) = delete;
  int32_t space() const { return space_; }

 private:
  int32_t app_;
  int32_t space_;
};

void Check(int32_t rc, const std::string& what) {
  if (rc < 0) throw Failure(what + " (código " + std::to_string(rc) + ")");
}

std::vector<isis::Record> LoadRecords(const fs::path& file, std::chrono::sys_days today) {
  std::vector<isis::Record> records;
  std::string error;
  if (!ParseRecordText(ReadText(file), today, &records, &error)) {
    throw Failure(file.string() + ", " + error);
  }
  for (isis::Record& record : records) {
    for (isis::Field& field : record.fields) field.value = Utf8ToOem(field.value);
  }
  return records;
}

// Creates the database at `db`, writes `records`, and builds its inverted
// file from scratch with `fst`.
void BuildDatabase(const fs::path& db, const std::vector<isis::Record>& records,
                   const fs::path& fst) {
  EngineSpace engine;
  const int32_t sp = engine.space();
  const std::string path = db.string();
  IsisSpaMf(sp, path.c_str());  // not found yet: the space keeps the path
  Check(IsisSpaMfCreate(sp), "No se pudo crear la base " + path);
  for (const isis::Record& record : records) {
    Check(IsisRecNew(sp, 0), "No se pudo agregar un registro a " + path);
    std::string dump = isis::DumpFields(record.fields);
    Check(IsisRecUpdate(sp, 0, dump.c_str()),
          "Registro " + std::to_string(record.mfn) + " rechazado por " + path);
    Check(IsisRecWrite(sp, 0),
          "No se pudo grabar el registro " + std::to_string(record.mfn) + " de " + path);
  }
  Check(IsisSpaFst(sp, ("@" + fst.string()).c_str()), "FST inválida: " + fst.string());
  Check(IsisSpaIf(sp, path.c_str()), "No se pudo abrir el índice de " + path);
  Check(IsisSpaIfCreate(sp), "No se pudo crear el índice de " + path);
  if (!records.empty()) {
    Check(IsisRecLnk(sp, 1, static_cast<int32_t>(records.size())), "Indexación de " + path);
    Check(IsisLnkSort(sp), "Indexación de " + path);
    Check(IsisLnkIfLoad(sp), "Indexación de " + path);
  }
}

void CopyConverted(const fs::path& from, const fs::path& to) {
  WriteText(to, Utf8ToOem(ReadText(from)));
}

void CopyFolderFiles(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
  }
  if (ec) throw Failure("No se puede leer la carpeta " + from.string());
}

// The institution of a demo catalogue, as its records carry it (subfield a of the
// cataloguing source, field 40, and the location, field 852, after its indicators), into
// the installation file, so that records saved in the demo carry the same values.
void WriteInstitutionOf(const std::vector<isis::Record>& records, const fs::path& file) {
  std::string code, location;
  for (const isis::Record& record : records) {
    const std::string* source = record.occurrence(40, 1);
    const std::string* place = record.occurrence(852, 1);
    if (code.empty() && source && source->find("^a") != std::string::npos)
      code = OemToAnsi(SubfieldValue(*source, 'a'));
    if (location.empty() && place && place->size() > 2) location = OemToAnsi(place->substr(2));
  }
  std::ofstream out(file, std::ios::binary);
  out << "InstitutionCode=" << code << "\r\n"
      << "InstitutionLocation=" << location << "\r\n";
  if (!out.flush()) throw Failure("No se pudo escribir " + file.string());
}

// The demo's catalogue is classified with the CDU: its configuration says so, so that its
// display reads "CDU:". Everything else keeps the values of a library without configuration.
void WriteDemoSettings(const fs::path& root) {
  shell::Settings settings;
  settings.UsesCdu = 1;
  std::string error;
  if (!shell::WriteSettingsFile(shell::SettingsFilePath(root.string()), settings, &error))
    throw Failure(error);
}

void Assemble(const InitOptions& options, const fs::path& data, const fs::path& images,
              const fs::path& root) {
  for (const char* folder : kFolders) fs::create_directories(root / folder);
  for (const char* file : kTextFiles) CopyConverted(data / file, root / file);
  CopyFolderFiles(data / "helps", root / "helps");
  if (!images.empty()) CopyFolderFiles(images, root / "imagenes");

  std::string error;
  if (!WriteDatedFst(data / "presta/presta.ori", root / "presta/presta.FST", options.today,
                     &error)) {
    throw Failure(error);
  }
  if (options.demo) {
    fs::create_directories(root / "referencia");
    for (const char* file : kDemoTextFiles) CopyConverted(data / file, root / file);
  }
  for (const DatabaseSource& db : kDatabases) {
    if (db.demo_only && !options.demo) continue;
    const fs::path target = root / db.path;
    fs::path fst = target;
    if (db.fst) {
      fst += ".fst";
      CopyConverted(data / db.fst, fst);
    } else {
      fst += ".FST";
    }
    std::vector<isis::Record> records;
    if (db.records) records = LoadRecords(data / db.records, options.today);
    if (options.demo && db.demo) records = LoadRecords(data / db.demo, options.today);
    if (options.demo && db.demo && db.path == std::string_view("marc/marc")) {
      WriteInstitutionOf(records, root / "instalacion.cfg");
      WriteDemoSettings(root);
    }
    BuildDatabase(target, records, fst);
  }
}

// An absent folder or an empty one may become a library; anything else holds
// someone's files.
bool MayUse(const fs::path& target) {
  std::error_code ec;
  if (!fs::exists(target, ec)) return !ec;
  return fs::is_directory(target, ec) && fs::is_empty(target, ec);
}

// The folder `path` names, absolute and without a trailing separator, so
// that "lib/" and "." name their folders as "lib" and its full path do.
fs::path FolderNamed(const fs::path& path) {
  fs::path folder = fs::absolute(path).lexically_normal();
  if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
  return folder;
}

// An absent target is made by renaming the finished folder. An existing
// empty one (perhaps the current folder of the person who ran the command)
// keeps its identity and receives the finished folder's entries; should one
// fail, those moved are removed again.
void PutInPlace(const fs::path& work, const fs::path& target) {
  if (!fs::exists(target)) {
    fs::rename(work, target);
    return;
  }
  std::vector<fs::path> moved;
  try {
    for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
      const fs::path to = target / entry.path().filename();
      fs::rename(entry.path(), to);
      moved.push_back(to);
    }
  } catch (const fs::filesystem_error&) {
    std::error_code ec;
    for (const fs::path& path : moved) fs::remove_all(path, ec);
    throw;
  }
  fs::remove(work);
}

fs::path EnvPath(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? fs::path(value) : fs::path(fallback);
}

}  // namespace

fs::path DefaultDataDir() { return EnvPath("QUILLOR_DATA_DIR", QUILLOR_SOURCE_DATA_DIR); }
fs::path DefaultImagesDir() { return EnvPath("QUILLOR_IMAGES_DIR", QUILLOR_BUILT_IMAGES_DIR); }

InitResult InitLibrary(const InitOptions& options) {
  if (options.target.empty()) return {false, "Falta la carpeta de la biblioteca"};
  const fs::path target = FolderNamed(options.target);
  if (!MayUse(target)) {
    return {false, "La carpeta " + target.string() +
                       " ya existe y no está vacía: no se crea la biblioteca para no "
                       "sobrescribir nada"};
  }
  const fs::path data = options.data_dir.empty() ? DefaultDataDir() : options.data_dir;
  const fs::path images = options.images_dir.empty() ? DefaultImagesDir() : options.images_dir;
  std::error_code ec;
  const bool with_images = fs::is_directory(images, ec);
  const fs::path work = target.parent_path() /
                        ("." + target.filename().string() + ".tmp-" + std::to_string(getpid()));
  fs::remove_all(work, ec);
  try {
    fs::create_directories(work);
    Assemble(options, data, with_images ? images : fs::path(), work);
    if (options.demo) {
      // tesmocd opens on the demo's reference catalogue and its own catalogue.
      WriteText(work / "tesmocd.cfg", (target / "referencia/referencia.mst").string() + "\r\n" +
                                          (target / "marc/marc.mst").string() + "\r\n");
    }
    PutInPlace(work, target);
    // The new folder's name reaches the disk with it (best effort: the
    // library is complete either way).
    SyncFolder(target.parent_path().string());
  } catch (const Failure& failure) {
    fs::remove_all(work, ec);
    return {false, failure.message()};
  } catch (const fs::filesystem_error& e) {
    fs::remove_all(work, ec);
    return {false, std::string("Error de archivos: ") + e.what()};
  }
  std::string message =
      (options.demo ? "Biblioteca de demostración creada en " : "Biblioteca vacía creada en ") +
      target.string();
  if (!with_images) message += " (sin imágenes: no se encontró " + images.string() + ")";
  return {true, message};
}

}  // namespace quillor::install
