// PBCCOEF and its steps: the coefficient sets of the fluid and solid parts of every cut cell while
// TEM1 is assembled slab by slab.
#include "objects/cut_cell_coefficients.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/domain_sizes.hpp"
#include "objects/cut_cell_links.hpp"
#include "objects/cut_cell_materials.hpp"
#include "objects/cut_cell_temperatures.hpp"
#include "objects/object_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

constexpr int32_t FACE_N = 0, FACE_S = 1, FACE_E = 2, FACE_W = 3, FACE_H = 4, FACE_L = 5;

float slab_value(int32_t store, int32_t ij, float constant) {
  return store > 0 ? F[int64_t{store} + ij] : constant;
}

// The working time step of the transient terms; 0 where a steady run's relaxation is linear or
// switched off (DTFALS not in (0, BOUND_OFF)), which adds no transient term.
float working_time_step() {
  const float dte = STEADY ? DTFALS[INDVAR] : DT;
  return dte > 0.0f && dte < BOUND_OFF ? dte : 0.0f;
}
float transient(float heat_capacity, float dte) { return dte > 0.0f ? heat_capacity / dte : 0.0f; }

// The exchange coefficient over dd = d + h of a distance d in the medium of g2 in series with h
// in the medium of g1 (resistance d/g2 + h/g1): 0 when either coefficient is 0.
float series(float g1, float g2, float dd, float d, float h) {
  return g1 == 0.0f || g2 == 0.0f ? 0.0f : g1 * g2 * dd / (g1 * d + g2 * h);
}
// With the object's surface resistance r in series.
float with_surface(float g, float dd, float r) { return dd * g / (dd + r * g); }

// The neighbour across face f of an ordinary cell: half its width normal to f.
float half_width(int32_t f, int32_t i, int32_t j, int32_t k) {
  const int32_t d = IDMN;
  switch (f) {
    case FACE_N: return 0.5f * cell_width(d, 1, j + 1);
    case FACE_S: return 0.5f * cell_width(d, 1, j - 1);
    case FACE_E: return 0.5f * cell_width(d, 3, i + 1);
    case FACE_W: return 0.5f * cell_width(d, 3, i - 1);
    case FACE_H: return 0.5f * cell_width(d, 5, k + 1);
    default: return 0.5f * cell_width(d, 5, k - 1);
  }
}

// The exchange coefficient of the ordinary neighbour across face f.
float neighbour_gamma(int32_t f, int32_t l, int32_t ij, const int32_t* nbs) {
  if (f == FACE_H) return F[int64_t{KGAMH} + ij];
  if (f == FACE_L) return F[l + 66];
  return F[int64_t{KGAM} + nbs[f]];
}

void trace_slabs(const char* suffix) {
  const char* names[] = {"su", "ap", "ae", "aw", "an", "as"};
  const int32_t stores[] = {KSU, KAP, KAE, KAW, KAN, KAS};
  for (int32_t s = 0; s < 6; ++s)
    if (stores[s] > 0) PRSLBT(stores[s], std::string(names[s]) + suffix);
}

// One part of a cut cell as its links see it: the record words of its face areas and of its
// centroid's distances to its own faces and to the other part's, its exchange coefficient and
// the other part's.
struct PartSide {
  int32_t area, distance, other_distance;
  float gamma, other_gamma;
  bool solid;
};

// The ordinary neighbours of a cut cell's faces: what a part's link to them needs.
struct FaceNeighbours {
  int32_t l, i, j, k, ij;
  const int32_t* nbs;
  int32_t l0prps;
  float r;      // the object's surface resistance
  bool fixed;   // the cell is held at a fixed value
};

// The diffusion link of part p across face f of area a, own the distance from the part's
// centroid to the face, c3 the neighbour's whole-field cell. The surface resistance enters where
// the link crosses the object's surface.
float part_diffusion(const PartSide& p, int32_t f, float a, float own, int32_t c3,
                     const FaceNeighbours& n) {
  const int32_t fo = opposite_part_face(f);
  const int32_t l2 = PBIDX2(IDMN, c3);
  float dd = 0.0f, gg = 0.0f;
  if (l2 != 0 && F[l2 + p.area + fo] != 0.0f) {
    dd = own + F[l2 + p.distance + fo];
    gg = p.gamma;
  } else if (l2 != 0) {
    const float other = F[l2 + p.other_distance + fo];
    dd = own + other;
    gg = with_surface(series(p.other_gamma, p.gamma, dd, own, other), dd, n.r);
  } else {
    const float h = half_width(f, n.i, n.j, n.k);
    // A held cell's solid part reaches its ordinary neighbours from the face.
    dd = p.solid && n.fixed ? h : h + own;
    gg = series(neighbour_gamma(f, n.l, n.ij, n.nbs), p.gamma, dd, own, h);
    const bool solid_neighbour = std::fabs(F[int64_t{n.l0prps} + n.nbs[f]]) >= SOLPRP;
    if (solid_neighbour != p.solid) gg = with_surface(gg, dd, n.r);
  }
  return a * gg / dd;
}

// The coefficient set of one cut cell (record l, material not excluded) of slab iz.
void cut_cell_set(int32_t l, float dte, int32_t l0prps) {
  const int32_t i = record_index(l, 1), j = record_index(l, 2), k = record_index(l, 3);
  int32_t ij = 0, nbs[6] = {}, nb3[6] = {};
  PBCNBR(i, j, k, ij, nbs, nb3);
  CutCellGeometry g{};
  PBCGEO(l, g);
  float gf = 0, gs = 0, rf = 0, rs = 0, cf = 0, cs = 0;
  PBCPRP(l, ij, gf, gs, rf, rs, cf, cs);
  float u[6] = {};
  PBCVEL(ij, i, j, k, u);
  const float r = F[l + 67];

  CutCellSet s;
  const float vol = g.vf + g.vs;
  const float share = g.vs / vol;
  const float t = F[int64_t{KAP} + ij] - transient(vol * rf * cf, dte);
  const bool fixed = t >= 0.99f * FIXVAL;
  s.p = share * t;
  s.ss = share * F[int64_t{KD4} + ij];
  s.t = tem1_at(k, ij);
  const FaceNeighbours face{l, i, j, k, ij, nbs, l0prps, r, fixed};

  // Fluid part.
  const PartSide fluid{13, 26, 32, gf, gs, false};
  for (int32_t f = 0; f < 6; ++f) {
    const float a = g.afl[f];
    if (!neighbour_inside(f, i, j, k) || a == 0.0f) continue;
    float dif = part_diffusion(fluid, f, a, g.dfl[f], nb3[f], face);
    const float c = cf * rf * u[f] * a;
    if (c != 0.0f) {
      if (dif != 0.0f) dif *= std::max(0.0f, 1.0f - 0.5f * std::fabs(c / dif));
      const bool high_face = f == FACE_N || f == FACE_E || f == FACE_H;
      const float out = high_face ? c : -c;  // the flow leaving the cell through f
      s.bf[f] = dif + std::max(out, 0.0f);
      s.af[f] = dif + std::max(-out, 0.0f);
    } else {
      s.af[f] = s.bf[f] = dif;
    }
  }
  s.gf = F[l + 10] * gf / F[l + 12];
  s.tf = transient(g.vf * rf * cf, dte);

  // Solid part.
  const PartSide solid{38, 32, 26, gs, gf, true};
  for (int32_t f = 0; f < 6; ++f) {
    if (neighbour_inside(f, i, j, k) && g.afs[f] != 0.0f)
      s.as[f] = part_diffusion(solid, f, g.afs[f], g.dsl[f], nb3[f], face);
  }
  s.gs = F[l + 10] * gs / F[l + 11];
  s.ts = transient(g.vs * rs * cs, dte);
  PBCSAV(1, l, s);
}

// Visits the cut cells of slab iz of the current domain in record order: visit(n, record,
// material).
template <class Visit>
void slab_cut_cells(int32_t iz, Visit&& visit) {
  const int32_t d = IDMN;
  const ObjectMaterials materials;
  for (int32_t n = 1; n <= NCUTC[d]; ++n) {
    const int32_t l = PBIDX(d, n);
    if (record_index(l, 3) == iz) visit(n, l, materials.of_record(l));
  }
}

// A face or wall patch of TEM1 acts on the whole cell, and the coefficient set of a cut cell gives
// its solid part a volume share of the cell's sources and its fluid part none: what enters the
// fluid part through such a face would be lost (a wall on the domain's edge beside a body that
// leaves a sliver of fluid there). A patch that acts on a face where a cut cell has fluid stops
// the run in its first sweep, naming the patch, the cell and the object.
void refuse_face_sources_on_fluid(int32_t iz) {
  if (IDMN != 1) return;
  struct FacePatch {
    int32_t ip, face;
  };
  std::vector<FacePatch> patches;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    // An object's own patches act in its cells, which the two-temperature sets take as its own.
    if (object_of_patch(ip) > 0) continue;
    float coef = 0.0f, value = 0.0f;
    GETCOV(ip, ITEM1, coef, value);
    const int32_t face = patch_type_face(patch_type(ip));
    if (coef != NO_COVAL && face != 0) patches.push_back({ip, face});
  }
  if (patches.empty()) return;
  static constexpr const char* FACE_NAMES[6] = {"north", "south", "east", "west", "high", "low"};
  slab_cut_cells(iz, [&](int32_t, int32_t l, int32_t m) {
    if (excluded_material(m)) return;
    const int32_t i = record_index(l, 1), j = record_index(l, 2), k = record_index(l, 3);
    for (const FacePatch& p : patches) {
      const bool covers = patch_extent(p.ip, 3) <= i && i <= patch_extent(p.ip, 4) &&
                          patch_extent(p.ip, 5) <= j && j <= patch_extent(p.ip, 6) &&
                          patch_extent(p.ip, 7) <= k && k <= patch_extent(p.ip, 8);
      if (!covers || F[l + 12 + p.face] == 0.0f) continue;
      const int32_t object = record_index(l, 65);
      const int32_t op = object >= 1 && object <= NVROBJ ? patch_of_object(object) : 0;
      const std::string cell = "(" + std::to_string(i) + ", " + std::to_string(j) + ", " +
                               std::to_string(k) + ")";
      const std::string name = op > 0 ? std::string(NAMPAT[op].trimmed()) : std::string("?");
      WRLINE("PBCCOEF: patch " + std::string(NAMPAT[p.ip].trimmed()) +
             " acts on TEM1 through the " + FACE_NAMES[p.face - 1] + " face of cell " + cell + ",");
      WRLINE("where object " + std::to_string(object) + " (" + name +
             ") leaves fluid in a cut cell; a cut cell's fluid part takes");
      WRLINE("no source through a face: keep the object a cell clear of the patch's face");
      error_stop(1);
    }
  });
}

// TEM1's coefficients are rewritten around cut cells after the last slab: the assembly must
// keep them for every slab, which it does only for a variable solved whole-field.
void require_whole_field_coefficients(int32_t iz) {
  const int64_t section = int64_t{iz - 1} * NXNYD[IDMN];
  if (IPAP > 0 && IPSU > 0 && KAP == IPAP + section && KSU == IPSU + section) return;
  WRTX40("PBCVAL: cut cells of TEM1 need its");
  WRTX40("coefficients of all slabs: solve TEM1");
  WRTX40("whole-field (SOLUTN, 5th entry Y)");
  error_stop(1);
}

}  // namespace

void PBCSAV(int32_t mode, int32_t l, CutCellSet& s) {
  float* w = F + l;
  if (mode == 1) {
    std::copy(s.af, s.af + 6, w + 71);
    w[77] = s.gf, w[78] = s.s78, w[79] = s.tf;
    std::copy(s.as, s.as + 6, w + 80);
    w[86] = s.gs, w[87] = s.ss, w[88] = s.ts;
    std::copy(s.bf, s.bf + 6, w + 89);
    w[95] = s.c95, w[96] = s.p, w[97] = s.t;
  } else if (mode == 0) {
    std::copy(w + 71, w + 77, s.af);
    s.gf = w[77], s.s78 = w[78], s.tf = w[79];
    std::copy(w + 80, w + 86, s.as);
    s.gs = w[86], s.ss = w[87], s.ts = w[88];
    std::copy(w + 89, w + 95, s.bf);
    s.c95 = w[95], s.p = w[96], s.t = w[97];
  } else {
    list_line_to_print_unit({"argument indicat is incorrect"});
    error_stop(1);
  }
}

void PBCNBR(int32_t i, int32_t j, int32_t k, int32_t& ij, int32_t* nbs, int32_t* nb3) {
  const int32_t d = IDMN, ny = NYDOM[d], nxny = NXNYD[d];
  ij = (i - 1) * ny + j;
  const int32_t c = (k - 1) * nxny + ij;
  const int32_t slab[6] = {1, -1, ny, -ny, NFM, -NFM};
  const int32_t field[6] = {1, -1, ny, -ny, nxny, -nxny};
  for (int32_t f = 0; f < 6; ++f) {
    if (!neighbour_inside(f, i, j, k)) continue;
    nbs[f] = ij + slab[f];
    nb3[f] = c + field[f];
  }
}

void PBCGEO(int32_t l, CutCellGeometry& g) {
  const float* w = F + l;
  g.a = w[10], g.ds = w[11], g.df = w[12];
  std::copy(w + 13, w + 19, g.afl);
  std::copy(w + 38, w + 44, g.afs);
  std::copy(w + 26, w + 32, g.dfl);
  std::copy(w + 32, w + 38, g.dsl);
  g.vf = w[22], g.vs = w[44];
}

void PBCPRP(int32_t l, int32_t ij, float& gf, float& gs, float& rf, float& rs, float& cf,
            float& cs) {
  gf = F[int64_t{KGAM} + ij];
  rf = slab_value(KRHO1, ij, RHO1);
  cf = slab_value(KCP1, ij, CP1);
  float* w = F + l;
  w[45] = gf, w[49] = rf, w[53] = cf;
  if (first_sweep_of_step()) w[47] = rf, w[51] = cf;
  gs = w[46], rs = w[50], cs = w[54];
}

void PBCVEL(int32_t ij, int32_t i, int32_t j, int32_t k, float* u) {
  const int32_t ny = NYDOM[IDMN];
  auto at = [](int32_t v, int32_t kk, int32_t c) {
    return LSTORD(v) ? F[int64_t{L0WFZ(v, kk)} + c] : 0.0f;
  };
  u[FACE_N] = at(stdvar::V1, k, ij);
  u[FACE_S] = j > 1 ? at(stdvar::V1, k, ij - 1) : 0.0f;
  u[FACE_E] = at(stdvar::U1, k, ij);
  u[FACE_W] = i > 1 ? at(stdvar::U1, k, ij - ny) : 0.0f;
  u[FACE_H] = at(stdvar::W1, k, ij);
  u[FACE_L] = k > 1 ? at(stdvar::W1, k - 1, ij) : 0.0f;
}

void PBCGML(int32_t iz) {
  const int32_t d = IDMN;
  if (iz < 1) return;
  for (int32_t n = 1; n <= NCUTC[d]; ++n) {
    const int32_t l = PBIDX(d, n);
    if (record_index(l, 3) != iz + 1) continue;
    const int32_t ij = (record_index(l, 1) - 1) * NYDOM[d] + record_index(l, 2);
    F[l + 66] = F[int64_t{KGAM} + ij];
  }
}

void INIPROP(int32_t iz) {
  slab_cut_cells(iz, [](int32_t, int32_t l, int32_t m) {
    if (excluded_material(m)) return;
    const int32_t ij = (record_index(l, 1) - 1) * NYDOM[IDMN] + record_index(l, 2);
    float* w = F + l;
    w[45] = F[int64_t{KGAM} + ij];
    w[47] = w[49] = slab_value(KRHO1, ij, RHO1);
    w[51] = w[53] = slab_value(KCP1, ij, CP1);
    const float* props = F + L0MAT(m, 0);
    w[46] = props[4];
    w[48] = w[50] = props[1];
    w[52] = w[54] = props[3];
  });
}

void PBCCOEF(int32_t iz) {
  if (DBCOMP) trace_slabs(".1");
  if (IPRPS <= 0) {
    WRTX40("PBCCOEF: cut cells need the material");
    WRTX40("field PRPS stored");
    error_stop(1);
  }
  const int32_t l0prps = L0F(IPRPS);
  if (first_sweep_of_run()) {
    if (iz == 1) {
      PUTCLOTH();
      NINIVL(NINIV);
    }
    INIPROP(iz);
    refuse_face_sources_on_fluid(iz);
  }
  PBCGML(iz);
  const float dte = working_time_step();
  slab_cut_cells(iz, [&](int32_t n, int32_t l, int32_t m) {
    if (DBCOMP) {
      WRTX40(std::string(33, '-'));
      WRNI2("ipbc", n, "matnum", m);
    }
    if (!excluded_material(m)) cut_cell_set(l, dte, l0prps);
  });
  if (DBCOMP) trace_slabs(".7");
}

void PBCVAL(int32_t var, int32_t iz) {
  if (FLAG) BANNER(1, "PBCVAL", 0);
  if (INDVAR == ITEM1 && ITEM1 > 0 && IDMN >= 1 && IDMN <= MAX_DOMAINS && NCUTC[IDMN] > 0) {
    const bool check = DBGPHI[std::clamp(var, 0, MAX_NPHI)] && DBCOMP;
    require_whole_field_coefficients(iz);
    PBCCOEF(iz);
    if (check) CHKF1(1, "pbccoef");
    if (iz == NZDOM[IDMN]) {
      PBCTEMP();
      if (check) CHKF1(1, "pbctemp");
      PBCLINK();
      if (check) CHKF1(1, "pbclink");
    }
  }
  if (FLAG) BANNER(2, "pbcval", 0);
}

float& tem1_at(int32_t k, int32_t ij) { return F[int64_t{L0WFZ(ITEM1, k)} + ij]; }

CutCellField::CutCellField()
    : tem1_(F + L0WF(ITEM1)),
      nfm_(NFM),
      pbcl_(F + L0PBCL[IDMN]),
      ctcl_(F + L0CTCL[IDMN]),
      ncut_(NCUTC[IDMN]) {}

bool first_sweep_of_step() { return ISWEEP == FSWEEP; }
bool first_sweep_of_run() { return ISWEEP == FSWEEP && ISTEP == FSTEP; }

}  // namespace braxo
