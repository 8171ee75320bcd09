// The electrolytic-cell module's entry TRMOGR, its start-up (settings, storage, variable numbers,
// cathode current), its storage checks and the properties of its materials.
#include "apps/electrolytic_cell.hpp"

#include <algorithm>
#include <iterator>
#include <string>

#include "apps/application_support.hpp"
#include "control/constant_tables.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

ElectrolyticCell cell;
// What the interface adjustments keep of their first adjustment, and the alternation counter of
// the currents, carry over from run to run; the rest is the run's.
const PerRun per_run{keeping(cell, &ElectrolyticCell::alternation, &ElectrolyticCell::ref_cell,
                             &ElectrolyticCell::surface_ref_cell, &ElectrolyticCell::vol,
                             &ElectrolyticCell::area, &ElectrolyticCell::gdrho,
                             &ElectrolyticCell::dhlim, &ElectrolyticCell::hmin,
                             &ElectrolyticCell::length, &ElectrolyticCell::surface_vol,
                             &ElectrolyticCell::surface_area, &ElectrolyticCell::gdrho1,
                             &ElectrolyticCell::surface_dhlim, &ElectrolyticCell::surface_hmin,
                             &ElectrolyticCell::surface_pressure)};

constexpr int32_t HARMONIC_PRIME = 13;
constexpr int32_t AUXILIARY_XY_STORES = 148;  // LB(148 + k): auxiliary x-y store k

void both_units(std::string_view text) {
  WRTXU6(text);
  WRTX40(text);
}

// The layer slabs, the debug files' units and the sweep interval of the adjustments: every later
// step indexes the slab heights by them, divides by their differences or opens their units.
void check_layers() {
  using electrolytic::cell_stop;
  const int32_t ig1 = IG[1], ig2 = IG[2], ig6 = IG[6];
  if (!(1 <= ig1 && ig1 <= ig2 && ig2 <= ig6 && ig6 <= NZ))
    cell_stop("TRMOGR: the layer slabs IG(1) " + std::to_string(ig1) + ", IG(2) " +
                  std::to_string(ig2) + ", IG(6) " + std::to_string(ig6) + " are out of order",
              "set 1 <= IG(1) <= IG(2) <= IG(6) <= NZ");
  for (int32_t k : {9, 10, 11}) {
    if (IG[k] < 0)
      cell_stop("TRMOGR: IG(" + std::to_string(k) + ") is the negative unit " +
                    std::to_string(IG[k]),
                "give a unit number, or 0 for no file");
  }
  if (IG[3] < 1)
    cell_stop("TRMOGR: IG(3), the interval of the height adjustments, is " +
                  std::to_string(IG[3]),
              "set IG(3) to at least 1");
}

void request_storage() {
  const int32_t nxny = NX * NY;
  if (LG[9]) GXMAKE(cell.pdif, nxny, "PDIF");
  if (LG[9] && LG[3]) GXMAKE(cell.fzdif, nxny, "FZDIF");
  GXMAKE(cell.cond, nxny, "COND");
  GXMAKE(cell.cndh, nxny, "CNDH");
  GXMAKE(cell.conde, nxny * NZ, "CONDE");
  GXMAKE(cell.condn, nxny * NZ, "CONDN");
  GXMAKE(cell.condh, nxny * NZ, "CONDH");
  // The slab geometry stores (DXG, DXU, DYG, DYV, XU, YV, XG, YG) are laid out for every run;
  // the auxiliary x-y stores 2 to 4 (HINT, HANO, HAIR) are laid out when their entries of the
  // storage-number table ask for them.
  for (int32_t k = 2; k <= 4; ++k) MAKE(LB[AUXILIARY_XY_STORES + k]);
}

void variable_numbers() {
  cell.epot = IVARP2("EPOT");
  cell.cpor = IVARP2("CPOR");
  cell.hi = IVARP2("HI");
  cell.jx = IVARP2("JX");
  cell.jy = IVARP2("JY");
  cell.jz = IVARP2("JZ");
  cell.jix = IVARP2("JIX");
  cell.jiy = IVARP2("JIY");
  cell.jiz = IVARP2("JIZ");
  cell.bx = IVARP2("BX");
  cell.by = IVARP2("BY");
  cell.bz = IVARP2("BZ");
  cell.fx = IVARP2("FX");
  cell.fy = IVARP2("FY");
  cell.fz = IVARP2("FZ");
  IPRPS = IVARP2("PRPS");
}

}  // namespace

ElectrolyticCell& electrolytic_cell() { return cell; }

void reset_electrolytic_cell() { cell = ElectrolyticCell{}; }

namespace electrolytic {

void cell_stop(std::string_view problem, std::string_view remedy) { model_stop(problem, remedy); }

void start_up() {
  both_units("VORTANEX version number is   :   3.5");
  both_units("TALPEX file is TRMOGR of:    210602");
  if (NZ > NZM || NX > NXM || NY > NYM) {
    // The module's own arrays have a fixed size: the user can only take a coarser grid.
    auto sizes = [](int32_t nx, int32_t ny, int32_t nz) {
      return "NX " + std::to_string(nx) + ", NY " + std::to_string(ny) + ", NZ " +
             std::to_string(nz);
    };
    WRTX40("Local arrays in TALPEX are too small!!");
    WRTX80("The electrolytic cell takes at most " + sizes(NXM, NYM, NZM) + " cells;");
    WRTX80("this grid has " + sizes(NX, NY, NZ) + ": take a coarser grid.");
    error_stop(1);
  }
  if (IG[6] == 0) IG[6] = NZ;
  check_layers();
  request_storage();
  AXDZ = TLPX;
  variable_numbers();
  cell.surface_pressure = 0.0f;
  std::fill(std::begin(cell.faces_computed), std::end(cell.faces_computed), false);
  read_cathode_currents();
  if (RG[30] != 0.0f) UDIFF = true;
  if (CP1 > 0.0f) CP1 = TLPX;
}

void storage_checks() {
  const char* more[2] = {"Please increase F array as shown above,", "then recompile and relink"};
  if (!INCORM) {
    WRTX40("Dependent variables stored on disc.");
    for (const char* line : more) WRTX40(line);
    error_stop(1);
  }
  if (!STEADY && !INCORJ) {
    WRTX40("Old-time variables stored on disc.");
    for (const char* line : more) WRTX40(line);
    error_stop(1);
  }
}

void harmonic_phase_fractions() {
  if (ONEPHS) return;
  if (ISLN[stdvar::R1] % HARMONIC_PRIME == 0) return;
  ISLN[stdvar::R1] *= HARMONIC_PRIME;
  ISLN[stdvar::R2] = ISLN[stdvar::R1];
}

void properties() {
  const int32_t nxny = NX * NY;
  if (ISC == PROPERTY_DENSITY_1) {
    const float* m = F + L0F(IPRPS);
    float* rho = F + L0F(DEN1);
    struct Density {
      int32_t material;
      float value;
    };
    const Density table[5] = {{51, RG[1]}, {52, RG[2]}, {100, RG[3]}, {198, RG[20]}, {199, RG[23]}};
    for (int32_t c = 1; c <= nxny; ++c) {
      for (const Density& d : table) {
        if (is_material(m[c], d.material)) rho[c] = d.value;
      }
    }
  } else if (ISC == PROPERTY_LAMINAR_VISCOSITY) {
    const float mu = IZSTEP <= IG[1] ? RG[18] : RG[19];
    const int32_t visl = L0F(VISL);
    patch_models::over_range([&](int64_t c) { F[visl + c] = mu; });
  } else if (ISC == PROPERTY_LAMINAR_PRANDTL) {
    exchange_coefficient();
  } else if (ISC == PROPERTY_SPECIFIC_HEAT_1) {
    const int32_t cp = L0F(ISPH1);
    patch_models::over_range([&](int64_t c) { F[cp + c] = 1.0f; });
  }
}

}  // namespace electrolytic

void TRMOGR() {
  if (IXL < 0) IXL = -IXL;
  NAMSUB = "TRMOGR";
  using namespace electrolytic;
  switch (IGR) {
    case 1:
      if (ISC == START_STORAGE) start_up();
      else if (ISC == START_AFTER_ECHO) storage_checks();
      else harmonic_phase_fractions();
      break;
    case 5: slab_spacing(); break;
    case 8:
      if (ISC == TERMS_ADDED_HIGH_1 || ISC == TERMS_ADDED_HIGH_2) interface_velocity_store();
      else if (ISC == TERMS_DIFFUSION) face_coefficients();
      break;
    case 9:
      if (ISC == PROPERTY_DENSITY_1 || ISC == PROPERTY_LAMINAR_VISCOSITY ||
          ISC == PROPERTY_LAMINAR_PRANDTL || ISC == PROPERTY_SPECIFIC_HEAT_1)
        properties();
      break;
    case 11: initial_fields(); break;
    case 13:
      if (ISC == SOURCE_COEFFICIENT || ISC == SOURCE_VALUE) {
        potential_patches();
        flow_patches();
      }
      break;
    case 19:
      if (ISC == STAGE_SLAB_START) start_of_slab();
      else if (ISC == STAGE_ITERATION_START) current_densities();
      break;
    default: break;
  }
}

}  // namespace braxo
