// The view-factor routines' laid-out run.
#include "support/view_factor_case.hpp"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"
#include "util/access/named_data.hpp"

namespace braxo::testing_support {

// The reset comes first because it would wipe the settings made below. The call also changes the
// working directory of the whole process, so each begin() needs a matching end() to restore it.
void ViewFactorCase::begin(int32_t print_unit) {
  reset_global_state();
  std::fill(&F[1], &F[kEnd + 1], 0.0f);
  fill_guard_words();
  LUPRT = print_unit;
  FREFTB[14].LU = print_unit;
  CARTES = true;
  TINY = 1.0E-30f;
  GREAT = 1.0E10f;
  set_special_values();
  NPHI = 20, NPHI2 = 40, NPHI3 = 60, NPHI4 = 80;
  for (int v = 1; v <= NPHI; ++v) NAME[v] = "nul";
  L0IST = 100, L0ISL = 300, L0ST = 500, L0SL = 900;
  IMAIN = 1, NRUN = 2;  // runs left: a stop unwinds as RunStop
  names_.clear();
  start_ = std::filesystem::current_path();
  std::string name = (std::filesystem::temp_directory_path() / "braxo-cast-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("no scratch directory");
  dir_ = name;
  std::filesystem::current_path(dir_);
}

void ViewFactorCase::end() {
  // The process leaves the scratch directory before it is removed; the error code keeps a failed
  // removal from throwing.
  std::filesystem::current_path(start_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
  NZONE = 0;
  zone_blocks = ZoneBlocks{};
  reset_global_state();
}

std::vector<float> ViewFactorCase::uniform(int32_t n, float length) {
  return std::vector<float>(static_cast<size_t>(n), length / static_cast<float>(n));
}

int32_t ViewFactorCase::grid_size(int axis) { return axis == 0 ? NX : (axis == 1 ? NY : NZ); }

// Call before fields() and value(), which use the NFM and NZ set here. A 4 x 3 grid gives NFM =
// 19.
void ViewFactorCase::grid(const std::vector<float>& dx, const std::vector<float>& dy,
                          const std::vector<float>& dz) {
  NX = static_cast<int32_t>(dx.size());
  NY = static_cast<int32_t>(dy.size());
  NZ = static_cast<int32_t>(dz.size());
  NXNY = NXNYST = NX * NY;
  NXST = NX, NYST = NY;
  NFM = NX * NY + 7;
  IZ = IZSTEP = 1;
  // The face positions of n cells take n + 1 words, so x and y have room for at most 299 cells
  // before the next axis begins.
  KXXU = kGrid, KYYV = kGrid + 300, KZZW = kGrid + 600;
  const std::vector<float>* widths[3] = {&dx, &dy, &dz};
  const int32_t at[3] = {KXXU, KYYV, KZZW};
  for (int a = 0; a < 3; ++a) {
    F[at[a]] = 0.0f;
    for (size_t i = 0; i < widths[a]->size(); ++i) {
      const int32_t k = at[a] + static_cast<int32_t>(i);
      F[k + 1] = F[k] + (*widths[a])[i];
    }
  }
}

int32_t ViewFactorCase::field_start(int32_t k) const {
  // The word before the field's first value, as iy counts from 1. With NFM = 19 and NZ = 2 the
  // fields lie 19 * 3 + 10 = 67 words apart, so variable 4 has its start at 200067.
  return kFields + (k - kFirstVariable) * (NFM * (NZ + 1) + 10);
}

void ViewFactorCase::fields(const std::vector<std::string>& names) {
  names_ = names;
  std::vector<SlabVariable> v;
  for (size_t k = 0; k < names.size(); ++k) {
    const int32_t n = kFirstVariable + static_cast<int32_t>(k);
    v.push_back({n, names_[k].c_str(), field_start(n), false});
  }
  lay_out_variables(v);
}

int32_t ViewFactorCase::variable(const std::string& name) const {
  const auto it = std::find(names_.begin(), names_.end(), name);
  return it == names_.end() ? 0 : kFirstVariable + static_cast<int32_t>(it - names_.begin());
}

float& ViewFactorCase::value(const std::string& name, int32_t ix, int32_t iy, int32_t iz) {
  // iy runs fastest, then ix, then the slab: on a 4 x 3 grid, cell (2, 1, 2) is 19 + 3 + 1 = 23
  // words past the start. The name must be a stored field, since variable() gives 0 for others.
  return F[field_start(variable(name)) + (iz - 1) * NFM + (ix - 1) * NY + iy];
}

void ViewFactorCase::patches(const std::vector<Patch>& list, const std::vector<Coval>& covals) {
  I0PAT = kPatchArea;
  NUMPAT = 0;
  for (const Patch& p : list)
    append_patch_record(p.name, p.type, {p.ixf, p.ixl, p.iyf, p.iyl, p.izf, p.izl, 1, 100000});
  int64_t q = kPatchArea + PATREC_WORDS * NUMPAT;
  // Looping over variables on the outside groups the entries by variable, whatever the order of
  // covals. An entry whose variable is not stored matches no n and is dropped.
  for (int32_t n = 1; n <= NPHI; ++n) {
    I0PHCV[n] = static_cast<int32_t>(q);
    int32_t count = 0;
    for (const Coval& c : covals) {
      if (variable(c.variable) != n) continue;
      const auto found = std::find_if(list.begin(), list.end(),
                                      [&](const Patch& p) { return p.name == c.patch; });
      F[q + 1] = static_cast<float>(found - list.begin() + 1);
      F[q + 2] = c.c;
      F[q + 3] = c.v;
      F[q + 4] = 0.0f;
      q += COVENT_WORDS;
      ++count;
    }
    I0PHCL[n] = COVENT_WORDS * count;
  }
  NPATCV = static_cast<int32_t>(q - kPatchArea);
  // Needs the final NPATCV, hence a second pass: variables without entries point at the end of the
  // patch area with length 0.
  for (int32_t n = 1; n <= NPHI; ++n)
    if (I0PHCL[n] == 0) I0PHCV[n] = I0PAT + NPATCV;
  NZONE = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip)
    if (NAMPAT[ip].view().substr(0, 3) == "@RI") ++NZONE;
  zone_blocks = ZoneBlocks{};
  zone_blocks.RPNO = kBlocks;
  zone_blocks.RFAC = kBlocks + 400;
  int32_t k = 0;
  // With "@RI" patches second and fourth in the list, RPNO(1) = 2 and RPNO(2) = 4.
  for (int32_t ip = 1; ip <= NUMPAT; ++ip)
    if (NAMPAT[ip].view().substr(0, 3) == "@RI") RPNO(++k) = static_cast<float>(ip);
}

void ViewFactorCase::cvd(const std::string& item, char type, const std::string& text) {
  std::string e = std::string("CVD") + std::string(7, ' ') + item;
  // Pads set and item to 25 columns, cutting a longer item, so the type stands in column 26 and
  // the text follows from column 27.
  e.resize(25, ' ');
  e += type;
  e += text;
  SPEDAT[++NSPDAT] = e;
}

void ViewFactorCase::write_file(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

std::string ViewFactorCase::read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The indices swap: GVIEW takes zone a first and zone c second.
double ViewFactorCase::factor(int32_t c, int32_t a) { return GVIEW(a, c, 1); }

}  // namespace braxo::testing_support
