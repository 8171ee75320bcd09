// The patches of the deposition module that it recognises by name: deposition surfaces (SURF),
// shower heads (SHWR, renamed SHWX once widened) and metered inlets (VIN); their set-up, the
// conversion of their COVAL entries at the first sweep, their sources, the growth rate DEPO and
// the surface-results file srfdat.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "control/main_loop_words.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/cvd/deposition_module.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/surface_rate_laws.hpp"
#include "models/cvd/surface_sites.hpp"
#include "models/cvd/thermo_fits.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo::cvd {

namespace {

constexpr int32_t EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5, HIGH = 6, LOW = 7;
constexpr int32_t SHOWER_WORDS = 3, SURFACE_WORDS = 2;
constexpr int32_t SURFACE_UNIT = 3;
constexpr int32_t PATCH_AREA_WORD = 19;  // IGE(19): the negated location of the patch's areas
constexpr float REFERENCE_T = 250.0f;    // K, the zero of the enthalpies carried
constexpr float SCCM_TO_KG = 1.0f / 6.0E7f;  // standard cm3/min times kg/m3 to kg/s
constexpr float STANDARD_T = 273.15f;
constexpr float SRFAEQ_RTOL = 1.0E-7f, SRFAEQ_ATOL = 1.0E-8f, SRFAEQ_TEND = 0.5f;

bool name_begins(int32_t ip, std::string_view prefix) {
  return braxo::name_begins(NAMPAT[ip], prefix);
}
bool is_shower(int32_t ip) { return name_begins(ip, "SHWR") || name_begins(ip, "SHWX"); }
bool is_area_type(int32_t t) { return t >= EAST && t <= LOW; }

// The velocity variable of a face type: U1 across east and west faces, V1 north and south, W1
// high and low; 0 for any other type.
int32_t face_velocity(int32_t type) {
  if (type == EAST || type == WEST) return stdvar::U1;
  if (type == NORTH || type == SOUTH) return stdvar::V1;
  if (type == HIGH || type == LOW) return stdvar::W1;
  return 0;
}

float& shower_word(int32_t k, int32_t w) { return F[int64_t{L0SHWR} + SHOWER_WORDS * (k - 1) + w]; }
float& surface_word(int32_t k, int32_t w) {
  return F[int64_t{L0SURF} + SURFACE_WORDS * (k - 1) + w];
}

// Record word k of patch ip given the magnitude m, its sign (a marker) kept.
void set_extent(int32_t ip, int32_t k, int32_t m) {
  float& w = patch_word(ip, k);
  w = std::signbit(w) ? -static_cast<float>(m) : static_cast<float>(m);
}

void widen_shower(int32_t ip) {
  const int32_t type = patch_type(ip);
  // IYF carries the mass-flow mark: made positive here, negated again below.
  patch_word(ip, 5) = std::fabs(patch_word(ip, 5));
  const auto widen = [ip](int32_t first_word) {
    set_extent(ip, first_word, patch_extent(ip, first_word) - 1);
    set_extent(ip, first_word + 1, patch_extent(ip, first_word + 1) + 1);
  };
  if (type == EAST || type == WEST) widen(3);
  if (type == NORTH || type == SOUTH) widen(5);
  if (type == HIGH || type == LOW) widen(7);
  if (patch_extent(ip, 3) <= 0 || patch_extent(ip, 4) > NX || patch_extent(ip, 5) <= 0 ||
      patch_extent(ip, 6) > NY || patch_extent(ip, 7) <= 0 || patch_extent(ip, 8) > NZ) {
    module_stop({"Shower patch too near edge of domain"});
  }
  patch_word(ip, 5) = -patch_word(ip, 5);
  std::string name = NAMPAT[ip].str();
  name.replace(0, 4, "SHWX");
  NAMPAT[ip] = name;
}

// The entry of the shower-head or surface store that belongs to patch ip; 0 when none.
int32_t store_entry(int32_t l0, int32_t count, int32_t words, int32_t ip) {
  for (int32_t k = 1; k <= count; ++k)
    if (word_nint(int64_t{l0} + int64_t{words} * (k - 1) + 1) == ip) return k;
  return 0;
}

// Rewrites the COVAL of (ip, v) where it exists.
void rewrite_coval(int32_t ip, int32_t v, float coefficient, float value) {
  const int64_t l = coval_location(ip, v);
  if (l == 0) return;
  F[l] = coefficient;
  F[l + 1] = value;
}
void rewrite_coefficient(int32_t ip, int32_t v, float coefficient) {
  const int64_t l = coval_location(ip, v);
  if (l != 0) F[l] = coefficient;
}

// ---- First-sweep conversion -------------------------------------------------------------------

void convert_showers() {
  for (int32_t k = 1; k <= module_state.shower_count; ++k) {
    const int32_t ip = word_nint(int64_t{L0SHWR} + SHOWER_WORDS * (k - 1) + 1);
    float c = 0.0f, v = 0.0f;
    GETCOV(ip, stdvar::P1, c, v);
    if (!(c > 0.0f)) module_stop({"Positive P1 CO needed for shower patch"});
    shower_word(k, 2) = c;
    rewrite_coefficient(ip, stdvar::P1, TLPX7);
    const int32_t velocity = face_velocity(patch_type(ip));
    GETCOV(ip, velocity, c, v);
    if (!(c > 0.0f)) module_stop({"Positive vel CO needed for shower patch"});
    shower_word(k, 3) = c;
    rewrite_coefficient(ip, velocity, TLPX7);
  }
}

void convert_surfaces() {
  for (int32_t k = 1; k <= module_state.surface_count; ++k) {
    const int32_t ip = word_nint(int64_t{L0SURF} + SURFACE_WORDS * (k - 1) + 1);
    float c = 0.0f, v = 0.0f;
    GETCOV(ip, stdvar::P1, c, v);
    if (!(c > 0.0f)) {
      write_both("P1 CO must be positive for SURF patch");
      write_both(" - value of 1.0 assumed");
      c = 1.0f;
    }
    surface_word(k, 2) = c;
    rewrite_coefficient(ip, stdvar::P1, FIXFLU);
  }
}

[[noreturn]] void bad_fractions(int32_t ip) {
  module_stop({"Mole fractions of VIN patch " + NAMPAT[ip].str(),
               "must lie in 0 to 1, their sum at most 1"});
}

// A metered inlet: the standard volume flow (sccm) of P1 and the feed's mole fractions of the
// species become the mass flow, the inflow velocity and the mass fractions.
void convert_inlet(int32_t ip) {
  const float* w = &MOLW(0);
  float x[MAXLST + 1] = {}, y[MAXLST + 1] = {};
  float c = 0.0f, v = 0.0f, sum = 0.0f;
  for (int32_t k = 2; k <= NGAS; ++k) {
    GETCOV(ip, ISPVAR[k], c, v);
    if (!(v >= 0.0f && v <= 1.0f)) bad_fractions(ip);
    x[k] = v;
    sum += v;
  }
  if (sum > 1.0f) bad_fractions(ip);
  float wbar = w[1];
  for (int32_t k = 2; k <= NGAS; ++k) wbar += (w[k] - w[1]) * x[k];
  for (int32_t k = 2; k <= NGAS; ++k) y[k] = x[k] * w[k] / wbar;
  const float density = wbar * PSTD / RGAS / STANDARD_T;
  float q = 0.0f;
  GETCOV(ip, stdvar::P1, c, q);
  const float mass_flow = q * density * SCCM_TO_KG;
  float tin = 0.0f;
  GETCOV(ip, fields.TEM1, c, tin);
  if (PRESS0 < 1.0f) module_stop({"PRESS0 too low for VIN inlet to be used"});
  const float volume_flow = mass_flow * RGAS * tin / wbar / PRESS0;
  const int32_t type = patch_type(ip);
  const int32_t velocity = face_velocity(type);
  float area = 0.0f;
  GETCOV(ip, velocity, c, area);
  if (!(area > 0.0f)) module_stop({"Velocity VAL for VIN inlet should be +ve"});
  const float sign = type == EAST || type == NORTH || type == HIGH ? -1.0f : 1.0f;
  rewrite_coval(ip, velocity, 0.0f, volume_flow / area * sign);
  rewrite_coval(ip, stdvar::P1, FIXFLU, mass_flow / area);
  for (int32_t k = 2; k <= NGAS; ++k) rewrite_coval(ip, ISPVAR[k], 0.0f, y[k]);
}

// ---- Shower heads -------------------------------------------------------------------------------

struct ShowerCell {
  int32_t l0p, l0nu, l0rho;  // slab pointers of P1, ENUL, RHO1 of the cell's slab
  int32_t i;                 // the cell in its slab
  float p() const { return F[int64_t{l0p} + i]; }
  float nu_rho() const { return F[int64_t{l0nu} + i] * F[int64_t{l0rho} + i]; }
  float rho() const { return F[int64_t{l0rho} + i]; }
};

// The slab pointer of variable v in slab iz.
int32_t slab_of(int32_t v, int32_t iz) { return iz == IZ ? L0F(v) : L0F(LNEGZ(v, iz)); }

// ---- Deposition surfaces ------------------------------------------------------------------------

struct SurfaceCell {
  int32_t i;        // the gas cell of the patch in the slab
  float t, tw, p, rho, distance;
  float y[MAXLST + 1];
};

// The cell across the patch's face whose temperature is the wall's: the neighbour, unless it is
// blocked or of a reference material, or there is none.
float wall_temperature(int32_t type, int32_t ix, int32_t iy, int32_t i) {
  const SlabPointers& s = slab_pointers;
  int32_t l0t = s.tem1, l0v = s.vpor, l0m = s.prps, j = i;
  bool exists = true;
  switch (type) {
    case EAST:
      if (ix < NX) j = i + NY;
      else if (XCYCLE) j = iy;
      else exists = false;
      break;
    case WEST:
      if (ix > 1) j = i - NY;
      else if (XCYCLE) j = (NX - 1) * NY + iy;
      else exists = false;
      break;
    case NORTH: exists = iy < NY, j = i + 1; break;
    case SOUTH: exists = iy > 1, j = i - 1; break;
    case HIGH: exists = IZ < NZ, l0t = s.tem1_high, l0v = s.vpor_high, l0m = s.prps_high; break;
    default: exists = IZ > 1, l0t = s.tem1_low, l0v = s.vpor_low, l0m = s.prps_low; break;
  }
  if (exists && l0v > 0 && F[int64_t{l0v} + j] < TINY) exists = false;
  if (exists && l0m > 0) {
    const float m = F[int64_t{l0m} + j];
    const float other = type == HIGH || type == LOW ? VACPRP : PORPRP;
    if (m == SOLPRP || m == other) exists = false;
  }
  return TEMP0 + (exists ? F[int64_t{l0t} + j] : F[int64_t{s.tem1} + i]);
}

float half_width(int32_t type, int32_t i) {
  const int32_t l = type == EAST || type == WEST ? KXYDX : type == NORTH || type == SOUTH ? KXYDY
                                                                                          : KXYDZ;
  return 0.5f * F[int64_t{l} + i];
}

// The reaction rates r_j of a cell without adsorbed species, by each reaction's regime, from
// its kinetic rate and the diffusion-limited capacities of its reactants.
void surface_rates(const SurfaceCell& c, float* r) {
  const float tiny = TINY;
  const float* w = &MOLW(0);
  float capacity[MAXLST + 1] = {};
  for (int32_t k = 1; k <= NGAS; ++k) {
    const float d = F[field_row(L0WDIF, k, IZ) + c.i];
    capacity[k] = std::max(c.rho * d * c.y[k] / (w[k] * c.distance), tiny);
  }
  const float ne = fields.NE > 0 ? F[int64_t{L0F(fields.NE)} + c.i] : 0.0f;
  for (int32_t j = 1; j <= NSREAC; ++j) {
    const float k = SRFRAT(j, c.tw, c.p, ne, NGAS, c.y, w, surface_reactions, SPNAME);
    float resistance = 0.0f;
    for (int32_t m = 1; m <= NGAS; ++m)
      if (NU[j][m] < 0) resistance += static_cast<float>(-NU[j][m]) / (capacity[m] + tiny);
    switch (JDEP[j]) {
      case 0:
      case 4: r[j] = 0.0f; break;
      case 1: r[j] = k; break;
      case 2: r[j] = 1.0f / (tiny + resistance); break;
      case 3: r[j] = k / (k * resistance + 1.0f); break;
      default:
        list_line_to_print_unit({"Invalid value of JDEP"});
        immediate_stop();
    }
  }
}

// The wall's uptake of a species from gas cell i, `loss` kg/s (not positive) at the cell's
// fraction y, follows the fraction within the sweep: the cell's diagonal gains -loss/y. The
// equation holds corrections, so its residual, the patch's nett source and the converged field
// stay as they are; but a relaxed sweep can no longer carry a positive fraction past zero, where
// the diffusion-limited capacity would switch the sink off for the next sweep.
void uptake_follows_fraction(int32_t i, float loss, float y) {
  if (!(loss < 0.0f && y > TINY)) return;
  const float rate = -loss / y;
  if (std::isfinite(rate)) F[int64_t{KAP} + i] += rate;
}

// The growth rate in angstrom per minute from the molar deposition rate (mol/m2/s).
float growth_rate(float deposition) {
  const DepositedSolid& d = solid;
  return d.DEPDEN > 0.0f ? d.DEPMW * deposition * d.DUFAC / d.DEPDEN : 0.0f;
}

[[noreturn]] void not_finite(int32_t ip, int32_t i) {
  not_finite_stop("Surface rate not finite", NAMPAT[ip].view(), i);
}

// ---- srfdat -----------------------------------------------------------------------------------

// Per process: srfdat is open, until the end of the run's last sweep or the next start-up.
bool surface_file_open = false;

void surface_record(int32_t ip, int32_t i, float dep, const float* rg, const SurfaceCell& c,
                    const float* fractions) {
  if (!surface_file_open) return;
  const int32_t u = SURFACE_UNIT;
  const int32_t ix = (i - 1) / NY + 1, iy = (i - 1) % NY + 1;
  const std::string_view dashes = "('-----------------------------')";
  recio::write_list(u, {});
  recio::write_list(u, {NAMPAT[ip].view()});
  recio::write_formatted(u, "('IX =',I3,' IY =',I3,' IZ =',I3)", {ix, iy, IZ});
  recio::write_formatted(u, dashes, {});
  recio::write_formatted(u, "(' DEPOSITION FLUX = ',E12.3)", {dep});
  recio::write_formatted(u, dashes, {});
  for (int32_t k = 1; k <= NGAS; ++k)
    recio::write_formatted(u, "('FLUX(',I2,')=',E10.3,' MASSFR=',E10.3)", {k, rg[k], c.y[k]});
  recio::write_formatted(u, dashes, {});
  for (int32_t k = 1; k <= NADS; ++k)
    recio::write_formatted(u, "('FRAC(',I2,')=',E10.3)", {k, fractions[k]});
  recio::write_formatted(u, dashes, {});
}

// The surface-site chemistry of the cell (at the call of the representative species): the gas
// production rates into FSUR, the new site fractions into the adsorbed species, the growth rate;
// a failed integration leaves all three as they were.
void site_chemistry(int32_t ip, const SurfaceCell& c) {
  const SlabPointers& s = slab_pointers;
  float* mafr = &F[L0MAFR];
  for (int32_t k = 1; k <= NGAS; ++k) mafr[k] = c.y[k];
  float fractions[MAXSPC + 1] = {}, rg[MAXLST + 1] = {};
  for (int32_t k = 1; k <= NADS; ++k) {
    fractions[k] = F[int64_t{s.y[NGAS + k]} + c.i];
    NSITE[k] = static_cast<int32_t>(F[L0SOCC + k] + 0.1f);
  }
  float dep = 0.0f;
  const int32_t status =
      SFRAEQ(c.tw, c.p, mafr, fractions, rg, dep, NSREAC, NGAS, NADS, NSITE, &MOLW(0), TLOW,
             THIGH, TMID, COEFA, COEFB, ITYP, RATEP, APARS, NU, NUB, solid.KDEP,
             module_state.open_site, LUPRT, solid.SDEN, SRFAEQ_RTOL, SRFAEQ_ATOL, SRFAEQ_TEND);
  if (status != 0) return;
  const float growth = growth_rate(dep);
  if (!std::isfinite(growth)) not_finite(ip, c.i);
  for (int32_t k = 1; k <= NGAS; ++k) F[field_row(L0FSUR, k, IZ) + c.i] = rg[k];
  for (int32_t k = 1; k <= NADS; ++k) F[int64_t{s.y[NGAS + k]} + c.i] = fractions[k];
  F[int64_t{L0F(fields.DEPO)} + c.i] = growth;
  if (last_sweep() && ITHYD == LITHYD) surface_record(ip, c.i, dep, rg, c, fractions);
}

}  // namespace

// ---- Set-up -----------------------------------------------------------------------------------

void set_up_patches() {
  ModuleState& m = module_state;
  m.shower_count = m.surface_count = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (is_shower(ip)) ++m.shower_count;
    if (name_begins(ip, "SURF")) ++m.surface_count;
  }
  L0SHWR = L0SURF = 0;
  if (m.shower_count > 0) GXMAKE(L0SHWR, SHOWER_WORDS * m.shower_count, "SHWR");
  if (m.surface_count > 0) GXMAKE(L0SURF, SURFACE_WORDS * m.surface_count, "SURF");
  int32_t ks = 0, kd = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (is_shower(ip)) {
      ++ks;
      shower_word(ks, 1) = static_cast<float>(ip);
      shower_word(ks, 2) = shower_word(ks, 3) = 0.0f;
      // A patch already named SHWX was widened by an earlier run of the multi-run.
      if (name_begins(ip, "SHWR")) widen_shower(ip);
    }
    if (name_begins(ip, "SURF")) {
      ++kd;
      surface_word(kd, 1) = static_cast<float>(ip);
      surface_word(kd, 2) = 1.0f;
    }
  }
}

void convert_patch_covals() {
  convert_showers();
  convert_surfaces();
  for (int32_t ip = 1; ip <= NUMPAT; ++ip)
    if (name_begins(ip, "VIN")) convert_inlet(ip);
  module_state.convert_patches = false;
}

void shower_coefficients() {
  float* co = F + L0F(CO);
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) co[(ix - 1) * NY + iy] = 0.0f;
}

void shower_values() {
  const int32_t enul = IVARNM("ENUL"), rho1 = IVARNM("RHO1");
  if (enul == 0) module_stop({"STORE(ENUL) required for SHOWER"});
  if (rho1 == 0) module_stop({"STORE(RHO1) required for SHOWER"});
  const int32_t ip = IREG;
  const int32_t type = patch_type(ip);
  if (!is_area_type(type)) module_stop({"SHOWER patch must have an AREA type"});
  float* val = F + L0F(VAL);
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) val[(ix - 1) * NY + iy] = 0.0f;
  const int32_t k = store_entry(L0SHWR, module_state.shower_count, SHOWER_WORDS, ip);
  if (k == 0) return;
  const float w2 = shower_word(k, 2), w3 = shower_word(k, 3);
  const int32_t v = INDVAR;
  const bool pressure = v == stdvar::P1;
  const bool velocity = v == face_velocity(type);
  const int32_t position = v >= 1 && v <= NPOSIT ? ISPPOS[v] : -999;
  const bool species = position >= 1 && position <= NGAS;
  if (!pressure && !velocity && !species) return;
  float* co = pressure ? F + L0F(CO) : nullptr;

  // One line of cells across the plate: its end cells a (first) and b (last), each in its slab,
  // and whether this slab holds them.
  const auto line = [&](const ShowerCell& a, const ShowerCell& b, bool write_a, bool write_b,
                        int32_t y_a, int32_t y_b) {
    const float nu_rho = 0.5f * (b.nu_rho() + a.nu_rho());
    if (!(nu_rho > 0.0f) || !std::isfinite(nu_rho)) {
      module_stop({"ENUL*RHO1 must be positive at shower", "patch " + NAMPAT[ip].str()});
    }
    const float g = (w3 / w2) / nu_rho;
    const float u = (a.p() - b.p()) * g;
    const float rho_up = u < 0.0f ? b.rho() : a.rho();
    if (pressure) {
      if (write_a) co[a.i] = g * rho_up, val[a.i] = b.p();
      if (write_b) co[b.i] = g * rho_up, val[b.i] = a.p();
    } else if (velocity) {
      if (write_a && u < 0.0f) val[a.i] = u / w3;
      if (write_b && u > 0.0f) val[b.i] = u / w3;
    } else {
      if (write_a) val[a.i] = F[int64_t{y_b} + b.i];
      if (write_b) val[b.i] = F[int64_t{y_a} + a.i];
    }
  };
  const int32_t p_slab = L0F(stdvar::P1), nu_slab = L0F(enul), rho_slab = L0F(rho1);
  const int32_t y_slab = species ? L0F(v) : 0;
  if (type == EAST || type == WEST) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const ShowerCell a{p_slab, nu_slab, rho_slab, (IXF - 1) * NY + iy};
      const ShowerCell b{p_slab, nu_slab, rho_slab, (IXL - 1) * NY + iy};
      line(a, b, true, true, y_slab, y_slab);
    }
  } else if (type == NORTH || type == SOUTH) {
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      const ShowerCell a{p_slab, nu_slab, rho_slab, (ix - 1) * NY + IYF};
      const ShowerCell b{p_slab, nu_slab, rho_slab, (ix - 1) * NY + IYL};
      line(a, b, true, true, y_slab, y_slab);
    }
  } else {
    const int32_t izf = patch_extent(ip, 7), izl = patch_extent(ip, 8);
    const bool write_a = IZ == izf, write_b = IZ == izl;
    if (!write_a && !write_b) return;
    const int32_t ya = species ? slab_of(v, izf) : 0, yb = species ? slab_of(v, izl) : 0;
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int32_t i = (ix - 1) * NY + iy;
        const ShowerCell a{slab_of(stdvar::P1, izf), slab_of(enul, izf), slab_of(rho1, izf), i};
        const ShowerCell b{slab_of(stdvar::P1, izl), slab_of(enul, izl), slab_of(rho1, izl), i};
        line(a, b, write_a, write_b, ya, yb);
      }
    }
  }
}

void deposition_values() {
  if (NGAS <= 1) return;
  const int32_t ip = IREG;
  const int32_t v = INDVAR;
  const int32_t position = v >= 1 && v <= NPOSIT ? ISPPOS[v] : -999;
  const bool pressure = v == stdvar::P1, energy = v == fields.TEM1;
  const bool species = position >= 1 && position <= NGAS;
  if (!pressure && !energy && !species) return;
  const int32_t type = patch_type(ip);
  if (!is_area_type(type)) module_stop({"SURF patch must have an AREA type"});
  const int32_t k = store_entry(L0SURF, module_state.surface_count, SURFACE_WORDS, ip);
  const float a = k > 0 ? surface_word(k, 2) : 1.0f;
  const SlabPointers& s = slab_pointers;
  const float tiny = TINY;
  const float* w = &MOLW(0);
  float* val = F + L0F(VAL);
  const float* area = energy || species ? F + L0F(IGE[PATCH_AREA_WORD]) : nullptr;
  const float* volume = F + KXYVOL;
  const float* cp = s.cp > 0 ? F + s.cp : nullptr;
  const bool site_call = NADS > 0 && position == KREPSP;

  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t i = (ix - 1) * NY + iy;
      if (excluded_cell(i)) {
        val[i] = tiny;
        continue;
      }
      SurfaceCell c{};
      c.i = i;
      c.t = TEMP0 + F[int64_t{s.tem1} + i];
      c.tw = wall_temperature(type, ix, iy, i);
      c.p = PRESS0 + (s.p1 > 0 ? F[int64_t{s.p1} + i] : 0.0f);
      c.rho = F[int64_t{s.den1} + i];
      c.distance = half_width(type, i);
      for (int32_t m = 1; m <= NGAS; ++m) c.y[m] = F[int64_t{s.y[m]} + i];

      // The molar production of each gas species per unit area, and its parts.
      float production[MAXLST + 1] = {}, gained[MAXLST + 1] = {}, lost[MAXLST + 1] = {};
      if (NADS == 0) {
        float r[MAXREA + 1] = {};
        surface_rates(c, r);
        float deposition = 0.0f;
        for (int32_t j = 1; j <= NSREAC; ++j) {
          deposition += static_cast<float>(NUB[j]) * r[j];
          for (int32_t m = 1; m <= NGAS; ++m) {
            const float nr = static_cast<float>(NU[j][m]) * r[j];
            production[m] += nr;
            if (NU[j][m] > 0) gained[m] += nr;
            if (NU[j][m] < 0) lost[m] += nr;
          }
        }
        if (pressure) {
          const float growth = growth_rate(deposition);
          if (!std::isfinite(growth)) not_finite(ip, i);
          F[int64_t{L0F(fields.DEPO)} + i] = growth;
        }
      } else {
        if (site_call) site_chemistry(ip, c);
        for (int32_t m = 1; m <= NGAS; ++m) {
          const float f = F[field_row(L0FSUR, m, IZ) + i];
          production[m] = f;
          gained[m] = std::max(f, 0.0f);
          lost[m] = std::min(f, 0.0f);
        }
      }
      float mass = 0.0f;  // the mass the gas gains per unit area
      for (int32_t m = 1; m <= NGAS; ++m) mass += w[m] * production[m];
      float value = 0.0f;
      if (pressure) {
        value = a * mass;
      } else if (species) {
        value = a * (w[position] * production[position] - c.y[position] * mass);
        uptake_follows_fraction(i, a * w[position] * lost[position] * area[i], c.y[position]);
      } else {
        const float share = area[i] / (volume[i] + tiny);
        const float cpi = cp != nullptr ? cp[i] : CP1;
        for (int32_t m = 1; m <= NGAS; ++m) {
          const float h = H0(COEFA[m], COEFB[m], TLOW[m], TMID[m], THIGH[m], c.t) -
                          H0(COEFA[m], COEFB[m], TLOW[m], TMID[m], THIGH[m], REFERENCE_T);
          value -= (w[m] * cpi * c.t - h) * production[m];
          F[field_row(L0CSTP, m, IZ) + i] += w[m] * gained[m] * share;
          F[field_row(L0CSTN, m, IZ) + i] += w[m] * lost[m] * share;
        }
        value *= a;
      }
      if (!std::isfinite(value)) not_finite(ip, i);
      val[i] = value;
    }
  }
}

// ---- srfdat -------------------------------------------------------------------------------------

void open_surface_results() {
  recio::OpenOptions options;
  options.file = "srfdat";
  options.status = recio::FileStatus::Unknown;
  options.whole = true;
  surface_file_open = recio::open_unit(SURFACE_UNIT, options) == recio::IO_OK;
  if (!surface_file_open) {
    module_stop({"Unable to open the surface-results", "file srfdat"});
  }
  recio::write_line(SURFACE_UNIT, "SURFACE CHEMISTRY RESULTS:");
}

void finish_surface_results() {
  if (!surface_file_open) return;
  surface_file_open = false;
  if (recio::commit_unit(SURFACE_UNIT) != recio::IO_OK) {
    WRTX40("The surface-results file srfdat could");
    WRTX40("not be written whole: it is left out.");
  }
}

void give_up_surface_results() {
  if (!surface_file_open) return;
  surface_file_open = false;
  recio::close_unit(SURFACE_UNIT);
}

}  // namespace braxo::cvd
