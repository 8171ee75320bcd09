// GXS2SR_CVD: the zone routine of the deposition module (GXS2SR of that module).
#include <algorithm>
#include <cmath>
#include <string>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/radiation_data_file.hpp"
#include "models/radiation/surface_radiation.hpp"
#include "models/radiation/surface_zone_setup.hpp"
#include "models/radiation/view_factor_routines.hpp"
#include "models/radiation/zone_cell_coupling.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"
#include "util/scoped_word.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

// A reference to the shared words, so the assignment in set_up resets the same object that
// zone_call_point receives as ZoneRunWords.
DepositionZoneWords& W = deposition_zone_words;

// Step limits of the zone temperature: uncoupled and coupled zones.
constexpr float STEP_LIMIT = 200.0f;
constexpr float COUPLED_STEP_LIMIT = 100.0f;

// A text to the window and the print-out.
void window_and_print(std::string_view text) {
  WINLIN(text, true);
  WRTX40(text);
}

// Callers return straight after this call, so no later step works on the state that failed the
// test.
[[gnu::cold]] void program_stop(std::string_view text) {
  window_and_print(text);
  immediate_stop();
}

// True for both value markers that initialise_zones can leave in an entry. end_of_sweep uses it to
// tell zones whose balance is summed from zones held at a given temperature.
bool marked(float v) { return ISTLPN(1, v) || ISTLPN(2, v); }

// ---- Group 1 ----------------------------------------------------------------------------------

void set_up() {
  // The reset comes before everything else, so that a further run in the same process does not
  // inherit the mode, the totals or the once-only flags of the run before.
  W = DepositionZoneWords{};
  W.first_sweep = true;
  W.radi_exists = open_radiation_data_file();
  request_slab_geometry_stores();
  W.turbulent = ENUT != 0.0f;
  if (W.radi_exists) {
    int32_t n = 0;
    // One scan gives both answers: the zone count in n, and whether the file holds the exchange
    // matrix or view factors, which exchange_matrix needs later to choose its reader. The file
    // stays open until then.
    W.matrix_file = scan_layout_d(n);
    if (n == 0) {
      program_stop("Incorrect RADI.DAT file: please check");
      return;
    }
    NZONE = n;
  } else {
    NZONE = count_zone_patches();
  }
  // NZONE has to be final here, because it sets the length of the zone blocks and the square of it
  // the length of RFAC.
  request_zone_blocks(W.turbulent, true);
  // The shares kept for cells of neighbouring slabs join their equations at group 8 section 12.
  if (NZONE > 0 && NZ > 1) USOURC = true;
  // Numbering follows the storage request because the variant numbers its zones through ZONO, one
  // of the blocks just made. The count found must agree with NZONE, since the blocks were sized by
  // it.
  const int32_t found = number_zone_patches(true);
  if (found != NZONE) zone_count_mismatch(NZONE, found);
}

// The text is expected to end with a blank: the print-unit line keeps it, and the window line
// drops the last character.
void file_frame(std::string_view text) {
  WRBLNK();
  WRSTAR();
  WRBLNK();
  list_line_to_print_unit({text});
  window_and_print(text.substr(0, text.size() - 1));
  WRBLNK();
  WRSTAR();
}

// Fills the exchange data from the first source that applies: an open RADI.DAT goes before the
// field file of a restart, and that before a calculation. W.mode tells GXVIEW which case it meets:
// 0 when the matrix is already there, 2 when view factors have just been read, 1 when nothing has
// been read. GXVIEW is called in all of these cases, and the mode is set to 1 afterwards.
void exchange_matrix() {
  if (W.radi_exists && W.matrix_file) {
    file_frame("Radiation matrix read from RADI.DAT ");
    read_matrix_rows(&RFAC(1, 1), NZONE, NZONE, true);
    close_radiation_data_file();
    W.mode = 0;
  } else if (W.radi_exists) {
    file_frame("Viewfactors read from RADI.DAT ");
    read_view_factor_blocks(NZONE);
    close_radiation_data_file();
    W.mode = 2;
  } else if (RSTFLD) {
    WRBLNK();
    WRTX40("View-factors are taken from PHI(DA) file");
    WRBLNK();
    W.mode = 0;
  } else {
    WRBLNK();
    WRSTAR();
    WRBLNK();
    window_and_print("Viewfactor calculation begins");
    WRBLNK();
    WRSTAR();
    W.mode = 1;
  }
  GXVIEW(W.mode);
  if (!W.radi_exists && !RSTFLD) window_and_print("Viewfactor calculation ends");
  W.mode = 1;
  // A negative first element is taken as the sign that RFAC holds the exchange matrix. The NZONE
  // test comes first because RFAC has no element (1, 1) without zones.
  if (NZONE > 0 && RFAC(1, 1) < 0.0f) WINLIN("Radiation exchange matrix used", true);
  W.tem1 = IVARNM("TEM1");
  W.prps = IVARNM("PRPS");
  W.vpor = IVARNM("VPOR");
  W.epor = IVARNM("EPOR");
  W.npor = IVARNM("NPOR");
  W.hpor = IVARNM("HPOR");
}

// ---- Cells beside a zone face -------------------------------------------------------------------

// The face of type t at cell c of slab iz is open: its area porosity (EPOR of the cell or of its
// west neighbour, NPOR of the cell or its south neighbour, HPOR of the cell or the one below) is
// above TINY, or not stored.
bool face_open(int32_t t, int32_t iz, int64_t c) {
  int32_t porosity = W.hpor;
  if (t == ZONE_EAST || t == ZONE_WEST) porosity = W.epor;
  if (t == ZONE_NORTH || t == ZONE_SOUTH) porosity = W.npor;
  if (porosity <= 0) return true;
  // A porosity belongs to the east, north or high face of its cell, so the west, south and low
  // faces are read from the neighbour that shares them. IY runs fastest within a slab: with NY =
  // 10 the west neighbour of cell 25 is cell 15, the south neighbour cell 24.
  int32_t izc = iz;
  int64_t cell = c;
  if (t == ZONE_WEST) cell = c - NY;
  if (t == ZONE_SOUTH) cell = c - 1;
  if (t == ZONE_LOW) izc = iz - 1;
  return F[-int64_t{LNEGZ(porosity, izc)} + cell] > TINY;
}

// A far cell takes part: the zone is of value TLPX1 or TLPX2, the face is not on the domain
// boundary and it is open.
bool open_far_cell(int32_t t, int32_t ix, int32_t iy, int32_t iz) {
  // The order of the two tests matters: on the domain boundary face_open would index a neighbour
  // that does not exist.
  return far_cell_exists(t, ix, iy, iz) && face_open(t, iz, slab_cell(ix, iy));
}

// ---- Group 8: delay stores ----------------------------------------------------------------------

// What HIGH faces placed in SUP1/APP1 while the previous slab was treated joins this slab's
// equation; LOW shares kept from the last sweep join too.
void release_delay_stores() {
  // The whole slab is selected for the FN calls, and the former ranges come back when these words
  // go out of scope.
  const ScopedWord ixf(IXF, 1), ixl(IXL, NX), iyf(IYF, 1), iyl(IYL, NY);
  const int32_t su = -KSU, ap = -KAP;
  const int32_t sup1 = -zone_blocks.SUP1, sup2 = -zone_blocks.SUP2;
  const int32_t app1 = -zone_blocks.APP1, app2 = -zone_blocks.APP2;
  // Two stores make the delay of one slab. A share put into SUP1 before one release moves to SUP2
  // in that release and joins KSU in the next. The order add, copy, clear is essential: copying
  // first would overwrite the waiting share before it was used, and clearing first would lose the
  // new one. APP1 and APP2 carry the diagonal terms in the same way.
  FN34(su, sup2, 1.0f);
  FN0(sup2, sup1);
  FN1(sup1, 0.0f);
  FN34(ap, app2, 1.0f);
  FN0(app2, app1);
  FN1(app1, 0.0f);
  release_neighbour_slab_shares(W.tem1, false);
}

// ---- Group 13: zone sources
// ----------------------------------------------------------------------

struct ZoneSourceTerms {
  float q, r, f, g;  // zone flux per area, the linearisation R, the own and far shares
};

// Adds the zone's heat straight to the source KSU and the diagonal KAP of the cells at its faces.
// The flux is split by the coefficients of the two sides: with CC = 3 and CCF = 1 the own cell
// takes 0.75 of it and the far cell 0.25. A face without an open far cell gives to its own cell
// only. RC and XCOF are not positive, so r adds to the diagonal and does not weaken it.
void zone_cell_sources(int32_t n, int32_t section, const ZoneEntry& e) {
  const int32_t t = patch_range(IREG).type;
  const bool v1 = ISTLPN(1, e.v), v2 = ISTLPN(2, e.v);
  const float s = CC(n) + CCF(n) + TINY;
  const ZoneSourceTerms z{AVRF(n) + QFLX(n) + QEXT(n) + QMET(n), KDM(n) - RC(n) - XCOF(n),
                          CC(n) / s, CCF(n) / s};
  const int64_t temp = L0F(W.tem1);
  const int64_t prps = W.prps > 0 ? L0F(W.prps) : 0;
  const int64_t su = KSU, ap = KAP;
  const float tz = AVTS(n);
  // The zone's linearisation r and the coefficient CC act in series: r = 2 and CC = 6 give 12 / 8
  // = 1.5, less than either. TINY covers the case where both are zero.
  const float damping = z.r * CC(n) / (z.r + TINY + CC(n));
  // A coefficient set by TLPXk calls at source_coefficient_section(k); TLPX is k = 0.
  const auto by_tlpx = [section](int32_t k) { return section == source_coefficient_section(k); };
  const bool up_to_tlpx4 = section <= source_coefficient_section(4);
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t c = slab_cell(ix, iy);
      const float a = zone_face_area(t, IZSTEP, c);
      const float q = z.q * a;
      const float own_gap = CC(n) * (tz - F[temp + c]);
      const bool far = (v1 || v2) && open_far_cell(t, ix, iy, IZSTEP);
      if (far && up_to_tlpx4) {
        // The source is added in all sections up to that of TLPX4, the diagonal only in that of
        // TLPX1.
        F[su + c] += q * z.f;
        if (by_tlpx(1)) F[ap + c] += a * z.r * z.f;
        const float far_source = q * z.g, far_diagonal = by_tlpx(1) ? a * z.r * z.g : 0.0f;
        // The slab above has its equation formed later, so the share waits in SUP1 and APP1 for
        // release_delay_stores.
        if (t == ZONE_HIGH) {
          zone_word(zone_blocks.SUP1, c) += far_source;
          zone_word(zone_blocks.APP1, c) += far_diagonal;
        } else if (t == ZONE_LOW) {
          // The slab below has had its turn in this sweep, so the share is kept under IZSTEP - 1
          // and joins when that slab is next released.
          keep_neighbour_slab_share(t, IZSTEP - 1, c, far_source, far_diagonal);
        } else {
          // East, west, north and south neighbours lie in the current slab, so their equation can
          // be changed directly.
          const int64_t f = c + far_cell_offset(t);
          F[su + f] += far_source;
          F[ap + f] += far_diagonal;
        }
      } else if (!far && v2 && prps > 0 && !solid_material(F[prps + c]) && up_to_tlpx4) {
        // A fluid cell receives the heat passing from zone to cell, not the zone's flux. With
        // TLPX2 the diagonal is at least a hundredth of the gap: own_gap = 500 gives at least 5
        // per area, so these two terms alone cannot move the cell by more than 100 degrees.
        F[su + c] += a * own_gap;
        if (by_tlpx(1)) F[ap + c] += a * (CC(n) - RC(n));
        if (by_tlpx(2)) F[ap + c] += a * std::max(std::fabs(own_gap) / 100.0f, damping);
      } else if (!far && v1 && by_tlpx(3)) {
        F[su + c] += a * own_gap;
        F[ap + c] += a * (CC(n) - RC(n));
      } else if (!far && v1 && (by_tlpx(1) || by_tlpx(2) || by_tlpx(4))) {
        // With no far cell the whole flux q goes to the own cell. The diagonal grows with the gap
        // between zone and cell, which damps the change while the two are far apart.
        F[su + c] += q;
        F[ap + c] += a * std::max(std::fabs(own_gap) / 200.0f, damping);
      }
    }
}

void zone_sources(int32_t section) {
  if (W.turbulent && is_wall_type(ITYPE)) {
    // The constant density unless RHO1 names a property option.
    wall_heat_transfer_coefficients(W, section, RHO1 <= TLPX ? L0F(DEN1) : -1);
  }
  if (!name_begins(CURPAT, "@RI")) return;
  // ZONO holds zone numbers as reals; adding 0.1 before truncation makes 2.99999 give 3. A patch
  // number outside 1 to NUMPAT gives 0, which the next test refuses.
  const int32_t n = IREG >= 1 && IREG <= NUMPAT ? static_cast<int32_t>(ZONO(IREG) + 0.1f) : 0;
  if (n < 1 || n > NZONE) {
    program_stop("Error in ZONO array");
    return;
  }
  if (section == source_value_section(1) || section == source_value_section(2)) {
    // The patch value is the cell's own temperature, so the patch's coefficient pulls the cell
    // nowhere else. This matters in the first sweep, when the coefficient is FIXVAL.
    FN0(VAL, W.tem1);
    return;
  }
  if (section < source_coefficient_section(1) || section >= SOURCE_VALUE) return;
  if (ISWEEP == 1) {
    // The first sweep of a step holds the zone cells at their own temperatures.
    FN1(CO, FIXVAL);
    return;
  }
  zone_cell_sources(n, section, zone_entry(IREG, W.tem1));
  // The sources are already in KSU and KAP; a coefficient left in CO would count the patch a
  // second time.
  FN1(CO, 0.0f);
}

// ---- Start of a sweep
// ----------------------------------------------------------------------------

// The zone on the other side of zone k's cell faces: the opposite type, the same bounds along the
// face and the bounds across it one cell further in the face direction.
int32_t partner_zone(int32_t k) {
  // An EAST zone at IX = 4 is matched by a WEST zone at IX = 5 with the same IY and IZ bounds. All
  // six bounds must agree, so a zone that covers only part of the face is no partner. Zone numbers
  // start at 1, which leaves 0 to mean that none was found.
  const ZoneRange r = patch_range(zone_patch(k));
  ZoneRange want = r;
  want.type = opposite_type(r.type);
  const int32_t step = r.type % 2 == 0 ? 1 : -1;
  switch (r.type) {
    case ZONE_EAST:
    case ZONE_WEST:
      want.ixf += step, want.ixl += step;
      break;
    case ZONE_NORTH:
    case ZONE_SOUTH:
      want.iyf += step, want.iyl += step;
      break;
    default:
      want.izf += step, want.izl += step;
      break;
  }
  for (int32_t m = 1; m <= NZONE; ++m) {
    const ZoneRange o = patch_range(zone_patch(m));
    if (o.type == want.type && o.ixf == want.ixf && o.ixl == want.ixl && o.iyf == want.iyf &&
        o.iyl == want.iyl && o.izf == want.izf && o.izl == want.izl)
      return m;
  }
  return 0;
}

// Reads each zone's TEM1 entry (C, V), moves fluxes and coupling coefficients into zone blocks and
// puts a marker in their place in V. It must run only once per run: a second pass would find TLPX2
// in V of a fixed-flux zone and take the marker for the flux.
void initialise_zones() {
  const float fi = FIINIT[W.tem1];
  const bool restart = fi == READFI || zone_temperatures_picked_up();
  for (int32_t k = 1; k <= NZONE; ++k) {
    const ZoneEntry e = zone_entry(zone_patch(k), W.tem1);
    const bool flux_marker = ISTLPN(1, e.c) || ISTLPN(2, e.c);
    QFLX(k) = 0.0f;
    if (!ISTLPN(1, e.v) && flux_marker) {
      QFLX(k) = e.v;
      F[e.q + 3] = TLPX2;
    }
    KDM(k) = NTS(k) = 0.0f;
    if (ISTLPN(3, e.c) || ISTLPN(4, e.c)) {
      // In a coupled zone V is the coefficient between the two zones. It is saved before TLPX1
      // replaces it below, and the partner is found from the patch bounds, not from a number in
      // the entry.
      KDM(k) = e.v;
      const int32_t m = partner_zone(k);
      if (m == 0) {
        program_stop("ERROR: No pairing PATCH for " + NAMPAT[zone_patch(k)].str());
        return;
      }
      NTS(k) = static_cast<float>(m);
      F[e.q + 3] = TLPX1;
    }
    // A restart keeps the temperatures and zone terms it has. Flux and pairing are set again
    // above, as they come from the patch entries.
    if (restart) continue;
    AVTS(k) = e.v;
    // V counts as a temperature only if C is neither a marker nor positive and V is not below
    // absolute zero; otherwise the zone starts from FIINIT. With TEMP0 = 273, V = -300 gives -27
    // and is refused.
    if (e.c < TLPX || TEMP0 + e.v < 0.0f || e.c > 0.0f) AVTS(k) = fi;
    clear_zone_terms(k);
  }
}

void update_zone_temperatures() {
  const int32_t tem1 = W.tem1;
  for (int32_t k = 1; k <= NZONE; ++k) {
    const int32_t n = partner(k);
    // Zones are updated in turn, so a partner with a lower number already has its new temperature
    // here.
    QMET(k) = n > 0 ? KDM(k) * (AVTS(n) - AVTS(k)) : 0.0f;
    float d = 0.0f;
    if (n == 0) {
      // A Newton step: the heat left over in the zone's balance, divided by its rate of change
      // with temperature. A remainder of 3000 over 10 would give 300 and is cut to 200.
      d = (AVRF(k) + QFLX(k) + QEXT(k) + QMET(k) - AVSH(k)) /
          (TINY + CC(k) + KDM(k) - RC(k) + CCF(k) - XCOF(k));
      d = std::clamp(d, -STEP_LIMIT, STEP_LIMIT);
    } else {
      // The balances of both zones are solved together, with the partner's change eliminated.
      // Multiplying zone k's balance by a = (KDM + CC(n)) / KDM and adding zone n's cancels that
      // change; CC(n) = 4 and KDM(k) = 2 give a = 3. The conduction between the zones is contained
      // in the CC(n) terms, so QMET is left out of bk.
      const float a = 1.0f + CC(n) / (TINY + KDM(k));
      const float bk = AVRF(k) - AVSH(k) + QFLX(k) + QEXT(k);
      const float bn = AVRF(n) - AVSH(n) + QFLX(n);
      // Radiative terms take absolute temperatures.
      const float ta = AVTS(k) + TEMP0;
      d = (a * bk + bn + CC(n) * (AVTS(n) - AVTS(k))) /
          (TINY + a * (CC(k) - RC(k) - XCOF(k)) + CC(n) - 4.0f * RFAC(n, k) * (ta * ta * ta));
      d = std::clamp(d, -COUPLED_STEP_LIMIT, COUPLED_STEP_LIMIT);
    }
    AVTS(k) = std::min(std::max(AVTS(k) + d, VARMIN[tem1]), VARMAX[tem1]);
  }
}

// ---- End of a sweep
// ------------------------------------------------------------------------------

void zone_cell_sums(int32_t i) {
  const ZoneRange r = patch_range(zone_patch(i));
  const int32_t t = r.type;
  // Sums heat flow and conductance over the zone's faces, for the own side and the far side, and
  // then divides by the area.
  const float ti = AVTS(i);
  // Without PRPS every cell counts as fluid and the walls' coefficients are not used.
  const bool paired = W.turbulent && W.prps > 0 && WPNO(2 * i - 1) > 0.0f;
  const float* htc = paired ? &zone_word(zone_blocks.HTC, htc_segment(i)) : nullptr;
  const float* cond = &zone_word(zone_blocks.COND, 0);
  float own_heat = 0.0f, own_cond = 0.0f, far_heat = 0.0f, far_cond = 0.0f, area = 0.0f;
  float gap = 0.0f;
  bool last_far_open = false;
  int64_t temp = 0, prps = 0;
  // Field offsets hold for one slab only, so zone_cells has them renewed for each slab it enters.
  auto slab = [&](int32_t iz) {
    temp = -int64_t{LNEGZ(W.tem1, iz)};
    prps = W.prps > 0 ? -int64_t{LNEGZ(W.prps, iz)} : 0;
  };
  zone_cells(r, slab, [&](int32_t iz, int32_t ix, int32_t iy, int64_t c, int64_t n) {
    const float a = zone_face_area(t, iz, c);
    const bool fluid = prps > 0 && !solid_material(F[prps + c]);
    float d = 1.0f / (TINY + 0.5f * zone_cell_width(t, iz, c));
    float k = cond[whole_field_cell(iz, c)];
    // The wall coefficient already is a conductance per area and replaces the pair of conductivity
    // and inverse half width. Without it, a width of 0.02 and a conductivity of 0.5 give 0.5 /
    // 0.01 = 50.
    if (paired && fluid) d = 1.0f, k = htc[n];
    own_heat += (ti - F[temp + c]) * k * d * a;
    own_cond += k * d * a;
    gap += a * (ti - F[temp + c]);
    last_far_open = open_far_cell(t, ix, iy, iz);
    if (last_far_open) {
      const int32_t izf = iz + far_slab_step(t);
      const int64_t f = c + far_cell_offset(t);
      float df = 1.0f / (TINY + 0.5f * zone_cell_width(t, izf, f));
      float kf = cond[whole_field_cell(izf, f)];
      if (paired) df = 1.0f, kf = htc[n];
      far_heat += (ti - F[-int64_t{LNEGZ(W.tem1, izf)} + f]) * kf * df * a;
      far_cond += kf * df * a;
    }
    area += a;
  });
  L0F0(i) = gap;
  // Turns the sums into means per unit area, as the temperature update expects; TINY keeps a zone
  // without area from dividing by zero.
  const float x = 1.0f / (TINY + area);
  CC(i) = own_cond * x;
  CCF(i) = far_cond * x;
  AVSH(i) = last_far_open ? (own_heat + far_heat) * x : (CC(i) * gap + far_heat) * x;
  zone_external_terms(i, TEMP0);
  NETS(i) = AVSH(i) - AVRF(i) + QFLX(i) - QEXT(i) - QMET(i);
}

void zone_table() {
  list_line_to_print_unit({" ZONE PRINTOUT "});
  list_line_to_print_unit({" ZONE     TSUR          RADF          HTRF"});
  for (int32_t k = 1; k <= NZONE; ++k)
    print_formatted("(1X,A8,3(1X,1PE13.6))",
                    {NAMPAT[zone_patch(k)].view(), AVTS(k), AVRF(k), AVSH(k)});
  print_record("");
  // The texts are 32-character words, blank-padded on the right.
  print_formatted("(1X,A32,1PE13.6)",
                  {FixedText<32>("Net radiant energy balance").view(), W.radiant_total});
  print_formatted("(1X,A32,1PE13.6)",
                  {FixedText<32>("Net thermal zone energy balance").view(), W.thermal_total});
}

void end_of_sweep() {
  // The last sweep prints and forms no new terms, so the fluxes in the table and in balance_totals
  // are those left by the sweep before.
  if (last_zone_sweep()) {
    zone_table();
    return;
  }
  // The radiation terms come first, because the sums below use AVRF to form the net heat.
  zone_radiation_terms(TEMP0);
  for (int32_t i = 1; i <= NZONE; ++i) {
    L0F0(i) = 0.0f;
    const ZoneEntry e = zone_entry(zone_patch(i), W.tem1);
    if (marked(e.v)) {
      zone_cell_sums(i);
    } else {
      // A zone at fixed temperature has no balance to solve: its flux is set equal to the
      // radiation received.
      AVSH(i) = AVRF(i);
      NETS(i) = -AVRF(i);
    }
  }
}

// ---- Group 23: balance totals
// ----------------------------------------------------------------------

float zone_area(int32_t k) {
  const ZoneRange r = patch_range(zone_patch(k));
  float a = 0.0f;
  zone_cells(
      r, [](int32_t) {},
      [&](int32_t iz, int32_t, int32_t, int64_t c, int64_t) {
        a += zone_face_area(r.type, iz, c);
      });
  return a;
}

void balance_totals() {
  // NETS and AVRF are per unit area, so each is multiplied by the zone's area before it is added
  // or stored. A zone without an entry still counts in both totals; only its own net heat is not
  // stored.
  W.radiant_total = W.thermal_total = 0.0f;
  for (int32_t k = 1; k <= NZONE; ++k) {
    const float a = zone_area(k);
    const ZoneEntry e = zone_entry(zone_patch(k), W.tem1);
    if (e.q != 0) {
      F[e.q + 4] = a * NETS(k);
    } else {
      WRTX80("Zone " + NAMPAT[zone_patch(k)].str() +
             " has no COVAL for TEM1: its net heat is not kept");
    }
    W.thermal_total += a * NETS(k);
    W.radiant_total += a * AVRF(k);
  }
}

}  // namespace

// Hands over the variant's steps in the member order of ZoneRoutineSteps; unlike GXS2SR it
// supplies a balance step. NAMSUB is in capitals while the routine is at work.
void GXS2SR_CVD() {
  NAMSUB = "GXS2SR";
  zone_call_point(W, {set_up, exchange_matrix, release_delay_stores, zone_sources, initialise_zones,
                      update_zone_temperatures, end_of_sweep, balance_totals});
  NAMSUB = "gxs2sr";
}

}  // namespace braxo
