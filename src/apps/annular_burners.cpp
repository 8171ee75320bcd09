// COALIN: the annular burners, over-fire-air ports and blockage porosities of the furnace.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "apps/annular_burners.hpp"
#include "apps/application_support.hpp"
#include "apps/coal_properties.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "models/patches/inlet_shapes.hpp"
#include "models/patches/patch_support.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

using patch_models::over_range;

// Turns circles in the x-y plane into per-cell area fractions and these into inflow coefficients
// and values, and a y-z shape into porosities and a material index. COALIN picks the step from the
// group IGR and section ISC, and the steps pass their results on through furnace_words. The
// settings must be read first, then burner_geometry must fill the fractions, areas and grid copies
// before either inflow step uses them. The blockage step needs only the settings and runs whether
// or not ANNINL is set.
constexpr std::string_view SET = "FURN";
constexpr int32_t CIRCLE_RESOLUTION = 5, XY_PLANE = 2;
// The material index of a cell the blockage shape closes, and of an open one.
constexpr float BLOCKED_MATERIAL = 198.0f, OPEN_MATERIAL = -1.0f;
// The first is the open fraction below which a cell counts as blocked for the material index; the
// second is the floor for a porosity above 0.
constexpr float BLOCKED_FRACTION = 1.0E-5f, LEAST_POROSITY = 0.01f;

// The module's arrays hold at most 18 x 37 x 9 cells: a larger grid is named and the program
// ends.
void check_grid() {
  bool too_large = false;
  // A count of 0 marks a direction that fits. Each direction that is too large is listed before
  // the stop, so one run shows them all.
  const std::pair<const char*, int32_t> limits[] = {
      {"** CHANGE MX TO", NX > FURNACE_MX ? NX : 0},
      {"** CHANGE MY TO", NY > FURNACE_MY ? NY : 0},
      {"** CHANGE MZ TO", NZ > FURNACE_MZ ? NZ : 0}};
  for (auto [text, n] : limits) {
    if (n == 0) continue;
    list_line_to_print_unit({text, n, " IN COALIN **"});
    too_large = true;
  }
  if (too_large) error_stop(2, StopScope::program);
}

void read_settings(FurnaceSettings& s) {
  SPDGTL(SET, "ANNINL", s.ANNINL);
  SPDGTI(SET, "JBCOPT", s.JBCOPT);
  // The burner centres, read in the order XCB1, YCB1, XCB2, YCB2, ...
  static constexpr const char* centre_items[FURNACE_BURNERS][2] = {
      {"XCB1", "YCB1"}, {"XCB2", "YCB2"}, {"XCB3", "YCB3"},
      {"XCB4", "YCB4"}, {"XCB5", "YCB5"}, {"XCB6", "YCB6"}};
  for (size_t k = 0; k < FURNACE_BURNERS; ++k) {
    SPDGTR(SET, centre_items[k][0], s.XCB[k]);
    SPDGTR(SET, centre_items[k][1], s.YCB[k]);
  }
  const std::pair<const char*, float*> reals[] = {
      {"BX1", &s.BX1},       {"BX2", &s.BX2},       {"BY1", &s.BY1},       {"BY1A", &s.BY1A},
      {"BY1B", &s.BY1B},     {"DIAT", &s.DIAT},     {"DIAP", &s.DIAP},     {"DIAS", &s.DIAS},
      {"GTHETA", &s.GTHETA}, {"POINTY", &s.POINTY}, {"POINTZ", &s.POINTZ}, {"FGIN3", &s.FGIN3},
      {"FGIN1", &s.FGIN1},   {"FGIN2", &s.FGIN2},   {"FCOAL", &s.FCOAL},   {"WGIN3", &s.WGIN3},
      {"WGIN1", &s.WGIN1},   {"WGIN2", &s.WGIN2},   {"WCOAL", &s.WCOAL},   {"HGIN3", &s.HGIN3},
      {"HGIN1", &s.HGIN1},   {"HGIN2", &s.HGIN2},   {"HCOAL", &s.HCOAL},   {"KEIN3", &s.KEIN3},
      {"KEIN1", &s.KEIN1},   {"KEIN2", &s.KEIN2},   {"EPIN3", &s.EPIN3},   {"EPIN1", &s.EPIN1},
      {"EPIN2", &s.EPIN2},   {"OMEGT", &s.OMEGT},   {"OMEGP", &s.OMEGP},   {"OMEGS", &s.OMEGS},
      {"OMEGC", &s.OMEGC},   {"OMGOFA", &s.OMGOFA}, {"XCOFA1", &s.XCOFA1}, {"YCOFA1", &s.YCOFA1},
      {"XCOFA2", &s.XCOFA2}, {"YCOFA2", &s.YCOFA2}, {"TWALL", &s.TWALL},   {"OUTCOL", &s.OUTCOL},
      {"GROFA", &s.GROFA},   {"GWOFA", &s.GWOFA},   {"GKEOFA", &s.GKEOFA}, {"GEPOFA", &s.GEPOFA},
      {"GHOFA", &s.GHOFA},   {"DTUBE", &s.DTUBE},   {"KWALL", &s.KWALL},   {"PRWALL", &s.PRWALL},
      {"MUWALL", &s.MUWALL}, {"G71", &s.G71}};
  // Each item is written straight to its word in s, so a new setting needs both a member and a row
  // in this table.
  for (auto [item, word] : reals) SPDGTR(SET, item, *word);
}

void request_stores() {
  for (int32_t* k : {&KXYGR5, &KXYGR6, &KXYGR7, &KXYGR8, &KXYGR9, &XYGR10}) MAKE(*k);
}

// The fractions of the cells' x-y areas inside the circle of diameter d at (x, y).
void circle_fractions(FurnaceWords& w, float x, float y, float d, FurnacePlane& inside) {
  // CIRCLE also fills the east and north planes and a total; only the x-y fractions are kept.
  FurnacePlane east{}, north{};
  float total = 0.0f;
  // The spans are cut to NX and NY because the arrays have their full fixed size, and words beyond
  // the grid hold no faces.
  CIRCLE(east, north, inside, std::span<const float>(w.xu.data(), static_cast<size_t>(NX)),
         std::span<const float>(w.yv.data(), static_cast<size_t>(NY)), x, y, d, XY_PLANE, NY, NX,
         CIRCLE_RESOLUTION, total);
}

// Group 1 section 2: the grid, the high-face areas and the burners' and ports' fractions.
void burner_geometry(FurnaceWords& w) {
  const FurnaceSettings& s = w.settings;
  // The annuli are the differences of the circles: they need the diameters in order.
  if (!(s.DIAT < s.DIAP && s.DIAP < s.DIAS))
    model_stop("COALIN: the burner diameters DIAT = " + std::to_string(s.DIAT) +
                   ", DIAP = " + std::to_string(s.DIAP) + ", DIAS = " + std::to_string(s.DIAS) +
                   " are not increasing",
               "set DIAT < DIAP < DIAS in set FURN");
  // The F stores count from 1 after their offset, the copies from 0, so cell IX goes to word IX -
  // 1.
  for (int32_t ix = 1; ix <= NX; ++ix) {
    w.xg[static_cast<size_t>(ix - 1)] = F[KXXG + ix];
    w.xu[static_cast<size_t>(ix - 1)] = F[KXXU + ix];
  }
  for (int32_t iy = 1; iy <= NY; ++iy) {
    w.yg[static_cast<size_t>(iy - 1)] = F[KYYG + iy];
    w.yv[static_cast<size_t>(iy - 1)] = F[KYYV + iy];
  }
  for (int32_t iz = 1; iz <= NZ; ++iz) w.zw[static_cast<size_t>(iz - 1)] = F[KZZW + iz];
  const int32_t nxny = NX * NY;
  std::copy(F + KXYAH + 1, F + KXYAH + nxny + 1, w.ah.begin());
  // XYGR10 is summed over the burners below, so it has to start from zero.
  for (int32_t* k : {&KXYGR8, &KXYGR9, &XYGR10}) std::fill(F + *k + 1, F + *k + nxny + 1, 0.0f);
  FurnacePlane t{}, p{}, o{};
  for (size_t k = 0; k < FURNACE_BURNERS; ++k) {
    circle_fractions(w, s.XCB[k], s.YCB[k], s.DIAT, t);
    circle_fractions(w, s.XCB[k], s.YCB[k], s.DIAP, p);
    circle_fractions(w, s.XCB[k], s.YCB[k], s.DIAS, o);
    // Subtracting nested circles leaves the rings. With t = 0.2, p = 0.7 and o = 1 the cell gets
    // jet 0.2, primary 0.5 and secondary 0.3, which add up to o again.
    for (int32_t c = 0; c < nxny; ++c) {
      const size_t i = static_cast<size_t>(c);
      F[XYGR10 + c + 1] += o[i];
      w.secondary[k][i] = o[i] - p[i];
      w.primary[k][i] = p[i] - t[i];
      w.jet[k][i] = t[i];
    }
  }
  // The ports have no diameter of their own: both use DIAS, so changing it resizes them along with
  // the burners.
  circle_fractions(w, s.XCOFA1, s.YCOFA1, s.DIAS, w.ofa[0]);
  circle_fractions(w, s.XCOFA2, s.YCOFA2, s.DIAS, w.ofa[1]);
}

// Group 11: porosities and the material index of the blockage shape in the y-z plane.
void blockage_values(FurnaceWords& w) {
  const FurnaceSettings& s = w.settings;
  // Copied again here because burner_geometry, which also fills yv and zw, runs only when ANNINL
  // is set.
  for (int32_t iy = 1; iy <= NY; ++iy) w.yv[static_cast<size_t>(iy - 1)] = F[KYYV + iy];
  for (int32_t iz = 1; iz <= NZ; ++iz) w.zw[static_cast<size_t>(iz - 1)] = F[KZZW + iz];
  // Copies, so that the call cannot change the kept settings.
  float py = s.POINTY, pz = s.POINTZ;
  SHPFRC(w.a1, w.a2, w.a3, std::span<const float>(w.yv.data(), static_cast<size_t>(NY)),
         std::span<const float>(w.zw.data(), static_cast<size_t>(NZ)), s.JBCOPT, s.GTHETA, CARTES,
         py, pz, IYF, IYL, IZSTEP, IZSTEP, NY, NZ, 0);
  const bool porosity = INDVAR == VPOR || INDVAR == EPOR || INDVAR == NPOR || INDVAR == HPOR;
  // The test for 0 keeps an unset IPRPS from matching an INDVAR of 0.
  const bool material = INDVAR == IPRPS && IPRPS != 0;
  if (!porosity && !material) return;
  float* val = F + L0F(VAL);
  // Start of the current slab in the y-z arrays: with NY = 10 and IZSTEP = 3 it is 20.
  const size_t slab = static_cast<size_t>(IZSTEP - 1) * static_cast<size_t>(NY);
  over_range([&](int64_t c) {
    // Cell c counts from 1 with y fastest, so for NY = 10 cell 12 gives 1, the second cell in y.
    // The x position drops out: the shape is the same at each x.
    const size_t iy = static_cast<size_t>((c - 1) % NY);
    const float open = w.a1[slab + iy];
    if (material) {
      val[c] = open < BLOCKED_FRACTION ? BLOCKED_MATERIAL : OPEN_MATERIAL;
      return;
    }
    // VPOR and EPOR share the open y-z fraction; the north and high faces have their own. The
    // floor then lifts 0.004 to 0.01, while exactly 0 stays 0.
    float v = INDVAR == NPOR ? w.a2[slab + iy] : INDVAR == HPOR ? w.a3[slab + iy] : open;
    // A porosity that nearly closes a cell is kept at 1 %: a cell is open or closed.
    if (v > 0.0f && v < LEAST_POROSITY) v = LEAST_POROSITY;
    val[c] = v;
  });
}

// The burner (1..6) of a coefficient patch name, or the over-fire-air port (-1, -2); 0 for none.
int32_t coefficient_patch(std::string_view name) {
  // Digits 1 and 2 occur for burners and ports alike, so the letter before them decides.
  if (name.substr(4, 2) == "N1") return 1;
  if (name.substr(4, 2) == "N2") return 2;
  if (name.substr(4, 2) == "A1") return -1;
  if (name.substr(4, 2) == "A2") return -2;
  // Digits 3 to 6 belong to burners only, so the sixth character is enough, whatever the fifth is.
  const char c = name[5];
  return c >= '3' && c <= '6' ? c - '0' : 0;
}

// Group 13 section 1: the inflow coefficients of the burners and the pressure outlet.
void inflow_coefficients(const FurnaceWords& w) {
  const FurnaceSettings& s = w.settings;
  float* co = F + L0F(CO);
  // Both pressure branches return before the patch name is looked at, so they hold for any patch
  // that reaches them.
  if (INDVAR == stdvar::P1) {
    const float* den1 = gas_density_slab();
    // Without a density slab the uniform RHO1 stands in for the cell's density.
    over_range([&](int64_t c) { co[c] = s.G71 * (den1 ? den1[c] : RHO1); });
    return;
  }
  if (INDVAR == stdvar::P2) {
    const float* p1 = F + L0F(stdvar::P1);
    // Where the first phase's pressure is negative the second phase's coefficient is 0.
    over_range([&](int64_t c) { co[c] = p1[c] < 0.0f ? 0.0f : s.G71 * RHO2; });
    return;
  }
  // A name that matches no burner or port leaves the coefficient as the assembly handed it over,
  // so that its check for an unset coefficient still sees it.
  const int32_t k = coefficient_patch(CURPAT.view());
  if (k == 0) return;
  over_range([&](int64_t c) {
    const size_t i = static_cast<size_t>(c - 1);
    float m = 0.0f;
    if (k > 0) {
      const size_t b = static_cast<size_t>(k - 1);
      // Flux per unit area, weighted by fraction. Fluxes 2, 4 and 6 on fractions 0.2, 0.5 and 0.3
      // give 0.4 + 2 + 1.8 = 4.2; an area of 0.5 then makes co 2.1.
      m = s.FGIN1 * w.jet[b][i] + s.FGIN2 * w.primary[b][i] + s.FGIN3 * w.secondary[b][i];
    } else {
      // Maps port -1 to plane 0 and port -2 to plane 1.
      m = s.GROFA * w.ofa[static_cast<size_t>(-k - 1)][i];
    }
    co[c] = m * w.ah[i];
  });
}

// Group 13 section 12: the inflow values of the burners with their swirl about +z, and of the
// over-fire-air ports.
void inflow_values(FurnaceWords& w) {
  const FurnaceSettings& s = w.settings;
  const std::string_view name = CURPAT.view();
  float* val = F + L0F(VAL);
  // Here the burner number is the fifth character, not the sixth as in coefficient_patch.
  const char digit = name[4];
  if (digit >= '1' && digit <= '6') {
    const size_t b = static_cast<size_t>(digit - '1');
    const float xb = s.XCB[b], yb = s.YCB[b];
    const int32_t v = INDVAR;
    over_range([&](int64_t c) {
      const size_t i = static_cast<size_t>(c - 1);
      // The quotient gives the x index and the remainder the y index: for NY = 10 cell 12 lies at
      // 1 and 1, counted from 0.
      const float xg = w.xg[static_cast<size_t>((c - 1) / NY)];
      const float yg = w.yg[static_cast<size_t>((c - 1) % NY)];
      const float m1 = s.FGIN1 * w.jet[b][i], m2 = s.FGIN2 * w.primary[b][i],
                  m3 = s.FGIN3 * w.secondary[b][i];
      // Written on each call, whichever variable is asked for, and without the cell area.
      F[KXYGR5 + c] = m1;
      F[KXYGR6 + c] = m2;
      F[KXYGR7 + c] = m3;
      const float m = m1 + m2 + m3;
      // Angular velocities weighted by flux; divided by m below they give one mean rotation. At a
      // rate of 2, a point 0.5 above the centre in y gets U1 = -1.
      const float sw = s.OMEGT * m1 + s.OMEGP * m2 + s.OMEGS * m3;
      // Flux-weighted mean of the three streams: values 10 and 20 on fluxes 1 and 3 give 70 / 4 =
      // 17.5. TINY keeps a cell without flux from dividing by zero; it gets 0.
      const auto mixed = [&](float a1, float a2, float a3) {
        return (a1 * m1 + a2 * m2 + a3 * m3) / (m + TINY);
      };
      using namespace stdvar;
      // The pressure variables take a mass flow, so they include the area; the others take the
      // value carried in. W2 and H2 drop to 0 where there is no primary flux. A variable not
      // listed leaves val untouched.
      if (v == P1) val[c] = w.ah[i] * m;
      else if (v == P2) val[c] = s.FCOAL * w.primary[b][i] * w.ah[i];
      else if (v == U1) val[c] = -sw * (yg - yb) / (m + TINY);
      else if (v == U2) val[c] = -s.OMEGC * (yg - yb);
      else if (v == V1) val[c] = sw * (xg - xb) / (m + TINY);
      else if (v == V2) val[c] = s.OMEGC * (xg - xb);
      else if (v == W1) val[c] = mixed(s.WGIN1, s.WGIN2, s.WGIN3);
      else if (v == W2) val[c] = s.WCOAL * m2 / (m2 + TINY);
      else if (v == H1) val[c] = mixed(s.HGIN1, s.HGIN2, s.HGIN3);
      else if (v == H2) val[c] = s.HCOAL * m2 / (m2 + TINY);
      else if (v == KE) val[c] = mixed(s.KEIN1, s.KEIN2, s.KEIN3);
      else if (v == EP) val[c] = mixed(s.EPIN1, s.EPIN2, s.EPIN3);
    });
  }
  // A burner patch ends here too, since its fifth character is a digit and not the R of OFAIR.
  if (!name.starts_with("OFAIR") || (name[5] != '1' && name[5] != '2')) return;
  const size_t port = name[5] == '1' ? 0 : 1;
  w.xc = port == 0 ? s.XCOFA1 : s.XCOFA2;
  w.yc = port == 0 ? s.YCOFA1 : s.YCOFA2;
  over_range([&](int64_t c) {
    const size_t i = static_cast<size_t>(c - 1);
    const float xg = w.xg[static_cast<size_t>((c - 1) / NY)];
    const float yg = w.yg[static_cast<size_t>((c - 1) % NY)];
    // The port flux shares the store of the secondary annulus flux, and must be written before the
    // P1 line reads it back.
    F[KXYGR7 + c] = s.GROFA * w.ofa[port][i];
    if (INDVAR == stdvar::P1) val[c] = w.ah[i] * F[KXYGR7 + c];
    else if (INDVAR == stdvar::U1) val[c] = -s.OMGOFA * (yg - w.yc);
    else if (INDVAR == stdvar::V1) val[c] = s.OMGOFA * (xg - w.xc);
  });
}

}  // namespace

void COALIN() {
  NAMSUB = "COALIN";
  // The change outlasts this call.
  if (IXL < 0) IXL = -IXL;
  FurnaceWords& w = furnace_words;
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    if (!NULLPR) write_file_stamp("COALIN", "050599");
    // Comes before any step that fills the fixed-size arrays, and also without ANNINL, since the
    // blockage step uses them as well.
    check_grid();
    read_settings(w.settings);
    // The later steps that write these stores are likewise skipped without ANNINL.
    if (w.settings.ANNINL) request_stores();
  } else if (IGR == GROUP_INITIAL_VALUES) {
    blockage_values(w);
  } else if (w.settings.ANNINL) {
    if (IGR == GROUP_START && ISC == START_AFTER_ECHO) burner_geometry(w);
    else if (IGR == GROUP_SOURCES && ISC == SOURCE_COEFFICIENT) inflow_coefficients(w);
    else if (IGR == GROUP_SOURCES && ISC == SOURCE_VALUE) inflow_values(w);
  }
  // The name is in capitals while the module runs and in small letters once it has finished.
  NAMSUB = "coalin";
}

}  // namespace braxo
