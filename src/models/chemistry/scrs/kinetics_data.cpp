// GXCKIN, GXTHKL, GXEQLB, GXINLP.
#include "models/chemistry/scrs/kinetics_data.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "chemlib/equilibrium/package_driver.hpp"
#include "chemlib/equilibrium/package_layout.hpp"
#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/mixture_thermodynamics.hpp"
#include "chemlib/kinetics/reaction_constants.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/scrs/range_polynomials.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

using namespace kinetics_interface_words;
// Sizes, constants and buffer positions of the loaded library; read but not changed here.
const KineticsInterfaceState& K = kinetics_interface;

// The equilibrium package's integer words must stay within this part of ICKMC.
constexpr int32_t EQUILIBRIUM_INTEGER_LIMIT = 1000;

using Composition = std::array<double, NDCMC>;

// Widens the fractions to the library's double precision. Callers pass a zeroed array, so entries
// beyond KK stay 0.
void load(const float* Y, Composition& y) {
  for (int32_t k = 0; k < K.KK; ++k) y[k] = Y[k];
}

void print_line(std::string_view text) { print_formatted("(A)", {text}); }

[[noreturn]] void count_stop(std::string_view first, std::string_view second, int32_t have,
                             int32_t library) {
  WRTX40(first);
  if (!second.empty()) WRTX40(second);
  WRNI2("NREAD", have, "LIBRARY", library);
  scrs_stop();
}

// Places the equilibrium package's work space directly behind the part of RCKMC and ICKMC already
// in use. With 5000 reals used and 2000 needed, it starts at 5001 and 7000 are used afterwards.
void lay_out_equilibrium_space() {
  EquilibriumSpace& q = scrs_equilibrium_space;
  int32_t LENIEQ = 0, LENREQ = 0;
  EQSIZE(K.MM, K.KK, 0, LENIEQ, LENREQ);
  const int32_t real_used = K.buffers.real_total, integer_used = K.buffers.integer_total;
  // Summed in 64 bits so that a large request cannot wrap round and pass the test.
  if (int64_t{LENREQ} + real_used > NDCMR) {
    WRTX40("  NOT ENOUGH REAL SPACE");
    scrs_stop();
  }
  if (int64_t{LENIEQ} + integer_used > EQUILIBRIUM_INTEGER_LIMIT) {
    WRTX40("  NOT ENOUGH INTEGER SPACE");
    scrs_stop();
  }
  q.real_start = real_used + 1;
  q.real_length = LENREQ;
  q.integer_start = integer_used + 1;
  q.integer_length = LENIEQ;
  q.real_used = real_used + LENREQ;
  q.integer_used = integer_used + LENIEQ;
  q.initialised = false;
}

}  // namespace

// Copies the library's species, reactions, elements and gas constant into the model's arrays. The
// species count must match exactly; reactions and elements may be fewer than the room laid out.
void GXCKIN(const KineticsDataRoom& room, int32_t& nspecies, int32_t& nreactions,
            int32_t& nelements, float* WMOL, float* AWEL, float& gas, Text4* names,
            int32_t* NUSTO, int32_t* NCF, bool equilibrium) {
  // Every count is checked before anything is written: the segments were laid out from the
  // settings, and a larger count would run into the next segment.
  if (K.KK != room.species) {
    WRTX40("GXCKIN: NO. OF SPECIES IS INCORRECT");
    WRNI2("NSPEC", room.species, "LIBRARY", K.KK);
    scrs_stop();
  }
  if (K.II > room.reactions)
    count_stop("GXCKIN: MORE REACTIONS IN THE LIBRARY", "THAN NREAC LAYS OUT", room.reactions, K.II);
  if (K.MM > room.elements)
    count_stop("GXCKIN: MORE ELEMENTS IN THE LIBRARY", "THAN NELEM LAYS OUT", room.elements, K.MM);
  WRTX40("GXCKIN: SYMBOL-NAMES WILL BE TRUNCATED");
  gas = static_cast<float>(K.RU);
  nspecies = K.KK;
  nreactions = K.II;
  nelements = K.MM;
  for (int32_t k = 1; k <= K.KK; ++k) {
    // Names alike in their first four characters become the same name here.
    names[k - 1] = std::string_view(CCKMC[K.buffers.species_names + k - 1]).substr(0, 4);
    WMOL[k - 1] = static_cast<float>(WT(k));
  }
  // The coefficients are packed KK to a reaction, which fits the caller's layout because KK equals
  // room.species.
  if (K.II > 0) {
    std::vector<int32_t> nu(static_cast<size_t>(K.KK) * K.II);
    CKSTCM(K.KK, ICKWRK(), RCKWRK(), nu.data());
    std::copy(nu.begin(), nu.end(), NUSTO);
  }
  for (int32_t m = 1; m <= K.MM; ++m) {
    // Element names follow the species names in the same array, which therefore needs room for
    // both.
    names[K.KK + m - 1] = std::string_view(CCKMC[K.buffers.element_names + m - 1]).substr(0, 4);
    AWEL[m - 1] = static_cast<float>(RCKMC[K.buffers.atomic_weights + m - 1]);
    // The stride is the room for elements, not MM, which may be smaller: with room for 4, the
    // second species starts at index 4.
    for (int32_t k = 1; k <= K.KK; ++k) NCF[(k - 1) * room.elements + m - 1] = composition(m, k);
  }
  // Cleared even when equilibrium is not asked for, so no layout of an earlier call survives.
  scrs_equilibrium_space = EquilibriumSpace{};
  if (equilibrium) lay_out_equilibrium_space();
}

// Finds the temperature, relative to TEMP0, at which the mixture has enthalpy H, by at most N
// Newton passes. A negative N instead returns H and CP at the given T, and N = 0 does nothing
// beyond clearing FAIL.
void GXTHKL(const float* Y, float& T, float TEMP0, float& H, int32_t& N, float& CP,
            int32_t& FAIL) {
  FAIL = 0;
  if (N < -1) N = -1;
  if (N == 0) return;
  Composition y{};
  load(Y, y);
  // Iterates on a double copy; T is written only on convergence, so after a failure the caller can
  // evaluate at its start value.
  double tw = T;
  if (N < 0) {
    double h = 0.0, cp = 0.0;
    CKHMIX(TEMP0 + tw, y.data(), ICKWRK(), RCKWRK(), h);
    CKCPMX(TEMP0 + tw, y.data(), ICKWRK(), RCKWRK(), cp);
    H = static_cast<float>(h);
    CP = static_cast<float>(cp);
    return;
  }
  for (int32_t pass = 1; pass <= N; ++pass) {
    double h = 0.0, cp = 0.0;
    CKHMIX(TEMP0 + tw, y.data(), ICKWRK(), RCKWRK(), h);
    CKCPMX(TEMP0 + tw, y.data(), ICKWRK(), RCKWRK(), cp);
    // A zero specific heat gives no slope to step along, so the search ends as a failure.
    if (!(cp != 0.0)) break;
    // Specific heat is the slope of enthalpy with temperature: an h that is 2000 too high with cp
    // 1000 moves the temperature down by 2.
    const double step = -(h - H) / cp;
    tw += step;
    if (temperature_converged(step, TEMP0 + tw, h, H, cp)) {
      T = static_cast<float>(tw);
      // This is the specific heat at the temperature before the last step, which convergence has
      // made small.
      CP = static_cast<float>(cp);
      return;
    }
  }
  FAIL = -1;
}

// Brings the mixture to chemical equilibrium at its own enthalpy and pressure, and returns the new
// temperature and molecular weight in T and W. It needs the work space that GXCKIN lays out when
// its equilibrium argument is true.
void GXEQLB(int32_t unit, bool print, float* Y, float& T, float TEMP0, float PRESS0, float& W) {
  EquilibriumSpace& q = scrs_equilibrium_space;
  Composition y{}, x{};
  load(Y, y);
  // The driver is given mole fractions, so the mass fractions are converted first.
  CKY2X(y.data(), ICKWRK(), RCKWRK(), x.data());
  std::vector<std::string> elements(static_cast<size_t>(K.MM)), species(static_cast<size_t>(K.KK));
  for (int32_t m = 0; m < K.MM; ++m) elements[m] = CCKMC[K.buffers.element_names + m];
  for (int32_t k = 0; k < K.KK; ++k) species[k] = CCKMC[K.buffers.species_names + k];
  // The package works with absolute temperature; TEMP0 is added here and taken off again from the
  // result.
  const double t = static_cast<double>(TEMP0) + T;
  // The package takes the pressure in standard atmospheres.
  const double p = K.PATM > 0.0 ? PRESS0 / K.PATM : 1.0;
  constexpr int32_t ENTHALPY_AND_PRESSURE = 5;
  int32_t* ieq = &ICKMC[q.integer_start];
  double* req = &RCKMC[q.real_start];
  EQDRVR(unit, print, 0, q.initialised, false, ICKWRK(), RCKWRK(), q.integer_length, ieq,
         q.real_length, req, K.MM, K.KK, elements, species, ENTHALPY_AND_PRESSURE, 0, x.data(), t,
         t, p, p, 0, nullptr, nullptr);
  Composition xeq{}, yeq{};
  double teq = 0.0, peq = 0.0, heq = 0.0, veq = 0.0, seq = 0.0, weq = 0.0, ceq = 0.0, cdet = 0.0;
  // The results are unpacked from the real work space the driver has just filled, so this must
  // follow it with the same req.
  EQGETR(K.KK, req, xeq.data(), yeq.data(), teq, peq, heq, veq, seq, weq, ceq, cdet);
  for (int32_t k = 0; k < K.KK; ++k) Y[k] = static_cast<float>(xeq[k]);
  T = static_cast<float>(teq - TEMP0);
  W = static_cast<float>(weq);
}

// Prints the table of the two inlet streams. A negative kind heads it as mole fractions, other
// values as mass fractions; the stream temperature, enthalpy and density rows appear only for a
// positive kind.
void GXINLP(int32_t kind, int32_t nspecies, const Text4* names, const float* fuel,
            const float* oxidant, float t_fuel, float t_oxidant, float h_fuel, float h_oxidant,
            float rho_fuel, float rho_oxidant) {
  // Names from column 1, the two values from column 17.
  constexpr std::string_view row = "(A16,1P2E10.3)";
  // Pads each name to the 16 columns of the row format, so that the values stay aligned.
  auto name = [](std::string_view n) { return std::string(FixedText<16>(n).view()); };
  WRBLNK();
  WRSTAR();
  WRBLNK();
  print_line(kind < 0 ? " INLET COMPOSITION IN MOLE-FRACTIONS IS:"
                      : " INLET COMPOSITION IN MASS-FRACTIONS IS:");
  print_line("  SPECIES          FUEL     OXIDANT");
  print_line("MIXF                 1         0");
  for (int32_t k = 0; k < nspecies; ++k)
    print_formatted(row, {name(names[k].view()), fuel[k], oxidant[k]});
  if (kind > 0) {
    print_formatted(row, {name("TEMPERATURE"), t_fuel, t_oxidant});
    print_formatted(row, {name("ENTHALPY"), h_fuel, h_oxidant});
    print_formatted(row, {name("DENSITY"), rho_fuel, rho_oxidant});
  }
  WRBLNK();
  WRSTAR();
  WRBLNK();
}

}  // namespace braxo
