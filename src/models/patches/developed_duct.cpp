// Fully developed duct flow, computed as one slab along the duct's axis: GXFDFS. A uniform axial
// pressure gradient, corrected after every iteration, holds the mass flow at the target of the
// "FDFW1DP" patch; scalars with a constant wall heat flux ("FDFCHF") or a constant wall value
// ("FDFCWT") get the sources of their axial gradient.
#include <cmath>
#include <string>

#include "bfc/geometry_storage.hpp"
#include "control/run_pickup.hpp"
#include "control/storage_requests.hpp"
#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/patch_range_sums.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/patch/patch_access.hpp"
#include "assembly/slab_gradients.hpp"
#include "util/per_run.hpp"

namespace braxo {

using patch_models::kstore;

namespace {

constexpr float kNoCoval = -999.0f;

DevelopedDuctState d;
int32_t state_run = 0;  // the run whose correction d holds
const PerRun per_run{d, state_run};

bool named(std::string_view full) { return CURPAT.view() == full; }

// Group 1 section 1: the stores, and the FDF patches' COVALs turned into fixed fluxes whose
// values this routine supplies.
void set_up() {
  // A run that picks up the previous run's flow continues from its pressure gradient: from 0 the
  // flow would first fall away and the run take longer than from its initial fields.
  const bool carried = run_picks_up() && state_run == IRUN - 1;
  const float accumulated = carried ? d.accumulated : 0.0f;
  d = DevelopedDuctState{};
  d.accumulated = accumulated;
  // The field file keeps the velocities but not the gradient that drove them.
  d.gradient_from_field = !carried && (run_picks_up() || (RSTFLD && FIINIT[stdvar::W1] == READFI));
  d.dpdz = accumulated / ZWLAST;
  state_run = IRUN;
  GXMAKE(d.dwdp, NX * NY, "DWDP");
  GXMAKE(d.dphbdz, NSOL, "DPHBDZ");
  GXMAKE(d.phwall, NSOL, "PHWALL");
  for (int32_t k = 1; k <= NSOL; ++k) F[d.dphbdz + k] = F[d.phwall + k] = 0.0f;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    const std::string_view name = NAMPAT[ip].view();
    if (name.substr(0, 3) != "FDF") continue;
    if (name.substr(3, 2) == "W1") {
      const int64_t l = coval_location(ip, stdvar::W1);
      if (l == 0 || F[l] == kNoCoval) {
        CURPAT = NAMPAT[ip];
        patch_models::settings_stop("GXFDFS", "the flow patch has no W1 COVAL",
                                    "give it COVAL(W1) with the target mass flow rate as coefficient");
      }
      // The correction needs W1's central coefficient, which the assembly offers at group 8
      // section 12 only with USOURC; without it the response would be worked out of stale words.
      if (!USOURC) {
        CURPAT = NAMPAT[ip];
        patch_models::settings_stop("GXFDFS", "the flow correction needs USOURC",
                                    "set USOURC, so that W1's central coefficient reaches it");
      }
      d.target_flow = F[l];
      F[l] = FIXFLU;
      continue;
    }
    const bool wall_value = name.substr(3, 3) == "CWT";
    for (int32_t k = 1; k <= NSOL; ++k) {
      const int32_t v = NSLVAR(k);
      if (v <= stdvar::EP) continue;
      const int64_t l = coval_location(ip, v);
      if (l == 0 || F[l] == kNoCoval) continue;
      F[d.dphbdz + k] = F[l];
      F[l] = FIXFLU;
      if (wall_value) {
        F[d.phwall + k] = F[l + 1];
        F[l + 1] = TLPXN(1);
      }
    }
  }
}

// The central coefficient of the W1 equation: the equation set keeps AP without the sum of its
// links, and the response of W1 to a pressure difference needs the whole diagonal. Links of a
// direction with one cell are never assembled and count as none.
void central_coefficient() {
  float* dwdp = F + d.dwdp;
  const float* ap = F + KAP;
  const float* links[6] = {NX > 1 ? F + KAE : nullptr, NX > 1 ? F + KAW : nullptr,
                           NY > 1 ? F + KAN : nullptr, NY > 1 ? F + KAS : nullptr,
                           NZ > 1 ? F + KAH : nullptr, NZ > 1 ? F + KAL : nullptr};
  patch_models::over_range([&](int64_t c) {
    float sum = ap[c];
    for (const float* l : links)
      if (l != nullptr) sum += l[c];
    dwdp[c] = sum;
  });
}

// The gradient a W1 field read back was driven by, from the first W1 equation of the run: the
// links between cells cancel in the sum over the cross-section, so the summed residual at the
// read field is what the walls and other sources take out, less the gradient's force, which the
// equation does not hold yet (its gradient is 0). The force so found goes into the residual at
// once, so that the first solution keeps the read flow instead of letting it fall away.
void gradient_from_field() {
  d.gradient_from_field = false;
  float* su = F + KSU;
  const float* ahigh = F + IAHZ;
  double residual = 0.0, area = 0.0;
  for (int32_t i = 1; i <= NXNY; ++i) {
    residual += su[i];
    area += ahigh[i];
  }
  if (!(area > 0.0) || !std::isfinite(residual)) return;
  // The gradient's source in each cell is dp/dz times its volume, AHIGH times ZWLAST.
  const float accumulated = static_cast<float>(-residual / area);
  d.accumulated = accumulated;
  d.dpdz = accumulated / ZWLAST;
  for (int32_t i = 1; i <= NXNY; ++i) su[i] += accumulated * ahigh[i];
}

bool printing_iteration() { return output_sweep && (ITHYD == LITHYD || ENUFSW); }

// Group 13 section 13 of "FDFCHF"/"FDFCWT": the axial-gradient source of scalar INDVAR.
void scalar_source() {
  const int32_t phi = INDVAR;
  float flow = 0.0f, sum = 0.0f;
  FN20(flow, DEN1, stdvar::W1, kstore(IAHZ));
  FN79(sum, DEN1, stdvar::W1, phi, kstore(IAHZ));
  // From rest there is no flow and so no bulk value.
  const bool has_bulk = flow != 0.0f;
  if (has_bulk) d.bulk = sum / flow;
  if (printing_iteration()) {
    WRBLNK();
    WRTX40("Bulk value of scalar variable       " + NAME[phi].str());
    WRNR2("phi,bulk", d.bulk, "flo rate", flow);
    WRBLNK();
  }
  const int32_t k = ISOLF(phi);
  FN2(VAL, stdvar::W1, 0.0f, -F[d.dphbdz + k]);
  if (!named("FDFCWT  ") || !has_bulk) return;
  const float wall = F[d.phwall + k];
  // The shift of 1E-10 keeps a wall value equal to the bulk value from dividing by zero (the
  // factor is then 1E10); a bulk value 1E-10 above the wall value, as where the fields still hold
  // their initial 1E-10 and the wall is at 0, would cancel it: the factor is held within 1E10.
  float difference = (wall - d.bulk) + 1.0E-10f;
  if (std::fabs(difference) < 1.0E-10f) difference = std::copysign(1.0E-10f, difference);
  const float factor = 1.0f / difference;
  float* val = F + L0F(VAL);
  const float* p = F + L0F(phi);
  for (int32_t i = 1; i <= NXNY; ++i) val[i] = (wall - p[i]) * val[i] * factor;
}

// Group 19 section 5: the pressure-gradient correction that brings the flow to its target.
void correct_flow() {
  float* dwdp = F + d.dwdp;
  const float* ahigh = F + IAHZ;
  for (int32_t i = 1; i <= NXNY; ++i) {
    if (dwdp[i] == 0.0f)
      patch_models::settings_stop("GXFDFS", "the W1 equation has a zero central coefficient",
                                  "solve W1 in every cell of the duct's cross-section");
    dwdp[i] = ahigh[i] / dwdp[i];
  }
  float s = 0.0f, flow = 0.0f;
  FN20(s, DEN1, kstore(IAHZ), -d.dwdp);
  FN20(flow, DEN1, stdvar::W1, kstore(IAHZ));
  if (s == 0.0f)
    patch_models::settings_stop("GXFDFS", "the flow has no response to the pressure gradient",
                                "check the density and the duct's cross-section");
  const float delta = (d.target_flow - flow) / s;

  d.accumulated += delta;
  d.dpdz = d.accumulated / ZWLAST;
  d.last_flow = flow;
  FN34(stdvar::W1, -d.dwdp, delta);
  if (printing_iteration() && !NULLPR) {
    WRBLNK();
    WRTX40("Mass flow rates and pressure gradient");
    WRNR2("flo want", d.target_flow, "flo rate", flow);
    WRNR1("dp/dz", d.dpdz);
    WRBLNK();
  }
}

}  // namespace

const DevelopedDuctState& developed_duct_state() { return d; }

void GXFDFS() {
  NAMSUB = "GXFDFS";
  if (IXL < 0) IXL = -IXL;
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    set_up();
  } else if (IGR == GROUP_TERMS && ISC == TERMS_SOURCES && INDVAR == stdvar::W1) {
    central_coefficient();
    if (d.gradient_from_field && d.flow_patch_seen) gradient_from_field();
  } else if (IGR == GROUP_SOURCES && ISC == source_value_section(1)) {
    if (named("FDFW1DP ") && INDVAR == stdvar::W1) {
      FN1(VAL, d.dpdz);
      d.flow_patch_seen = true;
    } else if (named("FDFCHF  ") || named("FDFCWT  ")) {
      scalar_source();
    }
  } else if (IGR == GROUP_STAGES && ISC == STAGE_SLAB_START) {
    if (BFC && ISWEEP == FSWEEP) {
      FNGBFC(kstore(IAHZ), VOLUME, 1);
      FN25(kstore(IAHZ), 1.0f / ZWLAST);
    }
  } else if (IGR == GROUP_STAGES && ISC == STAGE_ITERATION_END && d.flow_patch_seen) {
    correct_flow();
  }
  NAMSUB = "gxfdfs";
}

}  // namespace braxo
