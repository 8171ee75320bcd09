// LNKENH: the cut cells' part temperatures folded into the one-temperature TEM1 equation.
#include "objects/cut_cell_links.hpp"

#include <cmath>

#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_sizes.hpp"
#include "objects/cut_cell_coefficients.hpp"
#include "objects/cut_cell_materials.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/diagnostic_prints.hpp"

namespace braxo {
namespace {

// A part's cut-surface conductance g (W/K) with the object's surface resistance r (m2 K/W, per
// unit of surface) in series over the cut area a.
float surface_conductance(float g, float r, float a) { return g / (1.0f + g * r / a); }

bool debugging() { return ITEM1 > 0 && ITEM1 <= MAX_NPHI && DBGPHI[ITEM1] && DBCOMP; }

// The whole-field coefficient arrays of the current domain: a[f] the link across face f
// (N S E W H L), base locations so that cell c (whole-field number) is at base + c.
struct WholeFieldEquation {
  float* ap;
  float* su;
  float* link[6];
  WholeFieldEquation() {
    const int64_t back = int64_t{NZDOM[IDMN] - 1} * NXNYD[IDMN];
    auto base = [back](int32_t k) { return k > 0 ? F + (k - back) : nullptr; };
    ap = base(KAP), su = base(KSU);
    const int32_t k[6] = {KAN, KAS, KAE, KAW, KAH, KAL};
    for (int32_t f = 0; f < 6; ++f) link[f] = base(k[f]);
  }
};

void print_slabs(const char* suffix) {
  const char* names[] = {"ap", "su", "ae", "aw", "an", "as", "ah", "al"};
  const int32_t stores[] = {KAP, KSU, KAE, KAW, KAN, KAS, KAH, KAL};
  for (int32_t s = 0; s < 8; ++s)
    if (stores[s] > 0) PRSLBT(stores[s], std::string(names[s]) + suffix);
}

}  // namespace

void LNKENH(int32_t l) {
  const bool debug = debugging();
  if (debug) print_slabs("1");
  const float* w = F + l;
  const int32_t i = record_index(l, 1), j = record_index(l, 2), k = record_index(l, 3);
  int32_t ij = 0, nbs[6] = {}, nb3[6] = {};
  PBCNBR(i, j, k, ij, nbs, nb3);
  CutCellSet s;
  PBCSAV(0, l, s);
  const int32_t c = (k - 1) * NXNYD[IDMN] + ij;
  const CutCellField field;
  const float tc = field.tem1(k, ij);
  const float r = w[44] / (w[22] + w[44]);
  const float tf = w[57], ts = w[58], tfo = w[55], tso = w[56];
  const float ss = s.ss + s.p * (s.t - tc);
  // The cell's TEM1 is the surface temperature on the solid side, so its fluid part reaches it
  // through the surface resistance R as well as through GF.
  s.gf = surface_conductance(s.gf, w[67], w[10]);
  float apf = s.tf + s.gf + s.c95, aps = s.ts + s.gs + s.p;
  for (int32_t f = 0; f < 6; ++f) apf += s.af[f], aps += s.as[f];
  const bool fixed = s.p / r >= 0.99f * FIXVAL;

  WholeFieldEquation e;
  float wf = 0.0f, ws = 0.0f;
  if (fixed) {
    e.ap[c] = s.p;
    e.su[c] = ss;
  } else {
    wf = apf != 0.0f ? s.gf / apf : 0.0f;
    ws = aps != 0.0f ? s.gs / aps : 0.0f;
    e.ap[c] = (s.c95 + s.tf) * wf + (s.p + s.ts) * ws;
    e.su[c] = ((tfo - tf) * s.tf + s.s78) * wf + ((tso - ts) * s.ts + ss) * ws;
  }

  // The part temperatures beyond each face, for the sources of a fixed cell's neighbours.
  float tfg[6] = {}, tsg[6] = {};
  bool inside[6];
  int32_t cut[6] = {};
  for (int32_t f = 0; f < 6; ++f) {
    inside[f] = neighbour_inside(f, i, j, k);
    if (!inside[f]) continue;
    cut[f] = field.record(nb3[f]);
    tfg[f] = cut[f] != 0 ? F[cut[f] + 57] : field.tem1(k, nbs[f]);
    tsg[f] = cut[f] != 0 ? F[cut[f] + 58] : tfg[f];
  }

  for (int32_t f = 0; f < 6; ++f) {
    if (!inside[f]) continue;
    const int32_t n = nb3[f], fo = opposite_part_face(f);
    const float tn = field.tem1(k, nbs[f]);
    float* own = e.link[f] + c;
    float* back = e.link[fo] + n;
    if (!fixed) *own = wf * s.af[f] + ws * s.as[f];
    if (cut[f] == 0 && fixed) {
      const float wf1 = s.bf[f] / (apf + 1.0e-30f), ws1 = s.as[f] / (aps + 1.0e-30f);
      e.ap[n] += wf1 * (apf - s.af[f] - s.gf) + ws1 * (aps - s.as[f] - s.gs);
      *back = s.gf * wf1 + s.gs * ws1;
      float add = wf1 * s.tf * (tfo - tn) + ws1 * s.ts * (tso - tn) + ws1 * (s.p * (tc - tn) + ss);
      for (int32_t g = 0; g < 6; ++g) {
        if (g == f || !inside[g]) continue;
        add += wf1 * s.af[g] * (tfg[g] - tn) + ws1 * s.as[g] * (tsg[g] - tn);
      }
      e.su[n] += add;
    } else if (cut[f] == 0) {
      *back = s.bf[f] + s.as[f];
      const float cf = s.gf != 0.0f ? s.bf[f] * s.gs / s.gf : 0.0f;
      const float cs = s.gs != 0.0f ? s.as[f] * s.gf / s.gs : 0.0f;
      e.su[n] += (tc - ts) * cf + (tc - tf) * cs;
    } else if (!fixed) {
      // The parts see the cut neighbour's parts that meet the shared face, as PBCTEMP solves
      // them, not its TEM1 (a held neighbour's TEM1 is its solid part's temperature, another's
      // its surface temperature): the link takes TEM1, the source the difference.
      const float* w2 = F + cut[f];
      const float tnf = w2[13 + fo] != 0.0f ? w2[57] : w2[58];
      const float tns = w2[38 + fo] != 0.0f ? w2[58] : w2[57];
      e.su[c] += wf * s.af[f] * (tnf - tn) + ws * s.as[f] * (tns - tn);
    }
    const float dt = tc - tn;
    if (cut[f] == 0) e.su[n] += dt * *back;
    if (!fixed) e.su[c] -= dt * *own;
  }
  if (debug) print_slabs("2");
}

void PBCLINK() {
  const int32_t d = IDMN;
  const ObjectMaterials materials;
  for (int32_t n = 1; n <= NCUTC[d]; ++n) {
    const int32_t l = PBIDX(d, n);
    if (!materials.excluded(l)) LNKENH(l);
  }
  if (debugging()) {
    const char* names[] = {"su", "ap", "ae", "aw", "an", "as"};
    const int32_t stores[] = {KSU, KAP, KAE, KAW, KAN, KAS};
    for (int32_t s = 0; s < 6; ++s)
      if (stores[s] > 0) PRSLBT(stores[s], names[s]);
  }
}

}  // namespace braxo
