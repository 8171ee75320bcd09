#include "objects/cut_cell_temperatures.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "control/stop.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_sizes.hpp"
#include "objects/cut_cell_coefficients.hpp"
#include "objects/cut_cell_materials.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {
namespace {

int32_t record_index(int32_t l, int32_t w) { return static_cast<int32_t>(std::lround(F[l + w])); }

// Neighbour temperatures seen by one part: a cut neighbour gives its part that meets this face
// (`same` word when its own area of that part on the opposite face is open, else `other`), an
// ordinary one its TEM1.
void part_neighbours(int32_t i, int32_t j, int32_t k, const int32_t* nbs, const int32_t* nb3,
                     int32_t area_word, int32_t same, int32_t other, const float* w, float* tn) {
  for (int32_t f = 0; f < 6; ++f) {
    tn[f] = 0.0f;
    if (!neighbour_inside(f, i, j, k) || w[area_word + f] == 0.0f) continue;
    const int32_t l2 = PBIDX2(IDMN, nb3[f]);
    if (l2 != 0) {
      tn[f] = F[l2 + area_word + opposite_part_face(f)] != 0.0f ? F[l2 + same] : F[l2 + other];
    } else {
      tn[f] = tem1_at(k, nbs[f]);
    }
  }
}

void debug_cell(int32_t i, int32_t j, int32_t k, const CutCellSet& s, const float* tnf,
                const float* tns, float tf, float ts) {
  static const char* const faces = "NSEWHL";
  WRNI3("ix", i, "iy", j, "iz1", k);
  for (int32_t f = 0; f < 6; ++f) {
    const std::string c(1, faces[f]);
    WRNR2("anbf" + c, s.af[f], "T" + c, tnf[f]);
    WRNR2("anbs" + c, s.as[f], "T" + c, tns[f]);
  }
  WRNR2("Tf", tf, "Ts", ts);
}

// One cell of one pass.
void part_temperatures(int32_t l, int32_t ipass) {
  float* w = F + l;
  const int32_t i = record_index(l, 1), j = record_index(l, 2), k = record_index(l, 3);
  const float r = w[44] / (w[22] + w[44]);
  int32_t ij = 0, nbs[6] = {}, nb3[6] = {};
  PBCNBR(i, j, k, ij, nbs, nb3);
  CutCellSet s;
  PBCSAV(0, l, s);
  const float ssol = s.ss + s.p * s.t;
  float tfo = 0, tso = 0, tsf = 0, tss = 0;
  PBCTOL(l, tfo, tso);
  PBCTSU(l, ij, tfo, tso, tsf, tss, ipass);

  float tnf[6], tns[6] = {};
  part_neighbours(i, j, k, nbs, nb3, 13, 57, 58, w, tnf);
  float num = s.tf * tfo + s.gf * tsf + s.s78, den = s.tf + s.gf + s.c95 + TINY;
  for (int32_t f = 0; f < 6; ++f) num += s.af[f] * tnf[f], den += s.af[f];
  const float tf = num / den;
  w[57] = tf;

  const bool fixed = s.p / r > 0.99f * FIXVAL;
  if (!fixed) part_neighbours(i, j, k, nbs, nb3, 38, 58, 57, w, tns);
  // TINY keeps a solid part without links or storage from 0/0, as in the fluid part.
  num = ssol + s.ts * tso + s.gs * tss, den = s.ts + s.gs + s.p + TINY;
  for (int32_t f = 0; f < 6; ++f) num += s.as[f] * tns[f], den += s.as[f];
  const float ts = num / den;
  w[58] = ts;

  const float rf = w[12] / (w[45] + 1.0e-30f), rs = w[11] / (w[46] + 1.0e-30f), rr = w[67];
  const float y = rf + rs + rr;
  const float surface_s = fixed ? ts : (ts * (rr + rf) + tf * rs) / y;
  const float surface_f = fixed && rr == 0.0f ? ts : (tf * (rr + rs) + ts * rf) / y;
  w[68] = surface_f;
  tem1_at(k, ij) = surface_s;
  if (DBCOMP) debug_cell(i, j, k, s, tnf, tns, tf, ts);
}

// The part temperature (57 fluid, 58 solid) into the stored variable `name` when there is one.
void part_output(const char* name, int32_t word) {
  const int32_t v = IVARNM(name);
  if (v <= 0 || !LSTORD(v)) return;
  const int32_t d = IDMN;
  for (int32_t n = 1; n <= NCUTC[d]; ++n) {
    const int32_t l = PBIDX(d, n);
    const int32_t ij = (record_index(l, 1) - 1) * NYDOM[d] + record_index(l, 2);
    F[int64_t{L0WFZ(v, record_index(l, 3))} + ij] = F[l + word];
  }
}

void cloth_stop(const std::string& set, const std::string& item, float value) {
  WRLINE("PUTCLOTH: named data " + set + " " + item + " may not be " +
         (item == "CONDUCTIVITY" ? "zero or negative" : "negative"));
  WRNR1(item.substr(0, 8), value);
  BRXOUT(1);
}

}  // namespace

void PBCTOL(int32_t l, float& tfo, float& tso) {
  float* w = F + l;
  if (STEADY || first_sweep_of_step()) w[55] = w[57], w[56] = w[58];
  tfo = w[55];
  tso = w[56];
}

void PBCTSU(int32_t l, int32_t ij, float tfo, float tso, float& tsf, float& tss, int32_t ipass) {
  if (ipass == 1 && first_sweep_of_run()) {
    tsf = tss = 0.5f * (tfo + tso);
    return;
  }
  tsf = F[l + 68];
  tss = tem1_at(record_index(l, 3), ij);
}

void INITEMP() {
  const int32_t d = IDMN;
  for (int32_t n = 1; n <= NCUTC[d]; ++n) {
    const int32_t l = PBIDX(d, n);
    const int32_t ij = (record_index(l, 1) - 1) * NYDOM[d] + record_index(l, 2);
    std::vector<int32_t> list;
    int32_t count = 0;
    PBOPAT(record_index(l, 65), count, list);
    F[l + 55] = F[l + 57] = tem1_at(record_index(l, 3), ij);
    F[l + 56] = F[l + 58] = PBTINI(count, list);
  }
}

void PBCTEMP() {
  const bool trace = FLAG || DBCOMP;
  if (trace) BANNER(1, "PBCTEMP", 0);
  if (DBCOMP) WRTX40("%% calculate scalar variables for cut cells");
  if (first_sweep_of_run()) INITEMP();
  const int32_t d = IDMN;
  const ObjectMaterials materials;
  for (int32_t pass = 1; pass <= PBC_PASSES; ++pass) {
    for (int32_t n = 1; n <= NCUTC[d]; ++n) {
      const int32_t l = PBIDX(d, n);
      if (!materials.excluded(l)) part_temperatures(l, pass);
    }
  }
  part_output("#PBF", 57);
  part_output("#PBS", 58);
  if (trace) BANNER(2, "pbctemp", 0);
}

void PUTCLOTH() {
  int32_t layers = 0;
  float gap = 0.0f, r = 0.0f;
  SPDGTI("CLOTH", "NUMBER", layers);
  if (layers < 0) {
    WRLINE("PUTCLOTH: named data CLOTH NUMBER may not be negative");
    WRNI1("NUMBER", layers);
    BRXOUT(1);
  }
  if (layers != 0) {
    SPDGTR("AIRGAP", "THICKNESS", gap);
    if (gap < 0.0f) cloth_stop("AIRGAP", "THICKNESS", gap);
    r = gap / AIR_CONDUCTIVITY;
    for (int32_t c = 1; c <= layers; ++c) {
      const std::string set = "CLOTH" + std::to_string(c);
      float t = 0.0f, kappa = 0.0f;
      SPDGTR(set, "THICKNESS", t);
      SPDGTR(set, "CONDUCTIVITY", kappa);
      if (t < 0.0f) cloth_stop(set, "THICKNESS", t);
      if (kappa <= 0.0f) cloth_stop(set, "CONDUCTIVITY", kappa);
      r += t / kappa;
    }
  }
  const int32_t d = IDMN;
  for (int32_t n = 1; n <= NCUTC[d]; ++n) F[PBIDX(d, n) + 67] = r;
}

}  // namespace braxo
