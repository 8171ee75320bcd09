// Settings the run reads but no part of it carries out as documented: the checks that stop the
// run at its start, naming the setting's place and what to write instead.
#include "control/unreached_settings.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "control/dispatcher.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {

namespace {

bool solved(int32_t n) { return n >= 1 && n <= NPHI && ISLN[n] % 2 == 0 && ISLN[n] % 3 == 0; }

void write_place(const std::string& place) {
  if (!place.empty()) WRTX80(place);
}

// The law number n of a coefficient TLPXn (TLPX itself is 0).
int32_t law_number(float coefficient) {
  for (int32_t n = 0; n <= 10; ++n)
    if (ISTLPN(n, coefficient)) return n;
  return -1;
}

}  // namespace

// W's face of the only slab is the domain's high boundary. The lateral links of a solved W take
// there the half-cell conductance of a closed end, right for W beside a blocked high face, so a
// flow across the plane put into W converges to a wrong profile (a body-forced gap to 0.575 of
// its mean). U with NX 1 and V with NY 1 carry such a flow; W does in a developed duct and in a
// march, whose last slab is the duct or the step going on. One cell has no lateral link to spoil.
void check_one_slab_w() {
  if (NZ != 1 || PARAB || FDFSOL || int64_t{NX} * NY == 1) return;
  for (const int32_t w : {stdvar::W1, stdvar::W2}) {
    if (!solved(w)) continue;
    const std::string name(NAME[w].trimmed());
    WRTX40(name + " is solved in a run of one slab:");
    write_place(variable_setting_place("ISLN", w, std::to_string(ISLN[w]) + ", " + name +
                                                      " solved with NZ 1"));
    WRTX80(" " + name + " lies on the high faces of the only slab, the domain's high boundary.");
    WRTX80(" One slab solves it only as a developed duct, FDFSOL (LSG 65) T, or as a");
    WRTX80(" march, PARAB T:");
    write_place(setting_place("LDAT", 60, "F"));
    WRTX80(" A flow across the plane is U1 with NX 1, or V1 with NY 1.");
    error_stop(1);
  }
}

// The laws of the wall are the built-in library's (group 13 of the wall patch): a run without it
// keeps the laminar link the assembly puts in before it asks, and the law is silently not used.
// A user's TALPEX or a coupled method may answer in its place, and in a run with radiation
// (T3) the radiation model's walls take the laws 4 and 5 whatever the library.
// The collocated method solves a grid of one slab, its cells in the x-y plane. Over several slabs
// (a grid in x-z or y-z, or three-dimensional) its whole-field solution does not converge: the
// pressure's first residuals stand some 1E5 times those of the same case in x-y and the run
// diverges within a few tens of sweeps; where the data leave its pressure slab-wise, it writes
// through whole-field stores the layout never made.
void check_collocated_layout() {
  if (!GCV || NZ <= 1) return;
  const std::string cells = std::to_string(NX) + " x " + std::to_string(NY) + " x " +
                            std::to_string(NZ);
  const char* plane = NX == 1 ? " (a y-z plane)" : NY == 1 ? " (an x-z plane)" : "";
  WRTX80(" The collocated body-fitted method (GCV, LSG 64) solves a grid of one slab, its");
  WRTX80(" cells in the x-y plane; this grid is NX x NY x NZ = " + cells + plane + ".");
  WRTX80(" Lay the case in x-y, NZ 1, its directions along x and y:");
  write_place(setting_place("IDAT", static_cast<int>(&NZ - IDAT), std::to_string(NZ) + ", not 1"));
  error_stop(1);
}

namespace {

// Something answers a special value TLPXn at group 13: the built-in library, a user's TALPEX or
// a coupled method.
bool library_answers() {
  return USEGRX || (USETLX && talpex_entry != nullptr) || CCM || CCV || GCV;
}

// The patches whose sources the built-in library makes, by the leading characters of their
// names, when a COVAL of theirs holds a special value TLPXn.
constexpr std::string_view LIBRARY_PATCHES[] = {"BUOY", "KESO", "KEBU", "RNGM", "KECH",
                                                "TSKE", "EYAP", "CLDA", "DENDIF", "ROTA",
                                                "CHSO", "FSQS", "LATG", "LESO", "SHSO",
                                                "IPST", "INTP", "LIFT", "KEDI"};

bool library_patch(const Text8& name) {
  for (const std::string_view prefix : LIBRARY_PATCHES)
    if (name.view().starts_with(prefix)) return true;
  return false;
}

}  // namespace

// A special value left in place at group 13 stops the first sweep with "TALPEX from ... but no
// setting made", which names the patch but not the switch that would have set it.
void check_library_patches() {
  if (library_answers()) return;
  for (int32_t v = 1; v <= NPHI && v <= MAX_NPHI; ++v) {
    if (!solved(v)) continue;
    const int64_t end = int64_t{I0PHCV[v]} + std::max(I0PHCL[v], 0);
    for (int64_t q = I0PHCV[v]; q < end; q += COVENT_WORDS) {
      const int32_t ip = truncated_patch_number(F[q + 1]);
      if (ip < 1 || ip > NUMPAT || is_wall_type(patch_type(ip)) || !library_patch(NAMPAT[ip]))
        continue;
      const float coefficient = F[q + 2], value = F[q + 3];
      const bool special_coefficient = ISTLPX(coefficient);
      if (!special_coefficient && !ISTLPX(value)) continue;
      const float special = special_coefficient ? coefficient : value;
      const int32_t law = law_number(special);
      const std::string code = "TLPX" + (law > 0 ? std::to_string(law) : std::string());
      WRTX40("Sources that nothing makes:");
      WRTX80(" PATCH " + std::string(NAMPAT[ip].trimmed()) + " has COVAL(" +
             std::string(NAME[v].trimmed()) + ", " + (special_coefficient ? code + ", ..." :
             "..., " + code) + "): its");
      WRTX80(" sources are the built-in library's, which is not in use. Set USEGRX T:");
      write_place(setting_place("LDAT", 69, "F"));
      error_stop(1);
    }
  }
}

void check_wall_laws() {
  if (library_answers()) return;
  for (int32_t v = 1; v <= NPHI && v <= MAX_NPHI; ++v) {
    // After the layout I0PHCL is the length of the variable's entries.
    const int64_t end = int64_t{I0PHCV[v]} + std::max(I0PHCL[v], 0);
    for (int64_t q = I0PHCV[v]; q < end; q += COVENT_WORDS) {
      const int32_t ip = truncated_patch_number(F[q + 1]);
      if (ip < 1 || ip > NUMPAT || !is_wall_type(patch_type(ip))) continue;
      const float coefficient = F[q + 2];
      if (!ISTLPX(coefficient)) continue;
      const int32_t law = law_number(coefficient);
      if (LBT3 != 0 && (law == 4 || law == 5)) continue;
      const std::string code = "TLPX" + (law > 0 ? std::to_string(law) : std::string());
      WRTX40("A law of the wall that nothing applies:");
      WRTX80(" PATCH " + std::string(NAMPAT[ip].trimmed()) + " of type " +
             std::string(patch_type_name(patch_type(ip)).trimmed()) + " has COVAL(" +
             std::string(NAME[v].trimmed()) + ", " + code + "): the law is the built-in");
      WRTX80(" library's, and without it the wall keeps its laminar link. Set USEGRX T:");
      write_place(setting_place("LDAT", 69, "F"));
      error_stop(1);
    }
  }
}

}  // namespace braxo
