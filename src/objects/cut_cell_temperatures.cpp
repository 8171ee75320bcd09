// PBCTEMP: the temperatures of the fluid and solid parts of cut cells solved from their coefficient
// sets, with the cloth layers of the cut surface.
#include "objects/cut_cell_temperatures.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/run_pickup.hpp"
#include "util/messages/stop.hpp"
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
#include "util/per_run.hpp"

namespace braxo {
namespace {

// What a pass needs of one cut cell beyond its record, found once per PBCTEMP: the location of
// its TEM1 word and, per face, the location of the temperature each part sees across it (0
// where the part has no link there): a cut neighbour's part that meets the face (the same part
// when its own area of that part on the opposite face is open, else the other), an ordinary
// neighbour's TEM1.
struct PassCell {
  int32_t l = 0;
  int32_t tem1 = 0;
  bool fixed = false;                // held at a fixed value: t = P/r above 0.99 FIXVAL
  float rf = 0.0f, rs = 0.0f, r = 0.0f;  // the parts' resistances to the cut surface, and R
  int32_t fluid_source[6] = {};
  int32_t solid_source[6] = {};
};

int32_t part_source(const CutCellField& field, const float* w, int32_t k, int32_t f,
                    int32_t nbs, int32_t l2, int32_t area_word, int32_t same, int32_t other) {
  if (w[area_word + f] == 0.0f) return 0;
  if (l2 == 0) return static_cast<int32_t>(&field.tem1(k, nbs) - F);
  return F[l2 + area_word + opposite_part_face(f)] != 0.0f ? l2 + same : l2 + other;
}

PassCell pass_cell(const CutCellField& field, int32_t l) {
  PassCell c;
  c.l = l;
  const float* w = F + l;
  const int32_t i = record_index(l, 1), j = record_index(l, 2), k = record_index(l, 3);
  int32_t ij = 0, nbs[6] = {}, nb3[6] = {};
  PBCNBR(i, j, k, ij, nbs, nb3);
  c.tem1 = static_cast<int32_t>(&field.tem1(k, ij) - F);
  c.fixed = w[96] / (w[44] / (w[22] + w[44])) > 0.99f * FIXVAL;
  c.rf = w[12] / (w[45] + 1.0e-30f);
  c.rs = w[11] / (w[46] + 1.0e-30f);
  c.r = w[67];
  for (int32_t f = 0; f < 6; ++f) {
    if (!neighbour_inside(f, i, j, k)) continue;
    const int32_t l2 = field.record(nb3[f]);
    c.fluid_source[f] = part_source(field, w, k, f, nbs[f], l2, 13, 57, 58);
    c.solid_source[f] = part_source(field, w, k, f, nbs[f], l2, 38, 58, 57);
  }
  return c;
}

void debug_cell(const float* w, const CutCellSet& s, const float* tnf, const float* tns,
                float tf, float ts) {
  static const char* const faces = "NSEWHL";
  WRNI3("ix", record_integer(w[1]), "iy", record_integer(w[2]), "iz1", record_integer(w[3]));
  for (int32_t f = 0; f < 6; ++f) {
    const std::string c(1, faces[f]);
    WRNR2("anbf" + c, s.af[f], "T" + c, tnf[f]);
    WRNR2("anbs" + c, s.as[f], "T" + c, tns[f]);
  }
  WRNR2("Tf", tf, "Ts", ts);
}

// Whether the run's part temperatures were carried over from the run before it, cut surfaces and
// all: its first sweep then starts from them as any later sweep does.
bool parts_carried = false;
const PerRun per_run{parts_carried};

// The cut-surface temperatures a pass starts from (PBCTSU with the cell's TEM1 at hand).
void surface_start(const float* w, float tem1, float tfo, float tso, float& tsf, float& tss,
                   int32_t ipass) {
  if (ipass == 1 && first_sweep_of_run() && !parts_carried) {
    tsf = tss = 0.5f * (tfo + tso);
    return;
  }
  tsf = w[68];
  tss = tem1;
}

// One cell of one pass; how far it moved its parts.
float part_temperatures(const PassCell& c, int32_t ipass) {
  float* w = F + c.l;
  CutCellSet s;
  PBCSAV(0, c.l, s);
  const float ssol = s.ss + s.p * s.t;
  float tfo = 0, tso = 0, tsf = 0, tss = 0;
  PBCTOL(c.l, tfo, tso);
  surface_start(w, F[c.tem1], tfo, tso, tsf, tss, ipass);

  float tnf[6] = {}, tns[6] = {};
  for (int32_t f = 0; f < 6; ++f)
    if (c.fluid_source[f] != 0) tnf[f] = F[c.fluid_source[f]];
  float num = s.tf * tfo + s.gf * tsf + s.s78, den = s.tf + s.gf + s.c95 + TINY;
  for (int32_t f = 0; f < 6; ++f) num += s.af[f] * tnf[f], den += s.af[f];
  const float tf = num / den;
  float moved = std::fabs(tf - w[57]);
  w[57] = tf;

  const bool fixed = c.fixed;
  if (!fixed) {
    for (int32_t f = 0; f < 6; ++f)
      if (c.solid_source[f] != 0) tns[f] = F[c.solid_source[f]];
  }
  // TINY keeps a solid part without links or storage from 0/0, as in the fluid part. A held
  // cell leaves its solid links out of both sums: a link in the denominator alone would draw
  // its solid part towards 0 by the links' share of P, away from the value it is held at.
  num = ssol + s.ts * tso + s.gs * tss, den = s.ts + s.gs + s.p + TINY;
  for (int32_t f = 0; f < 6 && !fixed; ++f) num += s.as[f] * tns[f], den += s.as[f];
  const float ts = num / den;
  moved = std::max(moved, std::fabs(ts - w[58]));
  w[58] = ts;

  const float rf = c.rf, rs = c.rs, rr = c.r;
  const float y = rf + rs + rr;
  const float surface_s = fixed ? ts : (ts * (rr + rf) + tf * rs) / y;
  const float surface_f = fixed && rr == 0.0f ? ts : (tf * (rr + rs) + ts * rf) / y;
  w[68] = surface_f;
  F[c.tem1] = surface_s;
  if (DBCOMP) debug_cell(w, s, tnf, tns, tf, ts);
  return moved;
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

// The part temperatures as the latest PBCTEMP of the process left them, per domain: each cut
// cell's IX IY IZ and its working words 55-58 and 68, and the run that left them. They live for
// the process: the records are built again at every run's start, so a run that picks up takes its
// parts back from here.
constexpr int32_t PART_WORDS[] = {55, 56, 57, 58, 68};
struct PartsLeft {
  int32_t run = 0;
  std::vector<float> words;  // per cut cell: IX IY IZ, then PART_WORDS
};
PartsLeft parts_left[MAX_DOMAINS + 1];
constexpr size_t PART_STRIDE = 3 + std::size(PART_WORDS);

void keep_parts(int32_t d) {
  PartsLeft& kept = parts_left[d];
  kept.run = IRUN;
  kept.words.resize(static_cast<size_t>(NCUTC[d]) * PART_STRIDE);
  float* to = kept.words.data();
  for (int32_t n = 1; n <= NCUTC[d]; ++n) {
    const int32_t l = PBIDX(d, n);
    for (int32_t w = 1; w <= 3; ++w) *to++ = F[l + w];
    for (const int32_t w : PART_WORDS) *to++ = F[l + w];
  }
}

// Whether the run picks up the part temperatures the run before it left in domain d: the same
// cut cells, in the same order.
bool parts_picked_up(int32_t d) {
  const PartsLeft& kept = parts_left[d];
  if (!run_picks_up() || kept.run != IRUN - 1 ||
      kept.words.size() != static_cast<size_t>(NCUTC[d]) * PART_STRIDE)
    return false;
  const float* from = kept.words.data();
  for (int32_t n = 1; n <= NCUTC[d]; ++n, from += PART_STRIDE) {
    const int32_t l = PBIDX(d, n);
    for (int32_t w = 1; w <= 3; ++w)
      if (F[l + w] != from[w - 1]) return false;
  }
  from = kept.words.data();
  for (int32_t n = 1; n <= NCUTC[d]; ++n, from += PART_STRIDE) {
    const int32_t l = PBIDX(d, n);
    for (size_t w = 0; w < std::size(PART_WORDS); ++w) F[l + PART_WORDS[w]] = from[3 + w];
  }
  return true;
}

[[noreturn]] void cloth_stop(const std::string& set, const std::string& item, float value) {
  WRLINE("PUTCLOTH: named data " + set + " " + item + " may not be " +
         (item == "CONDUCTIVITY" ? "zero or negative" : "negative"));
  WRNR1(item.substr(0, 8), value);
  error_stop(1);
}

}  // namespace

void PBCTOL(int32_t l, float& tfo, float& tso) {
  float* w = F + l;
  if (STEADY || first_sweep_of_step()) w[55] = w[57], w[56] = w[58];
  tfo = w[55];
  tso = w[56];
}

void PBCTSU(int32_t l, int32_t ij, float tfo, float tso, float& tsf, float& tss, int32_t ipass) {
  surface_start(F + l, tem1_at(record_index(l, 3), ij), tfo, tso, tsf, tss, ipass);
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
  const int32_t d = IDMN;
  if (first_sweep_of_run()) {
    parts_carried = parts_picked_up(d);
    if (!parts_carried) INITEMP();
  }
  const ObjectMaterials materials;
  const CutCellField field;
  std::vector<PassCell> cells;
  cells.reserve(static_cast<size_t>(NCUTC[d]));
  for (int32_t n = 1; n <= NCUTC[d]; ++n) {
    const int32_t l = PBIDX(d, n);
    if (!materials.excluded(l)) cells.push_back(pass_cell(field, l));
  }
  // Parts that start from the fields of an earlier run without its part temperatures (read from
  // the field file, or of cut cells that run did not have) are first settled against those
  // fields: where a surface resistance far above the parts' own couples them the passes converge
  // slowly, and one sweep's passes would leave the parts, and through their links the fields,
  // far from where that run stood.
  const bool settle = first_sweep_of_run() && !parts_carried &&
                      (run_picks_up() || (RSTFLD && ITEM1 > 0 && FIINIT[ITEM1] == READFI));
  if (!settle) {
    for (int32_t pass = 1; pass <= PBC_PASSES; ++pass)
      for (const PassCell& c : cells) part_temperatures(c, pass);
  }
  for (int32_t pass = 1; settle && pass <= PBC_SETTLING_PASSES; ++pass) {
    float moved = 0.0f, largest = 0.0f;
    for (const PassCell& c : cells) {
      moved = std::max(moved, part_temperatures(c, pass));
      largest = std::max({largest, std::fabs(F[c.l + 57]), std::fabs(F[c.l + 58])});
    }
    if (pass >= PBC_PASSES && moved <= PBC_SETTLED * largest) break;
  }
  keep_parts(d);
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
    error_stop(1);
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
