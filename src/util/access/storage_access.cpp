// Storage access: L0F and the functions built on it.
#include "util/access/storage_access.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {

namespace {

constexpr int32_t LOWEST_PROPERTY_CODE = -24;
constexpr int32_t RESULT_UNIT = 14;  // the failure dump's property list goes to the result file

// The M0F entry of a variable number; numbers outside the table have no storage.
int32_t m0f_entry(int64_t n) { return n >= 1 && n <= M0F_SIZE ? M0F[n] : 0; }

// The property codes of the radiation's emissivity and scattering.
constexpr int32_t EMISSIVITY_CODE = -18;
constexpr int32_t SCATTERING_CODE = -19;

// Location of the store of property code `code`: the high-slab store when `high` and the
// property has one, else the current-slab store. False for a number that is not a code.
//
// Phase-2 temperature and phase-2 specific heat use K-pointer words 172 and 173 against their
// names: word 173 (KCP2H) holds the phase-2 temperature of the current slab and word 172 (KT2L)
// the phase-2 specific heat of the high slab. Every property routine uses the words this way.
bool property_location(int32_t code, bool high, int32_t& l0) {
  switch (code) {
    case -1: l0 = high ? KRHO1H : KRHO1; return true;
    case -2: l0 = KDRH1; return true;
    case -3: l0 = high ? KRHO2H : KRHO2; return true;
    case -4: l0 = KDRH2; return true;
    case -5: l0 = high ? KMUH : KMU; return true;
    case -6: l0 = high ? KMULMH : KMULM; return true;
    case -10: l0 = high ? KT1H : KT1; return true;
    case -11: l0 = high ? KT2H : KCP2H; return true;
    case -12: l0 = high ? KL1H : KL1; return true;
    case -13: l0 = high ? KL2H : KL2; return true;
    case -14: l0 = high ? KCP1H : KCP1; return true;
    case -15: l0 = high ? KT2L : KCP2; return true;
    case -16: l0 = KDVO1; return true;
    case -17: l0 = KDVO2; return true;
    case EMISSIVITY_CODE: l0 = KEMISS; return true;
    case SCATTERING_CODE: l0 = KSCATT; return true;
    case -21: l0 = high ? KS12H : KS12; return true;
    case -22: l0 = high ? KMDOTH : KMDOT; return true;
    case -23: l0 = high ? KH01H : KH01; return true;
    case -24: l0 = high ? KH02H : KH02; return true;
    default: l0 = 0; return false;
  }
}

// The four-character name of a variable number; a copy (low, high, previous-time) shows the
// name of its variable.
std::string variable_name(int32_t n) {
  if (NPHI < 1 || n < 1) return "    ";
  const int32_t v = (n - 1) % NPHI + 1;
  return v <= MAX_NPHI ? NAME[v].str() : "    ";
}

// The result file may not be open yet (an early failure): the lines are then dropped.
void list_line_to_result_unit(recio::OutList items) { recio::write_list(RESULT_UNIT, items); }

[[gnu::cold, gnu::noinline]] int32_t report_index_too_big(int32_t n) {
  WRNI1("lb index", n);
  WRNI1("nphi4 ", NPHI4);
  WRTX40(std::string("block-location index too big in ") + NAMSUB.str());
  WRTX40("execution aborted");
  WRSTAR();
  CHKF1(2, "l0pvar");
  error_stop(1);
}

[[gnu::cold, gnu::noinline]] void report_not_stored(int32_t n) {
  WRTX40(variable_name(n) + " is not stored");
}

// The state dump of a storage number without storage; `found` is the location found (0 for a
// number that is not a code).
[[gnu::cold, gnu::noinline]] int32_t report_no_storage(std::string_view headline, int32_t n,
                                                       int32_t found) {
  WRTX40(headline);
  list_line_to_print_unit({"in namsub = ", NAMSUB.view(), " & namfun = ", NAMFUN.view()});
  WRTX40("No storage is provided for the variable ");
  WRNL1("inslab  ", IGSH == 0);
  WRNI3("indvar  ", INDVAR, "igr     ", IGR, "isc     ", ISC);
  WRNI3("isweep  ", ISWEEP, "istep   ", ISTEP, "izstep  ", IZSTEP);
  WRNI3("l0f     ", found, "k       ", n, "igsh    ", IGSH);
  WRBLNK();

  list_line_to_print_unit({"Variables with storage are:"});
  const int32_t nphi = std::min(NPHI, MAX_NPHI);
  for (int32_t v = 1; v <= nphi; ++v) {
    if (!LSTORD(v)) continue;
    const int32_t l0 = IGSH == 0 ? M0F[v] : M0F[v] + NFM;
    list_line_to_print_unit({"name, indvar, l0f   ", NAME[v].view(), v, l0});
  }

  struct Listed {
    const char* label;
    int32_t code;
    bool current_only;
  };
  static constexpr Listed properties[] = {
      {"phase 1 density          ", -1, false},  {"phase 2 density          ", -3, false},
      {"laminar viscosity        ", -6, false},  {"total viscosity          ", -5, false},
      {"phase 1 temperature      ", -10, false}, {"phase 2 temperature      ", -11, false},
      {"phase 1 length           ", -12, false}, {"phase 2 length           ", -13, false},
      {"inter-phase mass transfer", -22, true},  {"interphase friction      ", -21, true},
      {"phase 1 specific heat    ", -14, false}, {"phase 2 specific heat    ", -15, false},
  };
  list_line_to_result_unit({"Other L0F values are ..."});
  for (const Listed& p : properties) {
    int32_t l0 = 0;
    property_location(p.code, IGSH != 0 && !p.current_only, l0);
    list_line_to_result_unit({p.label, l0});
  }

  // The hint is the radiation properties' own: another store's absence has other causes.
  if (n == EMISSIVITY_CODE || n == SCATTERING_CODE) {
    WRTX40("To make EMISS or SCATT non-uniform, put ");
    WRTX40("STORE(EMIS) or STORE(SCAT) in Q1 file;  ");
    WRTX40("then use Zabquel or other means to set  ");
    WRTX40("values");
  }
  CHKF1(2, "l0pvar");
  error_stop(1);
}

// A location that is not positive: variable 9 may lack storage and gives it back; any other
// storage number fails.
int32_t non_positive_location(int32_t n, int32_t l0) {
  if (n == stdvar::R1) return l0;
  return report_no_storage("l0f is zero when called from ", n, l0);
}

int64_t cell_offset(int32_t iy, int32_t ix) {
  return static_cast<int64_t>(ix - 1) * NY + iy;
}

// Whether n is a negated location for the slab movers: within -M0F(NPHI4)..-1.
bool is_negated_location(int32_t n) { return n <= -1 && n >= -m0f_entry(NPHI4); }

}  // namespace

int32_t L0F(int32_t n) {
  if (n < LOWEST_PROPERTY_CODE) return -n;

  const int32_t nphi4 = NPHI4;
  if (n > nphi4) {
    if (static_cast<int64_t>(n) > static_cast<int64_t>(nphi4) + NKPTR)
      return report_index_too_big(n);
    const int32_t l0 = KPTR[n - nphi4];
    return l0 > 0 ? l0 : non_positive_location(n, l0);
  }

  if (n >= 1) {
    // A variable without storage is reported as such even while the high slabs are selected:
    // adding NFM to its zero entry would give a location that belongs to another array.
    const int32_t m0 = m0f_entry(n);
    if (m0 == 0) {
      report_not_stored(n);
      return non_positive_location(n, 0);
    }
    const int32_t l0 = IGSH == 0 ? m0 : m0 + NFM;
    return l0 > 0 ? l0 : non_positive_location(n, l0);
  }

  int32_t l0 = 0;
  if (!property_location(n, IGSH != 0, l0)) return report_no_storage("Unknown l0f argument ", n, 0);
  return l0 > 0 ? l0 : non_positive_location(n, l0);
}

// The entries of the stored and solved tables are small integers kept as reals and read back
// rounded. The whole-field store locations F(L0ST+NSTO+K) are locations, and locations are exact
// integer words (the layout writes them with set_word_int): a float cannot hold every location
// of the work array.
int32_t ISTOF(int32_t n) { return word_nint(static_cast<int64_t>(L0IST) + n); }
int32_t ISOLF(int32_t n) { return word_nint(static_cast<int64_t>(L0ISL) + n); }
int32_t NSTVAR(int32_t k) { return word_nint(static_cast<int64_t>(L0ST) + k); }
int32_t NSLVAR(int32_t k) { return word_nint(static_cast<int64_t>(L0SL) + k); }

int32_t L0WF(int32_t n) {
  return word_int(static_cast<int64_t>(L0ST) + NSTO + ISTOF(n));
}

int32_t L0WFZ(int32_t n, int32_t k) { return L0WF(n) + (k - 1) * NFM; }

float STRSOF(int32_t n) { return F[static_cast<int64_t>(L0STRS) + std::abs(ISOLF(n))]; }
float TTRSOF(int32_t n) { return F[static_cast<int64_t>(L0TTRS) + std::abs(ISOLF(n))]; }

float FVALXY(int32_t n, int32_t iy, int32_t ix) { return F[L0F(n) + cell_offset(iy, ix)]; }
int32_t LOCXY(int32_t n, int32_t iy, int32_t ix) {
  return static_cast<int32_t>(L0F(n) + cell_offset(iy, ix));
}
float FVALI(int32_t n, int32_t i) { return F[static_cast<int64_t>(L0F(n)) + i]; }
int32_t LOCI(int32_t n, int32_t i) { return L0F(n) + i; }
float FVALC(int32_t n) { return FVALXY(n, user_cell_iy, user_cell_ix); }
int32_t LOCC(int32_t n) { return LOCXY(n, user_cell_iy, user_cell_ix); }

int32_t LNEG(int32_t n) { return -L0F(n); }
int32_t LNEGN(int32_t n) { return -(L0F(n) + 1); }
int32_t LNEGS(int32_t n) { return 1 - L0F(n); }
int32_t LNEGE(int32_t n) { return -(L0F(n) + NY); }
int32_t LNEGW(int32_t n) { return NY - L0F(n); }
int32_t LNEGK(int32_t n, int32_t k) { return -LOCSLB(n, k); }
int32_t LNEGK2(int32_t n, int32_t k) { return LNEGK(n, k); }
int32_t LOCSLB(int32_t n, int32_t k) { return L0F(n) + (k - 1) * NXNY; }

int32_t LNEGH(int32_t n) {
  if (is_negated_location(n)) return n - NXNY * NJ;
  return -(L0F(n) + NFM);
}

int32_t LNEGL(int32_t n) {
  if (is_negated_location(n)) return n + NXNY * NJ;
  return NFM - L0F(n);
}

int32_t LNEGZ(int32_t n, int32_t iz) {
  const int32_t slabs = iz - IZSTEP;
  if (is_negated_location(n)) return n - slabs * NJ * NXNY;
  // A variable's slab pointer is read as it stands, whatever IGSH selects. Other storage numbers
  // have no entry in M0F and go through L0F, which reports one without storage.
  const int32_t l0 = n >= 1 && n <= NPHI4 ? m0f_entry(n) : L0F(n);
  return -(l0 + slabs * NFM);
}

int32_t LOLDF(int32_t n) {
  if (!LTTRAN(n)) {
    WRNI1("I       ", n);
    WRTX40("OLD USED FOR PHI WITH TERMS( ,,,,N,,)   ");
    error_stop(1);
  }
  return -L0F(n + 3 * NPHI);
}

void ONLYIF(int32_t /*a*/, int32_t /*b*/, int32_t /*c*/) {
  list_line_to_result_unit({"Subroutine ONLYIF has been withdrawn from use"});
  list_line_to_result_unit({"required the user to remember the numerical values"});
  list_line_to_result_unit({"of the block-location indices of the variables."});
  list_line_to_result_unit({"Use of LBNAME is recommended instead."});
  error_stop(1);
}

}  // namespace braxo
