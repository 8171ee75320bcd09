// CVDRPT: the deposition module's chemistry report, the species data and the reaction equations
// with their rate tables.
#include "models/cvd/chemistry_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>

#include "models/cvd/gas_rates.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/thermo_fits.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t RESULT_UNIT = 14;
// Must equal the A50 field that equation_lines prints the text in, since reaction_equation brings
// its text to this width.
constexpr std::size_t EQUATION_WIDTH = 50;
// A fraction, not a percentage: 1E-4 is 0.01 %, while the warning line prints the imbalance in
// percent.
constexpr float IMBALANCE_LIMIT = 1.0E-4f;
constexpr float PLASMA_DENSITY_FACTOR = 0.01f;
// This is a complete format, quotes and parentheses included, so it has to go through line();
// list() would print the quotes and parentheses too.
constexpr std::string_view SEPARATOR = "('========================================================')";

// A name without a blank is kept whole, because find then gives npos and substr takes everything.
// A name that starts with a blank gives an empty text.
std::string_view up_to_blank(std::string_view s) { return s.substr(0, s.find(' ')); }

// A coefficient's magnitude in its field and the blank after it (the field of the equation
// text holds the blank, which a record written alone would not end with).
std::string coefficient_text(std::string_view field, int32_t c) {
  return recio::format_text(field, {std::abs(c)}) + " ";
}

// One side of an equation: its species with their coefficients, joined by " + ".
void append_side(std::string& text, std::span<const int32_t> nu, int32_t n, int32_t sign,
                 std::string_view count_format) {
  bool first = true;
  for (int32_t i = 1; i <= n; ++i) {
    // The sign picks the side: with sign -1 a coefficient of -2 gives 2 and is kept, while +1
    // gives -1 and is skipped. A zero coefficient falls out on both sides.
    if (nu[i] * sign <= 0) continue;
    if (!first) text += " + ";
    first = false;
    // A coefficient of one is left unwritten. Others are written by magnitude, as the side of the
    // arrow already tells the sign.
    if (std::abs(nu[i]) != 1) text += coefficient_text(count_format, nu[i]);
    text += up_to_blank(SPNAME[i].view());
  }
}

// The " + " is written unconditionally, so the side must already hold a species. reaction_equation
// ensures this by refusing a reaction with no species on either side before it calls here.
void append_solid(std::string& text, int32_t nub) {
  text += " + ";
  if (std::abs(nub) != 1) text += coefficient_text("(I3)", nub);
  text += up_to_blank(solid.DEPNAM.view());
}

// The report file and the state of its writing.
class Report {
 public:
  bool open() {
    recio::OpenOptions options;
    options.file = "data";
    options.status = recio::FileStatus::Unknown;
    // The rewind is tried only after a successful open and puts the first write at the start of
    // the file. The result also sets the starting value of ok_, which the later writes can only
    // lower.
    ok_ = recio::open_unit(REPORT_UNIT, options) == recio::IO_OK &&
          recio::rewind_unit(REPORT_UNIT) == recio::IO_OK;
    return ok_;
  }
  // The result covers every write since open(), not just the closing itself, so a caller need only
  // check here.
  bool close() {
    note(recio::close_unit(REPORT_UNIT));
    return ok_;
  }
  void line(std::string_view format, recio::OutList items = {}) {
    note(recio::write_formatted(REPORT_UNIT, format, items));
  }
  void list(std::string_view text) { note(recio::write_list(REPORT_UNIT, {text})); }
  void blank() { line("(' ')"); }
  void separator() { line(SEPARATOR); }
  // A line of the report that also goes to the run-time window.
  void warning(std::string_view format, recio::OutList items) {
    // Formatted once so that the file and the window show the same text; the window copy goes
    // through an 80-character field.
    const std::string text = recio::format_text(format, items);
    note(recio::write_line(REPORT_UNIT, text));
    WINLIN(FixedText<80>(text).view(), true);
  }

 private:
  // A failure sticks: once ok_ is false, no later success sets it again. The write has already run
  // when its status arrives here, so the lines after a failure are still attempted.
  void note(int status) { ok_ = ok_ && status == recio::IO_OK; }
  bool ok_ = false;
};

void fit_lines(Report& r, int32_t i) {
  r.line("(' LOW END TEMP. REGION         : ',F9.2)", {TLOW[i]});
  r.line("(' HIGH END TEMP. REGION        : ',F9.2)", {THIGH[i]});
  r.line("(' TRANS. TEMPERATURE           : ',F9.2)", {TMID[i]});
  r.list("COEFFICIENTS FOR CP FIT      : ");
  r.list("LOW TEMPERATURE REGION :");
  // Entry 0 of a coefficient row is unused, so the span starts at entry 1. The format puts seven
  // values on a record.
  r.line("(7(1X,G9.2))", {std::span<const float>(&COEFA[i][1], NCOEF)});
  r.list("HIGH TEMPERATURE REGION :");
  r.line("(7(1X,G9.2))", {std::span<const float>(&COEFB[i][1], NCOEF)});
}

void gas_species(Report& r) {
  r.separator();
  r.list("GAS PHASE SPECIES DATA:");
  r.separator();
  r.blank();
  r.blank();
  r.line("(' NUMBER OF GAS COMPONENTS     : ',I5)", {NGAS});
  r.blank();
  // The count above is printed as it stands, but the loop stops at MAXLST, the last entry of the
  // tables.
  for (int32_t i = 1; i <= std::min(NGAS, MAXLST); ++i) {
    r.blank();
    r.line("(' NAME OF GAS COMPONENT        : ',A15)", {SPNAME[i].view()});
    r.line("(' EPS/K                        : ',1P,E12.3)", {EPSK(i)});
    r.line("(' SIGMA                        : ',1P,E12.3)", {STGB(i)});
    r.line("(' MOLECULAR WEIGHT             : ',1P,E12.3)", {MOLW(i)});
    fit_lines(r, i);
    r.blank();
  }
}

// The adsorbed species and the entry after them, the deposited solid, which has no sites.
void surface_species(Report& r) {
  r.separator();
  r.list("SURFACE SPECIES DATA:");
  r.separator();
  r.blank();
  r.blank();
  r.line("(' NUMBER OF SURFACE SPECIES    : ',I5)", {NADS});
  r.blank();
  for (int32_t i = NGAS + 1; i <= std::min(NGAS + NADS + 1, MAXLST); ++i) {
    // NSITE is numbered by adsorbed species, not by species number. With NGAS = 5 and NADS = 2,
    // entries 6 and 7 give k = 1 and 2; entry 8, the solid, gives k = 3, for which 0 is printed
    // without reading NSITE.
    const int32_t k = i - NGAS;
    r.blank();
    r.line("(' NAME OF SURFACE SPECIES      : ',A15)", {SPNAME[i].view()});
    r.line("(' MOLECULAR WEIGHT             : ',1P,E12.3)", {MOLW(i)});
    r.line("(' SURFACE OCCUPANCY            : ',I2)", {k <= NADS ? NSITE[k] : 0});
    fit_lines(r, i);
    r.blank();
  }
}

// The net mass S1 = sum nu_i W_i of a reaction over the mass it moves S2 = sum |nu_i| W_i,
// species 1..n, starting from the solid's shares s1, s2: the imbalance line when |S1/S2| > 1E-4.
// A reaction without coefficients (S2 = 0) has none.
void mass_balance(Report& r, std::string_view format, int32_t j, const int32_t* nu, int32_t n,
                  float s1, float s2) {
  for (int32_t i = 1; i <= n; ++i) {
    const float w = MOLW(i);
    // Reactants enter s1 negatively and products positively, so a balanced reaction cancels,
    // whereas s2 adds up both sides.
    s1 += static_cast<float>(nu[i]) * w;
    s2 += static_cast<float>(std::abs(nu[i])) * w;
  }
  // For 2 A + B = 2 C with weights 2, 32 and 17.5, s1 = -4 - 32 + 35 = -1 and s2 = 71. The ratio
  // 0.014 exceeds the limit and -1.41 % is reported, the minus meaning that mass is lost. Testing
  // s2 first keeps the division from a zero.
  if (s2 != 0.0f && std::fabs(s1 / s2) > IMBALANCE_LIMIT) r.warning(format, {j, 100.0f * s1 / s2});
}

void equation_lines(Report& r, bool gas, int32_t j) {
  const std::optional<std::string> text = reaction_equation(gas, j);
  // Without an equation only the heading is dropped; the callers go on with the rest of the
  // reaction's entry.
  if (!text) return;
  r.line("('REACTION NO. ',I2,' : ',A50)", {j, *text});
  r.line("('---------------')");
}

void gas_reaction(Report& r, int32_t j, const float* conc) {
  equation_lines(r, true, j);
  r.list("TEMPERATURE  FORWARD RATE  REVERSE RATE  EQ.CONSTANT");
  r.list("    [K]      CONSTANT      CONSTANT          [-]    ");
  for (int32_t m = 1; m <= 8; ++m) {
    // The rows run from m = 1 with t = 300 and te = 20000 to m = 8 with t = 1000 and te = 90000.
    // Both rate calls of a row get the same t, p and te, while the equilibrium constant takes t
    // alone.
    const float t = 100.0f * static_cast<float>(m) + 200.0f;
    const float te = 10000.0f * static_cast<float>(m) + 10000.0f;
    const float p = PRESS0;
    const float kf = GASKF(j, t, p, te, PLASMA_DENSITY_FACTOR, NGAS, conc, gas_reactions);
    const float kr = GASKR(j, t, p, te, PLASMA_DENSITY_FACTOR, NGAS, conc, gas_reactions, COEFA,
                           COEFB, TLOW, TMID, THIGH);
    const float k = EQK(NUG[j], NGAS, COEFA, COEFB, TLOW, TMID, THIGH, t);
    r.line("(1X,F6.0,3X,3(2X,1P,E11.3,1X))", {t, kf, kr, k});
  }
  // The shares start at zero because no solid enters a gas reaction.
  mass_balance(r, "('Mass imbalance in gas phase reaction no. ',I2,' of ',E10.3,' %  =>check data')",
               j, NUG[j], NGAS, 0.0f, 0.0f);
  r.blank();
  r.blank();
}

void surface_reaction(Report& r, int32_t j) {
  equation_lines(r, false, j);
  // The regime only selects a line of text here; a code outside 1 to 4 writes none.
  switch (JDEP[j]) {
    case 1: r.list("DEPOSITION RATE IS DETERMINED BY REACTION KINETICS"); break;
    case 2: r.list(FixedText<41>("DEPOSITION RATE IS DIFFUSION LIMITED").view()); break;
    case 3: r.list("DEPOSITION RATE IS DETERMINED BY KINETICS AND DIFFUSION"); break;
    case 4: r.list(FixedText<55>("Detailed surface chemistry model used").view()); break;
    default: break;
  }
  // The solid's mass: its own weight, or the weight of its species entry for detailed chemistry.
  const float ws = JDEP[j] == 4 ? MOLW(NSPEC + 1) : solid.DEPMW;
  // The solid is not among the species that the loop sums, so its mass comes in through the
  // starting shares. A negative NUB lowers s1 but still raises s2, as for any other reactant.
  mass_balance(r, "('Mass imbalance in surface reaction no. ',I2,' of ',E10.3,' %  =>check data')",
               j, NU[j], std::min(NSPEC, MAXLST), static_cast<float>(NUB[j]) * ws,
               static_cast<float>(std::abs(NUB[j])) * ws);
  r.blank();
  if (NADS > 0) {
    int32_t sites = 0;
    // Coefficients are weighted by the sites each species occupies. Two one-site species consumed
    // and one two-site species formed give -2 * 1 + 1 * 2 = 0, which is balanced. The sum is in
    // integers, so it is tested against zero exactly, without a tolerance.
    for (int32_t k = 1; k <= NADS && NGAS + k <= MAXLST; ++k) sites += NU[j][NGAS + k] * NSITE[k];
    if (sites != 0) {
      r.warning("('Site imbalance in surface reaction no. ',I2,' of ',I2,' =>check data')",
                {j, sites});
    }
  }
  r.blank();
}

}  // namespace

// Both sides are checked first, then the text is built from left to right: reactants, a consumed
// solid, the arrow, products, a deposited solid.
std::optional<std::string> reaction_equation(bool gas, int32_t j) {
  const int32_t n = std::min(gas ? NGAS : NSPEC, MAXLST);
  const std::span<const int32_t> nu = gas ? NUG[j] : NU[j];
  // Tells whether any species stands on the side given by sign, with the same test that
  // append_side uses to pick its species.
  const auto has = [&](int32_t sign) {
    for (int32_t i = 1; i <= n; ++i) {
      if (nu[i] * sign > 0) return true;
    }
    return false;
  };
  // Only the species count here, not the solid's NUB.
  if (!has(-1) || !has(1)) {
    const char* none = gas ? "NO GAS PHASE REACTION NO PRODUCTS" : "NO SURFACE REACTION NO PRODUCTS";
    WINLIN(recio::list_text({none}), true);
    recio::write_list(RESULT_UNIT, {none});
    return std::nullopt;
  }
  const std::string_view count_format = gas ? "(I2)" : "(I3)";
  std::string text;
  append_side(text, nu, n, -1, count_format);
  if (gas) {
    text += " <==> ";
  } else {
    // A solid with NUB = 0 appears on neither side; a negative one has to be added before the
    // arrow is written.
    if (NUB[j] < 0) append_solid(text, NUB[j]);
    text += JDEP[j] == 4 ? " <=> " : " ==> ";
  }
  append_side(text, nu, n, 1, count_format);
  if (!gas && NUB[j] > 0) append_solid(text, NUB[j]);
  return FixedText<EQUATION_WIDTH>(text).str();
}

void CVDRPT(const float* conc) {
  // Checked before the file is opened, so that a "data" file already there stays untouched when
  // the report cannot be made.
  if (L0MOLW <= 0 || L0EPSK <= 0 || L0STGB <= 0) {
    WRTX40("The chemistry report needs the species");
    WRTX40("stores of the CVD module: not written.");
    return;
  }
  Report r;
  if (!r.open()) {
    WRTX40("The chemistry report data could not be");
    WRTX40("written.");
    return;
  }
  gas_species(r);
  // Without adsorbed species the whole block is left out, and with it the entry of the deposited
  // solid.
  if (NADS > 0) surface_species(r);
  r.blank();
  r.blank();
  r.blank();
  r.separator();
  r.list("GAS PHASE REACTIONS");
  r.separator();
  r.blank();
  for (int32_t j = 1; j <= std::min(NGREAC, MAXREA); ++j) gas_reaction(r, j, conc);
  r.blank();
  r.separator();
  r.list("SURFACE REACTIONS");
  r.separator();
  r.blank();
  // NSREAC is printed as set, next to the limit MAXREA at which the loop below stops.
  r.line("('NUMBER OF SURF. REACT. :  ',I2,' (MAX. ',I2,')')", {NSREAC, MAXREA});
  r.line("('DEPOSITED MATERIAL     : ',A4)", {solid.DEPNAM.view().substr(0, 4)});
  r.line("(' MOLECULAR MASS OF SOLID: ',1P,E12.3)", {solid.DEPMW});
  r.line("(' DENSITY OF SOLID       : ',1P,E12.3)", {solid.DEPDEN});
  r.line("(' TOTAL SURFACE CONCENTR.: ',1P,E12.3)", {solid.SDEN});
  r.blank();
  for (int32_t j = 1; j <= std::min(NSREAC, MAXREA); ++j) surface_reaction(r, j);
  r.separator();
  // The single check for all the writes above, whose failures are collected in the report's state.
  if (!r.close()) {
    WRTX40("The chemistry report data could not be");
    WRTX40("written completely.");
  }
}

}  // namespace braxo::cvd
