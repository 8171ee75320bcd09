// BFSTRT and BFINIT: the checks that a run can use the collocated body-fitted method, the switches
// and stores it sets up, and its face tables.
#include "gbfc/start_checks.hpp"

#include <string>
#include <string_view>

#include "control/run_state.hpp"
#include "control/setup_switches.hpp"
#include "control/storage_requests.hpp"
#include "finegrid/domain_tables.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/gbfs_stops.hpp"
#include "gbfc/gbfs_words.hpp"
#include "models/convection/higher_order_schemes.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

constexpr int32_t SOLVED_POINT_BY_POINT = 21;  // the primes of "solved" (3) and "point by point" (7)
// Multiplied into ISLN like the product above, so the factors already there survive.
constexpr int32_t WHOLE_FIELD = 5;
constexpr int32_t FIRST_PHASE_ONLY = 11;
constexpr int32_t OUTPUT_FIELD_PRINT = 2;
// 10 contains the factor 2 of the plain field print, so this value prints as well.
constexpr int32_t OUTPUT_PRINT_AND_DUMP = 10;
constexpr float FALSE_STEP_OFF = 1.0e8f;
constexpr float TTFG_UNSOLVED = 1.1f;
constexpr float RESFAC_CAP = 0.001f;

bool lsg(int i) { return static_cast<bool>(LSG[i]); }

// Assigns instead of multiplying, so whatever output choice the variable had before is replaced.
void set_output(int32_t n) {
  IPRN[n] = gbfs_display_fields_wanted() ? OUTPUT_FIELD_PRINT : OUTPUT_PRINT_AND_DUMP;
}

void solution_allowed(int32_t n, std::string_view have_to, std::string_view allowed) {
  WRTX40(have_to);
  WRTX40(allowed);
  // An ISLN of 2 becomes 42: the old factor stays and both solution factors are added. The caller
  // comes here only for a variable that is not yet solved.
  ISLN[n] *= SOLVED_POINT_BY_POINT;
}

// A missing grid velocity store ends in gbfs_wayout, while a missing solution is only reported and
// switched on. With ic = 0 the component is absent and nothing is checked; with stored_needed
// false only the output setting is made.
void check_component(int32_t ic, int32_t grid_var, bool stored_needed, std::string_view not_stored,
                     std::string_view not_solved, std::string_view allowed) {
  if (ic == 0) return;
  if (LSTORD(grid_var)) set_output(grid_var);
  if (!stored_needed) return;
  if (!LSTORD(grid_var)) gbfs_wayout({not_stored, "RUN terminated !!!"});
  if (!LSOLVD(grid_var)) solution_allowed(grid_var, not_solved, allowed);
}

void whole_field_solution() {
  // A single slab has nothing to solve across, so neither ISLN nor WHOLEP is touched.
  if (NZ <= 1) return;
  bool said = false;
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    // Variables already solved whole-field are passed over, which keeps the factor from being
    // multiplied in twice; the velocities numbered U1 to W2 keep their own setting.
    if (LSWHF(n) || (n >= stdvar::U1 && n <= stdvar::W2)) continue;
    if (!said) {
      WRTX40(" All variables should be solved in the");
      WRTX40(" Whole-Field manner, so ...");
      said = true;
    }
    ISLN[n] *= WHOLE_FIELD;
    WRTX40(std::string("Whole-Field solution allowed for ") + std::string(NAME[n].view()));
  }
  // Read after the loop, which may have just given P1 the whole-field factor.
  WHOLEP = LSWHF(stdvar::P1);
}

// GXMAKE sets l0 to the store's location and the words are then cleared, so code may add into a
// new store at once. The count is narrowed to 32 bits here.
void make(int32_t& l0, int64_t n, std::string_view name) {
  GXMAKE(l0, static_cast<int32_t>(n), name);
  ZERON(l0, static_cast<int32_t>(n));
}
// Location 0 is the mark for a store that was not made; the flags and face tables set from these
// locations rely on it.
void make_if(bool cond, int32_t& l0, int64_t n, std::string_view name) {
  if (cond) make(l0, n, name);
  else l0 = 0;
}
void pair(std::array<int32_t, 7>& t, int32_t north, int32_t east, int32_t high) {
  t[1] = t[2] = north;
  t[3] = t[4] = east;
  t[5] = t[6] = high;
}

// The six-character value of (set, item), blank-padded; empty when there is none.
std::string named_text(std::string_view set, std::string_view item) {
  std::string v(6, ' ');
  float r = 0.0f;
  int32_t i = 0, ierr = 0;
  bool l = false;
  SPDGET(set, item, 4, r, i, l, v, ierr);
  return ierr == 0 ? v : std::string();
}

// The code is the position in the list plus one, so "QUICK " gives 3; 7 and 8 follow outside the
// list, and 0 means no match. The trailing blanks count, which is why named_text pads its values.
int32_t scheme_code(const std::string& v) {
  static constexpr std::string_view NAMES[] = {"CDS   ", "SOUP  ", "QUICK ", "MINMOD",
                                               "MUSCL ", "OSHER "};
  for (int32_t k = 0; k < 6; ++k)
    if (v == NAMES[k]) return k + 1;
  if (v.compare(0, 6, "SUPERB") == 0) return 7;
  if (v == "SMART ") return 8;
  return 0;
}

void schemes_and_solvers() {
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    gbfs_scheme[n] = 0;
    gbfs_solver[n] = 0;
    const std::string_view item = NAME[n].view();
    const std::string scheme = named_text("GCVSCH", item);
    // A variable that already has a scheme in NSCHEM keeps code 0 here, so the two scheme
    // selections cannot both act on it. An unknown name also leaves 0 and does not raise GBSCHM.
    if (!scheme.empty() && higher_order_schemes.NSCHEM[n] == 0) {
      gbfs_scheme[n] = scheme_code(scheme);
      if (gbfs_scheme[n] != 0) gbfs.GBSCHM = true;
    }
    const std::string solver = named_text("GCVSOL", item);
    // Any other text, and no text at all, gives solver 0.
    gbfs_solver[n] = solver == "MSIP  " ? 1 : solver == "LUDM  " ? 2 : 0;
  }
}

void velocity_stores(int64_t cells) {
  gbpt.pressure_derivative.fill(0);
  gbpt.velocity_correction.fill(0);
  struct Component {
    int32_t ic;
    bool exists;
    int32_t &den, &ap, &dxdp, &dpdx, &scr;
    const char *nden, *nap, *ndxdp, *ndpdx, *nscr;
  };
  // The int32_t members are references into gbst, so making a store through a component sets the
  // shared location itself. Only the x component also asks for more than one cell in its
  // direction.
  Component comps[3] = {
      {IUC1, IUC1 != 0 && NX > 1, gbst.UDEN, gbst.UAP, gbst.DUDP, gbst.DPDI, gbst.SCRU, "UDEN",
       "UAP", "DUDP", "DPDI", "SCRU"},
      {IVC1, IVC1 != 0, gbst.VDEN, gbst.VAP, gbst.DVDP, gbst.DPDJ, gbst.SCRV, "VDEN", "VAP",
       "DVDP", "DPDJ", "SCRV"},
      {IWC1, IWC1 != 0, gbst.WDEN, gbst.WAP, gbst.DWDP, gbst.DPDK, gbst.SCRW, "WDEN", "WAP",
       "DWDP", "DPDK", "SCRW"}};
  for (Component& c : comps) {
    if (!c.exists) continue;
    // A false time step of 20000 is raised to 1.0e8, which leaves practically no relaxation; one
    // of 5000 stays as given.
    if (DTFALS[c.ic] > 10000.0f) DTFALS[c.ic] = FALSE_STEP_OFF;
    make(c.den, cells, c.nden);
    // The two optional stores follow opposite senses: this one is made while LSG(1) is off, the
    // last one only while LSG(2) is on.
    make_if(!lsg(1), c.ap, cells, c.nap);
    make(c.dxdp, cells, c.ndxdp);
    make(c.dpdx, cells, c.ndpdx);
    make_if(lsg(2), c.scr, cells, c.nscr);
  }
  pair(gbpt.pressure_derivative, gbst.DPDJ, gbst.DPDI, gbst.DPDK);
  pair(gbpt.velocity_correction, gbst.SCRV, gbst.SCRU, gbst.SCRW);
}

void direction_stores(int64_t cells) {
  // These nine are made whatever the grid, unlike the stores below, which need more than one cell
  // in their direction.
  make(gbst.CIX, cells, "CIX");
  make(gbst.CIY, cells, "CIY");
  make(gbst.CIZ, cells, "CIZ");
  make(gbst.CJX, cells, "CJX");
  make(gbst.CJY, cells, "CJY");
  make(gbst.CJZ, cells, "CJZ");
  make(gbst.CKX, cells, "CKX");
  make(gbst.CKY, cells, "CKY");
  make(gbst.CKZ, cells, "CKZ");
  pair(gbpt.dir_x, gbst.CJX, gbst.CIX, gbst.CKX);
  pair(gbpt.dir_y, gbst.CJY, gbst.CIY, gbst.CKY);
  pair(gbpt.dir_z, gbst.CJZ, gbst.CIZ, gbst.CKZ);

  const bool i = NX > 1, j = NY > 1, k = NZ > 1;
  make_if(i, gbst.AIXC, cells, "AIXC");
  make_if(i, gbst.AIYC, cells, "AIYC");
  make_if(i, gbst.AIZC, cells, "AIZC");
  make_if(i, gbst.BIXC, cells, "BIXC");
  make_if(i, gbst.BIYC, cells, "BIYC");
  make_if(i, gbst.BIZC, cells, "BIZC");
  make_if(j, gbst.AJXC, cells, "AJXC");
  make_if(j, gbst.AJYC, cells, "AJYC");
  make_if(j, gbst.AJZC, cells, "AJZC");
  make_if(j, gbst.BJXC, cells, "BJXC");
  make_if(j, gbst.BJYC, cells, "BJYC");
  make_if(j, gbst.BJZC, cells, "BJZC");
  make_if(k, gbst.AKXC, cells, "AKXC");
  make_if(k, gbst.AKYC, cells, "AKYC");
  make_if(k, gbst.AKZC, cells, "AKZC");
  make_if(k, gbst.BKXC, cells, "BKXC");
  make_if(k, gbst.BKYC, cells, "BKYC");
  make_if(k, gbst.BKZC, cells, "BKZC");
  pair(gbpt.a_x, gbst.AJXC, gbst.AIXC, gbst.AKXC);
  pair(gbpt.a_y, gbst.AJYC, gbst.AIYC, gbst.AKYC);
  pair(gbpt.a_z, gbst.AJZC, gbst.AIZC, gbst.AKZC);
  pair(gbpt.b_x, gbst.BJXC, gbst.BIXC, gbst.BKXC);
  pair(gbpt.b_y, gbst.BJYC, gbst.BIYC, gbst.BKYC);
  pair(gbpt.b_z, gbst.BJZC, gbst.BIZC, gbst.BKZC);

  const bool w = lsg(5);
  make_if(w && i, gbst.WFIM, cells, "WFIM");
  make_if(w && i, gbst.WFIP, cells, "WFIP");
  make_if(w && j, gbst.WFJM, cells, "WFJM");
  make_if(w && j, gbst.WFJP, cells, "WFJP");
  make_if(w && k, gbst.WFKM, cells, "WFKM");
  make_if(w && k, gbst.WFKP, cells, "WFKP");
  // Here the two faces of a direction have separate stores, so pair does not fit: entry 1, north,
  // takes WFJM and entry 2, south, takes WFJP.
  gbpt.weight = {0, gbst.WFJM, gbst.WFJP, gbst.WFIM, gbst.WFIP, gbst.WFKM, gbst.WFKP};

  make_if(i, gbst.UCRO, cells, "UCRO");
  make_if(j, gbst.VCRO, cells, "VCRO");
  make_if(k, gbst.WCRO, cells, "WCRO");
  pair(gbpt.saved_cartesian, gbst.VCRO, gbst.UCRO, gbst.WCRO);
}

void cyclic_stores() {
  if (!XCYCLE) return;
  // Two words for each (y, z) corner or row: NY = 4 and NZ = 3 give 40 corners and 24 rows. The LL
  // factor makes the product 64-bit from the start.
  const int64_t corners = 2LL * (NY + 1) * (NZ + 1), rows = 2LL * NY * NZ;
  make(gbst.XCYC, corners, "XCYC");
  make(gbst.YCYC, corners, "YCYC");
  make(gbst.ZCYC, corners, "ZCYC");
  make(gbst.XCYP, rows, "XCYP");
  make(gbst.YCYP, rows, "YCYP");
  make(gbst.ZCYP, rows, "ZCYP");
  make(gbst.CIXC, rows, "CIXC");
  make(gbst.CIYC, rows, "CIYC");
  make(gbst.CIZC, rows, "CIZC");
  make(gbst.CJXC, rows, "CJXC");
  make(gbst.CJYC, rows, "CJYC");
  make(gbst.CJZC, rows, "CJZC");
  make(gbst.CKXC, rows, "CKXC");
  make(gbst.CKYC, rows, "CKYC");
  make(gbst.CKZC, rows, "CKZC");
  pair(gbpt.cyc_x, gbst.CJXC, gbst.CIXC, gbst.CKXC);
  pair(gbpt.cyc_y, gbst.CJYC, gbst.CIYC, gbst.CKYC);
  pair(gbpt.cyc_z, gbst.CJZC, gbst.CIZC, gbst.CKZC);
  // Indexed by coordinate x, y, z, not by face as the tables above.
  gbpt.cyclic_centre = {gbst.XCYP, gbst.YCYP, gbst.ZCYP};
}

}  // namespace

void set_gbfs_face_tables() {
  GbfsFaceTables& t = gbfs_faces;
  // Entry 0 is a filler so that faces count from 1; a direction of one cell has both its faces
  // inactive.
  t.active = {false, NY > 1, NY > 1, NX > 1, NX > 1, NZ > 1, NZ > 1};
  t.sign_x = {0, 0, 0, 1, -1, 0, 0};
  t.sign_y = {0, 1, -1, 0, 0, 0, 0};
  t.sign_z = {0, 0, 0, 0, 0, 1, -1};
  // The neighbour across a face lies one cell along its outward sign, so the shifts equal the
  // signs.
  t.shift_x = t.sign_x;
  t.shift_y = t.sign_y;
  t.shift_z = t.sign_z;
}

void BFSTRT() {
  // Comes first, so that what is set from here on, and later in BFINIT, is not wiped.
  reset_gbfs_words();
  forget_face_bases();
  if (FLAG) {
    BANNER(1, "BFSTRT", 0);
    WRTX40("checks on storage passed OK");
  }
  if (!BFC) gbfs_wayout({"BFC must be TRUE !!! Check Q1 file.", "RUN terminated !!!"});
  set_gbfs_face_tables();
  UCONV = true;
  UDIFF = true;
  USOLVE = true;
  NONORT = false;
  SELREF = true;
  DIFCUT = 0.0f;
  // Only a cap: 0.01 is cut to 0.001, while 0.00001 stays.
  if (RESFAC > RESFAC_CAP) RESFAC = RESFAC_CAP;

  IUC1 = IVARNM("UC1");
  if (IUC1 != 0) {
    // With NX = 1 a stored UC1 does not require U1, so the check is relaxed instead of stopping
    // the run.
    check_component(IUC1, stdvar::U1, NX > 1, "U1  have to be stored, if UC1 is stored.",
                    "U1  have to be solved, if UC1 is solved.", "Solution for U1 is allowed.");
    if (NX == 1 && LSTORD(stdvar::U1)) WRTX40("U1 is redundant if NX=1 & UC1 is stored.");
  }
  IVC1 = IVARNM("VC1");
  check_component(IVC1, stdvar::V1, true, "V1 have to be stored, if VC1 is stored",
                  "V1 have to be solved, if VC1 is solved.", "Solution for V1 is allowed.");
  IWC1 = IVARNM("WC1");
  check_component(IWC1, stdvar::W1, true, "W1 has to be stored, if WC1 is stored.",
                  "W1  have to be solved, if WC1 is solved.", "Solution for W1 is allowed.");

  whole_field_solution();
  // A plain assignment: any other factors ITERMS held for these three are dropped.
  for (int32_t n : {stdvar::U1, stdvar::V1, stdvar::W1})
    if (LSOLVD(n)) ITERMS[n] = FIRST_PHASE_ONLY;
  if (FLAG) BANNER(2, "BFSTRT", 0);
}

void BFINIT() {
  if (FLAG) {
    BANNER(1, "BFINIT", 0);
    WRTX40("for setting logicals, making storage");
    WRTX40("and setting numerical schemes");
  }
  gbfs.GBVELS = false;
  gbfs.nx = NX;
  gbfs.ny = NY;
  gbfs.nz = NZ;
  // Takes the stored slab length NXNYST, not the product NX * NY used for the cell counts.
  gbfs.nxny = NXNYST;
  gbfs.nxnynz = NX * NY * NZ;
  const int64_t cells = static_cast<int64_t>(NX) * NY * NZ;

  for (int i : {1, 2, 4, 5, 6, 8, 9, 11, 12, 13}) gbfs.lsg[i] = lsg(i);
  gbfs.GBPFRC = lsg(11) || lsg(12) || lsg(13);
  gbfs.GBNOSL = lsg(14);
  gbfs.GBGEOS = lsg(15);
  gbfs.GBGEOT = lsg(16);
  // Outside the range above 0 up to 1 the value falls back to 0.75: 0.0 and 1.5 both give 0.75,
  // while 0.3 and 1.0 are kept.
  gbfs.GBRLX1 = RSG[1] > 0.0f && RSG[1] <= 1.0f ? RSG[1] : 0.75f;
  gbfs.GBRSG2 = RSG[2];
  gbfs.GBRSGA = RSG[2] < 0.0f ? -RSG[2] : RSG[2];

  // Must run before the stores are made: GBSCHM decides on RHOW and the boundary planes, and
  // gbfs_scheme[9] on the source fields.
  schemes_and_solvers();

  // Cleared before the first pair call below; clearing it later would lose the table entries
  // already filled.
  gbpt = GbfsPointerTables{};
  NCRT = LSWEEP + 2;
  // The index of the last cell layer at each face: NY at north, 1 at south, and so on in the face
  // order.
  gbfs_faces.boundary = {0, NY, 1, NX, 1, NZ, 1};

  GXMAKE(gbst.TTFG, NSOL, "TTFG");
  ZERON(gbst.TTFG, NSOL);
  // The normalised residuals the method's solver leaves here are those the assembly hands the
  // sweep test (FGVRCF) and the step start resets (FILTFG): one store under both names.
  L0TOTFG = gbst.TTFG;
  // LSG(4) on normally drops these stores, but a grid with NX = 1 and LSG(6) on still gets them;
  // with NX = 20 it does not.
  const bool slab_diffusion = !lsg(4) || (NX == 1 && lsg(6));
  make_if(NZ > 1 && slab_diffusion, gbst.GDIF, cells, "GDIF");
  gbfs.GBGDIF = gbst.GDIF != 0;
  // Made only when DEN1 gives no density store and either a higher-order scheme or the slab
  // diffusion applies.
  make_if(DEN1 <= 0 && NZ > 1 && (gbfs.GBSCHM || slab_diffusion), gbst.RHOW, cells, "RHOW");
  gbfs.GBRHOW = gbst.RHOW != 0;
  make(gbst.CLFN, cells, "CLFN");

  gbfs.GBCONV = false;
  for (int32_t k = 1; k <= NSOL; ++k) {
    // One solved variable with convection is enough to ask for the mass flux stores.
    if (LTCONV(NSLVAR(k))) gbfs.GBCONV = true;
    // Entries run from 1 to NSOL in the order of the solved variables, not by variable number.
    F[gbst.TTFG + k] = TTFG_UNSOLVED;
  }

  const bool fluxes = gbfs.GBCONV && NZ > 1;
  make_if(fluxes && NX > 1, gbst.RUA, cells, "RUA");
  make_if(fluxes && NY > 1, gbst.RVA, cells, "RVA");
  // Needs no test of its own direction, because fluxes already implies NZ > 1.
  make_if(fluxes, gbst.RWA, cells, "RWA");
  pair(gbpt.mass_flux, gbst.RVA, gbst.RUA, gbst.RWA);
  make_if(NZ > 1 && IVARNM("IMBC") != 0, gbst.INOU, cells, "INOU");
  // One plane of cells normal to each direction: with NX = 5, NY = 4 and NZ = 3 they hold 12, 15
  // and 20 words.
  make_if(gbfs.GBSCHM, gbst.DFI1, static_cast<int64_t>(NY) * NZ, "DFI1");
  make_if(gbfs.GBSCHM, gbst.DFJ1, static_cast<int64_t>(NX) * NZ, "DFJ1");
  make_if(gbfs.GBSCHM, gbst.DFK1, static_cast<int64_t>(NX) * NY, "DFK1");
  pair(gbpt.boundary_plane, gbst.DFJ1, gbst.DFI1, gbst.DFK1);

  gbfs.GBRHOT = ISTLPX(RHO1);
  gbfs.GBSRCC = gbfs.GBRHOT && gbfs_scheme[9] != 0;
  make_if(gbfs.GBSRCC && NX > 1, gbst.IROI, cells, "IROI");
  make_if(gbfs.GBSRCC && NY > 1, gbst.IROJ, cells, "IROJ");
  make_if(gbfs.GBSRCC && NZ > 1, gbst.IROK, cells, "IROK");
  pair(gbpt.source_fields, gbst.IROJ, gbst.IROI, gbst.IROK);

  velocity_stores(cells);
  direction_stores(cells);
  cyclic_stores();
  if (FLAG) BANNER(2, "BFINIT", 0);
}

}  // namespace braxo
