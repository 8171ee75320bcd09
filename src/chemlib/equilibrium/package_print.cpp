// EQPRNT.
#include "chemlib/equilibrium/package_print.hpp"

#include <string_view>
#include <utility>

#include "chemlib/equilibrium/package_layout.hpp"
#include "chemlib/equilibrium/solver_layout.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

using equilibrium::package_word;

namespace {

// Prints one solved problem as a two-column table of initial and equilibrium values and can also
// write it to a save file. Positions come from EQPTRS and values from REQWRK, so EQSIZE must have
// set the layout and REQWRK must hold the results before the call. The detonation block, the save
// record and the continuation notice each depend on their own argument.
constexpr std::string_view TWO_VALUES = "(1X,A,T20,1PE14.4,T40,1PE14.4)";

}  // namespace

void EQPRNT(int32_t LOUT, int32_t LSAVE, bool LCNTUE, int32_t NOP, int32_t KK,
            std::span<const std::string> KNAME, const double* REQWRK) {
  const EquilibriumPackagePointers& p = EQPTRS;
  const auto word = [REQWRK](int32_t J) { return package_word(REQWRK, J); };
  recio::write_line(LOUT, "");
  recio::write_formatted(LOUT, "(1X,T20,A,T40,A)", {"INITIAL STATE:", "EQUILIBRIUM STATE:"});
  // The pairs hold word positions, not values; the loop below looks the values up.
  const std::pair<std::string_view, std::pair<int32_t, int32_t>> rows[] = {
      {"P (atm)       ", {p.P0, p.PEQ}}, {"T (K)         ", {p.T0, p.TEQ}},
      {"V (cm3/gm)    ", {p.V0, p.VEQ}}, {"H (erg/gm)    ", {p.H0, p.HEQ}},
      {"U (erg/gm)    ", {p.U0, p.UEQ}}, {"S (erg/gm-K)  ", {p.S0, p.SEQ}},
      {"W (gm/mole)   ", {p.W0, p.WEQ}}};
  for (const auto& [label, values] : rows)
    recio::write_formatted(LOUT, TWO_VALUES, {label, word(values.first), word(values.second)});

  recio::write_line(LOUT, "");
  recio::write_line(LOUT, "");
  recio::write_line(LOUT, " Mole Fractions");
  // k is an offset from a 1-based block start, while name16 gets the 1-based species number, hence
  // k + 1.
  for (int32_t k = 0; k < KK; ++k)
    recio::write_formatted(
        LOUT, TWO_VALUES,
        {equilibrium::name16(KNAME, k + 1), word(p.initial_x + k), word(p.equilibrium_x + k)});

  if (NOP == 10) {
    recio::write_line(LOUT, "");
    recio::write_line(LOUT, " C-J DETONATION PROPERTIES");
    recio::write_formatted(LOUT, TWO_VALUES, {"C (cm/s)      ", word(p.C0), word(p.CEQ)});
    recio::write_formatted(LOUT, "(1X,A,T40,1PE14.4)", {"CDET (cm/s) ", word(p.CDET)});
    recio::write_formatted(LOUT, "(1X,A,T40,F10.6)", {"MACH ", word(p.CDET) / word(p.C0)});
  }

  if (LSAVE > 0) {
    // Both spans view REQWRK in place, so KK must match the species count the layout was built
    // for.
    const std::span<const double> x0(&package_word(REQWRK, p.initial_x), static_cast<size_t>(KK));
    const std::span<const double> xeq(&package_word(REQWRK, p.equilibrium_x),
                                      static_cast<size_t>(KK));
    // The argument order is the record's format; W and CDET are printed but not saved. A failed
    // write only produces a message.
    const int status = recio::write_unformatted(
        LSAVE, {word(p.T0), word(p.P0), word(p.U0), word(p.H0), word(p.S0), word(p.V0), word(p.C0),
                x0, word(p.TEQ), word(p.PEQ), word(p.UEQ), word(p.HEQ), word(p.SEQ), word(p.VEQ),
                word(p.CEQ), xeq});
    if (status != recio::IO_OK) recio::write_line(LOUT, " Error writing equilibrium save file...");
  }

  if (LCNTUE) {
    recio::write_line(LOUT, "");
    recio::write_list(LOUT, {"*************************", "CONTINUING TO NEW PROBLEM",
                             "*************************"});
    recio::write_line(LOUT, "");
  }
}

}  // namespace braxo
