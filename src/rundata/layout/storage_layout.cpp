// INDX: the run set-up of the layout and its fixed groups, up to the second dispatcher call; then
// the economy loop and the completion (layout_economy.cpp). CHKIND.
#include "rundata/layout/storage_layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/restart_reader.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/work_array_limits.hpp"
#include "rundata/patches/object_numbers.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_tables.hpp"
#include "rundata/patches/roughness.hpp"
#include "rundata/run_state.hpp"
#include "rundata/setup_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/trace.hpp"

namespace braxo {
namespace {

constexpr int32_t RUN_SKIPPED = -999;

// Step 2: the problem class, applied again (the run set-up applied it before its first pass).
// False when the class is 0 (the run has been ended).
bool apply_problem_class() {
  if (IOPTN == 0) {
    error_stop(2);
  }
  force_problem_class();
  return true;
}

// Step 4, with the grid product checked first: the whole-field length is an INTEGER word.
bool set_grid_words() {
  const int64_t cells = static_cast<int64_t>(NX) * NY * NZ;
  if (NX < 1 || NY < 1 || NZ < 1 || cells > INT32_MAX) {
    WRTX40("Grid too large or empty for the layout:");
    WRNI3("nx", NX, "ny", NY, "nz", NZ);
    error_stop(1);
  }
  NXST = NX;
  NYST = NY;
  NXNYST = NX * NY;
  NXM1 = NX - 1;
  NYM1 = NY - 1;
  NZM1 = NZ - 1;
  NXM1NY = (NX - 1) * NY;
  NYP1 = NY + 1;
  NXNYNZ = NZ * NXNYST;
  NPHI2 = 2 * NPHI;
  NPHI3 = 3 * NPHI;
  NPHI4 = 4 * NPHI;
  return true;
}

// Step 6: one domain, the main grid.
void start_domain_tables() {
  NUMDMN = 1;
  IDMN = 1;
  NXDMAX = NX;
  NYDMAX = NY;
  NZDMAX = NZ;
  for (int32_t d = 1; d <= MAX_DOMAINS; ++d) {
    NXDM[d] = NYDM[d] = NZDM[d] = NXNYDM[d] = NXYZDM[d] = L0FCDM[d] = 0;
    NFMDM[d] = NJDM[d] = NMDM[d] = M0FRDM[d] = JOFRDM[d] = 0;
  }
  NXDM[1] = NX;
  NYDM[1] = NY;
  NZDM[1] = NZ;
  NXNYDM[1] = NXNYST;
  NXYZDM[1] = NXNYNZ;
}

void print_index_table(const char* title, int32_t l0) {
  list_line_to_print_unit({title});
  for (int32_t n = 1; n <= NPHI; ++n) {
    list_line_to_print_unit({NAME[n].view(), n, F[static_cast<int64_t>(l0) + n]});
  }
}

// Step 7: the run set-up's scratch tables copied into blocks of their own. Each block is
// allocated before its copy, so a block may cover scratch tables that have been copied already.
bool copy_variable_tables() {
  struct Table {
    int32_t& l0;
    int32_t words;
    int32_t section;
  };
  const Table tables[] = {
      {L0ST, 2 * NSTO, 4}, {L0SL, NSOL, 5}, {L0IST, NPHI, 6}, {L0ISL, NPHI, 7}};
  const int32_t words = 2 * NSTO + NSOL + 2 * NPHI;
  if (static_cast<int64_t>(NFTOT) + words > NFMAX) {
    WRTX40("Insufficient space in F-array even for");
    WRTX40("the tables of stored and solved variables.");
    FTOOSM(words_taken() + words, NFMAX);
    return false;
  }
  for (const Table& t : tables) {
    const int32_t count = t.section == 4 ? NSTO : t.words;
    const int32_t from = scratch_variable_table(t.section);
    NXNY = t.words;
    ALLOC1(t.l0, true);
    std::memmove(&F[static_cast<int64_t>(t.l0) + 1], &F[static_cast<int64_t>(from) + 1],
                 static_cast<size_t>(count) * sizeof(float));
  }
  if (DBINDX) {
    print_index_table("ist array: name, mphi, f(l0ist+mphi)", L0IST);
    print_index_table("isl array: name, mphi, f(l0isl+mphi)", L0ISL);
  }
  return true;
}

// Step 8: the residual tables of the solved variables.
void allocate_residual_tables() {
  NXNY = NSOL;
  if (ONEPHS || LSOLVD(stdvar::R1)) {
    ALLOC4(L0STRS, L0TTRS, L0TTFL, L0TTLS, true);
  } else {
    ALLOC3(L0STRS, L0TTRS, L0TTLS, true);
    NXNY = NSOL + 1;
    ALLOC1(L0TTFL, true);
  }
}

// Step 10: which solved variables are solved whole-field.
void classify_solution() {
  WHOLEF = false;
  SLAB = false;
  int32_t holes = 0;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t v = NSLVAR(k);
    if (LSWHF(v)) {
      WHOLEF = true;
      ++holes;
      if (DBINDX) list_line_to_print_unit({NAME[v].view(), " is solved whole field"});
    } else {
      SLAB = true;
    }
  }
  NHOLEF = std::max(holes, 1);
}

// After GR(1,1) of a CCM or GCV run: the multi-block and the collocated body-fitted methods'
// start checks make the grid-direction velocities their Cartesian components need solved (point
// by point) when they are only stored, after the run set-up has listed the solved variables.
// Everything that asks LSOLVD (the slab loop's hand-over of the face velocities, the
// pressure-correction stores, the residual ratios; the collocated method's TTFG table of NSOL
// words and its per-variable schemes, made at GR(1,3) below) goes by these lists, so they follow
// ISLN again: the solved list and index and the residual tables of NSOL words, laid out anew
// after the made storage (which a restart reads back, and which these are not part of), and the
// slab and whole-field switches. A run whose solved set the calls left alone keeps its tables.
void follow_new_solutions() {
  std::vector<int32_t> solved;
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t v = NSTVAR(k);
    if (v >= 1 && v <= NPHI && ISLN[v] % 3 == 0) solved.push_back(v);
  }
  const int32_t count = static_cast<int32_t>(solved.size());
  bool same = count == NSOL;
  for (int32_t k = 1; same && k <= NSOL; ++k) same = NSLVAR(k) == solved[static_cast<size_t>(k - 1)];
  if (same) return;
  for (const int32_t v : solved) {
    if (ISOLF(v) > 0) continue;
    if (LSWHF(v)) WHOLEF = true;
    else SLAB = true;
  }
  allocate_words(L0SL, count);
  std::fill(&F[static_cast<int64_t>(L0ISL) + 1], &F[static_cast<int64_t>(L0ISL) + NPHI + 1], 0.0f);
  NSOL = count;
  for (int32_t k = 1; k <= NSOL; ++k) {
    F[static_cast<int64_t>(L0SL) + k] = static_cast<float>(solved[static_cast<size_t>(k - 1)]);
    F[static_cast<int64_t>(L0ISL) + solved[static_cast<size_t>(k - 1)]] = static_cast<float>(k);
  }
  allocate_residual_tables();
  NXNY = NXNYST;
}

// Step 11: the body-fitted storage switches, from the run-data file.
void read_body_fitted_switches() {
  std::array<int32_t, 13> words{};
  const int32_t unit = std::abs(IDAT[8]);
  const int status = read_run_data_group(unit, brxdat_format::BFC_SWITCHES,
                                         {recio::InItem::logical_words(words)});
  if (status != recio::IO_OK) {
    WRTX40("Error in reading STORSA or STORWD !");
    if (const std::string place = run_data_failure_line(unit); !place.empty()) WRTX80(place);
    LSWEEP = RUN_SKIPPED;
    return;
  }
  for (int k = 0; k < 6; ++k) {
    STORSA[k + 1] = Logical::from_word(words[static_cast<size_t>(k)]);
    STORWD[k + 1] = Logical::from_word(words[static_cast<size_t>(k + 6)]);
  }
  STORSW = Logical::from_word(words[12]);
  STORWD[1] = NX > 1;
  STORWD[3] = NY > 1;
  STORWD[5] = NZ > 1;
}

// Step 13: a stored variable whose initial value is READFI restarts the fields from a file.
void read_restart_header() {
  RSTFLD = false;
  RSTPRP = false;
  OLDVER = false;
  NMATST = 0;
  NFPRPS = 0;
  NPRPHI = 0;
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t v = NSTVAR(k);
    if (v >= 1 && v <= MAX_NPHI && FIINIT[v] == READFI) {
      RSTFLD = true;
      break;
    }
  }
  if (!RSTFLD) return;
  OPENRQ(restart_file_reference(IDAT[10]));
  READFL(0, -1, 0, IDAT[10]);
  if (OLDVER && !NULLPR) {
    WRTX40("The PHI(DA) in use was created by an");
    WRTX40("BRAXO prior to version 2.2.1, so neither");
    WRTX40("NFUSER, nor property data, nor patch-");
    WRTX40("wise variables have been read from it.");
  }
}

// Step 14: the materials property tables, when a PRPS field is stored.
bool lay_out_property_tables() {
  if (IPRPS < 1 || IPRPS > MAX_NPHI) return true;
  if (FIINIT[IPRPS] != READFI || OLDVER) {
    const int32_t start = NFTOT;
    read_material_tables();
    NPRPHI = NFTOT - start;
  } else {
    if (NPRPHI < 0) {
      WRTX40("Restart file: negative length of the");
      WRTX40("property tables.");
      WRNI1("nprphi", NPRPHI);
      error_stop(1);
    }
    layout::take(layout_hooks.property_restart, "RDRSTH", NFTOT, IDAT[10]);
    layout::set_nftot(static_cast<int64_t>(NFTOT) + NPRPHI);
    RDPKEY();
  }
  if (ENUT > 0.0f) {
    ENUTA = ENUT;
    ENUT = TLPX9;
  }
  return true;
}

// Step 20: objects. A z-less run with model-editor objects solves every variable whole-field;
// so does a fine-grid run without objects, whose solver works on the whole-field stores.
void prepare_objects() {
  if (!ASAP && !LFGEM) return;
  if (NOZDIR && (OBJPRS || LFGEM)) {
    WHOLEP = true;
    WHOLEF = true;
    SLAB = false;
    int32_t holes = 0;
    for (int32_t k = 1; k <= NSOL; ++k) {
      const int32_t v = NSLVAR(k);
      if (v < 1 || v > NPHI || v > MAX_NPHI) continue;
      if (!LSWHF(v)) ISLN[v] *= 5;
      if (v > 1) ++holes;
    }
    NHOLEF = std::max(holes, 1);
  }
  if (ASAP) layout::take(layout_hooks.object_class_names, "VRCLNM");
}

}  // namespace

int32_t scratch_variable_table(int32_t section) { return NGUARD + section * NPHI; }

int32_t CHKIND(int32_t iw) {
  if (iw >= 1 && iw <= NMWALL) {
    return static_cast<int32_t>(std::lround(std::fabs(F[static_cast<int64_t>(IRWALL) + iw])));
  }
  list_line_to_print_unit({"IW in IRWALL is > NMWALL !!!"});
  error_stop(2);
}

namespace {
// The kind of problem of a class (not 0): 0..8.
int64_t kind_of_class(int32_t ioptn) { return (std::llabs(static_cast<int64_t>(ioptn)) - 1) % 9; }
int64_t problem_kind() { return kind_of_class(IOPTN); }
}  // namespace

// The kinds whose case of force_problem_class sets STEADY.
bool class_makes_steady(int32_t ioptn) {
  if (ioptn == 0) return false;
  const int64_t kind = kind_of_class(ioptn);
  return kind == 1 || kind == 3 || kind == 5 || kind == 7;
}

OneCellDirections directions_of_one_cell() {
  OneCellDirections d;
  if (IOPTN == 0) return d;
  const int64_t kind = problem_kind();
  d.y = d.z = kind == 0;
  d.x = kind >= 1 && kind <= 4;
  return d;
}

// IOPTN's class overrides the run's own settings of directions, steadiness and marching.
void force_problem_class() {
  if (IOPTN == 0) return;
  if (IOPTN >= 0) BFC = false;
  if (std::llabs(static_cast<int64_t>(IOPTN)) <= 10) ONEPHS = true;
  const OneCellDirections one = directions_of_one_cell();
  if (one.x) NX = 1;
  if (one.y) NY = 1;
  if (one.z) NZ = 1;
  switch (problem_kind()) {
    case 0: PARAB = false; break;
    case 1: STEADY = true; PARAB = false; break;
    case 2: PARAB = false; break;
    case 3: STEADY = true; break;
    case 4: break;
    case 5: STEADY = true; PARAB = false; break;
    case 6: PARAB = false; break;
    case 7: STEADY = true; break;
    default: break;
  }
}

void INDX() {
  NAMSUB = "INDX";
  DBINDX = DBINDX && DEBUG;
  DBGEOM = DBGEOM && DEBUG;
  if (FLAG || DBINDX) BANNER(1, "INDX  ", 0);

  if (!apply_problem_class()) return;
  INCORQ = true;
  INCORJ = true;
  INCORM = true;
  INCORP = true;
  whole_field_solution_kept = false;
  SLABS_BESIDE = 1;
  if (!set_grid_words()) return;

  GETCON = false;
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (LTCONV(n) && LSOLVD(n)) {
      GETCON = true;
      break;
    }
  }

  start_layout();
  // A store beyond NFMAX from here on is counted past it, so that the report names the words of
  // the whole layout.
  const LayoutCount count;
  L0VLBF = 0;  // set again by the collocated body-fitted method of this run, if it has one
  start_domain_tables();
  if (!copy_variable_tables()) return;
  allocate_residual_tables();

  NXNY = NXNYST;
  const int32_t before_patches = NFTOT;
  INDPAT();
  if (DBINDX) WRNI2("NFTOT", NFTOT, "NFTCTF", NFTOT - before_patches);

  classify_solution();
  if (BFC) read_body_fitted_switches();
  NFMAK1 = NFTOT;

  read_restart_header();
  if (!lay_out_property_tables()) return;
  if (DBINDX) WRNI1("NFTPRP", NFTOT);

  const int32_t before_properties = NFTOT;
  INIPRP(1);
  INDPWV();
  NFPWVL = NFTOT - before_properties;
  if (DBINDX) WRNI1("NFPWVL", NFPWVL);

  NXNY = NFUSER;
  ALLOC1(L0USER, NFUSER > 0);
  NXNY = NXNYST;

  L0GMAK = NFTOT;
  layout::take(layout_hooks.dispatcher, "GR", 1, 1);
  NFGMAK = NFTOT - L0GMAK;
  if (NFGMAK < 1) L0GMAK = 0;
  layout::trace_nftot("After GX-group, NFTOT=");

  if (pwv_requests >= 1) INDXPV();
  NFMAK2 = NFTOT;
  if (DBINDX) WRNI1("  NFMAK2", NFMAK2);
  if (CCM || GCV) follow_new_solutions();
  if (L0PWV[PV_ROGH] != 0) RGHSTO();
  prepare_objects();

  NXNY = NXNYST;
  NXYDMX = NXDMAX * NYDMAX;
  NXYZMX = static_cast<int32_t>(
      std::min<int64_t>(static_cast<int64_t>(NXYDMX) * NZDMAX, INT32_MAX));
  layout::take(layout_hooks.dispatcher, "GR", 1, 3);

  if (!layout::economy_loop()) return;
  if (counting_past_work_array()) {
    layout::report_too_small(layout::marks.first_pass);
    return;
  }
  layout::complete_layout();
}

}  // namespace braxo
