// Coupling of the radiative zones to the cells: slab copies, walls, external surfaces, the cell
// sums and the zone sources of the general routine, and the neighbour-slab shares.
#include "models/radiation/zone_cell_coupling.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "rundata/call_points.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

// The heat sums of a zone are capped at this flux (a larger sum is taken as it; a negative one is
// not limited).
constexpr float HEAT_SUM_CAP = 1.0E4f;

// The clamp keeps the patch loops within 1..MAX_NPNAM; a zero or negative NUMPAT gives loops that
// do not run.
int32_t patch_count() { return std::clamp<int32_t>(NUMPAT, 0, MAX_NPNAM); }
int32_t cells_of_grid() { return NX * NY * NZ; }

// Copies the NX*NY words of the slab store at `from` into the whole-field block at slab IZSTEP.
void copy_into_slab(int32_t block, int32_t from) {
  // A block or store at 0 or below counts as absent, and the copy is then skipped without a
  // message, as it is for a slab outside 1..NZ.
  if (block <= 0 || from <= 0 || IZSTEP < 1 || IZSTEP > NZ) return;
  const int32_t n = NX * NY;
  float* to = &zone_word(block, whole_field_cell(IZSTEP, 1));
  const float* f = &F[int64_t{from} + 1];
  std::copy(f, f + n, to);
}

// Exact equality of type and bounds: an external surface that covers only part of a zone's patch
// is no match.
bool same_range(const ZoneRange& a, const ZoneRange& b) {
  return a.type == b.type && a.ixf == b.ixf && a.ixl == b.ixl && a.iyf == b.iyf && a.iyl == b.iyl &&
         a.izf == b.izf && a.izl == b.izl;
}
bool contains(int32_t first, int32_t last, int32_t f, int32_t l) { return first <= f && l <= last; }

// The wall patch q pairs with the shifted range s: equal bounds across the face, the other two
// ranges containing those of s.
bool wall_matches(const ZoneRange& q, const ZoneRange& s) {
  // An EWALL with ix 6..6, iy 1..10, iz 1..4 takes a range with ix 6..6, iy 3..5, iz 2..2, but not
  // one with ix 5..5. Types not named in a case are compared as faces across z.
  switch (q.type) {
    case TYPE_EWALL:
    case TYPE_WWALL:
      return q.ixf == s.ixf && q.ixl == s.ixl && contains(q.iyf, q.iyl, s.iyf, s.iyl) &&
             contains(q.izf, q.izl, s.izf, s.izl);
    case TYPE_NWALL:
    case TYPE_SWALL:
      return q.iyf == s.iyf && q.iyl == s.iyl && contains(q.ixf, q.ixl, s.ixf, s.ixl) &&
             contains(q.izf, q.izl, s.izf, s.izl);
    default:
      return q.izf == s.izf && q.izl == s.izl && contains(q.ixf, q.ixl, s.ixf, s.ixl) &&
             contains(q.iyf, q.iyl, s.iyf, s.iyl);
  }
}

[[gnu::cold, noreturn]] void htc_overflow(int32_t k, int32_t need) {
  WRSTAR();
  WRTX40("Radiative zones paired with walls need");
  WRTX40("more HTC words than the grid has cells:");
  WRNI3("zone", k, "need", need, "nx*ny*nz", cells_of_grid());
  error_stop(1);
}

inline float fourth(float t) { return (t * t) * (t * t); }

// The neighbour-slab store pair of a face type: HIGH shares go to the next slab, LOW to the
// previous one.
void share_stores(int32_t t, int32_t& source, int32_t& diagonal) {
  source = t == ZONE_HIGH ? zone_blocks.NBSH : zone_blocks.NBSL;
  diagonal = t == ZONE_HIGH ? zone_blocks.NBAH : zone_blocks.NBAL;
}

}  // namespace

// ---- Slab copies
// ----------------------------------------------------------------------------------

void copy_slab_conductivities(ZoneRunWords& w) {
  // The flag is set even when copy_into_slab skips the copy, so a store absent at the first call
  // is not tried again while the flag stands.
  if (w.conductivity_copied) return;
  copy_into_slab(zone_blocks.COND, KD1);
  w.conductivity_copied = true;
}

void copy_slab_specific_heats(ZoneRunWords& w) {
  // CP1 is read by wall_heat_transfer_coefficients, which also returns at once in a run that is
  // not turbulent.
  if (!w.turbulent) return;
  if (w.specific_heat_copied && IZSTEP != 2) return;
  copy_into_slab(zone_blocks.CP1, L0F(-14));
  w.specific_heat_copied = true;
}

void copy_slab_face_areas() {
  copy_into_slab(zone_blocks.AN, KXYAN);
  copy_into_slab(zone_blocks.AS, KXYAS);
  copy_into_slab(zone_blocks.AE, KXYAE);
  copy_into_slab(zone_blocks.AH, KXYAH);
}

// ---- Walls
// -----------------------------------------------------------------------------------------

ShiftedRange shifted_zone_range(int32_t ip, int32_t prps) {
  ShiftedRange s{patch_range(ip), false};
  if (prps <= 0) return s;
  ZoneRange& r = s.range;
  // This one cell decides for the whole patch, so a zone patch must lie wholly on solid or wholly
  // on fluid cells.
  const float material = F[-int64_t{LNEGZ(prps, r.izf)} + slab_cell(r.ixf, r.iyf)];
  if (!solid_material(material)) return s;
  s.on_solid = true;
  // Both bounds move together, so the range keeps its shape and cell count: an EAST zone on solid
  // cells with ix 5..5 becomes ix 6..6, the cells on the other side of the same face.
  switch (r.type) {
    case ZONE_EAST:
      ++r.ixf, ++r.ixl;
      break;
    case ZONE_WEST:
      --r.ixf, --r.ixl;
      break;
    case ZONE_NORTH:
      ++r.iyf, ++r.iyl;
      break;
    case ZONE_SOUTH:
      --r.iyf, --r.iyl;
      break;
    case ZONE_HIGH:
      ++r.izf, ++r.izl;
      break;
    case ZONE_LOW:
      --r.izf, --r.izl;
      break;
    default:
      break;
  }
  return s;
}

// WPNO holds two words per zone: word 2k-1 is the wall's patch number as a float, word 2k the
// segment offset stored as an integer. The second must be read with word_int, not as a float.
int32_t htc_segment(int32_t k) { return word_int(int64_t{zone_blocks.WPNO} + 2 * k); }

void pair_zones_with_walls(ZoneRunWords& w) {
  w.htc_next = 0;
  for (int32_t k = 1; k <= NZONE; ++k) {
    const ShiftedRange s = shifted_zone_range(zone_patch(k), w.prps);
    // A zone on a fluid cell looks for the wall of its own side (EAST -> EWALL), one on a solid
    // cell for the wall facing it (EAST -> WWALL).
    const int32_t wanted = (s.on_solid ? opposite_type(s.range.type) : s.range.type) + 15;
    // The search stops at the first match, so patch order decides between several suitable walls.
    // A zone without a match gets no segment and its WPNO words are not written here;
    // zone_cell_sums takes a first word of 0 or less as unpaired.
    for (int32_t q = 1; q <= patch_count(); ++q) {
      if (patch_type(q) != wanted || !wall_matches(patch_range(q), s.range)) continue;
      // Segments are packed end to end: zones of 12 and 20 cells get offsets 0 and 12 and leave
      // htc_next at 32. The size is tested before anything is stored for the zone.
      const int32_t need = w.htc_next + s.range.cells();
      if (need > cells_of_grid()) {
        htc_overflow(k, need);
      }
      WPNO(2 * k - 1) = static_cast<float>(q);
      set_word_int(int64_t{zone_blocks.WPNO} + 2 * k, w.htc_next);
      w.htc_next = need;
      break;
    }
  }
}

void wall_heat_transfer_coefficients(const ZoneRunWords& w, int32_t section, int32_t density) {
  if (!w.turbulent || !is_wall_type(ITYPE)) return;
  if (section < source_coefficient_section(1) || section > source_coefficient_section(3)) return;
  const int64_t co = L0F(CO);
  const ZoneEntry wall = zone_entry(IREG, w.tem1);
  for (int32_t k = 1; k <= NZONE; ++k) {
    // The patch number is stored as a float; adding 0.1 before truncation guards against a value
    // just below the integer.
    if (static_cast<int32_t>(WPNO(2 * k - 1) + 0.1f) != IREG) continue;
    const ZoneRange s = shifted_zone_range(zone_patch(k), w.prps).range;
    if (IZSTEP < s.izf || IZSTEP > s.izl) continue;
    // Points at the word before this slab's part of the segment, since n is incremented before
    // use. With 6 cells per slab, izf 3 and IZSTEP 5 the offset is 12, and the first cell goes to
    // word 13 of the segment.
    float* htc =
        &zone_word(zone_blocks.HTC, htc_segment(k) + int64_t{IZSTEP - s.izf} * s.cells_per_slab());
    const float* cp1 = &zone_word(zone_blocks.CP1, whole_field_cell(IZSTEP, 0));
    int64_t n = 0;
    // The order, ix outside and iy inside, fixes each cell's place in the segment. It must agree
    // with the count n that zone_cells passes in zone_cell_sums, or coefficients would be read for
    // the wrong cells.
    for (int32_t ix = s.ixf; ix <= s.ixl; ++ix)
      for (int32_t iy = s.iyf; iy <= s.iyl; ++iy) {
        const int64_t c = slab_cell(ix, iy);
        const float rho = density < 0 ? RHO1 : F[int64_t{density} + c];
        htc[++n] = cp1[c] * rho * F[co + c];
        // CO is cleared only after its value has gone into the segment; the other order would
        // store 0.
        if (wall.v == 0.0f) F[co + c] = 0.0f;
      }
  }
}

// ---- External surfaces
// -----------------------------------------------------------------------------

void match_external_surfaces(int32_t tem1) {
  // The types of the external patches are checked in a pass of their own, before any pair is reset
  // or any coefficient cleared.
  for (int32_t p = 1; p <= patch_count(); ++p) {
    const bool external = name_begins(NAMPAT[p], "@ER") || name_begins(NAMPAT[p], "@EL");
    if (external && !is_area_type(patch_type(p))) {
      area_type_message(p, " external heat transfer surface");
    }
  }
  // Zones without an external surface keep these zeros, which make their QEXT and XCOF vanish in
  // zone_external_terms.
  for (int32_t k = 1; k <= 2 * NZONE; ++k) EXRD(k) = EXLN(k) = 0.0f;
  for (int32_t p = 1; p <= patch_count(); ++p) {
    const bool radiative = name_begins(NAMPAT[p], "@ER");
    if (!radiative && !name_begins(NAMPAT[p], "@EL")) continue;
    const ZoneRange r = patch_range(p);
    const ZoneEntry e = zone_entry(p, tem1);
    bool matched = false;
    // The loop goes on after a match, so one patch can serve several zones. If two patches of the
    // same kind match one zone, the later pair replaces the earlier; they are not added.
    for (int32_t k = 1; k <= NZONE; ++k) {
      if (!same_range(r, patch_range(zone_patch(k)))) continue;
      matched = true;
      (radiative ? EXRD(2 * k - 1) : EXLN(2 * k - 1)) = e.c;
      (radiative ? EXRD(2 * k) : EXLN(2 * k)) = e.v;
    }
    // The patch is carried by its zone: it no longer acts as a boundary condition of its own.
    if (matched && e.q != 0) F[e.q + 2] = 0.0f;
  }
}

void zone_external_terms(int32_t i, float offset) {
  const float ti = AVTS(i);
  const float ta = ti + offset;
  const float te = EXRD(2 * i) + offset;
  // Positive when the outside is hotter than the zone. The linear part is a difference, so it
  // needs no offset, while the fourth powers need absolute temperatures. With only a linear pair
  // of 5 and 300 and a zone at 350, QEXT is -250 and XCOF is -5.
  QEXT(i) = EXRD(2 * i - 1) * (fourth(te) - fourth(ta)) + EXLN(2 * i - 1) * (EXLN(2 * i) - ti);
  // The derivative of QEXT with respect to the zone temperature, so it must be changed together
  // with the line above.
  XCOF(i) = -4.0f * EXRD(2 * i - 1) * (ta * ta * ta) - EXLN(2 * i - 1);
}

// ---- Cell sums
// -------------------------------------------------------------------------------------

void zone_cell_sums(const ZoneRunWords& w, int32_t i) {
  const ZoneRange r = patch_range(zone_patch(i));
  const int32_t t = r.type;
  const float ti = AVTS(i);
  const bool paired = w.turbulent && WPNO(2 * i - 1) > 0.0f;
  const float* htc = paired ? &zone_word(zone_blocks.HTC, htc_segment(i)) : nullptr;
  const float* cond = &zone_word(zone_blocks.COND, 0);
  float own_heat = 0.0f, own_cond = 0.0f, far_heat = 0.0f, far_cond = 0.0f, area = 0.0f;
  int64_t temp = 0, prps = 0;
  // Sets the temperature and property locations that the cell function below reads, so it has to
  // run for a slab before that slab's cells are visited.
  auto slab = [&](int32_t iz) {
    temp = -int64_t{LNEGZ(w.tem1, iz)};
    prps = w.prps > 0 ? -int64_t{LNEGZ(w.prps, iz)} : 0;
  };
  zone_cells(r, slab, [&](int32_t iz, int32_t ix, int32_t iy, int64_t c, int64_t n) {
    const float a = zone_face_area(t, iz, c);
    const bool solid = prps > 0 && solid_material(F[prps + c]);
    // Conductance over half a cell, from centre to face: a width of 0.2 gives d = 10. TINY
    // prevents division by zero for a cell of no width.
    float d = 1.0f / (TINY + 0.5f * zone_cell_width(t, iz, c));
    float k = cond[whole_field_cell(iz, c)];
    // Beside a wall the stored coefficient already is a conductance per area, so it replaces k and
    // d becomes 1.
    if (!solid && paired) d = 1.0f, k = htc[n];
    own_heat += (ti - F[temp + c]) * k * d * a;
    own_cond += k * d * a;
    if (solid) {
      // The far cell; on the domain boundary the own cell stands in for it.
      int32_t izf = iz;
      int64_t f = c;
      if (far_cell_exists(t, ix, iy, iz)) {
        izf = iz + far_slab_step(t);
        f = c + far_cell_offset(t);
      }
      const float tf = F[-int64_t{LNEGZ(w.tem1, izf)} + f];
      float df = 2.0f / (TINY + zone_cell_width(t, izf, f));
      float kf = cond[whole_field_cell(izf, f)];
      // For a zone on solid cells the segment was filled from the shifted range, the far cells
      // here. The shift keeps the shape, so the same n finds the coefficient.
      if (paired) df = 1.0f, kf = htc[n];
      far_heat += (ti - tf) * kf * df * a;
      far_cond += kf * df * a;
    }
    area += a;
  });
  own_heat = std::min(own_heat, HEAT_SUM_CAP);
  far_heat = std::min(far_heat, HEAT_SUM_CAP);
  const float x = 1.0f / (TINY + area);
  // Both sides of the face count in the flux, while CC and CCF keep them apart as area-weighted
  // means. Areas 1 and 3 with conductances 2 and 6 give (2 + 18) / 4 = 5.
  AVSH(i) = x * (own_heat + far_heat);
  CC(i) = x * own_cond;
  CCF(i) = x * far_cond;
  zone_external_terms(i, TMP1A);
}

// ---- Zone sources
// ----------------------------------------------------------------------------------

void zone_sources(const ZoneRunWords& w, int32_t section) {
  // Done before the name test, because a wall patch need not carry a zone name.
  if (w.turbulent && is_wall_type(ITYPE)) wall_heat_transfer_coefficients(w, section, L0F(DEN1));
  if (!name_begins(CURPAT, "@RI")) return;
  const int32_t n = zone_number_from_name(IREG);
  if (n == 0) return;
  if (section == source_value_section(1)) {
    FN0(VAL, w.tem1);
    return;
  }
  if (section != source_coefficient_section(1)) return;
  const int32_t t = patch_range(IREG).type;
  const int64_t temp = L0F(w.tem1);
  const int64_t su = KSU, ap = KAP;
  const bool solid = w.prps > 0 && solid_material(F[int64_t{L0F(w.prps)} + slab_cell(IXF, IYF)]);
  const float tz = AVTS(n);
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t c = slab_cell(ix, iy);
      const float a = zone_face_area(t, IZSTEP, c);
      if (!solid) {
        // The source is taken at the current temperature and its coefficient goes to the diagonal.
        // With a = 2, CC = 3, a zone at 400 and a cell at 390, KSU gains 60 and KAP gains 6.
        F[su + c] += a * CC(n) * (tz - F[temp + c]);
        F[ap + c] += a * CC(n);
        continue;
      }
      const float coef = a * CCF(n);
      int64_t f = c;
      if (far_cell_exists(t, ix, iy, IZSTEP)) {
        if (far_slab_step(t) != 0) {
          // The share is passed as coef * tz without the cell temperature;
          // release_neighbour_slab_shares subtracts that part with the temperature current at that
          // time. The own cell must receive nothing, hence the continue.
          keep_neighbour_slab_share(t, IZSTEP + far_slab_step(t), c, coef * tz, coef);
          continue;
        }
        f = c + far_cell_offset(t);
      }
      F[su + f] += coef * (tz - F[temp + f]);
      F[ap + f] += coef;
    }
  // The exchange is already in KSU and KAP, so the patch's own coefficient is set to 0.0 to keep
  // it from entering twice.
  FN1(CO, 0.0f);
}

// ---- Neighbour-slab shares
// -------------------------------------------------------------------------

void keep_neighbour_slab_share(int32_t t, int32_t iz, int64_t i, float source, float diagonal) {
  int32_t s = 0, a = 0;
  share_stores(t, s, a);
  // Without both stores the share is dropped without a message.
  if (s <= 0 || a <= 0) return;
  zone_word(s, whole_field_cell(iz, i)) = source;
  zone_word(a, whole_field_cell(iz, i)) = diagonal;
}

void release_neighbour_slab_shares(int32_t tem1, bool against_temperature) {
  if (IZSTEP < 1 || IZSTEP > NZ || zone_blocks.NBSL <= 0) return;
  const int32_t n = NX * NY;
  float* su = &F[KSU];
  float* ap = &F[KAP];
  // Offset 0 is the word before the slab's first cell, matching the loops from 1.
  const float* sl = &zone_word(zone_blocks.NBSL, whole_field_cell(IZSTEP, 0));
  const float* al = &zone_word(zone_blocks.NBAL, whole_field_cell(IZSTEP, 0));
  if (!against_temperature) {
    for (int32_t i = 1; i <= n; ++i) {
      su[i] += sl[i];
      ap[i] += al[i];
    }
    return;
  }
  const float* t = &F[L0F(tem1)];
  const float* sh = &zone_word(zone_blocks.NBSH, whole_field_cell(IZSTEP, 0));
  const float* ah = &zone_word(zone_blocks.NBAH, whole_field_cell(IZSTEP, 0));
  for (int32_t i = 1; i <= n; ++i) {
    // Shares from both neighbours join in one step. With ah = 2, al = 1, zones at 400 and 300 and
    // a cell at 350, KSU gains 800 + 300 - 3 * 350 = 50 and KAP gains 3. The stores are read but
    // not cleared, so a share stays until it is overwritten.
    const float c = ah[i] + al[i];
    su[i] += sh[i] + sl[i] - c * t[i];
    ap[i] += c;
  }
}

}  // namespace braxo
