// The link files of the kinetics library (file reference 55, "cklink") and of the transport
// library (reference 56, "tplink"): found, opened, read into the interface's buffers, closed.
//
// Each file is tried twice: as the reference itself, then as its first alternative (reference
// 155 or 156). A case's file-name stem CSG(4) (its characters up to the first blank) renames the
// file for both attempts: the reference's name becomes stem + "ckln" (or "mcln"); in the
// alternative's name the first "cklink" (or "tplink"), which must begin within its first 40
// characters, and all after it are replaced by the same. The names are given back after the file
// is read.
#include <string>

#include "chemlib/kinetics/link_file.hpp"
#include "chemlib/transport/link_file.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "models/chemistry/kinetics/interface_parts.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"

namespace braxo::kinetics_parts {
namespace {

using namespace kinetics_interface_words;
KineticsInterfaceState& S = kinetics_interface;

constexpr int32_t KINETICS_REF = 55;
constexpr int32_t TRANSPORT_REF = 56;
constexpr int32_t RESULT_UNIT = 14;

struct LinkFile {
  int32_t ref;
  std::string_view default_name;  // as the file table names it
  std::string_view suffix;        // after the stem of CSG(4)
  bool trace;                     // "jtry" lines to the result unit
  std::string_view absent, report;
};
constexpr LinkFile KINETICS = {KINETICS_REF, "cklink", "ckln", true,
                               " GXCHKI - KINETRA LINK FILE IS ABSENT",
                               "  GXCHKI - KINETRA LINK FILE: "};
constexpr LinkFile TRANSPORT = {TRANSPORT_REF, "tplink", "mcln", false,
                                " GXCHKI - MOLTRAN LINK FILE IS ABSENT",
                                "  GXCHKI - MOLTRAN LINK FILE: "};

std::string stem() {
  const std::string_view c = CSG[4].view();
  const size_t blank = c.find(' ');
  return std::string(c.substr(0, blank == std::string_view::npos ? c.size() : blank));
}

// The table entry whose name an attempt uses and changes; the name it had before.
class RenamedEntry {
 public:
  RenamedEntry(FixedText<48>* name) : name_(name) {
    if (name_ != nullptr) former_ = *name_;
  }
  ~RenamedEntry() {
    if (name_ != nullptr) *name_ = former_;
  }
  RenamedEntry(const RenamedEntry&) = delete;
  RenamedEntry& operator=(const RenamedEntry&) = delete;
  FixedText<48>* name() const { return name_; }

 private:
  FixedText<48>* name_;
  FixedText<48> former_;
};

FixedText<48>* alternative_name(int32_t ref) {
  const int32_t slot = UNITSL(ref, 1, false);
  return slot >= 1 && slot <= MAXALT ? &ALTNTB[slot].name : nullptr;
}

// Opens the link file; its unit, or 0 after the absent message and the error stop. The entries
// renamed for the attempt stay renamed until `names` goes.
int32_t open_link_file(const LinkFile& f, RenamedEntry& reference, RenamedEntry& alternative) {
  const std::string prefix = stem();
  std::string why_absent;  // the file of the first attempt and the system's reason
  for (const int32_t offset : {0, 100}) {
    RenamedEntry& entry = offset == 0 ? reference : alternative;
    bool present = entry.name() != nullptr || offset == 0;
    if (!prefix.empty() && entry.name() != nullptr) {
      if (offset == 0) {
        *entry.name() = prefix + std::string(f.suffix);
      } else {
        const std::string name(entry.name()->view());
        const size_t at = name.find(f.default_name);
        if (at == std::string::npos || at >= 40) {
          present = false;
        } else {
          *entry.name() = name.substr(0, at) + prefix + std::string(f.suffix);
        }
      }
    }
    if (f.trace) recio::write_list(RESULT_UNIT, {"jtry", offset});
    if (!present) continue;
    int32_t status = -1;
    OPENF(f.ref + offset, status);
    if (status != 0) {
      // A negative status: the reference names no file at all.
      if (why_absent.empty())
        why_absent = status > 0 ? open_failure_line(last_failed_open().path, last_failed_open().reason)
                                : open_failure_line(FNDFIL(REFNAM(f.ref + offset).view()),
                                                    "no file is configured for it");
      continue;
    }
    const int32_t unit = reference_unit(f.ref);
    if (!NULLPR) {
      const std::string path = FNDFIL(REFNAM(f.ref + offset).view());
      const std::string line = "          " + path.substr(0, 70);
      WRBLNK();
      WRTX40(f.report);
      WRTX80(line);
      WRTXU6(f.report);
      WRTXU6(line);
    }
    return unit;
  }
  to_both(f.absent);
  if (!why_absent.empty()) WRTX80(why_absent);  // repeated on the screen unit by the stop
  stop();
  return 0;
}

void room_lines(int32_t r, int32_t i, int32_t c, bool characters) {
  WRTX40("   Currently:");
  WRNI3("NDCMR", NDCMR, "NDCMI", NDCMI, "NDCMC", NDCMC);
  WRTX40("   Require:");
  if (characters) {
    WRNI3("NDCKR", r, "NDCKI", i, "NDCKC", c);
  } else {
    WRNI2("NDCKR", r, "NDCKI", i);
  }
}

}  // namespace

bool read_kinetics_link_file() {
  RenamedEntry reference(&FREFTB[KINETICS_REF].name);
  RenamedEntry alternative(alternative_name(KINETICS_REF));
  const int32_t unit = open_link_file(KINETICS, reference, alternative);
  if (unit == 0) return false;
  CKLKVR(unit, LUPRT, S.LENI, S.LENR, S.LENC);
  if (S.LENC >= NDCMC || S.LENR >= NDCMR || S.LENI >= NDCMI) {
    CLOSIF(KINETICS_REF);
    to_both(" GXCHKI - Not enough room for KINETRA");
    room_lines(S.LENR, S.LENI, S.LENC, true);
    stop();
    return false;
  }
  for (int32_t j = 1; j <= S.LENC; ++j) CCKMC[j] = std::string(CHARACTER_WORD, ' ');
  CKLKRD(S.LENI, S.LENR, S.LENC, unit, LUPRT, ICKWRK(), RCKWRK(),
         std::span<std::string>(&CCKMC[1], static_cast<size_t>(S.LENC)));
  int32_t count = 0, kept = 0;
  TRPGET(1, unit, LUPRT, "GXCHKI", count, kept);
  CKSIZE(ICKWRK(), RCKWRK(), S.MM, S.KK, S.II, S.NFIT);
  S.M = S.KK + 1;
  CLOSIF(KINETICS_REF);
  return true;
}

bool read_transport_link_file() {
  if (!S.transport_in_use) {
    S.library_viscosity = false;
    S.LENIMC = S.LENRMC = 0;
    return true;
  }
  RenamedEntry reference(&FREFTB[TRANSPORT_REF].name);
  RenamedEntry alternative(alternative_name(TRANSPORT_REF));
  const int32_t unit = open_link_file(TRANSPORT, reference, alternative);
  if (unit == 0) return false;
  TRLKVR(unit, LUPRT, S.LENIMC, S.LENRMC);
  if (int64_t{S.LENR} + S.LENRMC >= NDCMR || int64_t{S.LENI} + S.LENIMC >= NDCMI) {
    CLOSIF(TRANSPORT_REF);
    to_both(" GXCHKI - Not enough room for MOLTRAN");
    room_lines(S.LENR + S.LENRMC, S.LENI + S.LENIMC, 0, false);
    stop();
    return false;
  }
  TRLKRD(unit, LUPRT, S.LENIMC, S.LENRMC, IMCWRK(), RMCWRK());
  TRPGET(2, unit, LUPRT, "GXCHKI", S.thermal_species, S.kept_pointer);
  if (!NULLPR) {
    WRBLNK();
    WRTX40(" GXCHKI - MOLTRAN initialisation done");
  }
  CLOSIF(TRANSPORT_REF);
  return true;
}

}  // namespace braxo::kinetics_parts
