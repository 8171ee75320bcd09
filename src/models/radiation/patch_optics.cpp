// PATOPT, PATOPC: band emissivity and reflectivity of the radiating patches.
#include "models/radiation/patch_optics.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/radiation/gebhart_exchange.hpp"
#include "models/radiation/optical_files.hpp"
#include "models/radiation/wall_optics.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Fills the band weight, emissivity and reflectivity tables of the radiating patches one patch at
// a time, for two callers whose differences sit in a small settings record. For each patch the
// material number is turned into a table slot; a grey run copies two values, while a spectral run
// walks the intervals, evaluates n and k at the patch temperature, calls the wall optics and
// averages over each band. The first patch also reorders IBST in place, so patches must run in
// ascending order from 1, and the regrouping of semitransparent bands must follow that step.
// Print-outs come last, from the finished tables.
constexpr int32_t RESULT_UNIT = 14;
constexpr float SECOND_RADIATION_CONSTANT = 1.43876898f;  // cm K
constexpr float INTERVAL_LOWER_EDGE = 0.8912509f;         // 10**(-1/20)
constexpr float INTERVAL_CENTRE = 0.94406086f;            // 10**(-1/40)
constexpr float PER_CM_TO_PER_M = 100.0f;
constexpr float OPAQUE_THICKNESS = 1.0E6f;
constexpr float REFERENCE_TEMPERATURE = 300.0f;           // of the index polynomials
constexpr float GAS_MATERIALS_BELOW = 100.0f;
constexpr std::string_view DASHES = "-------------------------------------------------";

// What the two routines do differently (the rest is common).
struct Variant {
  bool deposition;               // PATOPC
  float semitransparent_from;    // material numbers of semitransparent slabs
  float band_start;              // start value of a band's sums
  // With 1E-10 (PATOPC) an interval inside the window keeps a positive weight even for a very cold
  // patch, so its band mean is a true quotient. With 0 (PATOPT) the floor only removes negative
  // differences, and a band may end with weight zero.
  float weight_floor;            // least blackbody fraction of an interval
  int32_t ld;                    // leading dimension of the patch tables
  int32_t maxmat, nint;          // OPTAB's dimensions
};

// The patch tables, 1-based (i, c) column-major.
struct PatchTables {
  // Held by reference: the Variant must outlive the tables. Both callers keep the two as locals of
  // the same call.
  const Variant& v;
  std::span<const float> pprop;
  std::span<float> rfl, ems, wgt;
  // The leading dimension is the caller's declared one, not npat. With ld = 50, patch 3 of column
  // 2 is element 2 + 50 = 52.
  size_t at(int32_t i, int32_t c) const { return static_cast<size_t>((i - 1) + (c - 1) * v.ld); }
  float prop(int32_t i, int32_t c) const { return pprop[at(i, c)]; }
  float& WGT(int32_t i, int32_t b) const { return wgt[at(i, b)]; }
  float& EMS(int32_t i, int32_t b) const { return ems[at(i, b)]; }
  float& RFL(int32_t i, int32_t b) const { return rfl[at(i, b)]; }
  // Row i of a band table, bands 1..n.
  std::vector<float> row(std::span<float> t, int32_t i, int32_t n) const {
    std::vector<float> r;
    // The bands of one patch lie ld elements apart, so they are copied to a contiguous vector for
    // the list output.
    for (int32_t b = 1; b <= n; ++b) r.push_back(t[at(i, b)]);
    return r;
  }
};

// OPTAB(s, j, c) of a read-only table.
struct Coefficients {
  std::span<const float> words;
  int32_t maxmat, nint;
  float operator()(int32_t s, int32_t j, int32_t c) const {
    // maxmat and nint must be the dimensions the table was filled with, since they set the
    // strides. With 10 slots and 60 intervals, (2, 1, 2) is element 1 + 0 + 600 = 601.
    return words[static_cast<size_t>((s - 1) + (j - 1) * maxmat + (c - 1) * maxmat * nint)];
  }
};

// The slot of material number `material` of patch i; 0 (after an error stop) when it has none.
int32_t slot_of(std::span<const int32_t> matslt, int32_t maxmat, float material, int32_t i,
                const char* what) {
  // The magnitude test comes before the cast because converting a NaN or an out-of-range float to
  // an integer is undefined; such values become 0 and fail the range test below. A fraction is cut
  // off, so 200.7 looks up material 200.
  const int32_t m = std::fabs(material) < 1.0E6f ? static_cast<int32_t>(material) : 0;
  if (m >= 1 && static_cast<size_t>(m) <= matslt.size()) {
    const int32_t s = matslt[static_cast<size_t>(m - 1)];
    if (s >= 1 && s <= maxmat) return s;
  }
  WRTX80("Radiating patch " + std::to_string(i) + ": its " + what + " " + std::to_string(m) +
         " has no optical data (no slot in MATSLT).");
  error_stop(1);
}

// The powers of ten scale the stored coefficients: at dt = 100 a value of 1 in columns 3, 4 and 5
// adds 0.1, 0.01 and 0.001 to n.
float refractive_index(const Coefficients& c, int32_t s, int32_t j, float dt) {
  return c(s, j, 2) + c(s, j, 3) * 1.0E-3f * dt + c(s, j, 4) * 1.0E-6f * dt * dt +
         c(s, j, 5) * 1.0E-9f * dt * dt * dt;
}
float extinction_index(const Variant& v, const Coefficients& c, int32_t s, int32_t j, float dt) {
  // Column 6 changes its role with the variant: here it is the exponent's coefficient, below it is
  // the constant term. At 300 K the result is therefore column 7 here and column 6 below.
  if (v.deposition) {
    return std::exp(c(s, j, 6) * 1.0E-3f * dt) *
           (c(s, j, 7) + c(s, j, 8) * 1.0E-3f * dt + c(s, j, 9) * 1.0E-6f * dt * dt);
  }
  return c(s, j, 6) + c(s, j, 7) * 1.0E-3f * dt + c(s, j, 8) * 1.0E-6f * dt * dt +
         c(s, j, 9) * 1.0E-9f * dt * dt * dt;
}

// The coating of patch i, when there is one: thickness and slot of its material (0: none).
struct Film {
  float d1 = 0.0f;
  int32_t slot = 0;
};

// A band's sums: the first interval's optics stand in for a band that carries no weight.
struct OpenBand {
  float first_a = 0.0f, first_r = 0.0f;
  bool has_first = false;
};

// Turns the weighted sums of band u into means. Intervals of weight 0.1 and 0.3 with emissivities
// 0.8 and 0.4 sum to 0.2, and 0.2 / 0.4 gives 0.5. WGT itself stays the plain sum. A second call
// for the same band would divide again.
void close_band(const PatchTables& p, int32_t i, int32_t u, const OpenBand& ob) {
  const float w = p.WGT(i, u);
  if (w > 0.0f) {
    p.EMS(i, u) = p.EMS(i, u) / w;
    p.RFL(i, u) = p.RFL(i, u) / w;
  } else {
    p.EMS(i, u) = ob.has_first ? ob.first_a : 0.0f;
    p.RFL(i, u) = ob.has_first ? ob.first_r : 0.0f;
  }
}

// Resets the sums of band w, so the intervals of a band must be contiguous: reopening a band would
// discard what it had gathered.
void open_band(const PatchTables& p, int32_t i, int32_t w, OpenBand& ob) {
  p.WGT(i, w) = p.EMS(i, w) = p.RFL(i, w) = p.v.band_start;
  ob = OpenBand{};
}

// The per-interval record of PATOPT.
void interval_record(int32_t w, float mat, float t, float nu_c, float n, float k) {
  if (NULLPR) return;
  recio::write_list(RESULT_UNIT, {"** band=", w, ", mat=", mat, ", T=", t, ", v[1/cm]=", nu_c,
                                  ", n=", n, ", k=", k});
}

// The spectral bands of patch i.
void spectral_bands(const PatchTables& p, int32_t i, const Coefficients& c, int32_t s,
                    const Film& film, float cohl, std::span<const int32_t> iball,
                    std::span<int32_t> ibst) {
  const Variant& v = p.v;
  const float t = p.prop(i, 5), mat = p.prop(i, 2), dt = t - REFERENCE_TEMPERATURE;
  // Below the semitransparent limit the given slab thickness is ignored and a huge one is used, so
  // that practically nothing passes through the slab.
  const float d2 = mat >= v.semitransparent_from ? p.prop(i, 1) : OPAQUE_THICKNESS;
  int32_t u = 1;
  OpenBand ob;
  open_band(p, i, 1, ob);
  // The loop covers 60 intervals whatever nint is; nint only sets the stride of OPTAB and must not
  // be smaller than 60.
  for (int32_t j = 1; j <= NSPECTRAL; ++j) {
    const int32_t w = iball[static_cast<size_t>(j - 1)];
    // Intervals outside the temperature window belong to no band. Their share of the emission is
    // left out, so the band weights of a patch can add up to less than 1.
    if (w == 0) continue;
    // Compacts IBST from interval to band order in place. Band numbers grow by at most one per
    // interval, so w <= j and no entry is overwritten before it is read. Doing this for a second
    // patch would read entries already moved, hence the test on i.
    if (i == 1) ibst[static_cast<size_t>(w - 1)] = ibst[static_cast<size_t>(j - 1)];
    if (w != u) {
      close_band(p, i, u, ob);
      open_band(p, i, w, ob);
      u = w;
    }
    // nu is the upper edge of interval j in 1/cm. For j = 20 it is 1000, the lower edge is 891.25
    // and the centre on the logarithmic scale is 944.06.
    const float nu = std::pow(10.0f, static_cast<float>(j) / 20.0f + 2.0f);
    // The arguments are c2 nu / T at the two edges. For j = 20 and T = 300 K they are about 4.274
    // and 4.796, and the difference of the two fractions is the interval's share of the emission.
    float df = BBFRAC(SECOND_RADIATION_CONSTANT * nu * INTERVAL_LOWER_EDGE / t) -
               BBFRAC(SECOND_RADIATION_CONSTANT * nu / t);
    df = std::max(df, v.weight_floor);
    const float nu_c = nu * INTERVAL_CENTRE;
    const float n = refractive_index(c, s, j, dt), k = extinction_index(v, c, s, j, dt);
    float n1 = 0.0f, k1 = 0.0f;
    if (film.slot > 0) {
      n1 = refractive_index(c, film.slot, j, dt);
      k1 = v.deposition ? k : extinction_index(v, c, film.slot, j, dt);
    }
    float a = 0.0f, r = 0.0f;
    // Wavenumbers in 1/m, as the thicknesses are in metres.
    if (v.deposition) {
      HEMOPT(t, PER_CM_TO_PER_M * nu_c, cohl, film.d1, d2, n, k, n1, k1, a, r);
    } else {
      WALOPT(0.0f, PER_CM_TO_PER_M * nu_c, cohl, film.d1, d2, n, k, n1, k1, a, r);
    }
    // Kept unweighted, so that close_band still has optics to fall back on when all the weights of
    // the band are zero.
    if (!ob.has_first) ob = {a, r, true};
    p.WGT(i, w) += df;
    p.EMS(i, w) += df * a;
    p.RFL(i, w) += df * r;
    if (!v.deposition) interval_record(w, mat, t, nu_c, n, k);
  }
  // The loop closes a band only when the next one begins, so the last band is closed here.
  close_band(p, i, u, ob);
}

// PATOPC, a semitransparent slab: each run of bands that share one semitransparent band carries
// the run's blackbody-weighted mean emissivity and reflectivity.
void regroup_by_semitransparent_band(const PatchTables& p, int32_t i,
                                     std::span<const int32_t> iball,
                                     std::span<const int32_t> ibst) {
  // wp and sp are the band and semitransparent band of the previous interval, b0 the first band of
  // the current run; se, sr and sw are the run's weighted sums. IBST must already be in band
  // order, as spectral_bands leaves it after patch 1.
  int32_t wp = 0, sp = 0, b0 = 0;
  float se = 0.0f, sr = 0.0f, sw = 0.0f;
  for (int32_t m = 1; m <= NSPECTRAL; ++m) {
    const int32_t w = iball[static_cast<size_t>(m - 1)];
    const int32_t s = w > 0 ? ibst[static_cast<size_t>(w - 1)] : 0;
    // The tables hold whole bands, so a band enters the sums once, at its first interval, and not
    // once per interval.
    if (w == wp) continue;
    if (s != sp) {
      // A change to 1 starts the first run and has nothing to write back. A change to a higher
      // number or to 0, on leaving the window, ends the run b0..wp.
      if (s > 1 || s == 0) {
        const float weight = std::max(sw, 1.0E-10f);
        // Bands of weight 0.2 and 0.3 with emissivities 0.5 and 0.7 give 0.31 / 0.5, so both
        // receive 0.62. WGT is unchanged, and the run's contribution to the total emissivity
        // remains 0.31.
        for (int32_t b = std::max(b0, 1); b <= wp; ++b) {
          p.EMS(i, b) = se / weight;
          p.RFL(i, b) = sr / weight;
        }
      }
      // Cleared before the current band is added below, so that band counts towards the new run
      // and not the one just written.
      se = sr = sw = 0.0f;
      b0 = w;
    }
    if (w > 0) {
      se += p.WGT(i, w) * p.EMS(i, w);
      sr += p.WGT(i, w) * p.RFL(i, w);
      sw += p.WGT(i, w);
    }
    wp = w;
    sp = s;
  }
}

// ---- Print-outs ----------------------------------------------------------------------------------

void rad_dat(int status) {
  // Routes each write status of rad.dat to the field-file error handler, so the print-out code
  // needs no checks of its own.
  if (status != recio::IO_OK) field_file_write_failed(RAD_DAT_UNIT, status);
}

void patopt_patch_printout(const PatchTables& p, int32_t i, std::span<const float> relpat,
                           int32_t nball) {
  if (NULLPR) return;
  const int32_t u = RESULT_UNIT;
  // RELPAT is indexed with the patch tables' leading dimension, so the caller must declare both
  // alike.
  auto rel = [&](int32_t c) { return relpat[p.at(i, c)]; };
  if (p.prop(i, 2) >= GAS_MATERIALS_BELOW) {
    recio::write_list(u, {"****** WALL:"});
    recio::write_list(u, {"the absorption length=", p.prop(i, 1)});
    for (int32_t c = 7; c >= 2; --c)
      recio::write_list(u, {"relative patch# " + std::to_string(c) + "=", rel(c)});
    if (p.prop(i, 3) > 0.0f) recio::write_list(u, {"SURFL"});
    if (rel(1) == 1.0f) recio::write_list(u, {"THINWALL"});
  } else {
    recio::write_list(u, {"SOLID WALL:"});
  }
  recio::write_list(u, {"****** band dependent properties"});
  const std::vector<float> w = p.row(p.wgt, i, nball), e = p.row(p.ems, i, nball),
                           r = p.row(p.rfl, i, nball);
  std::vector<float> tr(w.size());
  // Transmissivity is not stored; it is what reflection and absorption leave of 1, with the
  // emissivity standing for the absorptivity.
  for (size_t b = 0; b < tr.size(); ++b) tr[b] = 1.0f - r[b] - e[b];
  recio::write_list(u, {"PL(average)   ", w});
  recio::write_list(u, {"EM(average)   ", e});
  recio::write_list(u, {"RES(average)  ", r});
  recio::write_list(u, {"TRS(average)  ", tr});
  recio::write_list(u, {std::string(52, '&')});
}

void patopc_patch_printout(const PatchTables& p, int32_t i, std::span<const int32_t> relpat,
                           int32_t nbands, float em, float res, float trs) {
  const int32_t u = RAD_DAT_UNIT;
  auto rel = [&](int32_t c) { return relpat[p.at(i, c)]; };
  const float mat = p.prop(i, 2), d1 = p.prop(i, 3);
  rad_dat(recio::write_formatted(u, "(A22,I3,5(A5,I3))",
                                 {" Relative patches: #7=", rel(7), ", #6=", rel(6), ", #5=",
                                  rel(5), ", #4=", rel(4), ", #3=", rel(3), ", #2=", rel(2)}));
  rad_dat(recio::write_list(u, {"Other properties:"}));
  if (d1 > 0.0f && rel(1) == 1) {
    rad_dat(recio::write_list(u, {"Thin wall"}));
    rad_dat(recio::write_list(u, {"Material ", mat, " Material thickness ", d1}));
  } else if (d1 > 0.0f) {
    rad_dat(recio::write_list(u, {"SURFL"}));
    rad_dat(recio::write_list(u, {"Surface material ", mat, " layer thickness ", d1,
                                  " bulk material ", p.prop(i, 4), " bulk thickness ",
                                  p.prop(i, 1)}));
  } else {
    rad_dat(recio::write_list(u, {"Material ", mat, " Material thickness ", p.prop(i, 1)}));
  }
  rad_dat(recio::write_list(u, {"Temperature of radiating surface ", p.prop(i, 5)}));
  rad_dat(recio::write_formatted(u, "(A6,F6.3,2(A8,F6.3))",
                                 {" EM = ", em, "  RES = ", res, "  TRS = ", trs}));
  rad_dat(recio::write_list(u, {"****** Band dependent properties"}));
  const std::vector<float> w = p.row(p.wgt, i, nbands), e = p.row(p.ems, i, nbands),
                           r = p.row(p.rfl, i, nbands);
  std::vector<float> tr(w.size());
  for (size_t b = 0; b < tr.size(); ++b) tr[b] = 1.0f - r[b] - e[b];
  rad_dat(recio::write_formatted(u, "(A15,10F6.3)", {" PL(average)   ", w}));
  rad_dat(recio::write_formatted(u, "(A15,10F6.3)", {" EM(average)   ", e}));
  rad_dat(recio::write_formatted(u, "(A15,10F6.3)", {" RES(average)  ", r}));
  rad_dat(recio::write_formatted(u, "(A15,10F6.3)", {" TRS(average)  ", tr}));
  rad_dat(recio::write_list(u, {DASHES}));
}

// The band optics of patch i, spectral or grey. False after a stop.
bool band_optics(const PatchTables& p, int32_t i, const Coefficients& c,
                 std::span<const int32_t> matslt, const Film& film, float cohl, bool spectr,
                 std::span<const int32_t> iball, std::span<int32_t> ibst) {
  const int32_t s = slot_of(matslt, p.v.maxmat, p.prop(i, 2), i, "material");
  if (s == 0) return false;
  if (spectr) {
    spectral_bands(p, i, c, s, film, cohl, iball, ibst);
  } else {
    p.WGT(i, 1) = 1.0f;
    // In a grey run the first two columns of interval 1 hold emissivity and reflectivity instead
    // of the counter and the first n coefficient. The film and the band maps are not consulted.
    p.EMS(i, 1) = c(s, 1, 1);
    p.RFL(i, 1) = c(s, 1, 2);
  }
  return true;
}

}  // namespace

void PATOPT(int32_t npat, int32_t /*nbst*/, int32_t nball, std::span<const int32_t> iball,
            std::span<int32_t> ibst, std::span<const int32_t> matslt, float cohl, bool spectr,
            bool lcoat, std::span<const float> relpat, std::span<const float> pprop,
            std::span<float> rfl, std::span<float> ems, std::span<float> wgt,
            std::span<const float> optab) {
  // The values are positional and must follow the field order of Variant.
  const Variant v{false, 400.0f, 0.0f, 0.0f, NPAT_VIEW2D, MAXMAT_OPTICAL, NSPECTRAL};
  const PatchTables p{v, pprop, rfl, ems, wgt};
  const Coefficients c{optab, v.maxmat, v.nint};
  if (!NULLPR)
    recio::write_list(RESULT_UNIT, {"&&& information contained in the patchwise arrays &&&"});
  for (int32_t i = 1; i <= npat; ++i) {
    if (!NULLPR) {
      recio::write_list(RESULT_UNIT,
                        {"&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&& patch ", i, " &&"});
    }
    Film film;
    // Thin walls take no film. The film thickness is not tested here, so with lcoat set the film
    // material of any other patch needs a slot, even in a grey run.
    if (lcoat && relpat[p.at(i, 1)] != 1.0f) {
      film.d1 = p.prop(i, 3);
      film.slot = slot_of(matslt, v.maxmat, p.prop(i, 4), i, "film material");
      if (film.slot == 0) return;
    }
    if (!band_optics(p, i, c, matslt, film, cohl, spectr, iball, ibst)) return;
    // A grey run fills band 1 only; printing nball columns would show entries this call did not
    // set.
    patopt_patch_printout(p, i, relpat, spectr ? nball : 1);
  }
}

void PATOPC(int32_t npat, int32_t /*nbst*/, int32_t nball, std::span<const int32_t> iball,
            std::span<int32_t> ibst, std::span<const int32_t> matslt, float cohl, bool spectr,
            std::span<const int32_t> relpat, std::span<float> pprop, std::span<float> rfl,
            std::span<float> ems, std::span<float> wgt, std::span<const float> optab,
            int32_t npmax, int32_t nint, int32_t maxmat, int32_t /*nmatno*/) {
  const Variant v{true, 200.0f, 1.0E-20f, 1.0E-10f, npmax, maxmat, nint};
  const PatchTables p{v, pprop, rfl, ems, wgt};
  const Coefficients c{optab, v.maxmat, v.nint};
  rad_dat(recio::write_list(RAD_DAT_UNIT, {"Information contained in the patchwise arrays:"}));
  rad_dat(recio::write_line(RAD_DAT_UNIT, ""));
  for (int32_t i = 1; i <= npat; ++i) {
    rad_dat(recio::write_formatted(RAD_DAT_UNIT, "(A7,I3)", {" Patch ", i}));
    const float mat = p.prop(i, 2);
    if (mat < GAS_MATERIALS_BELOW) {
      // A gas cannot radiate as a surface: the patch has the wrong type.
      rad_dat(recio::write_list(RAD_DAT_UNIT, {"Gas as surface material: patch has wrong type?"}));
      immediate_stop();
    }
    Film film;
    // Unlike PATOPT, a film needs a positive thickness here, so the film material of an uncoated
    // patch is never looked up.
    if (relpat[p.at(i, 1)] != 1 && p.prop(i, 3) > 0.0f) {
      film.d1 = p.prop(i, 3);
      film.slot = slot_of(matslt, v.maxmat, p.prop(i, 4), i, "film material");
      if (film.slot == 0) return;
    }
    if (!band_optics(p, i, c, matslt, film, cohl, spectr, iball, ibst)) return;
    // Must come after band_optics, which supplies the band means and the reordered IBST, and
    // before the totals and print-out, which use the regrouped values.
    if (spectr && mat >= v.semitransparent_from) regroup_by_semitransparent_band(p, i, iball, ibst);
    const int32_t nbands = spectr ? nball : 1;
    float em = 0.0f, res = 0.0f, trs = 0.0f;
    for (int32_t b = 1; b <= nbands; ++b) {
      // The weights are fractions of the full blackbody emission and are not renormalised. The
      // three totals add up to the sum of the weights: if the window holds 0.98 of the emission,
      // they add up to 0.98.
      em += p.WGT(i, b) * p.EMS(i, b);
      res += p.WGT(i, b) * p.RFL(i, b);
      trs += p.WGT(i, b) * (1.0f - p.RFL(i, b) - p.EMS(i, b));
    }
    // p views this same array as read-only, but the columns read through it are 1 to 5, so writing
    // 6 and 7 does not disturb later reads.
    pprop[p.at(i, 6)] = em;
    pprop[p.at(i, 7)] = res;
    rad_dat(recio::write_list(RAD_DAT_UNIT, {mat >= v.semitransparent_from
                                                 ? "Semitransparent wall:"
                                                 : "Wall:",
                                             mat}));
    patopc_patch_printout(p, i, relpat, nbands, em, res, trs);
  }
}

}  // namespace braxo
