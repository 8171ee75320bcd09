// Pass 2 of the start-up ("start3" .. "start6"): after the storage layout, the grid geometry, the
// formula statements, the restart and initial fields, the cell flag words, the bounds and
// boundary zeros of the initial fields and the last settings that depend on the stores.
#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/grid_geometry.hpp"
#include "assembly/z_grid_motion.hpp"
#include "bfc/body_fitted_entries.hpp"
#include "bfc/geometry_storage.hpp"
#include "bfc/grid_files.hpp"
#include "bfc/grid_planes.hpp"
#include "control/cell_flags.hpp"
#include "control/main_program.hpp"
#include "control/patch_initial_values.hpp"
#include "control/run_driver.hpp"
#include "control/run_pickup.hpp"
#include "control/setup_switches.hpp"
#include "control/solution_startup.hpp"
#include "control/startup_words.hpp"
#include "control/time_steps.hpp"
#include "control/unreached_settings.hpp"
#include "util/messages/stop.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/domain_tables.hpp"
#include "formula/statement_reader.hpp"
#include "formula/statement_words.hpp"
#include "formula/stored_values.hpp"
#include "models/radiation/radiation_startup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "objects/object_startup.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/initial_field_file.hpp"
#include "rundata/fieldfile/restart_reader.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/not_built.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "window/printout/field_printout.hpp"

namespace braxo {

namespace {

constexpr int32_t VF_DATA_REFERENCE = 9;
constexpr int32_t LAYOUT_FAULT_UNIT = 14;

int32_t dependent_unit() { return IDAT[DEPENDENT_SCRATCH_UNIT_WORD]; }
bool slabs_out_of_core() { return !(ONEZ || PARAB || ALLSLB); }
int32_t stored_at(int32_t k) { return static_cast<int32_t>(F[L0ST + k]); }
bool stored_number(int32_t n) { return n >= 1 && n <= NPHI && LSTORD(n); }

// The slab in hand: the loop word IZ (the VF-DATA reader reads it), IZSTEP and its x-cyclic mark.
void slab_cyclic(int32_t iz) {
  XCYCLE = KZXCY > 0 && F[KZXCY + iz] != 0.0f;
  IZ = iz;
  IZSTEP = iz;
}

// After slab IZ: in core the slab pointers step to the next slab (back to the first after the
// last); out of core the slab block goes to the slab file.
void advance_slab(int32_t iz) {
  if (ONEZ || PARAB) return;
  if (ALLSLB) {
    ISHFNZ(0, M0F, NPHI, iz == NZ ? -(NZ - 1) * NFM : NFM);
  } else {
    WRTSLB(-dependent_unit(), iz, M0FRST, NM);
  }
}

// The largest span (maximum - minimum) of the three corner coordinates of a body-fitted grid,
// each over the first NZ*NX*NY words of its store: the domain's extent, which scales the
// default false time steps of the scalars.
float corner_span() {
  const int64_t words = int64_t{NZ} * NX * NY;
  float extent = 0.0f;
  for (const int32_t item : {XCORNR, YCORNR, ZCORNR}) {
    if (L0B[item] <= 0 || words < 1) continue;
    const float* c = F + L0B[item] + 1;
    const auto [low, high] = std::minmax_element(c, c + words);
    extent = std::max(extent, *high - *low);
  }
  return extent;
}

// Steps 3 and 4: the grid geometry and the domain's largest extent.
void geometry() {
  if (BFC) {
    if (geometry_unit_word < 0) GRIDCK();
    // A direct-access geometry file of a multi-run holds each run's planes after the previous
    // run's: the grid-file routines read it at the run's record offset.
    grid_alternative_unit = geometry_unit_word > 0 ? geometry_unit_word : 0;
    grid_record_offset = run_driver.geometry_record_offset;
    for (const int32_t item : {XCORNR, YCORNR, ZCORNR}) {
      for (int32_t iz = 1; iz <= NZ + 1; ++iz) RDGEOI(item, iz);
    }
    GEOM();
    if (RSTGEO) {
      BFCGEO(18);
    } else {
      BGEOM(1);
    }
    DOMEXT = corner_span();
    return;
  }
  for (int32_t d = 1; d <= std::max(NUMDMN, 1); ++d) {
    if (NUMDMN >= 2) {
      IDMN = d;
      CELLRG();
      DOMSWP(3);
    }
    GEOM();
  }
  if (NUMDMN >= 2) {
    IDMN = 1;
    CELLRG();
    DOMSWP(2);
  }
  auto last = [](int32_t k, int32_t n) { return k > 0 && n >= 1 ? F[k + n] : 0.0f; };
  const float xu = last(KXXU, NX), yv = last(KYYV, NY), zw = last(KZZW, NZ);
  DOMEXT = 0.0f;
  if (CARTES && NX >= 2) DOMEXT = std::max(DOMEXT, std::max(xu, 0.0f));
  if (NY >= 2) DOMEXT = std::max(DOMEXT, yv);
  if (!PARAB && NZ >= 2) DOMEXT = std::max(DOMEXT, zw);
  if (DOMEXT == 0.0f) DOMEXT = std::max({yv, zw, xu});
}

// Step 6: adding PRPS values makes no sense when the table has real materials.
void materials_check() {
  if (IPRPS == 0 || IMAT1 <= 0) return;
  for (int32_t l = IMAT1; l <= IMAT2; l += 8) {
    const float index = F[l];
    if (index == PORPRP || index == VACPRP) continue;
    if (INIADD) {
      WRTX40("INIADD has been changed to .FALSE. since");
      WRTX40("addition of PRPS values has no meaning");
      INIADD = false;
    }
    return;
  }
}

// Step 11: the uniform, patch-wise, formula and VF-DATA initial fields, slab by slab.
void initial_fields() {
  IPLTF = std::max(IPLTF, FSWEEP);
  ISWDB1 = std::max(ISWDB1, FSWEEP);
  ISWDB2 = std::max(ISWDB1, ISWDB2);
  IZFSTP = 1;
  bool any_read = false;
  for (int32_t n = 1; n <= NPHI; ++n) any_read = any_read || FLDRED[n];
  for (int32_t d = 1; d <= std::max(NUMDMN, 1); ++d) {
    if (NUMDMN >= 2) {
      IDMN = d;
      CELLRG();
    }
    if (!ONEPHS && LTDIFF(stdvar::R2)) {
      for (int32_t k : {IPHDE, IPHDN, IPHDH}) {
        if (k > 0) ZERON(k, NXNYNZ);
      }
    }
    bool warned = false;
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      slab_cyclic(iz);
      // Fields read from the restart file went to the slab file with their slab: bring it back,
      // so that writing the slab again keeps them.
      if (slabs_out_of_core() && any_read) REDSLB(dependent_unit(), iz, M0FRST, NM);
      SZABOB(1);
      for (int32_t k = 1; k <= NSTO; ++k) {
        const int32_t m = stored_at(k);
        if (m == asap_variable || NAME[m][0] == '#') continue;
        MVAR = M0F[m];
        if (MVAR == 0) continue;
        const float v = FIINIT[m];
        // A field restarted from the field file keeps what it read, but a module that its
        // initial values hand it to is asked all the same.
        if ((FLDRED[m] || v == READFI) && IR1 >= 1) INDAT(m, InitialValuePatches::module_switches);
        if (FLDRED[m]) continue;
        if (v == READFI) {
          // The restart reader has set the field to TINY and warned; without a restart file the
          // warning is given here.
          if (RSTON) continue;
          FILLNXY(MVAR, TINY);
          if (iz == 1 && !warned) {
            const std::string warning = "WARNING! At RESTART variable " + NAME[m].str();
            WRTX40(warning);
            WRTXU6(warning);
            WRTX40(" is not found in PHI(DA)! Set to TINY.");
            WRTXU6(" is not found in PHI(DA)! Set to TINY.");
          }
          continue;
        }
        if (v == 2.0f * READFI) {
          bool fail = false;
          VFDATA(m, VF_DATA_REFERENCE, fail);
        } else {
          FILLNXY(MVAR, v);
          // The INITIAL statements come through INDAT: a run without patches has them too.
          if (IR1 >= 1 || zabquel_present.INITIAL) INDAT(m);
        }
        if (IURINI != 0 && !CARTES && (m == stdvar::U1 || m == stdvar::U2) && KXYR > 0) {
          if (IURINI == -1) {
            MULNXY(MVAR, KXYR);
          } else {
            for (int32_t i = 1; i <= NXNY; ++i) F[MVAR + i] /= TINY + F[KXYR + i];
          }
        }
        if (DBINDX && DBGPHI[m]) PRSLBT(MVAR, NAME[m].view());
      }
      CHKF1(-2, "START1");
      advance_slab(iz);
    }
  }
  if (NUMDMN >= 2) {
    IDMN = 1;
    CELLRG();
  }
}

// Step 13.3: the fields other than the material-like ones are 0 in solid cells and at shut faces.
void solid_zeros(int32_t m) {
  const int32_t tmp1 = IVARNM("TMP1"), tmp2 = IVARNM("TMP2");
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t n = stored_at(k);
    if (n == m || (n >= stdvar::R1 && n <= stdvar::RS) || n == stdvar::H1 || n == stdvar::H2)
      continue;
    if (n == DEN1 || n == DEN2 || n == VISL || n == ITEM1 || n == ITEM2 || n == LBT3 ||
        n == IEMISS || n == ISCATT || n == IPRPS || n == tmp1 || n == tmp2 ||
        n == blok_variable || n == VPOR || n == HPOR || n == EPOR || n == NPOR ||
        NAME[n][0] == '#') {
      continue;
    }
    const int32_t l = M0F[n];
    if (l == 0) continue;
    // A field read from the field file keeps the values its earlier run left in solids: a
    // model may solve or keep one there (the potential in a conducting anode, the cell heights
    // of a deforming column), and the run goes on from them.
    const bool velocity = n == stdvar::U1 || n == stdvar::U2 || n == stdvar::V1 ||
                          n == stdvar::V2 || n == stdvar::W1 || n == stdvar::W2;
    if (FLDRED[n] && !velocity) continue;
    // A multi-block run's link faces carry the flow between blocks: their velocities read from
    // the field file are kept, as the method's own set-up shuts the faces that are closed.
    const bool keep_faces = MBON && FLDRED[n];
    for (int32_t i = 1; i <= NXNY; ++i) {
      bool zero = LZSLD(i);
      if (!zero && !keep_faces) {
        if (n == stdvar::U1 || n == stdvar::U2) {
          zero = !ONEX && LZSHUT(i, 3);
        } else if (n == stdvar::V1 || n == stdvar::V2) {
          zero = LZSHUT(i, 1);
        } else if (n == stdvar::W1 || n == stdvar::W2) {
          zero = !FDFSOL && LZSHUT(i, 5);
        }
      }
      if (zero) F[l + i] = 0.0f;
    }
  }
  CHKF1(0, "soltst");
}

// Step 13.4: the fields are 0 in porous (POR) cells and on the faces into them.
void porous_zeros(int32_t iz) {
  for (int32_t i = 1; i <= NXNY; ++i) TSTPOR = TSTPOR || LZPOR(i);
  for (int32_t k = 1; k <= NSTO; ++k) {
    const int32_t n = stored_at(k);
    if ((n >= stdvar::R1 && n <= stdvar::RS) || n == HPOR || n == IPRPS || n == EPOR || n == NPOR ||
        n == blok_variable) {
      continue;
    }
    const int32_t l = M0F[n];
    if (l == 0) continue;
    for (int32_t i = 1; i <= NXNY; ++i) {
      bool zero = LZPOR(i);
      if (!zero && (n == stdvar::U1 || n == stdvar::U2)) zero = i <= NXNY - NY && LZPOR(i + NY);
      if (!zero && (n == stdvar::V1 || n == stdvar::V2)) zero = i % NY != 0 && LZPOR(i + 1);
      if (!zero && (n == stdvar::W1 || n == stdvar::W2)) zero = iz < NZ && LZPOR(i + NXNYST);
      if (zero) F[l + i] = 0.0f;
    }
  }
}

// Step 13: bounds and boundary zeros of the initial fields of the current domain. The velocity
// of a domain's high outer face is never solved and must carry nothing: the slab routines hand
// a face flux on to the neighbour of the neighbour tables, which wrap round from the last column
// (row) to the first, so a velocity left at its initial value there is an inflow into the
// domain's first column (row).
void bounds_pass_of_domain() {
  const bool saved_debug = slab_debug;
  L0FACZ = L0FACE;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    CHKF1(iz, "iz str");
    slab_cyclic(iz);
    if (saved_debug) slab_debug = IZDB1 <= iz && iz <= IZDB2;
    if (slabs_out_of_core()) REDSLB(dependent_unit(), iz, M0FRST, NM);
    for (int32_t k = 1; k <= NSTO; ++k) {
      const int32_t m = stored_at(k);
      MVAR = M0F[m];
      if (MVAR == 0) {
        recio::write_list(LAYOUT_FAULT_UNIT, {"m0f = 0 for mphi = ", m});
        immediate_stop();
      }
      float low = VARMIN[m], high = VARMAX[m];
      if (m >= stdvar::R1 && m <= stdvar::RS) {
        low = std::max(TINY, VARMIN[m]);
        high = std::min(VARMAX[m], 1.0f);
      }
      if (lower_bound_set(low)) CLIPNXY(MVAR, low, high);
      if (m == IPRPS && !STRAIN) solid_zeros(m);
      if (m == VPOR) porous_zeros(iz);
      if (m == EPOR) ABSNXY(MVAR);
      // A multi-block run's outer faces may be links (a block joined to itself): velocities read
      // from the field file are the flows the run left there.
      const bool kept = MBON && FLDRED[m];
      if ((m == stdvar::U1 || m == stdvar::U2) && !XCYCLE && NX >= 2 && !kept)
        ZERON(MVAR + (NX - 1) * NY, NY);
      if ((m == stdvar::V1 || m == stdvar::V2) && !ONEY && !kept) ZERIY1(MVAR + NY - 1);
      if ((m == stdvar::W1 || m == stdvar::W2) && iz == NZ && !PARAB && !FDFSOL) ZERNXY(MVAR);
    }
    if (IDMN == 1 && INIFLD && NZPRIN > 0 && iz % NZPRIN == 0 && ILTLS != 0) {
      GENOUT(ALLSLB && (YZPR || XZPR) ? 3 : 2);
    }
    advance_slab(iz);
    if (!(ONEZ || PARAB)) L0FACZ = iz == NZ ? L0FACE : L0FACZ + NXNYST;
  }
  slab_debug = saved_debug;
}

// Every domain's fields: an embedded grid's outer faces lie on its interface (ghost) cells or on
// the main grid's boundary.
void bounds_pass() {
  if (NUMDMN < 2) return bounds_pass_of_domain();
  for (int32_t d = NUMDMN; d >= 1; --d) {
    IDMN = d;
    CELLRG();
    bounds_pass_of_domain();
  }
}

// Step 16's switches of the run's settings, which every run reads afresh: the harmonic averaging
// of the wall functions' variables and the block solution without a BLOK field.
void run_switches() {
  EGWF = EGWF && TURBON;
  if (EGWF) {
    for (int32_t k = 1; k <= NSOL; ++k) {
      const int32_t m = static_cast<int32_t>(F[L0SL + k]);
      if (m >= stdvar::R1 && m != stdvar::KE && m != stdvar::EP) set_switch(ISLN[m], 13);
    }
  }
  if (blok_variable == 0) ISOLBK = 0;
}

void after_bounds() {
  if (ILTLS != 0) INIFLD = false;
  if (slabs_out_of_core()) {
    REDSLB(dependent_unit(), 1, M0FRST, NM);
    if (NZ >= 2) REDSLB(dependent_unit(), 2, M0FRST + NFM, NM);
  }
  if (KMU > 0) FILLNXY(KMU, 1.0e-5f);
  if (BFC && SYMBFC) {
    for (int32_t k : {I1E, I1N, I1H, I2E, I2N, I2H}) {
      if (k > 0) ZERON(k, NXNYNZ);
    }
  }
  if (DEBUG) {
    WRTX40("zblk after setting in start; izprf to izprl");
    if (KZBLK > 0) PRSLBT(KZBLK, "zblk");
    WRNL3("tstsld", TSTSLD, "tstpor", TSTPOR, "egwf", EGWF);
    if (BFC && KZXCY > 0) PRSLBT(KZXCY, "zxcy");
  }
  run_switches();
  if (ISOLBK != 0) BLKCNT();
  IZSTEP = NZ + 1;
}

// Steps 17 to 21.
void final_settings() {
  if (BFC && !RSTGEO) BGEOM(2);
  if (FLAG || DBINDX) BANNER(1, "start5", 5);
  if (!CARTES && NPHI >= 4) {
    if (IURPRN == -1) {
      NAME[stdvar::U1] = "U1/R";
      NAME[stdvar::U2] = "U2/R";
    } else if (IURPRN == 1) {
      NAME[stdvar::U1] = "U1*R";
      NAME[stdvar::U2] = "U2*R";
    }
  }
  if (PARAB) {
    first_slab_flag = false;
    IZEQNZ = false;
    parabolic_slab_flag = false;
  }
  if (FLAG || DBINDX) BANNER(1, "start6", NFTOT);
  if (EXPERT) std::fill(std::begin(convergence_controller_words),
                        std::end(convergence_controller_words), 0.0f);
  const int32_t from[14] = {KSU, KAP, KM1, KMIN1, KAE, KAW, KCE, KCW, KAN, KAS, KCN, KCS, KCH, KCL};
  std::copy(from, from + 14, coefficient_pointer_words + 1);
  KDUMM = KD7;
  coefficient_pointer_words[15] = KD5;
  coefficient_pointer_words[16] = KD6;
  RNZ = 1.0f / static_cast<float>(std::max(NZ, 1));
  term_print_flag = DBSODA;

  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t m = static_cast<int32_t>(F[L0SL + k]);
    if (ITERMS[m] != 0) continue;
    WRLINE(" ITERMS = 0 for " + NAME[m].str() + " . STOP");
    error_stop(1);
  }
  const float t = DOMEXT * DOMEXT / (ENUL > 0.0f ? ENUL : 1.0e-5f);
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t m = static_cast<int32_t>(F[L0SL + k]);
    if (m < stdvar::H1 || DTFALS[m] != 1.0e9f) continue;
    if (!LTDIFF(m)) {
      DTFALS[m] = 1.0e9f;
    } else if (PRNDTL[m] > 0.0f) {
      DTFALS[m] = 1000.0f * t * PRNDTL[m];
    } else {
      DTFALS[m] = t;
    }
  }
  CHKF1(2, "START1");
  if (FLAG) BANNER(2, "start1", 2);
  if (DEBUG) {
    WRTX40("end of start; data for materials");
    WRNI2("imat1", IMAT1, "imat2", IMAT2);
    if (IMAT1 >= 1) {
      WRTX40("contents of materials-related f-array");
      for (int32_t l = IMAT1; l <= IMAT2; l += 8) {
        WRNR2("mat indx", F[l], "const  1", F[l + 1]);
        WRNR2("const  2", F[l + 2], "const  3", F[l + 3]);
        WRNR2("const  4", F[l + 4], "const  5", F[l + 5]);
        WRNR2("const  6", F[l + 6], "const  7", F[l + 7]);
      }
    }
    WRNI1("nftot", NFTOT);
    WRBLNK();
  }
}

}  // namespace

void startup_second_pass() {
  PORUPD = stored_number(VPOR) || stored_number(EPOR) || stored_number(NPOR) ||
           stored_number(HPOR);
  if (FLAG || DBINDX) BANNER(1, "start3", 3);
  geometry();
  PREZAB();
  // Step 2, after the statements are read: a TGRID statement may give the steps.
  check_time_step_settings();
  check_stored_statements();
  materials_check();
  check_wall_laws();
  check_library_patches();
  if (FLAG || DBINDX) BANNER(1, "start4", 4);
  std::fill(FLDRED + 1, FLDRED + 1 + NPHI, Logical(false));
  // A later run that picks up keeps the previous run's fields, flag words and stores.
  if (!run_picks_up()) {
    if (KZP > 0) FILLN(KZP, 0.0f, NZ);
    pressure_correction_reference = 1.0e-6f;
    TSTSLD = TSTPOR = PORUPD = false;
    if (RSTON) read_restart_fields();
    asap_variable = 0;
    if (ASAP) {
      VRMASK();
      CHKF1(-102, "START1");
      OBJINI();
      CHKF1(-103, "START1");
      asap_variable = IVARNM("ASAP");
      if (DBINDX) WRNI1("idbmsk", asap_variable);
    }
    initial_fields();
    INDVAR = 0;
    if (LBT3 != 0) LXMINI(1);
    SETFAC();
    TSTSLD = TSTPOR = false;
    blok_variable = IVARNM("BLOK");
    slab_debug = DBSODA && DEBUG;
    bounds_pass();
    after_bounds();
  } else {
    restore_made_storage();
    // The object set-up makes its stores after the layout and builds the masks, cut cells and
    // size ratios there, from the objects' shapes: a run that picks up builds them again.
    if (ASAP) {
      VRMASK();
      OBJINI();
    }
    blockage_words();
    blok_variable = IVARNM("BLOK");
    run_switches();
  }
  final_settings();
}

}  // namespace braxo
