// The CONV library GXCONVEC: its set-up, the own-direction convection of the velocities
// (GXCNUE, GXCNVN, GXCNWH) and the dispatch of its energy sources.
#include "models/convection/convection_library.hpp"

#include <algorithm>
#include <string_view>

#include "assembly/assembly_words.hpp"
#include "bfc/geometry_access.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/constant_tables.hpp"
#include "control/storage_requests.hpp"
#include "models/convection/energy_sources.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

// Turns face mass fluxes into the convection coefficients of each velocity in its own direction.
// GXCONVEC steers everything: the start call runs set_up, which records store locations and
// velocity variables in S, and later calls read them back. On a convection call
// velocity_convection picks the direction's routine, which upwinds density and fraction, averages
// neighbouring face fluxes and leaves the inflow part in KD11 and KD12 or in KD2. When H1 or TEM1
// is solved, the routines also fill the ratio fields handed to the energy sources. The z routine
// carries values between calls, so its order of calls matters.
ConvectionLibrary& S = convection_library;

// ---- Set-up -----------------------------------------------------------------------------------

// The three lines of a setting the option cannot run without, and the end of the run.
[[noreturn]] void refuse(std::string_view requirement) {
  WRTX40("Shock correction requires:");
  WRTX40(requirement);
  WRTX40("Please correct Q1 and run again.");
  error_stop(2);
}

int32_t make_slab(std::string_view name) {
  int32_t l0 = 0;
  GXMAKE(l0, NXNY, name);
  return l0;
}

// The clearing runs from l0+1 to l0+n because cell k lies at l0+k. When no location comes back,
// nothing is written and the caller gets 0 or less, which the ratio code takes as absent.
int32_t make_cleared_field(std::string_view name) {
  int32_t l0 = 0;
  const int32_t n = NXNY * NZ;
  GXMAKE(l0, n, name);
  if (l0 > 0) std::fill(F + l0 + 1, F + l0 + 1 + n, 0.0f);
  return l0;
}

bool has_patch_beginning(std::string_view prefix) {
  for (int32_t ip = 1; ip <= NUMPAT; ++ip)
    if (NAMPAT[ip].view().substr(0, prefix.size()) == prefix) return true;
  return false;
}

// The name is looked up first, so LSOLVD is not asked about a variable number of 0.
bool solved_by_name(std::string_view name) {
  const int32_t v = IVARNM(name);
  return v > 0 && LSOLVD(v);
}

void set_up() {
  // Dropping the old locations first also clears set_up. It turns true only on the last line, so a
  // return before that leaves the later calls of GXCONVEC without effect.
  S = ConvectionLibrary{};
  if (!UCONV) {
    // Without the option there are none of its stores: an ENTSOR patch cannot be served.
    if (has_patch_beginning("ENTSOR")) refuse("UCONV=T for the ENTSOR patches in Q1.");
    return;
  }
  if (!NULLPR) {
    WRTXU6("GXCONVEC OF 02/01/00 HAS BEEN CALLED");
    WRTX40("GXCONVEC OF 02/01/00 HAS BEEN CALLED");
  }
  S.RHOUP = make_slab("RHUP");
  S.CON = make_slab("CON");
  S.CH = make_slab("CH");
  S.CL = make_slab("CL");
  // With one slab ALOW stays 0, and GXCNWH then neither refreshes nor reads it.
  if (NZ > 1) S.ALOW = make_slab("ALOW");
  S.entrainment = solved_by_name("H1") || solved_by_name("TEM1");
  if (S.entrainment) {
    if (NX > 1) {
      S.FE = make_cleared_field("FE");
      S.FW = make_cleared_field("FW");
    }
    if (NY > 1) {
      S.FN = make_cleared_field("FN");
      S.FS = make_cleared_field("FS");
    }
    if (NZ > 1) {
      S.FH = make_cleared_field("FH");
      S.FL = make_cleared_field("FL");
      S.CLL = make_slab("CLL");
      // The last slab of FL starts at weight 1 instead of the cleared 0. The offset is formed in
      // 64 bits because it spans nearly the whole field.
      const int64_t last = S.FL + int64_t{NZ - 1} * NXNY;
      for (int32_t ix = IXF; ix <= IXL; ++ix)
        for (int32_t iy = IYF; iy <= IYL; ++iy) F[last + iy + (ix - 1) * NY] = 1.0f;
    }
  }
  if (DEN1 <= 0 || !LSTORD(DEN1)) return refuse("STORE(RHO1);RHO1=TLPXn in Q1.");
  if (!ONEPHS) {
    S.RUP = make_slab("RUP");
    if (DEN2 <= 0 || !LSTORD(DEN2)) return refuse("STORE(RHO2);RHO2=TLPXn in Q1.");
  }
  // GXCNWH forms the high-face area of the next slab as HPOR times these two widths, so both must
  // be made here for a porous Cartesian grid.
  if (!BFC && HPOR > 0 && LSTORD(HPOR)) {
    MAKE(LB[layout::kword(KXYDX)]);
    MAKE(LB[layout::kword(KXYDY)]);
  }
  const int32_t phases = ONEPHS ? 1 : 2;
  for (int32_t p = 0; p < phases; ++p) {
    if (!BFC) {
      // Phases alternate within a direction: p = 1, d = 1 gives U1 + 3. velocity_convection undoes
      // this with 3 % 2 = 1 for the phase and 3 / 2 = 1 for the direction.
      for (int32_t d = 0; d < 3; ++d) S.velocity[p][d] = stdvar::U1 + p + 2 * d;
      continue;
    }
    const char* names[2][3] = {{"UCMP", "VCMP", "WCMP"}, {"U2CM", "V2CM", "W2CM"}};
    const int32_t cells[3] = {NX, NY, NZ};
    for (int32_t d = 0; d < 3; ++d) {
      S.velocity[p][d] = IVARNM(names[p][d]);
      // A direction of one cell may lack its component; its entry then stays 0.
      if (cells[d] > 1 && S.velocity[p][d] == 0)
        return refuse(p == 0 ? "STORE(UCMP,VCMP,WCMP) in Q1." : "STORE(U2CM,V2CM,W2CM) in Q1.");
    }
  }
  S.set_up = true;
}

// ---- Lateral directions -----------------------------------------------------------------------

// One in-plane direction: cells of the slab along it, their stride and whether it wraps round.
struct Lateral {
  int32_t count, stride;
  bool cyclic;
  // Stride 1 means y, otherwise x. With NY = 4, cell 6 has position 2 either way: IY = 2 and IX =
  // 2.
  int32_t position(int32_t k) const { return stride == 1 ? (k - 1) % NY + 1 : (k - 1) / NY + 1; }
  // The cell d steps along from k; beyond the last or before the first cell the wrapped one,
  // and without wrapping k itself (the caller never uses that value).
  int32_t step(int32_t k, int32_t d) const {
    const int32_t p = position(k) + d;
    if (p >= 1 && p <= count) return k + d * stride;
    if (!cyclic) return k;
    // Adding count keeps the remainder from going negative at p = 0. With NX = 5 and NY = 4, one
    // step on from cell 18 (IX 5, IY 2) gives p = 6, wrapped = 1 and cell 18 - 16 = 2.
    const int32_t wrapped = (p - 1 + count) % count + 1;
    return k + (wrapped - position(k)) * stride;
  }
};

// Works in separate passes because each needs its neighbours' finished results: all con before ch,
// and all ch before cl, whose first cell may wrap to the last. Fluxes con of 2 and 4 on successive
// faces give ch = 3, hence KD11 = 0 here and KD12 = 3 in the next cell.
void lateral_coefficients(const Lateral& a, int32_t vel, int32_t den, int32_t r, int32_t area,
                          int32_t rhoup_store, int32_t rup_store, int32_t ch_store,
                          int32_t cl_store, int32_t con_store, int32_t plus_ratio,
                          int32_t minus_ratio, bool ent) {
  const float* u = slab::store(L0F(vel));
  const float* rho = slab::store(L0F(den));
  const float* fr = r > 0 ? slab::store(L0F(r)) : nullptr;
  const float* ar = slab::store(area);
  float* rhoup = slab::store(rhoup_store);
  float* con = slab::store(con_store);
  float* ch = slab::store(ch_store);
  float* cl = slab::store(cl_store);
  float* kd11 = slab::store(KD11);
  float* kd12 = slab::store(KD12);
  const int32_t n = NXNY;
  for (int32_t k = 1; k <= n; ++k) {
    // u[k] sits on the positive face of cell k, so a positive value carries cell k's density and
    // any other value the next cell's. The fraction must come from the same cell.
    const int32_t up = u[k] > 0.0f ? k : a.step(k, 1);
    rhoup[k] = rho[up];
    if (fr != nullptr) {
      if (rup_store > 0) F[rup_store + k] = fr[up];
      rhoup[k] *= fr[up];
    }
    con[k] = rhoup[k] * u[k] * ar[k];
  }
  // The velocity cell's faces lie at the centres of the scalar cells: the mean of two fluxes.
  const int32_t last = a.cyclic ? a.count : a.count - 2;
  for (int32_t k = 1; k <= n; ++k) {
    // Without wrapping, count cells have count - 1 inner faces, and the velocity on the last of
    // them has no positive neighbour. With count = 5 the velocities are 1 to 4 and ch is non-zero
    // only for positions 1 to 3.
    ch[k] = a.position(k) <= last ? 0.5f * (con[k] + con[a.step(k, 1)]) : 0.0f;
    kd11[k] = std::max(-ch[k], 0.0f);
  }
  for (int32_t k = 1; k <= n; ++k) {
    const bool first = a.position(k) == 1;
    cl[k] = first ? (a.cyclic ? ch[a.step(k, -1)] : 0.0f) : ch[k - a.stride];
    kd12[k] = std::max(cl[k], 0.0f);
  }
  if (!ent || plus_ratio <= 0 || minus_ratio <= 0) return;
  const int64_t slab = int64_t{IZSTEP - 1} * NXNY;
  float* fp = F + plus_ratio + slab;
  float* fm = F + minus_ratio + slab;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t p = a.position(k);
    // Each ratio is a face flux over the mean flux of two faces, so the energy sources can turn a
    // mean velocity back into a face value. With con 4 here and 2 on the next face, ch is 3 and fp
    // is 4/3. Positions lacking the needed cells take weight 1, wrapped grids included.
    fm[k] = p < 3 ? 1.0f : con[k - a.stride] / (TINY + ch[k - 2 * a.stride]);
    fp[k] = p < a.count - 1 ? con[k] / (TINY + ch[k]) : 1.0f;
  }
}

}  // namespace

void GXCNUE(int32_t U, int32_t DEN, int32_t R, int32_t RHOUP, int32_t RUP, int32_t CH, int32_t CL,
            int32_t CON, int32_t FE, int32_t FW, bool ENT) {
  lateral_coefficients({NX, NY, static_cast<bool>(XCYCLE)}, U, DEN, R, IAEX, RHOUP, RUP, CH, CL,
                       CON, FE, FW, ENT);
}

void GXCNVN(int32_t V, int32_t DEN, int32_t R, int32_t RHOUP, int32_t RUP, int32_t CH, int32_t CL,
            int32_t CON, int32_t FN, int32_t FS, bool ENT) {
  lateral_coefficients({NY, 1, false}, V, DEN, R, IANY, RHOUP, RUP, CH, CL, CON, FN, FS, ENT);
}

// ---- High and low directions ------------------------------------------------------------------

void convection_low_area(int32_t ALOW) {
  float* alow = slab::store(ALOW);
  const bool low_slab = IZSTEP > 1;
  const bool porous = HPOR > 0 && LSTORD(HPOR);
  for (int32_t k = 1; k <= NXNY; ++k) {
    if (BFC && low_slab && geometry_location(APROJH) > 0) {
      // The low face of a slab is the high face of the one below, hence IZSTEP - 2: slab 3 reads
      // the words of slab 2. Slab 1 has none below and falls through to its own high-face area.
      alow[k] = F[APROJH + int64_t{IZSTEP - 2} * NXNY + k];
    } else if (!BFC && porous && low_slab) {
      alow[k] = F[L0F(HPOR) - NFM + k] * F[KXYAL + k];
    } else {
      alow[k] = F[IAHZ + k];
    }
  }
}

// NDIREC 6 handles the low neighbour and 5 the high one. Above slab 1 the call with 5 takes its
// low-face flux from CH, where the call with 6 for the same slab left it, so 6 must come first.
// CLL likewise carries the mean of the slab below, so the calls with 6 must climb slab by slab.
void GXCNWH(int32_t NDIREC_, int32_t W, int32_t DEN, int32_t R, int32_t RHOUP, int32_t RUP,
            int32_t CH, int32_t CL, int32_t ALOW, int32_t FH, int32_t FL, int32_t CLL, bool ENT) {
  const float* w = slab::store(L0F(W));
  const float* rho = slab::store(L0F(DEN));
  const float* fr = R > 0 ? slab::store(L0F(R)) : nullptr;
  const float* ahigh = slab::store(IAHZ);
  float* rhoup = slab::store(RHOUP);
  float* ch = slab::store(CH);
  float* cl = slab::store(CL);
  float* kd2 = slab::store(KD2);
  const int32_t h = NFM;
  // Slabs beyond the last are never read: the last slab stands in for them.
  const bool low = IZSTEP > 1, high = IZSTEP < NZ, second_high = IZSTEP < NZ - 1;
  // Returns density times fraction of the chosen cell and records both under k. A second call for
  // the same k overwrites the record, so after NDIREC 6 the stores hold the high-face values.
  auto upwind = [&](int32_t cell, int32_t k) {
    float v = rho[cell];
    if (fr != nullptr) {
      if (RUP > 0) F[RUP + k] = fr[cell];
      v *= fr[cell];
    }
    rhoup[k] = v;
    return v;
  };
  const int64_t slab = int64_t{IZSTEP - 1} * NXNY;
  if (NDIREC_ == 6) {
    if (ALOW > 0) convection_low_area(ALOW);
    float* fl = ENT && FL > 0 ? F + FL + slab : nullptr;
    float* cll = CLL > 0 ? slab::store(CLL) : nullptr;
    for (int32_t k = 1; k <= NXNY; ++k) {
      cl[k] = 0.0f;
      if (low) {
        const float a = ALOW > 0 ? F[ALOW + k] : ahigh[k];
        cl[k] = upwind(w[k - h] > 0.0f ? k - h : k, k) * w[k - h] * a;
      }
      ch[k] = upwind(w[k] > 0.0f || !high ? k : k + h, k) * w[k] * ahigh[k];
      const float mean = 0.5f * (cl[k] + ch[k]);
      if (fl != nullptr && cll != nullptr) {
        // cll still holds the mean of the slab below here; the next line replaces it with this
        // slab's, so the two cannot be swapped.
        fl[k] = IZSTEP == 1 ? 0.0f : IZSTEP == 2 ? 1.0f : cl[k] / (cll[k] + TINY);
        cll[k] = mean;
      }
      kd2[k] = std::max(mean, 0.0f);
    }
    return;
  }
  if (NDIREC_ != 5) return;
  const bool porous = !BFC && HPOR > 0 && LSTORD(HPOR);
  float* fh = ENT && FH > 0 ? F + FH + slab : nullptr;
  for (int32_t k = 1; k <= NXNY; ++k) {
    if (IZSTEP == 1) {
      cl[k] = upwind(w[k] > 0.0f || !high ? k : k + h, k) * w[k] * ahigh[k];
    } else {
      cl[k] = ch[k];
    }
    ch[k] = 0.0f;
    if (high) {
      const int32_t next = k + h;
      // The velocity on the next slab's high face draws from two slabs up when it is not positive.
      // Where that slab does not exist, the next slab's own density serves.
      const int32_t up = w[next] > 0.0f || !second_high ? next : next + h;
      float area = ahigh[k];
      if (BFC && geometry_location(APROJH) > 0) {
        area = F[APROJH + int64_t{IZSTEP} * NXNY + k];
      } else if (porous) {
        area = F[L0F(HPOR) + NFM + k] * F[KXYDX + k] * F[KXYDY + k];
      }
      ch[k] = upwind(up, k) * w[next] * area;
    }
    const float mean = 0.5f * (cl[k] + ch[k]);
    if (fh != nullptr) fh[k] = cl[k] / (mean + TINY);
    // Only flow towards the low side brings in the high neighbour: fluxes of -1 and -3 give a mean
    // of -2 and a coefficient of 2.
    kd2[k] = std::max(-mean, 0.0f);
  }
}

// ---- The entry --------------------------------------------------------------------------------

namespace {

void velocity_convection() {
  const int32_t v = INDVAR;
  if (v < stdvar::U1 || v > stdvar::W2) return;
  const int32_t phase = (v - stdvar::U1) % 2;
  if (phase == 1 && ONEPHS) return;
  const int32_t den = phase == 0 ? DEN1 : DEN2;
  // A 0 here makes the routines skip the fraction, so one-phase fluxes use density alone.
  const int32_t r = ONEPHS ? 0 : (phase == 0 ? stdvar::R1 : stdvar::R2);
  const int32_t direction = (v - stdvar::U1) / 2;
  const int32_t vel = S.velocity[phase][direction];
  // Each velocity is treated only in its own direction; for any other pairing the coefficients are
  // left as they were.
  if (direction == 0 && NDIREC == 3) {
    GXCNUE(vel, den, r, S.RHOUP, S.RUP, S.CH, S.CL, S.CON, S.FE, S.FW, S.entrainment);
  } else if (direction == 1 && NDIREC == 1) {
    GXCNVN(vel, den, r, S.RHOUP, S.RUP, S.CH, S.CL, S.CON, S.FN, S.FS, S.entrainment);
  } else if (direction == 2 && (NDIREC == 5 || NDIREC == 6)) {
    GXCNWH(NDIREC, vel, den, r, S.RHOUP, S.RUP, S.CH, S.CL, S.ALOW, S.FH, S.FL, S.CLL,
           S.entrainment);
  }
}

}  // namespace

void GXCONVEC() {
  if (IGR == GROUP_START && ISC == START_STORAGE) {
    set_up();
    return;
  }
  // Without the option or a completed set-up the store locations are 0, so nothing below may run.
  if (!UCONV || !S.set_up) return;
  if (IGR == GROUP_TERMS && ISC == TERMS_CONVECTION) {
    velocity_convection();
  } else if (IGR == GROUP_SOURCES && ISC == source_value_section(1)) {
    convection_energy_sources();
  }
}

}  // namespace braxo
