// GXXUMI: the atmospheric boundary-layer inflow of the ATM objects (a logarithmic or a power
// law of the height) and the timed heat and mass sources of the FIR objects.
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "apps/application_support.hpp"
#include "apps/zivo_routines.hpp"
#include "control/geometry_requests.hpp"
#include "control/storage_requests.hpp"
#include "control/time_step_words.hpp"
#include "models/patches/patch_support.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"
#include "window/console/graphics_state.hpp"

namespace braxo {

namespace {

constexpr float KARMAN = 0.41f;
constexpr float CMU_ATMOSPHERE = 0.09f;
constexpr int32_t EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7;

// The coefficient the run data give a fixed-value condition.
float fixed_value_coefficient() { return RDAT[68]; }

// The set is named by the first seven characters of the patch name, so ATMOSPH1 and ATMOSPH2 both
// read the set ^ATMOSPH.
std::string object_set() { return "^" + std::string(CURPAT.view().substr(0, 7)); }

[[noreturn]] void data_stop(const std::string& problem, const std::string& remedy) {
  patch_models::settings_stop("GXXUMI", problem, remedy);
}

void over_patch(const auto& visit) { patch_models::over_range(visit); }

// ---- Atmospheric inlets -------------------------------------------------------------------------

struct InletData {
  // VELX, VELY and VELZ are the wind's components at the height REFH; ZO is the roughness length
  // of the logarithmic law and ALPHA the exponent of the power law.
  float VELX = 0.0f, VELY = 0.0f, VELZ = 0.0f, RHOIN = 0.0f, ZO = 0.0f, REFH = 0.0f,
        ALPHA = 0.0f;
  FixedText<4> BLTY;
};

InletData read_inlet() {
  const std::string set = object_set();
  InletData d;
  SPDGTR(set, "VELX", d.VELX);
  SPDGTR(set, "VELY", d.VELY);
  SPDGTR(set, "VELZ", d.VELZ);
  SPDGTR(set, "RHOIN", d.RHOIN);
  SPDGTC(set, "BLTY", d.BLTY);
  SPDGTR(set, "ZO", d.ZO);
  SPDGTR(set, "REFH", d.REFH);
  if (d.BLTY == "POWL") SPDGTR(set, "ALPHA", d.ALPHA);
  return d;
}

// The logarithms of the laws need a roughness below the reference height, both above 0.
void check_logarithm(const InletData& d) {
  if (!(d.ZO > 0.0f) || !(d.REFH > d.ZO))
    data_stop("ZO = " + CVTX13(d.ZO) + " and REFH = " + CVTX13(d.REFH) +
                  " leave no logarithmic profile",
              "give the ^ set of the inlet 0 < ZO < REFH");
}

// Fills HDIS with the height of each cell of the current slab, counted from 1. Along X or Y it
// varies from cell to cell; along Z the whole slab has one height, which is why it is refreshed at
// each inlet call. Any other letter leaves HDIS untouched.
void heights(const AtmosphericWords& w) {
  float* h = F + w.HDIS;
  if (w.VDIR == 'X' || w.VDIR == 'Y') {
    const float* g = F + (w.VDIR == 'X' ? KXYXG : KXYYG);
    for (int32_t i = 1; i <= NX * NY; ++i) h[i] = g[i];
  } else if (w.VDIR == 'Z') {
    const float z = F[KZZG + IZSTEP];
    for (int32_t i = 1; i <= NX * NY; ++i) h[i] = z;
  }
}

// The reference component normal to the patch, by its type.
float normal_component(const InletData& d) {
  // The type is held as a real number and its sign is dropped before the match. A type that is no
  // face gives 0, and so no mass inflow.
  switch (static_cast<int32_t>(std::lround(std::abs(PATWD2(IREG))))) {
    case EAST: case WEST: return d.VELX;
    case NORTH: case SOUTH: return d.VELY;
    case HIGH: case LOW: return d.VELZ;
    default: return 0.0f;
  }
}

// Writes VAL for the variable being assembled: mass flux for P1, a velocity component for U1, V1
// and W1, and turbulence values for KE and EP. The patch's coefficient is not touched here.
void atmospheric_inlet(const AtmosphericWords& w) {
  using namespace stdvar;
  const InletData d = read_inlet();
  heights(w);
  const bool log_law = d.BLTY == "LOGL";
  if (!log_law && d.BLTY != "POWL") return;
  const InletProfile profile{log_law, d.ZO, d.REFH, d.ALPHA};
  // KE and EP need the friction velocity, which takes log(REFH/ZO) under the power law too, so ZO
  // is checked for them whichever law is chosen.
  if (log_law || INDVAR == KE || INDVAR == EP) check_logarithm(d);
  if (!log_law && !(d.REFH > 0.0f))
    data_stop("REFH = " + CVTX13(d.REFH) + " is not positive", "give the inlet a REFH above 0");
  const float* h = F + w.HDIS;
  const int32_t val = L0F(VAL);
  if (INDVAR == P1) {
    // The sign is dropped because VAL is here a mass flux into the domain, whichever way the face
    // looks; the velocity branch below keeps the sign.
    const float u = std::abs(normal_component(d));
    over_patch([&](int64_t i) { F[val + i] = d.RHOIN * profile.speed(u, h[i]); });
  } else if (INDVAR == U1 || INDVAR == V1 || INDVAR == W1) {
    const float u = INDVAR == U1 ? d.VELX : INDVAR == V1 ? d.VELY : d.VELZ;
    over_patch([&](int64_t i) { F[val + i] = profile.speed(u, h[i]); });
  } else if (INDVAR == KE || INDVAR == EP) {
    // CMUCD is shared with code outside this function and stays at this value after the call; it
    // matches the constant in the KE formula below.
    CMUCD = CMU_ATMOSPHERE;
    const float v = std::sqrt(d.VELX * d.VELX + d.VELY * d.VELY + d.VELZ * d.VELZ);
    const float us = friction_velocity(v, profile);
    if (INDVAR == KE) {
      // Uniform over the height. A speed of 10 at REFH = 10 with ZO = 0.1 gives us =
      // 0.41*10/ln(100) = 0.890 and k = 0.793/0.3 = 2.64; the dissipation at height 10 is then
      // 0.706/4.1 = 0.172.
      const float k = us * us / std::sqrt(CMU_ATMOSPHERE);
      over_patch([&](int64_t i) { F[val + i] = k; });
    } else {
      // Below the roughness length the dissipation is that at it.
      over_patch([&](int64_t i) {
        F[val + i] = us * us * us / (KARMAN * std::max(h[i], d.ZO));
      });
    }
  }
}

// ---- Fire sources -------------------------------------------------------------------------------

struct FireData {
  // IMAS is 1 for no mass, 2 for the fixed flow FMAS and 3 for the growing flow. IQHT is 1 for the
  // fixed temperature FTEM, 2 for the heat flow FFLU and 3 for heat from the mass burnt, HCMB*EFFI
  // per unit of mass.
  int32_t IQHT = 0, IMAS = 0;
  float TSRT = 0.0f, TDUR = 0.0f, PRTM = 0.0f, FMAS = 0.0f, BETA = 0.0f, COFA = 0.0f,
        COFB = 0.0f, COFC = 0.0f, FTEM = 0.0f, FFLU = 0.0f, EFFI = 0.0f, HCMB = 0.0f;
};

FireData read_fire() {
  const std::string set = object_set();
  FireData d;
  SPDGTI(set, "IQHT", d.IQHT);
  SPDGTR(set, "TSRT", d.TSRT);
  SPDGTR(set, "TDUR", d.TDUR);
  SPDGTI(set, "IMAS", d.IMAS);
  SPDGTR(set, "PRTM", d.PRTM);
  if (d.IMAS == 2) {
    SPDGTR(set, "FMAS", d.FMAS);
  } else {
    SPDGTR(set, "BETA", d.BETA);
    SPDGTR(set, "COFA", d.COFA);
    SPDGTR(set, "COFB", d.COFB);
    SPDGTR(set, "COFC", d.COFC);
  }
  if (d.IQHT == 1) SPDGTR(set, "FTEM", d.FTEM);
  else if (d.IQHT == 2) SPDGTR(set, "FFLU", d.FFLU);
  else if (d.IQHT == 3) {
    SPDGTR(set, "EFFI", d.EFFI);
    SPDGTR(set, "HCMB", d.HCMB);
  }
  // An item still at 0 stops the run as well. IMAS is tested first, so it is the one named when
  // both are wrong.
  for (auto [item, v] : {std::pair{"IMAS", d.IMAS}, {"IQHT", d.IQHT}})
    if (v < 1 || v > 3)
      data_stop(std::string(item) + " = " + std::to_string(v) + " is not a source kind",
                std::string("give the fire object's ^ set ") + item + " = 1, 2 or 3");
  return d;
}

// The mass flow of the source: none, fixed, or growing with the run time.
float fire_mass_flow(const FireData& d) {
  if (d.IMAS == 2) return d.FMAS;
  if (d.IMAS == 1) return 0.0f;
  // The floor at 0 keeps the square root below real when COFA is negative. With COFA = 0, COFB =
  // 0.04, COFC = 2 and TIM = 10, m is 4; BETA = 0.5 then gives (1 - exp(-1))*4 = 2.53.
  const float m = std::max(d.COFB * std::pow(TIM, d.COFC) + d.COFA, 0.0f);
  return (1.0f - std::exp(-d.BETA * std::sqrt(m))) * m;
}

// Makes the source a given flow: the coefficient FIXFLU times the value gives back the flow asked
// for. It overwrites the coefficient that GXXUMI stored for the patch at the coefficient section.
void fixed_flux(float value) {
  const int32_t co = L0F(CO), val = L0F(VAL);
  over_patch([&](int64_t i) {
    F[co + i] = FIXFLU;
    F[val + i] = value / FIXFLU;
  });
}

void fire_source() {
  using namespace stdvar;
  const FireData d = read_fire();
  const int32_t val = L0F(VAL);
  auto set_value = [&](float v) { over_patch([&](int64_t i) { F[val + i] = v; }); };
  const float t = TFIRST + TIM;
  // Both ends belong to the burning time: TSRT = 10 and TDUR = 60 burn from 10 to 70 inclusive. A
  // steady run has no window and the source is on throughout.
  if (!STEADY && (t < d.TSRT || t > d.TSRT + d.TDUR)) {
    set_value(0.0f);
    return;
  }
  const float m = fire_mass_flow(d);
  if (INDVAR == P1) {
    if (m == 0.0f) set_value(0.0f);
    else fixed_flux(m);
    return;
  }
  if (INDVAR != ITEM1 || ITEM1 == 0) return;
  if (d.IQHT == 1) {
    set_value(d.FTEM);
    return;
  }
  // Without mass flow there is nothing to carry the heat, so it enters as a flux of its own.
  if (d.IQHT == 2 && m == 0.0f) {
    fixed_flux(d.FFLU);
    return;
  }
  if (d.IQHT == 3 && m == 0.0f) {
    set_value(0.0f);
    return;
  }
  const float* cp = F + L0F(ISPH1);
  // Heat per unit of mass, turned below into a temperature rise over PRTM: FFLU = 2000, m = 2 and
  // cp = 1000 raise it by 1. TINY keeps both divisions from a zero divisor.
  const float heat = d.IQHT == 2 ? d.FFLU / (TINY + m) : d.HCMB * d.EFFI;
  over_patch([&](int64_t i) { F[val + i] = heat / (cp[i] + TINY) + d.PRTM - TEMP0; });
}

// SPPNAM must be read before VDIR, since it names the set VDIR is looked up in.
void start_of_run(AtmosphericWords& w) {
  SPDGTC("ZIVO", "SPPNAM", w.SPPNAM);
  SPDGTC(w.SPPNAM.trimmed(), "VDIR", std::span<char>(&w.VDIR, 1));
  MAKE(XG);
  MAKE(YG);
  GXMAKE(w.HDIS, NX * NY, "HDIS");
  w.c1 = IVARNM("C1");
}

}  // namespace

bool object_named(int32_t ip, std::string_view lead) {
  return LPBIT1(ip) && NAMPAT[ip].view().starts_with(lead);
}

// Both laws give u back at z = refh and keep its sign. With u = 10 and refh = 10, the logarithmic
// law with zo = 0.1 gives 5 at z = 1, and the power law with alpha = 0.5 gives 20 at z = 40. The
// absolute height keeps the power real below the origin.
float InletProfile::speed(float u, float z) const {
  if (!logarithmic) return u / std::pow(refh, alpha) * std::pow(std::abs(z), alpha);
  // At or below the roughness length there is no wind.
  if (!(z > zo)) return 0.0f;
  return u * std::log(z / zo) / std::log(refh / zo);
}

// Inverts the logarithmic law at the reference height; the caller must have made sure that 0 < zo
// < refh.
float friction_velocity(float v, const InletProfile& p) {
  return KARMAN * v / std::log(p.refh / p.zo);
}

// The storage call at the start of the run sets up the words that the source calls of group 13 use
// later. For FIR objects the coefficient section stores a fixed-value coefficient first, and
// fire_source then writes the value and, for a flux, replaces that coefficient.
void GXXUMI() {
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "GXXUMI";
  AtmosphericWords& w = atmospheric_words;
  if (IGR == GROUP_START && ISC != START_AFTER_ECHO && ISC != START_SECOND_STORAGE) {
    if (ISC == START_STORAGE) start_of_run(w);
    if (!NULLPR && IGRFON == 0) write_file_stamp("GXXUMI", "120198");
  } else if (IGR == GROUP_SOURCES) {
    if (ISC == source_coefficient_section(8) && object_named(IREG, "FIR") &&
        (INDVAR == stdvar::P1 || (ITEM1 != 0 && INDVAR == ITEM1))) {
      const int32_t co = L0F(CO);
      const float c = fixed_value_coefficient();
      over_patch([&](int64_t i) { F[co + i] = c; });
    } else if (ISC == source_value_section(7) && object_named(IREG, "ATM")) {
      atmospheric_inlet(w);
    } else if (ISC == source_value_section(8) && object_named(IREG, "FIR")) {
      fire_source();
    }
  }
  NAMSUB = "gxxumi";
}

// Writes the stamp line at the start of the run and adds no sources or stores.
void GXVUMA() {
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "GXVUMA";
  if (IGR == GROUP_START && ISC != START_AFTER_ECHO && ISC != START_SECOND_STORAGE && !NULLPR &&
      IGRFON == 0)
    write_file_stamp("GXVUMA", "260397");
  NAMSUB = "gxvuma";
}

}  // namespace braxo
