// The built-in iterative solution of SOLVER: preparation of the equation set, the diagonal
// incomplete factorisation, the iterations with their block corrections and termination tests,
// the residual monitor and the numbered debug chapters.
#include "solvers/builtin_iteration.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "bfc/pressure_correction.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/system_routines.hpp"
#include "control/env/work_array_guard.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/convergence_controller.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/equation_sets.hpp"
#include "solvers/factorisation_kernels.hpp"
#include "solvers/field_loops.hpp"
#include "solvers/line_solver.hpp"
#include "solvers/plane_block_correction.hpp"
#include "solvers/residuals.hpp"
#include "solvers/solver_prints.hpp"
#include "solvers/solver_state.hpp"
#include "solvers/user_block_correction.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/value_checks.hpp"
#include "window/printout/line_printer_graphs.hpp"

namespace braxo {

using slab::store;

namespace {

// A block correction with frequency setting isol is applied in iteration itrn.
bool applies(int32_t isol, int32_t itrn) {
  return (isol < 0 && itrn <= -isol) || (isol > 0 && itrn % isol == 0);
}

void list_line(recio::OutList items) { WRLINE(recio::list_text(items)); }

// Reciprocal pivots, scaled links and the plane of a two-dimensional problem.
void choose_work_stores(EquationSet& e) {
  if (e.whole) {
    e.d = IPBIGD;
    e.ue = IPAED;
    e.un = IPAND;
    e.uh = IPAHD;
    e.lw = IPAWD;
    e.ls = IPASD;
    e.ll = IPALD;
  } else {
    e.d = KD6;
    e.ue = KD11;
    e.un = KD10;
    e.uh = 0;
    e.lw = KD9;
    e.ls = KDSTAG;
    e.ll = 0;
  }
  if (e.dim != 2) return;
  if (e.nza == 1) {  // x-y plane
    e.n1 = e.nya;
    e.n2 = e.nxa;
    e.lo1 = e.as, e.hi1 = e.an, e.lo2 = e.aw, e.hi2 = e.ae;
    e.lo1d = e.ls, e.hi1d = e.un, e.lo2d = e.lw, e.hi2d = e.ue;
  } else if (e.nxa == 1) {  // y-z plane
    e.n1 = e.nya;
    e.n2 = e.nza;
    e.lo1 = e.as, e.hi1 = e.an, e.lo2 = e.al, e.hi2 = e.ah;
    e.lo1d = e.ls, e.hi1d = e.un, e.lo2d = e.ll, e.hi2d = e.uh;
  } else {  // x-z plane
    e.n1 = e.nxa;
    e.n2 = e.nza;
    e.lo1 = e.aw, e.hi1 = e.ae, e.lo2 = e.al, e.hi2 = e.ah;
    e.lo1d = e.lw, e.hi1d = e.ue, e.lo2d = e.ll, e.hi2d = e.uh;
  }
}

void require_iteration_stores(const EquationSet& e) {
  require_stores("SOLVER", {{"AP", e.ap}, {"SU", e.su}, {"residual", e.r}, {"pivots", e.d}});
  if (e.dim == 3) {
    require_stores("SOLVER", {{"AE", e.ae}, {"AW", e.aw}, {"AN", e.an}, {"AS", e.as},
                              {"AH", e.ah}, {"AL", e.al}, {"scaled AE", e.ue},
                              {"scaled AN", e.un}, {"scaled AH", e.uh}, {"scaled AW", e.lw},
                              {"scaled AS", e.ls}, {"scaled AL", e.ll}});
  } else if (e.dim == 2) {
    require_stores("SOLVER", {{"links", e.lo1}, {"links", e.hi1}, {"links", e.lo2},
                              {"links", e.hi2}, {"scaled links", e.lo1d},
                              {"scaled links", e.hi1d}, {"scaled links", e.lo2d},
                              {"scaled links", e.hi2d}});
  }
}

// The x-cyclic treatment: the periodic links of a cyclic slab move out of AW and AE into the
// stores KYZAW and KYZAE and into AP (the residual adds them back with XCYRES); a slab that is
// not cyclic has them zeroed.
void x_cyclic_treatment(const EquationSet& e) {
  const int32_t nx = e.nxa, ny = e.nya;
  for (int32_t k = 0; k < e.nza; ++k) {
    const int32_t iz = e.iz0 + k + 1;
    const int32_t b = k * e.nslab;
    const int32_t last = b + (nx - 1) * ny;
    float* zw = store(KYZAW) + (iz - 1) * ny;
    float* ze = store(KYZAE) + (iz - 1) * ny;
    float* aw = store(e.aw) + b;
    float* ae = store(e.ae) + last;
    if (x_cyclic_mark(iz) == 0.0f) {
      for (int32_t iy = 1; iy <= ny; ++iy) zw[iy] = ze[iy] = aw[iy] = ae[iy] = 0.0f;
      continue;
    }
    float* ap_first = store(e.ap) + b;
    float* ap_last = store(e.ap) + last;
    for (int32_t iy = 1; iy <= ny; ++iy) {
      ap_first[iy] = ap_first[iy] + aw[iy];
      ap_last[iy] = ap_last[iy] + ae[iy];
      zw[iy] = aw[iy];
      ze[iy] = ae[iy];
      aw[iy] = 0.0f;
      ae[iy] = 0.0f;
    }
  }
}

// A range with one direction of more than one cell is solved exactly along it. Along x the
// periodic links of a cyclic slab stay in the line (TRISLV closes it), and the x-cyclic stores
// receive them so that the end stages find them there.
void one_dimensional_solution(const EquationSet& e) {
  if (e.ncell == 1) {
    point_solution(e, 1);
    return;
  }
  if (e.nxa > 1) {
    if (KYZAW > 0 && KYZAE > 0) {
      const int32_t iz = e.iz0 + 1;
      float& aw = F[e.aw + 1];
      float& ae = F[e.ae + e.nxa];
      if (x_cyclic_mark(iz) == 0.0f) aw = ae = 0.0f;
      F[KYZAW + iz] = aw;
      F[KYZAE + iz] = ae;
    }
    TRISLV(e.ap, e.ae, e.aw, e.su, e.x, e.nxa);
  } else if (e.nya > 1) {
    TRISLV(e.ap, e.an, e.as, e.su, e.x, e.nya);
  } else {
    TRISLV(e.ap, e.ah, e.al, e.su, e.x, e.nza);
  }
}

// Slabs of the debug print-out: max(IZPRF, first) .. min(IZPRL, last) within the range.
SlabRange debug_slab_range(const EquationSet& e) {
  const int32_t first = e.whole ? IZDB1 : 1;
  const int32_t last = e.whole ? IZDB2 : 1;
  return {std::max({IZPRF, first, 1}), std::min({IZPRL, last, e.nza})};
}

void check_links(int32_t l, int32_t n) {
  CHKNEG(l);
  if (TEST) CHKBIG(l, n, 0, MPHI, IZSTEP, ISWEEP);
}

void chapter_coefficients(const EquationSet& e) {
  const auto [from, to] = debug_slab_range(e);
  WRTX40("3d coefficients arranged slab-by-slab");
  WRNI2("first iz", from, "last iz", to);
  for (int32_t iz = from; iz <= to; ++iz) {
    const int32_t b = (iz - 1) * e.nslab;
    WRNI1("iz", iz);
    PRSLB2(e.ap + b, "k3ap", e.su + b, "k3su");
    if (has_z_links(e)) {
      PRSLB2(e.al + b, "k3al", e.ah + b, "k3ah");
      check_links(e.al + b, e.nslab);
      check_links(e.ah + b, e.nslab);
    }
    if (e.nxa > 1) {
      PRSLB2(e.ae + b, "k3ae", e.aw + b, "k3aw");
      check_links(e.ae + b, e.nslab);
      check_links(e.aw + b, e.nslab);
    }
    if (e.nya > 1) {
      PRSLB2(e.an + b, "k3an", e.as + b, "k3as");
      check_links(e.an + b, e.nslab);
      check_links(e.as + b, e.nslab);
    }
  }
}

void print_plane_system(std::string_view heading, std::string_view sum_name, int32_t n,
                        std::initializer_list<std::pair<std::string_view, int32_t>> arrays,
                        int32_t apf) {
  WRTX40(heading);
  float sum = 0.0f;
  for (int32_t k = 1; k <= n; ++k) sum += F[apf + k];
  WRNR1(sum_name, sum);
  for (const auto& [title, l0] : arrays) print_array(title, l0, n);
}

void chapter_cyclic(const EquationSet& e) {
  if (KYZAW > 0 && e.nxa > 1) {
    WRTX40("xcycle=t");
    if (XCYCLE) {
      WRTX40("2d yz stores for aw and ae for xycle=t.");
      print_array("kyzaw", KYZAW, e.nya * (e.iz0 + e.nza));
      print_array("kyzae", KYZAE, e.nya * (e.iz0 + e.nza));
    }
  }
  WRTX40("3d coefficients arranged slab-by-slab");
  if (KYZAW > 0) WRTX40("after xcycle treatment");
  const auto [from, to] = debug_slab_range(e);
  for (int32_t iz = from; iz <= to; ++iz) {
    const int32_t b = (iz - 1) * e.nslab;
    WRNI1("slb nmbr", iz);
    PRSLB2(e.ap + b, "k3ap", e.su + b, "k3su");
    if (e.nxa > 1) PRSLB2(e.ae + b, "k3ae", e.aw + b, "k3aw");
  }
}

void print_block_matrix(int32_t nb) {
  WRTX40("coefficients for user-set blocks.");
  for (int32_t i = 1; i <= nb; ++i) {
    for (int32_t j = 1; j <= nb; j += 5) {
      const int32_t m = std::min<int32_t>(5, nb - j + 1);
      float row[5];
      for (int32_t k = 0; k < m; ++k) row[k] = F[KACO + i + (j + k - 1) * nb];
      WRLINE(recio::format_text("(1X,1P5E12.3)",
                                {std::span<const float>(row, static_cast<size_t>(m))}));
    }
  }
  WRNI4("numblk", MAXBLK, "maxblk", MAXBLK, "islbk", ISOLBK, "ifiblk", IFIBLK);
}

// Small-value mode (TINY at most 1E-20): values below TINY in size are flushed to zero. With the
// usual TINY (1E-10) they are kept: an absolute TINY is no measure of an equation's scale.
bool small_value_mode() { return TINY <= 1.0e-20f; }

// Values below TINY in size set to zero (small-value mode only).
void zero_tiny(int32_t l0, int32_t n) {
  if (l0 <= 0 || !small_value_mode()) return;
  float* p = store(l0);
  for (int32_t i = 1; i <= n; ++i) {
    if (std::fabs(p[i]) < TINY) p[i] = 0.0f;
  }
}

// The user-set block correction of one iteration; true when it made the residual grow and has
// been switched off.
bool user_block_correction(const EquationSet& e, int32_t lblok, int32_t itrn, bool print) {
  const int32_t nb = MAXBLK;
  float absbk1 = 0.0f;
  ABSRES(absbk1, e.r, e.ap);
  if (print) {
    WRSTAR();
    WRTX40("abssum before block correction");
    WRNR1("absbk1", absbk1);
    WRNI1("itn nmbr", itrn);
  }
  BLKRES(e.r, KRS, nb, lblok);
  if (print) print_array(" residuals in blocks after blkres...", KRS, nb);
  LUSOLV(KLCO, KUCO, KCR, KRS, nb);
  const float factor = PRNDTL[IFIBLK];
  if (factor != 1.0f) {
    for (int32_t b = 1; b <= nb; ++b) F[KCR + b] *= factor;
  }
  if (print) print_array(" corrrections in blocks after lusolv...", KCR, nb);
  float vmax, vmin;
  int32_t imax, imin;
  if (print) {
    HILOSL(e.x, vmax, vmin, imax, imin, false);
    WRTX40("hilo jf before block correction");
    WRNR2("max", vmax, "min", vmin);
  }
  BLKCOR(e.x, KCR, lblok);
  if (e.dim == 3) {
    RESID3();
  } else {
    RESID2();
  }
  if (XCYCLE) XCYRES();
  float absbk2 = 0.0f;
  ABSRES(absbk2, e.r, e.ap);
  if (print) {
    HILOSL(e.x, vmax, vmin, imax, imin, false);
    WRTX40("hilo jf after block correction");
    WRNR2("max", vmax, "min", vmin);
    BLKRES(e.r, KRS, nb, lblok);
    print_array(" residuals in blocks after lusolv & res", KRS, nb);
    WRTX40("abssum after block correction");
    WRNR2("absbk2", absbk2, "increase", absbk2 - absbk1);
  }
  if (absbk2 > 1.001f * absbk1) {
    ISOLBK = 0;
    return true;
  }
  return false;
}

// What one call of the built-in iteration carries from stage to stage.
struct IterationCall {
  int32_t n = 0;
  const SolverDebug* debug = nullptr;
  bool user_blocks = false;
  bool* header_written = nullptr;
  bool whole = false;
  int32_t nsl = 0;      // slabs of the range
  bool prflag = false;  // the monitor table on the screen unit
  int32_t litmax = 0;
  bool print = false;  // the debug print-out of the iterations
  // One-dimensional block-correction systems built, by direction; none for a staggered V, or a
  // staggered U without XCYCLE.
  bool no_blocks = false, x_system = false, y_system = false, z_system = false;
  int32_t lblok = 0;           // the block field of the user-set blocks
  bool blocks_active = false;  // the user-set block correction is factorised
  // The words of the iterations: the solution and residual arrays, the residual reference.
  float* x = nullptr;
  float* r = nullptr;
  float resref = 0.0f;
  // The words that carry from one iteration to the next.
  bool ovr = false;  // over-relaxation on the even iterations
  float w = 0.0f;    // its factor
  float first_log = 0.0f, sumcor_prev = 0.0f;
  // ABSRES's sum of the residual as it stands: taken in the pass that forms SUMRES, and formed
  // again only after a correction has changed the residual.
  float unfixed = 0.0f;
  bool unfixed_known = false;
};

// ABSRES's sum of the residual as it stands.
float unfixed_residual_sum(IterationCall& c) {
  if (!c.unfixed_known) ABSRES(c.unfixed, solver_set.r, solver_set.ap);
  c.unfixed_known = true;
  return c.unfixed;
}

// Steps 1 to 3: the monitor flag (the table goes to the screen unit; SOLVER restores the print
// unit), the stores of the set, the boundary links.
void begin_iteration(IterationCall& c) {
  EquationSet& e = solver_set;
  const int32_t n = c.n;
  const SolverDebug& debug = *c.debug;
  c.prflag =
      !NULLPR && LITER[n] < 0 && ISWEEP % std::max(TSTSWP, 1) == 0 && (c.whole || IZSTEP == IZMON);
  if (c.prflag) {
    LUPRT = LUSCRN;
    PAGEJ(LUPRT);
    write_solver_title("PRINT-OUT FROM THE LINEAR SOLVER.", n);
  }
  choose_work_stores(e);
  require_iteration_stores(e);
  c.litmax = std::abs(LITER[n]);
  c.print = debug.dbg && (e.dim == 2 ? debug.dbg2 : (c.whole && e.dim == 3 && debug.dbg3));
  if (TEST) CHKF1(51, "SOLVER");

  prepare_links(e, n);
  if (debug.dbg) WRTX40("start of chapter 2.1");
  if (c.print) chapter_coefficients(e);
  if (TEST) {
    if (e.nxa > 1) zero_tiny(e.ae, e.ncell);
    if (e.nya > 1) zero_tiny(e.an, e.ncell);
    if (has_z_links(e)) zero_tiny(e.ah, e.ncell);
  }
}

// Step 4: the one-dimensional block-correction systems of y and z.
void yz_block_systems(IterationCall& c) {
  const EquationSet& e = solver_set;
  const int32_t n = c.n, nsl = c.nsl;
  const SolverDebug& debug = *c.debug;
  c.no_blocks =
      n == stdvar::V1 || n == stdvar::V2 || ((n == stdvar::U1 || n == stdvar::U2) && !XCYCLE);
  c.y_system = ISOLY != 0 && !c.no_blocks;
  c.z_system = ISOLZ != 0 && c.whole;
  if (c.y_system) {
    require_stores("SOLVER", {{"KYAPF", KYAPF}, {"KYANF", KYANF}, {"KYASF", KYASF},
                              {"KYD", KYD}, {"KY1D", KY1D}, {"KY2D", KY2D}, {"KYSUF", KYSUF},
                              {"KYPP", KYPP}});
    BLK1DC(2, e.nya, KYANF, KYASF, KYAPF, e.an, e.as, e.ap, KYD, KY1D, KY2D, nsl);
  }
  if (c.z_system) {
    require_stores("SOLVER", {{"KZAPF", KZAPF}, {"KZAHF", KZAHF}, {"KZALF", KZALF},
                              {"KZD", KZD}, {"KZ1D", KZ1D}, {"KZ2D", KZ2D}, {"KZSUF", KZSUF},
                              {"KZPP", KZPP}});
    BLK1DC(3, nsl, KZAHF, KZALF, KZAPF, e.ah, e.al, e.ap, KZD, KZ1D, KZ2D, nsl);
  }
  if (debug.dbg) WRTX40("start of chapter 2.2");
  if (!debug.dbg1) return;
  if (e.nya > 1) PRSLB2(e.an, "jn", e.as, "js");
  if (c.y_system) {
    print_plane_system("1d y coefficients  ap, an, as, d, 1d, 2d", "sumapy", e.nya,
                       {{"kyap", KYAPF},
                        {"kyan", KYANF},
                        {"kyas", KYASF},
                        {"yapd", KYD},
                        {"yand", KY1D},
                        {"yasd", KY2D}},
                       KYAPF);
  }
  if (c.z_system) {
    print_plane_system("1d z coefficients  ap, ah, al, d, 1d, 2d", "sumapz", nsl,
                       {{"kzap", KZAPF},
                        {"kzah", KZAHF},
                        {"kzal", KZALF},
                        {"zapd", KZD},
                        {"zahd", KZ1D},
                        {"zald", KZ2D}},
                       KZAPF);
  }
}

// Step 5: a grid one-dimensional in z, where the z block correction of the sources is the
// solution. False for any other grid.
bool z_line_solution(const IterationCall& c) {
  const EquationSet& e = solver_set;
  const int32_t nsl = c.nsl;
  if (!(NX == 1 && NY == 1 && c.z_system)) return false;
  PLNSUM(KZSUF, e.su, nsl, 3);
  TDMBK2(KZSUF, KZ2D, nsl);
  for (int32_t k = 1; k <= nsl; ++k) F[KZSUF + k] *= F[KZD + k];
  TDMBAK(KZPP, KZSUF, KZ1D, nsl);
  solver_loops::copy(store(e.x), store(KZPP), nsl);
  if (c.debug->dbg) WRTX40("start of chapter 2.3");
  if (c.debug->dbg1) {
    print_array("kzsu", KZSUF, nsl);
    print_array("kzpp", KZPP, nsl);
  }
  return true;
}

// Step 6 and step 4 continued: the x-cyclic treatment, then the x system, built on the
// coefficients after it.
void x_block_system(IterationCall& c) {
  const EquationSet& e = solver_set;
  const SolverDebug& debug = *c.debug;
  if (KYZAW > 0 && KYZAE > 0 && e.nxa > 1) x_cyclic_treatment(solver_set);
  if (ISOLX != 0 && !c.no_blocks) {
    require_stores("SOLVER", {{"KXAPF", KXAPF}, {"KXAEF", KXAEF}, {"KXAWF", KXAWF},
                              {"KXD", KXD}, {"KX1D", KX1D}, {"KX2D", KX2D}, {"KXSUF", KXSUF},
                              {"KXPP", KXPP}});
    BLK1DC(1, e.nxa, KXAEF, KXAWF, KXAPF, e.ae, e.aw, e.ap, KXD, KX1D, KX2D, c.nsl);
    c.x_system = true;
  }
  if (debug.dbg) WRTX40("start of chapter 2.4");
  if (c.print) chapter_cyclic(e);
  if (debug.dbg1 && c.x_system) {
    print_plane_system("1d x coefficients  ap, ae, aw, d, 1d, 2d", "sumapx", e.nxa,
                       {{"kxap", KXAPF}, {"kxae", KXAEF}, {"kxaw", KXAWF}, {"xapd", KXD},
                        {"xaed", KX1D}, {"xawd", KX2D}},
                       KXAPF);
    float sumkxd = 0.0f;
    for (int32_t k = 1; k <= e.nxa; ++k) sumkxd += F[KXD + k];
    WRNR1("sumkxd", sumkxd);
  }
}

// Step 7: the user-set blocks, when the call switches them on and the block field is in core.
void user_block_setup(IterationCall& c) {
  const EquationSet& e = solver_set;
  if (!c.user_blocks || IFIBLK == -999) return;
  if (!blok_field_in_core) {
    WRBLNK();
    WRTX40("BLOCK CORRECTION DE-ACTIVATED, BECAUSE ");
    WRTX40("BLOCK FIELD (BLOK) STORED ON DISK.");
    IFIBLK = -999;
  } else if (IVARNM("BLOK") <= 0) {
    WRBLNK();
    WRTX40("BLOCK CORRECTION DE-ACTIVATED, BECAUSE ");
    WRTX40("NO BLOCK FIELD (BLOK) IS STORED.");
    IFIBLK = -999;
  } else {
    IFIBLK = IVARNM("BLOK");
    require_stores("SOLVER",
                   {{"KACO", KACO}, {"KLCO", KLCO}, {"KUCO", KUCO}, {"KRS", KRS}, {"KCR", KCR}});
    c.lblok = L0F(IFIBLK);
    BLKCOF(KACO, MAXBLK, e.ap, e.an, e.as, e.ae, e.aw, e.ah, e.al, c.lblok);
    if (c.debug->dbg) {
      WRTX40("start of chapter 2.5");
      print_block_matrix(MAXBLK);
    }
    LUFACT(KACO, KLCO, KUCO, MAXBLK);
    c.blocks_active = true;
  }
}

// Steps 8 and 9: the factorisation, the upper links scaled by the cell's reciprocal pivot, the
// start X = 0 and R = SU (tiny sources cleared in small-value mode); the run's XCYCLE word for
// the iterations and later readers.
void factorise(const IterationCall& c) {
  const EquationSet& e = solver_set;
  if (c.debug->dbg) WRTX40("start of chapter 3");
  F[e.x + 1] = F[e.ap + 1];
  if (e.dim == 3) {
    FAC3D();
  } else {
    FAC2D();
  }
  const float* d = store(e.d);
  auto scale = [&](int32_t u, int32_t a) {
    float* up = store(u);
    const float* ap = store(a);
    for (int32_t k = 1; k <= e.ncell; ++k) up[k] = ap[k] * d[k];
  };
  if (e.nxa > 1) scale(e.ue, e.ae);
  if (e.nya > 1) scale(e.un, e.an);
  if (e.dim == 3) scale(e.uh, e.ah);
  if (e.dim == 2 && e.nza > 1) scale(e.hi2d, e.hi2);
  float* x = store(e.x);
  float* su = store(e.su);
  float* r = store(e.r);
  // Sources below TINY are the equation's own whenever its scale is small: the continuity errors
  // of a duct a few centimetres across lie below 1E-10 kg/s in every cell; cleared, they would
  // leave the pressure correction nothing to correct and the flow out of balance.
  const float tiny = small_value_mode() ? TINY : 0.0f;
  for (int32_t k = 1; k <= e.ncell; ++k) {
    x[k] = 0.0f;
    if (std::fabs(su[k]) < tiny) su[k] = 0.0f;
    r[k] = su[k];
  }
  XCYCLE = e.nxa > 1 && KYZAW > 0 && (x_cyclic_mark(IZSTEP) > 0.0f || c.whole);
}

// Iteration itrn: the factorised solution of the residual added to X (over-relaxed on the even
// iterations), and the new residual with its sums.
void sweep(IterationCall& c, int32_t itrn) {
  const EquationSet& e = solver_set;
  float* r = c.r;
  float* x = c.x;
  if (c.print) WRNI1("itrn", itrn);
  apply_factorisation();
  SUMCOR = solver_loops::add_correction(x, r, e.ncell, c.ovr && itrn % 2 == 0, c.w);

  if (NNORSL && (c.n == ILTLS || c.n == stdvar::P1)) {
    BPCOEF(e.dim, itrn, c.w, c.print);
  } else if (e.dim == 3) {
    RESID3();
  } else {
    RESID2();
  }
  if (XCYCLE) XCYRES();
  RESOLD = SUMRES;
  const ResidualSums sums = sum_residuals(r, store(e.ap), e.ncell);
  SUMRES = sums.all;
  c.unfixed = sums.unfixed;
  c.unfixed_known = true;
  if (c.print && (itrn == 1 || itrn == c.litmax)) {
    print_solution(e, "f-values after solution sweep", "residuals after solution sweep",
                   debug_slab_range(e));
  }
}

// The one-dimensional block corrections of iteration itrn, x, y and z in this order.
void line_block_corrections(IterationCall& c, int32_t itrn) {
  EquationSet& e = solver_set;
  if (c.no_blocks) return;
  auto correct = [&](int32_t dir, bool built, int32_t isol, int32_t nplanes, int32_t kd,
                     int32_t ksuf, int32_t kpp, int32_t k1d, int32_t k2d) {
    if (!built || !applies(isol, itrn)) return;
    c.unfixed_known = false;
    SOL1(dir, nplanes, kd, ksuf, kpp, k1d, k2d, e.r, e.x, c.nsl, c.print);
    if (XCYCLE) {
      if (e.dim == 3) {
        e.r = -e.r;
        RESID3();
      } else {
        RESID2();
      }
      XCYRES();
    }
  };
  correct(1, c.x_system, ISOLX, e.nxa, KXD, KXSUF, KXPP, KX1D, KX2D);
  correct(2, c.y_system, ISOLY, e.nya, KYD, KYSUF, KYPP, KY1D, KY2D);
  correct(3, c.z_system, ISOLZ, c.nsl, KZD, KZSUF, KZPP, KZ1D, KZ2D);
  if (c.print) {
    WRNI1("itn nmbr", itrn);
    print_solution(e, "f-values after 1d & block corrections.",
                   "residuals after 1d & block corrections", debug_slab_range(e));
  }
}

// The residual sums of iteration itrn, the test sum and over-relaxation of the first, and the
// convergence controller's say on the over-relaxation factor.
void residual_sums(IterationCall& c, int32_t itrn) {
  const float resref = c.resref;
  if ((c.ovr && EXPERT) || itrn == 1 || itrn % 10 == 0) {
    ABSSUM = unfixed_residual_sum(c);
    if (resref > 0.0f) ABSNRM = ABSSUM / resref;
  }
  if (itrn == 1) {
    const float endit = ENDIT[c.n];
    if (endit >= 0.0f || endit <= TLPX) {
      TSTSUM = SUMCOR * endit;
      c.w = OVRRLX;
    } else {
      c.ovr = true;
      c.w = -endit;
      TSTSUM = 0.001f * SUMCOR;
    }
  }
  if (EXPERT && c.ovr) {
    // The convergence controller may change the over-relaxation factor; the new one applies
    // from the next iteration on.
    OVRPHI = c.w;
    EXPSOL("SOLV");
    c.w = OVRPHI;
  }
  if (c.print) {
    if ((itrn - 1) % 10 == 0) WRNI1("itn nmbr", itrn);
    WRNR3("sum corr", SUMCOR, "differnc", SUMCOR - c.sumcor_prev, "sum res", SUMRES);
  }
  c.sumcor_prev = SUMCOR;
}

// Step 11: the monitor's table of iteration itrn; then the precaution against growth through
// the block corrections.
void monitor_and_precaution(IterationCall& c, int32_t itrn) {
  if (c.prflag && UWATCH) {
    LUPRT = LUSCRN;
    if (itrn == 1) {
      WRNI4("isolx", ISOLX, "isoly", ISOLY, "isolz", ISOLZ, "isolbk", ISOLBK);
      WRNI1("litmax", c.litmax);
      WRNR1("ovrrlx", OVRRLX);
      WRTX40("LOG10s of normalised residuals -------->");
      WRTX40("it.no. value");
      *c.header_written = true;
      c.first_log = std::log10(TINY + ABSNRM);
    }
    if (itrn % 10 == 0) {
      PRFPLT(itrn, std::log10(TINY + ABSNRM), -1.0f, c.first_log, 45, "r", LUSCRN);
      if (EXPERT) WRNR1("w", c.w);
    }
  }
  if (ABSSUM > 1.21e20f && (ISOLX != 0 || ISOLY != 0 || ISOLZ != 0)) {
    ISOLX = ISOLY = ISOLZ = 0;
    WRSTAR();
    list_line({"isolx,y,z set to zero in solver as precaution"});
    list_line({"for variable ", NAME[c.n].view(), " at sweep ", ISWEEP});
    WRSTAR();
  }
}

// The termination tests of iteration itrn (only with a residual reference); a growing residual
// switches the block corrections off one direction at a time first. True when the iterations
// end.
bool terminated(IterationCall& c, int32_t itrn, bool skip_divergence_test) {
  const EquationSet& e = solver_set;
  const float resref = c.resref;
  if (!(resref > 0.0f)) return false;
  if (SUMCOR < TSTSUM) {
    if (c.print) WRTX40("skip out because sumcor<tstsum");
    return true;
  }
  if (ABSNRM <= 1.0f) {
    if (c.print) WRTX40("skip out because absnrm<1.0");
    return true;
  }
  ABSSUM = unfixed_residual_sum(c);
  if (ABSSUM < resref) {
    if (c.print) WRTX40("skip out because abssum<resref");
    return true;
  }
  if (EXPERT) return false;
  if (!(SUMRES > 10.0f * RESOLD && !skip_divergence_test)) return false;
  if (ISOLX != 0) {
    ISOLX = 0;
  } else if (ISOLY != 0) {
    ISOLY = 0;
  } else if (ISOLZ != 0) {
    ISOLZ = 0;
  } else {
    if (c.print) {
      WRTX40("skip out because sumres>1.01*resold");
      WRNR1("resold", RESOLD);
      WRNI1("itn", itrn);
      if (itrn == 1) {
        WRTX40("termination criteria satisfied at itrn=1");
        WRBLNK();
      } else {
        print_solution(e, "f-values after solution sweep", "residuals after solution sweep",
                       debug_slab_range(e));
      }
    }
    return true;
  }
  return false;
}

// Step 10: the iterations.
void iterate(IterationCall& c) {
  EquationSet& e = solver_set;
  if (c.debug->dbg) WRTX40("start of chapter 4");
  c.ovr = OVRRLX != 0.0f && OVRRLX != 1.0f;
  c.w = OVRRLX;
  c.first_log = 0.0f;
  c.sumcor_prev = 0.0f;
  ITRN = 0;
  ABSSUM = 1.1e20f;
  ABSNRM = 1.0e20f;
  SUMRES = 1.0e20f;
  c.r = store(e.r);
  c.x = store(e.x);
  c.resref = RESREF[c.n];
  for (int32_t itrn = 1; itrn <= c.litmax; ++itrn) {
    ITRN = itrn;
    sweep(c, itrn);
    line_block_corrections(c, itrn);
    // The user-set block correction; when it made the residual grow, it is switched off and
    // this iteration skips the divergence test.
    bool skip_divergence_test = false;
    if (c.blocks_active && applies(ISOLBK, itrn)) {
      c.unfixed_known = false;
      if (user_block_correction(e, c.lblok, itrn, c.print)) {
        skip_divergence_test = true;
        c.blocks_active = false;
      }
    }
    residual_sums(c, itrn);
    monitor_and_precaution(c, itrn);
    if (terminated(c, itrn, skip_divergence_test)) break;
  }
}

}  // namespace

void builtin_iteration(int32_t n, const SolverDebug& debug, bool user_blocks,
                       bool& header_written) {
  const EquationSet& e = solver_set;
  IterationCall c;
  c.n = n;
  c.debug = &debug;
  c.user_blocks = user_blocks;
  c.header_written = &header_written;
  c.whole = e.whole;
  c.nsl = e.nza;
  begin_iteration(c);
  yz_block_systems(c);
  if (z_line_solution(c)) return;
  // A range with a single direction of more than one cell: solved exactly along it.
  if (e.dim <= 1) {
    one_dimensional_solution(solver_set);
    return;
  }
  x_block_system(c);
  user_block_setup(c);
  factorise(c);
  iterate(c);

  if (c.print) {
    WRNI1("itrn", ITRN);
    WRNR3("endit", ENDIT[n], "resref", c.resref, "abssum", ABSSUM);
    WRNR1("ratio", ABSNRM);
  }
  // 12. Extreme corrections.
  if (HIGHLO && c.prflag && ISWEEP == std::abs(TSTSWP)) {
    WRTX40(std::string("maximum  & minimum corrections for ") + NAME[n].str());
    float vmax, vmin;
    int32_t imax, imin;
    HILOSL(e.x, vmax, vmin, imax, imin, true);
  }
}

}  // namespace braxo
