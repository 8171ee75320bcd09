// Small routines of the patch sources for particular kinds of patch.
#include "assembly/patch_source_services.hpp"

#include <cmath>
#include <string>

#include "assembly/patch_source_entry.hpp"
#include "control/diag/diagnostic_prints.hpp"
#include "control/env/trace.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "models/builtin/mask_patches.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/messages/messages.hpp"
#include "util/per_run.hpp"

namespace braxo {

namespace {

constexpr int32_t PATCH_FILE_UNIT = 7;
constexpr int32_t RESULT_UNIT = 14;
constexpr float PENALTY = 1.0e5f;

// Cell (ix, iy) of the slab store at location l.
inline float& cell(int64_t l, int32_t ix, int32_t iy) {
  return F[l + int64_t{ix - 1} * NYST + iy];
}

// Stops the program at once after a line of its own.
[[noreturn]] void stop_at_once(std::string_view text) {
  WRTX80(text);
  immediate_stop();
}

}  // namespace

void SETG1(Logical& flag, int32_t k, float c) {
  k = std::abs(k);
  if (k < 1) {
    flag = false;
    stop_at_once("setg1 called with zero index");
  }
  if (!flag) {
    for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{k} + i] = 1.0f;
  }
  flag = true;
  if (c != 1.0f) {
    for (int32_t ix = IXF; ix <= IXL; ++ix)
      for (int32_t iy = IYF; iy <= IYL; ++iy) cell(k, ix, iy) = c;
  }
  if (source_entry.debug) PRSLBT(k, "G12C");
}

void VALOPP(int32_t l, int32_t p, int32_t itype) {
  int64_t offset = 0;
  switch (itype % 15) {
    case 2: offset = NYST; break;
    case 3: offset = -NYST; break;
    case 4: offset = 1; break;
    case 5: offset = -1; break;
    case 6: offset = NFM; break;
    case 7: offset = -NFM; break;
    default: break;
  }
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy)
      fieldfn::copy_word(cell(l, ix, iy), cell(p + offset, ix, iy));
}

void LNKSHF(int32_t n, int32_t& dx, int32_t& dy, int32_t& dz, const Text8& name) {
  // The shift of the last call: a time-moving name with an unknown direction keeps it.
  static int32_t last_shift = 0;
  static const PerRun last_shift_per_run{last_shift};
  int32_t s = n;
  if (name[1] == 'T') {
    const int32_t steps = ISTEP - 1;
    switch (name[2]) {
      case 'E': s = n + steps * NYST; break;
      case 'W': s = n - steps * NYST; break;
      case 'N': s = n + steps; break;
      case 'S': s = n - steps; break;
      case 'H': s = n + steps * NXNYST; break;
      case 'L': s = n - steps * NXNYST; break;
      default: s = last_shift; break;
    }
  }
  last_shift = s;
  const int64_t whole = NXNYNZ;
  int64_t j = (whole + s + int64_t{IZSTEP - 1} * NXNYST + int64_t{IXF - 1} * NYST + IYF - 1) % whole;
  if (j < 0) j += whole;  // a shift of more than one whole field backwards still wraps round
  const int64_t kz = j / NXNYST;
  const int64_t r = j + 1 - kz * NXNYST;
  const int64_t kx = (r - 1) / NYST;
  dx = static_cast<int32_t>(kx + 1 - IXF);
  dy = static_cast<int32_t>(r - kx * NYST - IYF);
  dz = static_cast<int32_t>(kz + 1 - IZSTEP);
}

namespace {

// What a link patch holds: a cell value, or the velocity of a staggered face (U's west, V's
// south, W's low). Named rather than read from the strides, which coincide on a grid one cell
// wide (NYST = 1 when NY = 1).
enum class LinkFace { cell, west, south, low };

// The cell before cell i of a slab across its west or south face, with the cyclic rule by which
// link partners are found: the first column's west neighbour is the last column, the first row's
// south neighbour the last row of the column.
int64_t cell_before(int64_t i, LinkFace face) {
  if (face == LinkFace::west) return i > NYST ? i - NYST : i - NYST + int64_t{NXST} * NYST;
  return (i - 1) % NYST != 0 ? i - 1 : i - 1 + NYST;
}

}  // namespace

void LNKVAL(const Text8& name, int32_t dx, int32_t dy, int32_t dz, int32_t ksu, int32_t kap,
            int32_t kapdv, float a) {
  const PatchSourceEntry& e = source_entry;
  if (e.debug) BANNER(1, "lnkval", 0);
  const int32_t mphi = INDVAR;
  const bool phase_fraction = mphi == stdvar::R1 || mphi == stdvar::R2;
  const int64_t value = phase_fraction ? KD8 : KD11;
  const int64_t partner_field = phase_fraction ? L0F(stdvar::P1) : e.phi;
  // The second phase's fraction takes the fixed-value mark of the link whichever fraction is
  // assembled: the equal-velocity update reads it there.
  const bool link_r2 = phase_fraction && ISTOF(stdvar::R2) != 0;
  LinkFace face = LinkFace::cell;
  const int32_t itype = e.itype;
  if (itype == 3 && (mphi == stdvar::U1 || mphi == stdvar::U2)) {
    if (e.debug) BANNER(2, "lnkval", 0);
    return;
  }
  if (itype == 2 && (mphi == stdvar::U1 || mphi == stdvar::U2)) {
    face = LinkFace::west;
  } else if (itype == 4 && (mphi == stdvar::V1 || mphi == stdvar::V2)) {
    face = LinkFace::south;
  } else if ((itype == 6 || itype == 7) && (mphi == stdvar::W1 || mphi == stdvar::W2)) {
    face = LinkFace::low;
  }
  if (dz != 0 && !INCORM) {
    WRTX80("A link patch reaches another slab, but the linked field is not held whole:");
    WRNTX4("patch", name.trimmed());
    error_stop(1);
  }
  const int64_t plane = partner_field + int64_t{dz} * NFM;
  const int64_t r2 = link_r2 ? L0F(stdvar::R2) : 0;
  const int64_t r2_plane = r2 + int64_t{dz} * NFM;
  const int64_t phi = e.phi;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t ip = iy + int64_t{ix - 1} * NYST;
      const int64_t jp = int64_t{NYST} * ((NXST + dx + ix - 1) % NXST) + 1 +
                         (NYST + dy + iy - 1) % NYST;
      const float av = F[plane + jp];
      if (face == LinkFace::cell) {
        F[value + ip] = av + a;
        if (link_r2) F[r2 + ip] = -std::fabs(F[r2_plane + jp]);
      } else if (face == LinkFace::west || face == LinkFace::south) {
        const int64_t ib = cell_before(ip, face), jb = cell_before(jp, face);
        const float b = F[phi + ib];
        if (av + b <= 0.0f) {
          F[value + ip] = av;
          F[ksu + ib] += PENALTY * (av - b);
          F[kap + ib] += PENALTY;
          if (kapdv > 0) F[kapdv + ib] += PENALTY;
        } else {
          F[value + ip] = b;
          F[ksu + jb] += PENALTY * (b - F[plane + jb]);
          F[kap + jb] += PENALTY;
          if (kapdv > 0) F[kapdv + jb] += PENALTY;
        }
      } else {
        F[value + ip] = av + a;
        // The first slab has no W below it: the low boundary's is 0.
        const float below = IZSTEP > 1 ? F[phi + ip - NFM] : 0.0f;
        if ((av + below) * static_cast<float>(dz) > 0.0f) F[int64_t{KD8} + ip] = 0.0f;
      }
    }
  }
  if (e.debug) BANNER(2, "lnkval", 0);
}

void MSKGEO(int32_t kd7, int32_t& geom, float /*coef*/, int32_t izf, int32_t izl) {
  if (geom <= 0) {
    WRTX80("A mask patch needs a patch type with a face area or volume:");
    WRNTX4("patch", source_entry.name.trimmed());
    error_stop(1);
  }
  GXMASK(kd7, izf, izl);
  for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{kd7} + i] *= F[int64_t{geom} + i];
  geom = kd7;
}

namespace {

// Reads lines of the patch file until one whose first 10 characters hold `key`, copying each
// to the result file when `copy` is set; false at the end of the file.
bool read_to_keyword(std::string_view key, bool copy) {
  std::string line;
  for (;;) {
    if (recio::read_line(PATCH_FILE_UNIT, line) != recio::IO_OK) return false;
    if (copy && recio::unit_is_open(RESULT_UNIT)) recio::write_list(RESULT_UNIT, {line});
    if (std::string_view(line).substr(0, 10).find(key) != std::string_view::npos) return true;
  }
}

}  // namespace

void RDPFIL(int32_t mphi, int32_t mode, int32_t target, int32_t ixf, int32_t ixl, int32_t iyf,
            int32_t iyl, int32_t /*izf*/, int32_t /*izl*/, int32_t /*izstep*/) {
  const std::string file(source_entry.name.view().substr(1, 7));
  const std::string trimmed(trim_right(file));
  if (recio::open_unit(PATCH_FILE_UNIT, {.file = trimmed,
                                         .status = recio::FileStatus::Old,
                                         .action = recio::FileAction::Read}) != recio::IO_OK) {
    recio::write_list(LUSCRN > 0 ? LUSCRN : 6, {"file not found", file});
    WRTX80("file not found " + file);
    error_stop(1);
  }
  bool ok = true;
  // The block of the variable: a line with INDVAR, then its number on the next record.
  for (;;) {
    if (!read_to_keyword("INDVAR", false)) {
      ok = false;
      break;
    }
    int32_t n = 0;
    if (recio::read_list(PATCH_FILE_UNIT, {n}) != recio::IO_OK) {
      ok = false;
      break;
    }
    if (n == mphi) break;
  }
  if (ok) {
    if (mode == 1) {
      ok = read_to_keyword("CO", true);
    } else if (mode == 2) {
      ok = read_to_keyword("VAL", true);
    } else {
      std::string line;
      ok = recio::read_line(PATCH_FILE_UNIT, line) == recio::IO_OK;
      if (ok && recio::unit_is_open(RESULT_UNIT)) recio::write_list(RESULT_UNIT, {line});
    }
  }
  // The values go to a scratch copy first, so that a short file leaves no half-read field.
  std::vector<float> values;
  for (int32_t ix = ixf; ok && ix <= ixl; ++ix) {
    for (int32_t iy = iyf; ok && iy <= iyl; ++iy) {
      float v = 0.0f;
      ok = recio::read_list(PATCH_FILE_UNIT, {v}) == recio::IO_OK;
      values.push_back(v);
    }
  }
  recio::close_unit(PATCH_FILE_UNIT);
  if (!ok) {
    WRTX80("The patch file " + trimmed + " ends before its values for");
    WRNI2("INDVAR", mphi, "mode", mode);
    error_stop(1);
  }
  size_t k = 0;
  for (int32_t ix = ixf; ix <= ixl; ++ix)
    for (int32_t iy = iyf; iy <= iyl; ++iy) F[int64_t{target} + int64_t{NYST} * (ix - 1) + iy] = values[k++];
}

void FNRSDF(int32_t y, int32_t x1, int32_t x2) {
  if (IXL < 0) return;
  const float tiny = TINY;
  fieldfn::cells("FNRSDF", {y, x1, x2},
                 [tiny](float& yv, float a, float b) { yv += (b - a) / (a * b + tiny); });
}

}  // namespace braxo
