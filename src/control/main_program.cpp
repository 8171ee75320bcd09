// The main program, the unit connection before the window exists, and the unit words of a run.
#include "control/main_program.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "multiblock/multiblock_data.hpp"

#include "control/env/absent_hooks.hpp"
#include "util/files/file_opening.hpp"
#include "util/files/file_settings.hpp"
#include "control/env/settings_files.hpp"
#include "control/run_driver.hpp"
#include "util/messages/startup_trace.hpp"
#include "platform/recio/file_places.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "platform/sys/sys.hpp"

namespace braxo {

namespace {

constexpr int32_t WINDOW_OUTPUT_REF = 6;
constexpr int32_t RUN_DATA_REF = 10;

// ---- BRXSET's state (lives for the process) ----------------------------------------------------
struct RenamedFile {
  int32_t ref = 0;
  FixedText<48> saved_name;  // the configured name, given back when the run data say "QELM"
};
struct BrxsetState {
  RenamedFile restart;   // R1
  RenamedFile dump;      // R2
  RenamedFile geometry;  // R3
  int32_t last_dump_ref = 0;
};
BrxsetState brxset_state;

// The spare files this process made (for the process).
std::vector<std::string> spares_made;

// Opens a fixed unit on its file, or on the spare file when that fails. Made afresh: what an
// earlier run in the folder left there (its stop for memory, say) is not this run's. False, with
// the reason on standard error, when the file is a symbolic link: the run writes no file through
// one, and takes no spare for it either.
bool open_fixed_unit(int32_t unit, const char* name, const char* spare) {
  recio::OpenOptions options;
  options.status = recio::FileStatus::Replace;
  options.file = name;
  const int status = recio::open_unit(unit, options);
  if (status == recio::IO_OK) return true;
  if (status == recio::IO_SYMBOLIC_LINK) {
    const std::string folder = sys::current_directory();
    std::fprintf(stderr,
                 " BRAXO: %s in the folder %s is a symbolic link, not a file of its own.\n"
                 " It is neither followed nor removed: this run stops before writing any of its"
                 " files.\n",
                 name, folder.empty() ? "." : folder.c_str());
    std::fflush(stderr);
    return false;
  }
  options.file = spare;
  std::error_code ec;
  const bool there = std::filesystem::exists(spare, ec);
  if (recio::open_unit(unit, options) == recio::IO_OK && !there) spares_made.push_back(spare);
  return true;
}

// A run's 4-character name for a renamable file: "QELM" gives back the configured name.
void rename_file(const RenamedFile& file, const Text4& setting) {
  FileReference* r = file_reference(file.ref);
  if (r == nullptr) return;
  r->name = setting == "QELM" ? file.saved_name : FixedText<48>(setting.view());
}

// The work array is mapped as the program starts, at its ceiling or, under a memory limit the
// ceiling exceeds, at what the limit leaves: without it no run can be laid out, so when the
// limit leaves less than the least F may have the program stops before reading anything,
// naming the limit and that least length.
[[noreturn]] void stop_without_work_array() {
  const auto megabytes = [](int64_t bytes) { return std::to_string((bytes + 500000) / 1000000); };
  const long long limit = sys::address_space_limit();
  const std::string what =
      limit < 0 ? std::string(" The system's memory (no ulimit -v is set)")
                : " The memory limit (ulimit -v " + std::to_string(limit / 1024) + " kB)";
  settings_stop({" The work array could not be allocated: " +
                     std::string(std::strerror(work_array_map_error())) + ".",
                 what + " leaves it less than its least",
                 " length, " + std::to_string(NFDIM_SMALLEST) + " words (" +
                     megabytes(int64_t{NFDIM_SMALLEST} * 4) + " MB), beside the program's own " +
                     megabytes(WORK_ARRAY_PROGRAM_ROOM) + " MB.",
                 " Allow the program more memory (ulimit -v)."});
}

}  // namespace

int OPNLUN() {
  int32_t status = 0;
  init_parallel_state(status);
  if (!open_fixed_unit(2, "lunit2", "lu2spare")) return 1;
  if (!open_fixed_unit(6, "lunit6", "lu6spare")) {
    recio::close_unit(2);
    return 1;
  }
  return 0;
}

void remove_empty_spares() {
  for (const std::string& spare : spares_made) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(spare, ec) && std::filesystem::file_size(spare, ec) == 0 &&
        !ec) {
      std::filesystem::remove(spare, ec);
    }
  }
  spares_made.clear();
}

int BRXSET(int32_t MODE) {
  LUSCRN = reference_unit(WINDOW_OUTPUT_REF);
  LUPRT = MODE == 1 ? LUSCRN : reference_unit(RESULT_REF);
  IDAT[8] = reference_unit(RUN_DATA_REF);
  const int32_t text_restart_unit = reference_unit(TEXT_RESTART_REF);
  IDAT[10] = text_restart_unit != 0 ? -text_restart_unit : reference_unit(DIRECT_RESTART_REF);
  IDAT[14] = reference_unit(2);
  IDAT[15] = reference_unit(4);
  IDAT[16] = reference_unit(7);
  IDAT[17] = reference_unit(8);
  LENREC = config_settings.LENREC;
  IDAT[102] = reference_unit(18);
  const int32_t text_geometry_unit = reference_unit(TEXT_GEOMETRY_REF);
  geometry_unit_word =
      text_geometry_unit != 0 ? -text_geometry_unit : reference_unit(DIRECT_GEOMETRY_REF);

  BrxsetState& s = brxset_state;
  s.restart.ref = restart_file_reference(IDAT[10]);
  if (reference_unit(TEXT_DUMP_REF) > 0) {
    s.dump.ref = TEXT_DUMP_REF;
  } else if (reference_unit(DIRECT_DUMP_REF) > 0) {
    s.dump.ref = DIRECT_DUMP_REF;
  } else {
    s.dump.ref = s.last_dump_ref;
  }
  s.geometry.ref = geometry_file_reference(geometry_unit_word);

  if (MODE == 1) {
    for (RenamedFile* f : {&s.restart, &s.dump, &s.geometry}) {
      if (const FileReference* r = file_reference(f->ref)) f->saved_name = r->name;
    }
  } else {
    rename_file(s.restart, NAMFI);
    rename_file(s.dump, NSAVE);
    if (!(NAMXYZ == geometry_file_word)) rename_file(s.geometry, NAMXYZ);
  }
  s.last_dump_ref = s.dump.ref;
  return 0;
}

void reset_brxset() { brxset_state = BrxsetState{}; }

int MAIN(int32_t NREQ) {
  DBBRX = false;
  recio::OpenOptions trace;
  trace.status = recio::FileStatus::Old;
  trace.file = "dbbrx";
  DBBRX = recio::open_unit(DBBRX_UNIT, trace) == recio::IO_OK;

  int32_t status = 0;
  init_parallel_state(status);

  if (F == nullptr) stop_without_work_array();
  NUMDOM = 1;  // NDM and NDMB are fixed at build time

  CONFGZZ(BRAXO_PROGRAM);
  if (config_settings.NFDIM > 0) lower_work_array_ceiling(config_settings.NFDIM);
  // The work array cannot grow past its ceiling: a larger request gets the ceiling.
  work_array_length = NREQ >= 1 && NREQ <= NFDIM ? NREQ : NFDIM;

  trace_startup({"main before brxset"});
  BRXSET(1);
  trace_startup({"main after brxset"});
  OPENRQ(WINDOW_OUTPUT_REF);

  trace_startup({"main before main1"});
  MAIN1(work_array_length, LIMIT_NPHI, LIMIT_NLSG, LIMIT_NISG, LIMIT_NRSG, LIMIT_NCSG, LIMIT_NLG,
        LIMIT_NIG, LIMIT_NRG, LIMIT_NCG, LIMIT_NPNAM);
  recio::close_unit(DBBRX_UNIT, recio::CloseDisposal::Keep);
  return 0;
}

}  // namespace braxo
