// Construction of the cell flag words: SETFAC over the whole field, SETOBS for one slab, and the
// text form BITSTR.
#include "control/cell_flags.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "control/setup_switches.hpp"
#include "control/startup_words.hpp"
#include "objects/object_masks.hpp"
#include "objects/moving_blockages.hpp"
#include "objects/object_startup.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/system_routines.hpp"
#include "util/per_run.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

namespace {

constexpr int32_t SLD = 13, VAC = 14, POR = 15;

// Slab location of a field given by its variable number, 0 when the field is absent.
int32_t field_slab(bool present, int32_t n) { return present ? M0F[n] : 0; }

void out_of_core_slabs(int32_t iz) {
  const int32_t unit = IDAT[DEPENDENT_SCRATCH_UNIT_WORD];
  const int32_t high = M0FRST + NFM;
  if (iz == 1) {
    REDSLB(unit, 1, M0FRST, NM);
    if (NZ >= 2) REDSLB(unit, 2, high, NM);
    return;
  }
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (M0F[n] != 0 && LSTORD(n)) COPYN(M0F[n], M0F[n] + NFM, NXNYST);
  }
  if (iz < NZ) REDSLB(unit, iz + 1, high, NM);
}

// Steps of the slab pointers and of L0FACZ after slab IZ.
void next_slab(int32_t iz) {
  if (NZ <= 1) return;
  L0FACZ = iz == NZ ? L0FACE : L0FACZ + NXNYST;
  if (ALLSLB) {
    ISHFNZ(0, M0F, NPHI, iz == NZ ? -(NZ - 1) * NFM : NFM);
  }
}

void flag_dump() {
  WRTX40("debug regarding l0face");
  WRTX40("logicals at the monitor point");
  const int32_t imon = (IZMON - 1) * NXNYST + (IXMON - 1) * NY + IYMON;
  WRNI4("ixmon", IXMON, "iymon", IYMON, "izmon", IZMON, "imon", imon);
  WRNI2("l0face", L0FACE, "l0facz", L0FACZ);
  WRNL1("sld", LWSLD(imon));
  WRTX40("lsldr: N,S,E,W,H,L; solids and walls");
  for (int32_t d = 1; d <= 6; ++d) WRNL1("lsldr", LWSHUT(imon, d));
  const auto face_line = print_flag_line;
  face_line(IXMON, IYMON, IZMON);
  WRSTAR();
  WRTX40("meanings of bits for a current cell:");
  WRLINE("   1   2   3   4   5   6   7   8   9  10  11  12  13  14");
  WRLINE(" nf  sf  ef  wf  hf  lf  nbo sbo ebo wbo hbo lbo sld vac");
  WRLINE("  15  16  17  18  19  20  21  22  23  24  25  26  27  28");
  WRLINE(" por nf0 sf0 ef0 wf0 hf0 lf0 nwp swp ewp wwp hwp lwp msf");
  for (int32_t iz = IZDB1; iz <= IZDB2; iz += std::max(NZPRIN, 1)) {
    for (int32_t ix = IXPRF; ix <= IXPRL; ix += std::max(NXPRIN, 1)) {
      for (int32_t iy = IYPRF; iy <= IYPRL; iy += std::max(NYPRIN, 1)) face_line(ix, iy, iz);
    }
  }
  WRSTAR();
}

}  // namespace

void print_flag_line(int32_t ix, int32_t iy, int32_t iz) {
  std::string bits;
  BITSTR(bits, 38, (iz - 1) * NXNYST + (ix - 1) * NY + iy);
  WRLINE(recio::format_text("(' face(',I3,',',I3,',',I3,') = ',A)", {ix, iy, iz, bits}));
}

void BITSTR(std::string& s, int32_t n, int32_t i) {
  std::string t = bit_picture(word_int(static_cast<int64_t>(L0FACE) + i));
  t.resize(static_cast<size_t>(std::max(n, 0)), ' ');
  s = t;
}

namespace {

// The material number a PRPS value is classed by: its magnitude, the default material for the
// mark of no material given, and for a mixture code -(100 m1 + m2) - fill (below -1), a cell of
// two materials, the lower of the two: solid only when both are (a free surface's band of
// mixture cells is fluid).
inline float class_material(float p, float unset) {
  const float a = std::fabs(p);
  const float m1 = std::floor(a * 0.01f), m2 = std::floor(a - 100.0f * m1);
  return a == 1.0e-10f ? unset : p < -1.0f ? std::min(m1, m2) : a;
}

// Material classes of a slab of PRPS, one word per cell: 1 above SOLPRP - 0.5, 2 below it,
// 4 vacant, 8 porous (not vacant). All 0 without the field.
SLAB_KERNEL [[gnu::optimize("vect-cost-model=dynamic")]] void classify_materials(int32_t l,
                                                                                  uint32_t* code) {
  const int32_t n = NXNYST;
  if (l == 0) {
    std::fill(code, code + n + 1, 0u);
    return;
  }
  const float t = SOLPRP - 0.5f;
  const float vac = VACPRP, por = PORPRP, unset = static_cast<float>(default_material_index);
  const float* f = F + l;
  for (int32_t i = 1; i <= n; ++i) {
    const float m = class_material(f[i], unset);
    const uint32_t v = m == vac ? 4u : 0u;
    code[i] = (m > t ? 1u : 0u) | (m < t ? 2u : 0u) | v | (m == por && v == 0u ? 8u : 0u);
  }
}

}  // namespace

bool solid_material(float prps) {
  return class_material(prps, static_cast<float>(default_material_index)) > SOLPRP - 0.5f;
}

namespace {

// The class buffers of SETOBS: low, current and high slab in the order given.
struct MaterialClasses {
  std::vector<uint32_t> buffer;
  std::vector<float> ones;
  int order[3] = {0, 1, 2};
  bool marching = false;  // SETFAC goes through the slabs in order
  int32_t last_iz = 0;
};
MaterialClasses material_classes;
const PerRun per_run{with_fields, material_classes};

// Face bit: the two cells lie on opposite sides of SOLPRP - 0.5.
inline uint32_t face(uint32_t c, uint32_t n) { return ((c & (n >> 1)) | ((c >> 1) & n)) & 1u; }
inline uint32_t vacant(uint32_t n) { return (n >> 2) & 1u; }

}  // namespace

SLAB_KERNEL [[gnu::optimize("vect-cost-model=dynamic")]] void SETOBS(int32_t iz, bool out) {
  if (FLAG || DBINDX) BANNER(1, "setobs", 0);
  const int32_t lp = field_slab(LPRPS, IPRPS);
  const int32_t le = field_slab(LEPOR, EPOR);
  const int32_t ln = field_slab(LNPOR, NPOR);
  const int32_t lh = field_slab(LHPOR, HPOR);
  XCYCZ = KZXCY > 0 && iz >= 1 && iz <= NZ && F[KZXCY + iz] != 0.0f;
  const int32_t lh_low = out ? KD1 : lh - NFM;
  const bool has_low = !ONEZ && iz > 1;
  const bool has_high = !ONEZ && iz < NZ;

  // The classes of the low, current and high slab. While SETFAC marches through the slabs the
  // current classes of the slab before are the low ones of this slab.
  const size_t slab = static_cast<size_t>(NXNYST) + 2;
  std::vector<uint32_t>& buffer = material_classes.buffer;
  if (buffer.size() != 3 * slab) buffer.assign(3 * slab, 0u);
  uint32_t* parts[3] = {buffer.data(), buffer.data() + slab, buffer.data() + 2 * slab};
  const bool follows = material_classes.marching && iz == material_classes.last_iz + 1;
  if (follows) std::swap(material_classes.order[0], material_classes.order[1]);
  uint32_t* low = parts[material_classes.order[0]];
  uint32_t* cur = parts[material_classes.order[1]];
  uint32_t* high = parts[material_classes.order[2]];
  // The slab's own classes are taken afresh: moving blockages may have changed them since.
  classify_materials(lp, cur);
  if (has_low && !follows) classify_materials(lp > 0 ? (out ? KDSTAG : lp - NFM) : 0, low);
  if (has_high) classify_materials(lp > 0 ? lp + NFM : 0, high);
  material_classes.last_iz = iz;

  constexpr uint32_t NF = 1u << 1, SF = 1u << 2, EF = 1u << 3, WF = 1u << 4, HF = 1u << 5,
                     LF = 1u << 6, NBO = 1u << 7, SBO = 1u << 8, EBO = 1u << 9, WBO = 1u << 10,
                     HBO = 1u << 11, LBO = 1u << 12, NF0 = 1u << 16, SF0 = 1u << 17,
                     EF0 = 1u << 18, WF0 = 1u << 19, HF0 = 1u << 20, LF0 = 1u << 21;
  // Absent porosity fields read as 1.0 (never zero); absent low and high slabs as this slab,
  // masked below.
  std::vector<float>& ones = material_classes.ones;
  if (ones.size() != slab + 1) ones.assign(slab + 1, 1.0f);
  float* __restrict flag = F + L0FACZ;
  const float* __restrict ep = le > 0 ? F + le : ones.data();
  const float* __restrict np = ln > 0 ? F + ln : ones.data();
  const float* __restrict hp = lh > 0 && has_high ? F + lh : ones.data();
  const float* __restrict hp_low = lh > 0 && has_low ? F + lh_low : ones.data();
  const uint32_t* __restrict cl_ = has_low ? low : cur;
  const uint32_t* __restrict cc_ = cur;
  const uint32_t* __restrict ch_ = has_high ? high : cur;
  // Words of the settings as locals: the flag stores could alias them.
  const int32_t nx = NX, ny = NY;
  const bool one_x = ONEX, one_y = ONEY, cyclic = XCYCZ;
  const uint32_t z_sides = ONEZ ? (PARAB ? 0u : HBO | LBO) : (has_low ? 0u : LBO) | (has_high ? 0u : HBO);
  const bool z_low = !ONEZ && has_low, z_high = !ONEZ && has_high;
  for (int32_t ix = 1; ix <= nx; ++ix) {
    const bool west_edge = ix == 1 && !cyclic;
    const bool east_edge = ix == nx && !cyclic;
    int32_t w_off = west_edge ? 0 : -ny;
    int32_t e_off = east_edge ? 0 : ny;
    if (cyclic && ix == 1) w_off = (nx - 1) * ny;
    if (cyclic && ix == nx) e_off = -(nx - 1) * ny;
    const uint32_t x_fixed = one_x ? EBO | WBO : (west_edge ? WBO : 0u) | (east_edge ? EBO : 0u);
    // All-ones masks of the sides that have a neighbour, so that the loop has no branches.
    const uint32_t m_west = 0u - static_cast<uint32_t>(!one_x && !west_edge);
    const uint32_t m_east = 0u - static_cast<uint32_t>(!one_x && !east_edge);
    const uint32_t m_low = 0u - static_cast<uint32_t>(z_low);
    const uint32_t m_high = 0u - static_cast<uint32_t>(z_high);
    const uint32_t m_y = 0u - static_cast<uint32_t>(!one_y);
    const uint32_t fixed = x_fixed | z_sides | (one_y ? NBO | SBO : 0u);
    const int32_t base = (ix - 1) * ny;
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const int32_t i = base + iy;
      uint32_t w = std::bit_cast<uint32_t>(flag[i]) | fixed;
      const uint32_t c = cc_[i];
      w |= (c & 1u) << SLD | ((c >> 2) & 1u) << VAC | ((c >> 3) & 1u) << POR;
      // y: the neighbours within the column
      const uint32_t m_s = m_y & (0u - static_cast<uint32_t>(iy != 1));
      const uint32_t m_n = m_y & (0u - static_cast<uint32_t>(iy != ny));
      const uint32_t cs = cc_[i - 1], cn = cc_[i + 1];
      const uint32_t south = face(c, cs) * SF | vacant(cs) * SBO |
                             static_cast<uint32_t>(np[i - 1] == 0.0f) * (SF0 | SBO);
      const uint32_t north = face(c, cn) * NF | vacant(cn) * NBO |
                             static_cast<uint32_t>(np[i] == 0.0f) * (NF0 | NBO);
      w |= (south & m_s) | (SBO & m_y & ~m_s) | (north & m_n) | (NBO & m_y & ~m_n);
      // x
      const uint32_t cw = cc_[i + w_off], ce = cc_[i + e_off];
      const uint32_t west = face(c, cw) * WF | vacant(cw) * WBO |
                            static_cast<uint32_t>(ep[i + w_off] == 0.0f) * (WF0 | WBO);
      const uint32_t east = face(c, ce) * EF | vacant(ce) * EBO |
                            static_cast<uint32_t>(ep[i] == 0.0f) * (EF0 | EBO);
      w |= (west & m_west) | (east & m_east);
      // z
      const uint32_t cl = cl_[i], ch = ch_[i];
      const uint32_t lower = face(c, cl) * LF | vacant(cl) * LBO |
                             static_cast<uint32_t>(hp_low[i] == 0.0f) * (LF0 | LBO);
      const uint32_t higher = face(c, ch) * HF | vacant(ch) * HBO |
                              static_cast<uint32_t>(hp[i] == 0.0f) * (HF0 | HBO);
      w |= (lower & m_low) | (higher & m_high);
      flag[i] = std::bit_cast<float>(w);
    }
  }
  if (out) {
    if (lh > 0 && KD1 > 0) COPYN(KD1, lh, NXNYST);
    if (lp > 0 && KDSTAG > 0) COPYN(KDSTAG, lp, NXNYST);
  }
  if (FLAG || DBINDX) BANNER(2, "setobs", 0);
}

void blockage_words() {
  if (KZBLK <= 0) return;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    SLBPRM(iz);
    if (NZ > 1 && ALLSLB) ISHFNZ(0, M0F, NPHI, iz == NZ ? -(NZ - 1) * NFM : NFM);
  }
}

void SETFAC() {
  if (FLAG || DBINDX) BANNER(1, "setfac", 0);
  if (FLAG) CHKF1(0, "SETFAC");
  const int32_t ibo[7] = {0, 7, 8, 9, 10, 11, 12};
  const int32_t if0[7] = {0, 16, 17, 18, 19, 20, 21};
  const int32_t iwp[7] = {0, 22, 23, 24, 25, 26, 27};
  const int32_t iax[7] = {0, 29, 29, 28, 28, 30, 30};
  std::copy(ibo, ibo + 7, IBO);
  std::copy(if0, if0 + 7, IF0);
  std::copy(iwp, iwp + 7, IWP);
  std::copy(iax, iax + 7, IAX);
  NBOFF[1] = 1;
  NBOFF[2] = -1;
  NBOFF[3] = NY;
  NBOFF[4] = -NY;
  NBOFF[5] = NFM;
  NBOFF[6] = -NFM;
  LPRPS = IPRPS != 0;
  LEPOR = EPOR != 0;
  LNPOR = NPOR != 0;
  LHPOR = HPOR != 0;
  LVPOR = VPOR != 0;
  // A cell that a moving blockage closes becomes vacuum until a moving-obstacle model says else.
  if (LPRPS && LVPOR) {
    PRPBLK = VACPRP;
    PRPOPN = 1.0f;
  }
  CHKF1(2, "SETFAC");
  if (L0FACE <= 0) return;
  const int64_t cells = static_cast<int64_t>(NXNYST) * NZ;
  std::fill(F + L0FACE + 1, F + L0FACE + 1 + cells, std::bit_cast<float>(int32_t{0}));
  L0FACZ = L0FACE;
  const bool out = !(ONEZ || PARAB || ALLSLB);
  material_classes.marching = true;
  material_classes.last_iz = -1;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    if (out) out_of_core_slabs(iz);
    if (LPRPS && LVPOR) {
      PRPVPR(1, iz);
      CHKF1(3, "SETFAC");
      if (PORUPD) {
        PRPVPR(2, iz);
        CHKF1(4, "SETFAC");
      }
    }
    if (KZBLK > 0) SLBPRM(iz);
    check_declared_materials(field_slab(LPRPS, IPRPS), iz);
    SETOBS(iz, out);
    CHKF1(iz + 100, "SETFAC");
    next_slab(iz);
  }
  material_classes.marching = false;
  CHKF1(30, "SETFAC");
  if (out) {
    const int32_t unit = IDAT[DEPENDENT_SCRATCH_UNIT_WORD];
    REDSLB(unit, 1, M0FRST, NM);
    if (NZ >= 2) REDSLB(unit, 2, M0FRST + NFM, NM);
  }
  CHKF1(31, "SETFAC");
  PORUPD = false;
  SETWPT(FSTEP);
  CHKF1(32, "SETFAC");
  if (DBINDX) flag_dump();
  if (FLAG || DBINDX) BANNER(2, "setfac", 0);
}

}  // namespace braxo
