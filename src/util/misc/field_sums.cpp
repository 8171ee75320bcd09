// Whole-field sums, averages and cell measures.
#include "util/misc/field_sums.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "util/slab/phase_mass.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

// The slab pointers of every stored variable stepped from slab to slab: NFM words on after each
// slab, back to slab 1 after the last. Whatever is left of the shift when the walk ends early,
// or a stop unwinds through it, is taken back.
class SlabPointers {
 public:
  SlabPointers() = default;
  SlabPointers(const SlabPointers&) = delete;
  SlabPointers& operator=(const SlabPointers&) = delete;
  ~SlabPointers() {
    if (shift_ != 0) ISHFNZ(0, M0F, count(), -shift_);
  }
  void step() {
    const int32_t inc = IZSTEP < NZ ? NFM : -(NZ - 1) * NFM;
    ISHFNZ(0, M0F, count(), inc);
    shift_ += inc;
  }

 private:
  static int32_t count() { return std::min(NPHI3, M0F_SIZE); }
  int32_t shift_ = 0;
};

// per_slab() for IZSTEP = 1..NZ with the slab pointers of that slab; false when it stopped the
// walk.
template <class PerSlab>
bool walk_slabs(PerSlab per_slab) {
  ScopedWord<int32_t> izstep(IZSTEP);
  SlabPointers pointers;
  for (IZSTEP = 1; IZSTEP <= NZ; ++IZSTEP) {
    if (!per_slab()) return false;
    pointers.step();
  }
  return true;
}

int32_t variable_named(std::string_view name) { return IVARNM(name.substr(0, 4)); }

int32_t cells_per_slab() { return NX * NY; }

// The phase mass of the current slab for variable n into its phase's mass store; false when the
// phase's density is not a stored field.
bool phase_mass(int32_t n, int32_t& mass) {
  const bool first = LTPHS1(n);
  if ((first ? DEN1 : DEN2) <= 0) return false;
  mass = first ? KM1 : KM2;
  const int32_t fraction = first ? 9 : 10;
  PHSMAS(mass, first ? KRHO1 : KRHO2, M0F[fraction], false);
  return true;
}

// Sums of value times mass (a) and of mass (b) over the whole field; false (with the message
// line) when a phase density is missing.
bool mass_weighted_sums(int32_t n, std::string_view message, bool with_density_line, float& a,
                        float& b) {
  a = 0.0f;
  b = 0.0f;
  return walk_slabs([&] {
    int32_t mass = 0;
    if (!phase_mass(n, mass)) {
      WRTX40(message);
      if (with_density_line) {
        if (LTPHS1(n)) {
          WRNI1("den1   ", DEN1);
        } else {
          WRNI1("den2    ", DEN2);
        }
      }
      return false;
    }
    const float* v = F + L0F(n);
    const float* m = F + mass;
    for (int32_t i = 1; i <= cells_per_slab(); ++i) {
      a = a + v[i] * m[i];
      b = b + m[i];
    }
    return true;
  });
}

}  // namespace

void SUMALL(float& s, std::string_view name) {
  const int32_t n = variable_named(name);
  if (n == 0) return;
  s = 0.0f;
  float a, b;
  if (mass_weighted_sums(n, "sumall requires 3D density storage", true, a, b)) s = a;
}

void AVERAGE(float& s, std::string_view name) {
  const int32_t n = variable_named(name);
  if (n == 0) return;
  float a, b;
  if (!mass_weighted_sums(n, "average requires 3D density storage", false, a, b)) return;
  s = b != 0.0f ? a / b : 0.0f;
}

void FNORMP(std::string_view name1, std::string_view name2, float p) {
  const int32_t n1 = variable_named(name1);
  const int32_t n2 = variable_named(name2);
  if (n1 == 0 || n2 == 0) return;
  float vmin = 1.0E20f;
  float vmax = -1.0E20f;
  walk_slabs([&] {
    const float* v = F + L0F(n1);
    for (int32_t i = 1; i <= cells_per_slab(); ++i) {
      if (v[i] < vmin) vmin = v[i];
      if (v[i] > vmax) vmax = v[i];
    }
    return true;
  });
  const float range = vmax - vmin;
  if (range <= 0.0f) return;
  walk_slabs([&] {
    const float* v = F + L0F(n1);
    float* out = F + L0F(n2);
    for (int32_t i = 1; i <= cells_per_slab(); ++i) {
      // Divided rather than multiplied by the reciprocal, so that the maximum maps to 1.0.
      const float t = (v[i] - vmin) / range;
      out[i] = t > 0.0f ? std::pow(t, p) : 0.0f;
    }
    return true;
  });
}

void PRTVAL(std::string_view name, int32_t ix, int32_t iy, int32_t iz) {
  const int32_t n = variable_named(name);
  if (n == 0) return;
  const int64_t at = static_cast<int64_t>(L0F(n)) + static_cast<int64_t>(ix - 1) * NY + iy +
                     static_cast<int64_t>(iz - IZSTEP) * NFM;
  const float v = at >= 1 && at <= NFDIM ? F[at] : 0.0f;
  WRNI3("At ix   ", ix, "iy      ", iy, " and iz ", iz);
  std::string text = "variable " + NAME[n].str() + " has the";
  text.resize(38, ' ');
  WRTX40(text);
  WRNR1("VALUE   ", v);
}

float VOLCEL(int32_t i) {
  if (BFC) return F[static_cast<int64_t>(L0VLBF) + static_cast<int64_t>(IZSTEP - 1) * NXNY + i];
  return F[static_cast<int64_t>(IGSH == 0 ? IVOL : KUVTMP) + i];
}

float VOLCLZ(int32_t i, int32_t iz) {
  ScopedWord<int32_t> izstep(IZSTEP, iz);
  return VOLCEL(i);
}

float CELMAS(int32_t i, int32_t iph) {
  const bool high = IGSH != 0;
  const float rho1 = F[static_cast<int64_t>(high ? KRHO1H : KRHO1) + i];
  if (ONEPHS) return rho1 * VOLCEL(i);
  if (iph == 1) return rho1 * F[static_cast<int64_t>(L0F(stdvar::R1)) + i] * VOLCEL(i);
  const float rho2 = F[static_cast<int64_t>(high ? KRHO2H : KRHO2) + i];
  return rho2 * F[static_cast<int64_t>(L0F(stdvar::R2)) + i] * VOLCEL(i);
}

float CELMSZ(int32_t i, int32_t iph, int32_t iz) {
  ScopedWord<int32_t> izstep(IZSTEP, iz);
  return CELMAS(i, iph);
}

}  // namespace braxo
