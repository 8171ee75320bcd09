// MIGGR: the entry, the settings and solutions of the named-data set RARUR (group 1 section 0),
// the banner, solution records and stores (group 1 section 3), the face areas of the velocity
// cells (group 8 section 16) and the common part of an equation's hand-over (group 8 section 14).
#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "amg/coupled_interface_state.hpp"
#include "amg/coupled_steps.hpp"
#include "amg/grid_levels.hpp"
#include "amg/library_driver.hpp"
#include "amg/multigrid.hpp"
#include "assembly/assembly_words.hpp"
#include "control/env/work_array_guard.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/standard_variables.hpp"
#include "solvers/solver_state.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "window/console/graphics_state.hpp"
#include "window/monitor/monitor_state.hpp"

namespace braxo {

namespace {

constexpr std::string_view SET = "RARUR";
constexpr int32_t MAX_SOLUTIONS = 50;
constexpr int32_t VALUE_LENGTH = 50;
const std::string RULE(40, '=');

// The kind of a SOLVED value.
enum class Kind { Hydro, Kemodl, Variable };

Kind kind_of(std::string_view value) {
  if (value.substr(0, 5) == "HYDRO") return Kind::Hydro;
  if (value.substr(0, 6) == "KEMODL") return Kind::Kemodl;
  return Kind::Variable;
}

// The value of SOLVEDk, blank-padded; "*" when the entry does not exist.
const std::string ABSENT = "*" + std::string(VALUE_LENGTH - 1, ' ');
std::string solved_value(int32_t k) {
  std::string value = ABSENT;
  SPDGTC(SET, setting_item("SOLVED", k), value);
  return value;
}
bool exists(const std::string& value) { return value != ABSENT; }

// The variables that a solution of this run has taken, with the coupled solver's code.
std::array<bool, MAX_NPHI + 1> handed_over{};

// Variable n becomes whole-field (the prime 5 of its SOLUTN word) and gets solver code `code`.
void hand_over(int32_t n, float code) {
  if (n < 1 || n > NPHI) return;
  if (!LSWHF(n)) ISLN[n] *= 5;
  ENDIT[n] = code;
  handed_over[n] = true;
}

// A solved variable whose ENDIT the run data give the coupled solver's code, TLPX3 or TLPX4, but
// that no SOLVED entry hands to it would reach the coupled solver with no solution to join: its
// assembly would leave the update to the library, which never makes one, and the variable would
// keep its initial field while the sweeps run on. It is solved by the built-in solver instead,
// with the factor a variable gets when the file leaves ENDIT out, and the run says so. In a
// fine-grid run TLPX3 is the fine-grid solver's point Jacobi, and stays.
void release_unclaimed_codes() {
  const bool fine_grids = CSG[3] == "FGEM";
  for (int32_t n = 1; n <= std::min(NPHI, MAX_NPHI); ++n) {
    const float code = ENDIT[n];
    if (!LSOLVD(n) || handed_over[n] || (code != TLPX3 && code != TLPX4)) continue;
    if (fine_grids && code == TLPX3) continue;
    const std::string name(NAME[n].trimmed());
    const std::string code_name = code == TLPX3 ? "TLPX3" : "TLPX4";
    line_to_print_and_screen(" " + name +
                             " is solved by the built-in solver (ENDIT 1.0E-08): its ENDIT");
    line_to_print_and_screen(" is " + code_name +
                             ", the coupled solver's code, and no SOLVED entry of");
    line_to_print_and_screen(" the named data RARUR names " + name + ".");
    const std::string value = recio::format_text("(1PE13.6)", {code});
    const std::string place = variable_setting_place(
        "ENDIT", n, code_name + " (" + value.substr(value.find_first_not_of(' ')) + ")");
    if (!place.empty()) line_to_print_and_screen(place);
    ENDIT[n] = DEFAULT_ENDIT;
  }
}

// The settings of one solution, at their defaults.
struct Settings {
  float resfac = 0.1f, relax = 0.95f, linrlx = 0.5f, coeff = 1.0f;
  int32_t liter = 5, icycle = 1, nbrelax = 3, nbprer = 1, nbgrid = 0, ism = 0, igmres = 0,
          ipreco = 1;
  bool print = true;
  int32_t itype = 0, igms = 0;
};

Settings read_settings(int32_t k) {
  Settings s;
  SPDGTR(SET, setting_item("RESFAC", k), s.resfac);
  SPDGTR(SET, setting_item("RELAX", k), s.relax);
  SPDGTR(SET, setting_item("LINRLX", k), s.linrlx);
  SPDGTR(SET, setting_item("COEFF", k), s.coeff);
  SPDGTI(SET, setting_item("LITER", k), s.liter);
  SPDGTI(SET, setting_item("ICYCLE", k), s.icycle);
  SPDGTI(SET, setting_item("NBRELAX", k), s.nbrelax);
  SPDGTI(SET, setting_item("NBPRER", k), s.nbprer);
  SPDGTI(SET, setting_item("NBGRID", k), s.nbgrid);
  SPDGTI(SET, setting_item("ISM", k), s.ism);
  SPDGTI(SET, setting_item("IGMRES", k), s.igmres);
  SPDGTI(SET, setting_item("IPRECO", k), s.ipreco);
  SPDGTL(SET, setting_item("PRINT", k), s.print);
  SPDGTI(SET, setting_item("ITYPE", k), s.itype);
  SPDGTI(SET, setting_item("IGMS", k), s.igms);
  return s;
}

int32_t active_directions() { return (NX > 1) + (NY > 1) + (NZ > 1); }

// The value of a SOLVED entry without its trailing blanks.
std::string trimmed(const std::string& value) {
  return value.substr(0, value.find_last_not_of(' ') + 1);
}

// A solution the library cannot take stops the run before its first sweep, naming the entry: a
// name that is no solved variable, or a coupled system without one of its equations, would
// otherwise leave the variable to the built-in solver without a word, or stop the first sweep
// on the sequence of the equations.
[[noreturn]] void refuse_solution(int32_t k, const std::string& value, const std::string& why,
                                  const std::string& more) {
  WRBLNK();
  WRTX40("MIGGR: " + setting_item("SOLVED", k) + "= " + trimmed(value));
  WRTX40(why);
  WRTX40(more);
  error_stop(1);
}

// The variables of solution k (a coupled system needs each of them solved); each variable takes
// one solution, the first that names it.
void take_variables(int32_t k, const std::string& value, std::span<const int32_t> needed,
                    std::array<int32_t, MAX_NPHI + 1>& taken_by) {
  for (const int32_t n : needed) {
    if (!LSOLVD(n)) {
      refuse_solution(k, value, "needs " + std::string(NAME[n].trimmed()) + " solved: the coupled",
                      "system has no equation for it.");
    }
  }
  for (const int32_t n : needed) {
    if (taken_by[n] != 0) {
      refuse_solution(k, value,
                      std::string(NAME[n].trimmed()) + " is solved by " +
                          setting_item("SOLVED", taken_by[n]),
                      "already; a variable takes one solution.");
    }
    taken_by[n] = k;
  }
}

// Group 1 section 0: the run's debug settings and solutions; the variables they name are handed
// to MIGGR for the whole run.
void read_solutions() {
  MGUNIT(LUPRT);
  CoupledSolverState& st = coupled_solver;
  st = CoupledSolverState{};
  SPDGTL(SET, "DBGMGL", st.dbgmgl);
  SPDGTL(SET, "DBGALGO", st.dbgalgo);
  SPDGTI(SET, "IPRTOP", st.iprtop);
  SPDGTI(SET, "IDBGOP", st.idbgop);
  MIGL = false;
  handed_over.fill(false);
  std::array<int32_t, MAX_NPHI + 1> taken_by{};
  for (int32_t k = 1; k <= MAX_SOLUTIONS; ++k) {
    const std::string value = solved_value(k);
    if (!exists(value)) continue;
    MIGL = true;
    // Every existing entry needs its record: the records run to the highest index that exists.
    st.NMIGSL = k;
    switch (kind_of(value)) {
      case Kind::Hydro: {
        using namespace stdvar;
        std::vector<int32_t> needed;
        if (NX > 1) needed.push_back(U1);
        if (NY > 1) needed.push_back(V1);
        if (NZ > 1) needed.push_back(W1);
        needed.push_back(P1);
        take_variables(k, value, needed, taken_by);
        st.hydro = true;
        if (NX > 1) hand_over(stdvar::U1, TLPX4);
        if (NY > 1) hand_over(stdvar::V1, TLPX4);
        if (NZ > 1) hand_over(stdvar::W1, TLPX4);
        hand_over(stdvar::P1, TLPX4);
        if (stdvar::R1 <= NPHI) {
          ENDIT[stdvar::R1] = TLPX4;
          handed_over[stdvar::R1] = true;
        }
        break;
      }
      case Kind::Kemodl:
        take_variables(k, value, std::array{stdvar::KE, stdvar::EP}, taken_by);
        st.kemodl = true;
        hand_over(stdvar::KE, TLPX3);
        hand_over(stdvar::EP, TLPX3);
        break;
      case Kind::Variable: {
        const int32_t n = IVARNM(value);
        if (n < 1 || n > NPHI || !LSOLVD(n)) {
          refuse_solution(k, value, "is neither HYDRO, KEMODL nor a solved",
                          "variable: RARUR cannot solve it.");
        }
        take_variables(k, value, std::array{n}, taken_by);
        hand_over(n, TLPX3);
        break;
      }
    }
  }
  release_unclaimed_codes();
}

void banner() {
  WRBLNK();
  WRBLNK();
  WRTX40(RULE);
  WRBLNK();
  WRTX40("                 RARUR                  ");
  WRBLNK();
  WRTX40("  Coupled Multi-Grid Algebraic Solver   ");
  WRBLNK();
  recio::write_formatted(LUPRT, "(A,F4.2)", {"                  V", MGLVER()});
  WRBLNK();
  WRBLNK();
  WRTX40(RULE);
  WRBLNK();
  WRBLNK();
  WRTX40("Solutions that RARUR must perform :");
  WRTX40("-----------------------------------");
  WRBLNK();
}

// The variable list, NV and IAR of a solution of kind `kind`, for the grid's active directions.
struct SolutionForm {
  int32_t nv = 1, iar = 0, count = 0;
  int32_t list[LIST_WORDS] = {};
};

SolutionForm form_of(Kind kind, const std::string& value) {
  using namespace stdvar;
  SolutionForm f;
  auto add = [&f](int32_t n) { f.list[f.count++] = n; };
  if (kind == Kind::Kemodl) {
    f.nv = 2;
    add(KE);
    add(EP);
  } else if (kind == Kind::Variable) {
    add(IVARNM(value));
  } else {
    const int32_t d = active_directions();
    f.nv = 2 * std::max(d, 1) + 1;
    f.iar = d == 3 ? 3 : (d == 2 ? 1 : 5);
    if (d == 3) {
      add(U1), add(V1), add(W1);
    } else if (d == 2) {
      if (NZ == 1) {
        add(V1), add(U1);
      } else if (NY == 1) {
        add(U1), add(W1);
      } else {
        add(V1), add(W1);
      }
    } else if (NX > 1) {
      add(U1);
    } else if (NY > 1) {
      add(V1);
    } else if (NZ > 1) {
      add(W1);
    }
    add(P1);
    // R1 reaches SOLVER as the continuity equation of HYDRO only.
    if (R1 <= NPHI) add(R1);
  }
  return f;
}

void print_solution(const std::string& value, const Settings& s) {
  list_line_to_print_unit({"SOLVED  = ", value});
  WRNR1("COEFF", s.coeff);
  WRNR1("RESFAC", s.resfac);
  WRNR1("RELAX", s.relax);
  WRNR1("LINRLX", s.linrlx);
  WRNI1("LITER", s.liter);
  WRNI1("NBRELAX", s.nbrelax);
  WRNI1("NBPRER", s.nbprer);
  WRNI1("NBGRID", s.nbgrid);
  WRNI1("IGMRES", s.igmres);
  WRNI1("IPRECO", s.ipreco);
  WRNI1("IGMS", s.igms);
  WRNI1("ICYCLE", s.icycle);
  WRNL1("PRINT", s.print);
  if (coupled_solver.dbgmgl) {
    WRNI1("ISM", s.ism);
    WRNI1("ITYPE", s.itype);
  }
  WRBLNK();
}

// A request of n words; a length beyond what a request can name is refused as too large for F.
// While the layout is counted past its end the stores are only counted: nothing fills them
// before the run's solve, which a layout that does not fit never reaches.
void make(int32_t& l0, int64_t words, std::string_view name) {
  const int32_t n =
      static_cast<int32_t>(std::min<int64_t>(words, std::numeric_limits<int32_t>::max()));
  if (counting_past_work_array()) {
    allocate_words(l0, n);
    return;
  }
  GXMAKE(l0, n, name);
}

// Group 1 section 3: the banner, the solution records and the coupled stores.
void make_solutions() {
  CoupledSolverState& st = coupled_solver;
  banner();
  MONPOL = 1;
  make(st.pmigl, static_cast<int64_t>(RECORD_WORDS) * st.NMIGSL, "PMIGL");
  make(st.lbmigl, static_cast<int64_t>(LIST_WORDS) * st.NMIGSL, "LBMIGL");
  const int32_t d = active_directions();
  const int32_t npts = d == 3 ? 7 : (d == 2 ? 5 : 3);
  for (int32_t k = 1; k <= st.NMIGSL; ++k) {
    for (int32_t p = 1; p <= LIST_WORDS; ++p) list_word(k, p) = 0.0f;
    const std::string value = solved_value(k);
    const Settings s = read_settings(k);
    const Kind kind = exists(value) ? kind_of(value) : Kind::Variable;
    const SolutionForm f = exists(value) ? form_of(kind, value) : SolutionForm{};
    for (int32_t p = 0; p < f.count; ++p) list_word(k, p + 1) = static_cast<float>(f.list[p]);
    const float words[RECORD_WORDS] = {
        s.linrlx, static_cast<float>(NX), static_cast<float>(NY), static_cast<float>(NZ),
        static_cast<float>(f.nv), static_cast<float>(npts),
        static_cast<float>(s.print ? LUPRT : -LUPRT), static_cast<float>(s.icycle),
        static_cast<float>(s.nbgrid), static_cast<float>(s.liter), static_cast<float>(s.nbrelax),
        1.0f, static_cast<float>(s.igmres), static_cast<float>(s.ipreco), static_cast<float>(f.iar),
        static_cast<float>(s.ism), s.resfac, s.relax, s.coeff, static_cast<float>(s.nbprer),
        static_cast<float>(st.idbgop), static_cast<float>(s.itype), static_cast<float>(s.igms)};
    for (int32_t w = 1; w <= RECORD_WORDS; ++w) solution_word(k, w) = words[w - 1];
    if (exists(value) && (kind != Kind::Variable || LSOLVD(f.list[0]))) print_solution(value, s);
  }

  // The stores, each as long as the largest solution needs; invalid settings stop in MGSIZE.
  const int64_t cells = static_cast<int64_t>(NX) * NY * NZ;
  int64_t matrix = 0, vector = 0, work = 0;
  int32_t largest = 1;  // the solution that asks for the most words
  int64_t most = -1;
  for (int32_t k = 1; k <= st.NMIGSL; ++k) {
    auto word = [k](int32_t w) { return static_cast<int32_t>(solution_word(k, w)); };
    const int32_t nv = word(5), np = word(6), nbgrid = word(9), igmres = word(13),
                  iar = word(15), ism = word(16), igms = word(23);
    const int32_t nc = NCBLK(iar, nv);
    const int32_t length = MGSIZE(NX, NY, NZ, np, nv, iar, nbgrid, ism, igmres, igms, LUPRT);
    // The settings the library refuses only when it solves stop here as well, before the run.
    check_driver_settings(&solution_word(k, 2), LUPRT);
    matrix = std::max(matrix, cells * np * nc);
    vector = std::max(vector, cells * nv);
    work = std::max<int64_t>(work, length);
    const int64_t words = cells * np * nc + 3 * cells * nv + length;
    if (words > most) most = words, largest = k;
  }
  // In three dimensions the coupled solutions read their equations from the whole-field
  // coefficient stores and every slab of their fields, which the layout must then keep.
  if (NZ > 1 && st.NMIGSL >= 1) whole_field_solution_kept = true;
  // A grid too large for the coupled stores is named here, with the solution that asks for the
  // most; the layout is then counted to its end past F, and the report of the words the whole
  // layout needs stops the run.
  const int64_t need = matrix + 3 * vector + work;
  if (static_cast<int64_t>(NFTOT) + need > NFMAX) {
    WRBLNK();
    WRTX40("MIGGR: the coupled stores of " + setting_item("SOLVED", largest));
    WRTX40("= " + trimmed(solved_value(largest)) + " do not fit in F on this grid:");
    WRTX40("words needed " + std::to_string(need) + ", free " +
           std::to_string(std::max<int64_t>(NFMAX - static_cast<int64_t>(NFTOT), 0)));
    if (!room_for_store(static_cast<int64_t>(NFTOT) + need, StoreFill::Later)) {
      FTOOSM(static_cast<int64_t>(NFTOT) + need, NFMAX);
      return;
    }
  }
  make(st.amgl, matrix, "AMGL");
  make(st.xmgl, vector, "XMGL");
  make(st.smgl, vector, "SMGL");
  make(st.rmgl, vector, "RMGL");
  make(st.wmgl, work, "WMGL");
  st.work_length = static_cast<int32_t>(work);
  WRBLNK();
  WRTX40(RULE);
  WRBLNK();

  // The face-area fields inside RMGL, one after the other for the active directions.
  st.dudp = st.rmgl;
  st.dvdp = st.dudp + (NX > 1 ? static_cast<int32_t>(cells) : 0);
  st.dwdp = st.dvdp + (NY > 1 ? static_cast<int32_t>(cells) : 0);
  if (st.dbgmgl) {
    if (NX > 1) WRNI1("L0DUDP", st.dudp);
    if (NY > 1) WRNI1("L0DVDP", st.dvdp);
    if (NZ > 1) WRNI1("L0DWDP", st.dwdp);
    WRNI1("L0AMIGL", st.amgl);
    WRNI1("L0XMIGL", st.xmgl);
    WRNI1("L0SMIGL", st.smgl);
    WRNI1("L0RMIGL", st.rmgl);
    WRNI1("L0WMIGL", st.wmgl);
    WRNI1("LASTMIGL", st.wmgl + st.work_length);
  }
  if (!NULLPR && IGRFON <= 0) WRTXU6("TALPEX file is RARUR   of:    210902 ");
}

// Group 8 section 16: the face area of each velocity cell of the slab, plus 1E-20 so that no
// division meets a zero, into its face-area field and in place of the velocity's correction
// coefficient: the pressure equation is then assembled from the areas.
void face_areas() {
  const CoupledSolverState& st = coupled_solver;
  if (!st.hydro) return;
  int32_t field = 0, area = 0;
  if (INDVAR == stdvar::U1 && NX > 1) {
    field = st.dudp, area = IAEX;
  } else if (INDVAR == stdvar::V1 && NY > 1) {
    field = st.dvdp, area = IANY;
  } else if (INDVAR == stdvar::W1 && NZ > 1) {
    field = st.dwdp, area = IAHZ;
  }
  if (field == 0 || area <= 0 || KDVL <= 0) return;
  const int32_t nxny = NX * NY;
  float* slab = F + field + static_cast<int64_t>(nxny) * (IZSTEP - 1);
  for (int32_t i = 1; i <= nxny; ++i) {
    const float a = F[area + i] + 1.0e-20f;
    slab[i] = a;
    F[KDVL + i] = a;
  }
}

// The coefficient stores of variable n as the assembly leaves them for its solution: the
// whole-field stores when NZ > 1 (those of its phase), the slab stores when NZ = 1 (a single slab
// is solved slab-wise). A store that the layout did not make stops the run.
EquationStores equation_stores(int32_t n) {
  EquationStores s;
  if (NZ > 1) {
    const bool first = LTPHS1(n);
    s.ap = first ? IPAP : IPAP2;
    s.su = first ? IPSU : IPSU2;
    if (NX > 1) s.plus[0] = first ? IPAE : IPAE2, s.minus[0] = first ? IPAW : IPAW2;
    if (NY > 1) s.plus[1] = first ? IPAN : IPAN2, s.minus[1] = first ? IPAS : IPAS2;
    s.plus[2] = first ? IPAH : IPAH2, s.minus[2] = first ? IPAL : IPAL2;
  } else {
    s.ap = KAP;
    s.su = KSU;
    if (NX > 1) s.plus[0] = KAE, s.minus[0] = KAW;
    if (NY > 1) s.plus[1] = KAN, s.minus[1] = KAS;
  }
  const int32_t counts[3] = {NX, NY, NZ};
  bool missing = s.ap <= 0 || s.su <= 0;
  for (int32_t a = 0; a < 3; ++a)
    if (counts[a] > 1) missing = missing || s.plus[a] <= 0 || s.minus[a] <= 0;
  if (missing) {
    WRTX40("MIGGR: the coefficients of variable");
    WRTX40(NAME[n].str() + " have no store in the work array.");
    error_stop(1);
  }
  if (coupled_solver.dbgalgo) {
    const char* names[3][2] = {{"l0ae = ", "l0aw = "}, {"l0an = ", "l0as = "}, {"l0ah = ", "l0al = "}};
    for (int32_t a = 0; a < 3; ++a) {
      if (counts[a] <= 1) continue;
      list_line_to_print_unit({names[a][0], s.plus[a]});
      list_line_to_print_unit({names[a][1], s.minus[a]});
    }
    list_line_to_print_unit({"l0ap = ", s.ap});
    list_line_to_print_unit({"l0su = ", s.su});
  }
  return s;
}

// Group 8 section 14: the variable INDVAR into the coupled system of its solution.
void hand_over_equation() {
  using namespace stdvar;
  CoupledSolverState& st = coupled_solver;
  CHKF1(1, "miggr");
  if (st.dbgmgl) {
    WRBLNK();
    list_line_to_print_unit({"rarur-solver area entered for isweep = ", ISWEEP});
    WRNI2("izstep", IZSTEP, "indvar", INDVAR);
    WRNL1("user", static_cast<bool>(USER));
  }
  st.ISOL = 0;
  for (int32_t k = 1; k <= st.NMIGSL && st.ISOL == 0; ++k) {
    for (int32_t p = 1; p <= LIST_WORDS; ++p) {
      if (static_cast<int32_t>(list_word(k, p)) != INDVAR) continue;
      st.ISOL = k;
      st.position = p;
      break;
    }
  }
  if (st.ISOL == 0) {
    USER = false;
    return;
  }
  USER = true;
  SolutionShape shape;
  shape.linrlx = solution_word(st.ISOL, 1);
  shape.nv = static_cast<int32_t>(solution_word(st.ISOL, 5));
  shape.npts = static_cast<int32_t>(solution_word(st.ISOL, 6));
  shape.print_unit = static_cast<int32_t>(solution_word(st.ISOL, 7));
  shape.iar = static_cast<int32_t>(solution_word(st.ISOL, 15));
  shape.coeff = solution_word(st.ISOL, 19);
  shape.nc = NCBLK(shape.iar, shape.nv);
  const int64_t cells = static_cast<int64_t>(NX) * NY * NZ;
  if (st.NEQSEQ == 0) {
    if (st.dbgalgo) {
      list_line_to_print_unit({});
      list_line_to_print_unit({"CLEAR THE ARRAY"});
    }
    std::fill_n(F + st.amgl + 1, cells * shape.npts * shape.nc, 0.0f);
    std::fill_n(F + st.smgl + 1, cells * shape.nv, 0.0f);
  }
  CHKF1(2, "miggr");
  const EquationStores s = equation_stores(INDVAR);
  if (NX > 1 && st.hydro && INDVAR == U1) {
    assemble_momentum(0, s, shape);
  } else if (NY > 1 && st.hydro && INDVAR == V1) {
    assemble_momentum(1, s, shape);
  } else if (NZ > 1 && st.hydro && INDVAR == W1) {
    assemble_momentum(2, s, shape);
  } else if (st.hydro && (INDVAR == P1 || INDVAR == R1)) {
    assemble_continuity(s, shape);
  } else if (st.kemodl && INDVAR == KE) {
    assemble_pair_member(1, s, shape);
  } else if (st.kemodl && INDVAR == EP) {
    assemble_pair_member(2, s, shape);
  } else {
    assemble_single(s, shape);
  }
  complete_solution(s, shape);
}

}  // namespace

std::string setting_item(std::string_view name, int32_t k) {
  std::string text = std::to_string(k);
  if (text.size() < 2) text += ' ';
  return std::string(name) + text;
}

CellGrid cell_grid() { return {{NX, NY, NZ}, {NY, 1, NX * NY}}; }

void MIGGR(int32_t group, int32_t section) {
  if (group == GROUP_START && section == 0) {
    read_solutions();
  } else if (group == GROUP_START && section == START_SECOND_STORAGE) {
    make_solutions();
  } else if (group == GROUP_TERMS && section == TERMS_ASSEMBLY) {
    face_areas();
  } else if (group == GROUP_TERMS && section == TERMS_SOLVE) {
    hand_over_equation();
  }
}

}  // namespace braxo
