// The cut-cell records: filling, reading, the pbcl.dat writer and the small point helpers.
#include <cmath>
#include <string>

#include "control/env/system_routines.hpp"
#include "control/env/trace.hpp"
#include "control/env/work_array_guard.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_sizes.hpp"
#include "finegrid/cell_geometry.hpp"
#include "objects/cut_cell_materials.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

constexpr int PBCL_UNIT = 90;

// Word k counts from 1 and n is the cut-cell number, not the cell number. Nothing is range-checked
// here, so n must lie in 1..NCUTC[id].
float record_word(int32_t id, int32_t n, int32_t k) { return F[PBIDX(id, n) + k]; }
int32_t cut_number(int32_t id, int32_t c) { return word_nint(int64_t{L0PBCL[id]} + c); }
// A cell without a record reads as 0, so a zero from PBFVOL, PBSVOL or PBOBJN can simply mean that
// the cell is not cut.
float cell_record_word(int32_t id, int32_t c, int32_t k) {
  const int32_t l = PBIDX2(id, c);
  return l == 0 ? 0.0f : F[l + k];
}

// Copies v into words first..first+n-1 of the record at l: first 13 with n 6 fills words 13-18.
void put(int32_t l, int32_t first, const float* v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) F[l + first + i] = v[i];
}

}  // namespace

// The store location is tested first because without a vrtc store the offset c would address
// unrelated words of F.
bool cell_is_cut(int32_t d, int32_t c) {
  return L0VRTC[d] != 0 && BITTST(word_int(int64_t{L0VRTC[d]} + c), PBCCUT);
}

int32_t PBIDX2(int32_t d, int32_t c) {
  const int32_t n = cut_number(d, c);
  // While NCUTC[d] is 0 the range is empty, so the result is 0 whatever word cut_number read.
  return n >= 1 && n <= NCUTC[d] ? PBIDX(d, n) : 0;
}

// Fills the record only: the pbcl, ctcl and vrtc entries that lead to it are not written here.
void SETPBS(int32_t l, int32_t id, int32_t i, int32_t j, int32_t k, const float* sc,
            const float* fc, float acut, float ds, float df, const float* fa, const float* av,
            float vf, const float* cc, const float* dff, const float* dsf, const float* sa,
            float vs, int32_t nobj) {
  if (FLAG) WRNI4("setpbs", 0, "i", i, "j", j, "k", k);
  F[l + 1] = static_cast<float>(i);
  F[l + 2] = static_cast<float>(j);
  F[l + 3] = static_cast<float>(k);
  put(l, 4, sc, 3);
  put(l, 7, fc, 3);
  F[l + 10] = acut;
  F[l + 11] = ds;
  F[l + 12] = df;
  put(l, 13, fa, 6);
  put(l, 19, av, 3);
  F[l + 22] = vf;
  put(l, 23, cc, 3);
  put(l, 26, dff, 6);
  put(l, 32, dsf, 6);
  put(l, 38, sa, 6);
  F[l + 44] = vs;
  for (int32_t w = 45; w <= 64; ++w) F[l + w] = 0.0f;
  F[l + 65] = static_cast<float>(nobj);
  for (int32_t w = 66; w <= 68; ++w) F[l + w] = 0.0f;
  // NCUTC[id] must already count this cell when the record is filled; otherwise the first record's
  // location is not kept.
  if (NCUTC[id] == 1) PBFRST[id] = l;
  CHKF1(0, "SETPBS");
}

void PBIJK(int32_t id, int32_t n, int32_t& i, int32_t& j, int32_t& k) {
  const int32_t l = PBIDX(id, n);
  i = word_nint(l + 1);
  j = word_nint(l + 2);
  k = word_nint(l + 3);
}
void PBCXYZ(int32_t id, int32_t n, float* xyz) {
  for (int32_t a = 0; a < 3; ++a) xyz[a] = record_word(id, n, pbrec::FLUID_CENTROID + a);
}
float PBFARE(int32_t id, int32_t n, int32_t k) { return record_word(id, n, pbrec::fluid_area(k)); }
float PBFVOL(int32_t id, int32_t c) { return cell_record_word(id, c, pbrec::FLUID_VOLUME); }
float PBSVOL(int32_t id, int32_t c) { return cell_record_word(id, c, pbrec::SOLID_VOLUME); }
int32_t PBOBJN(int32_t id, int32_t c) {
  return static_cast<int32_t>(cell_record_word(id, c, pbrec::OBJECT_PATCH));
}

// The cell's own record takes precedence over the neighbour's. For k = 3 the area is word 15 of
// c's record, or word 16 of cn's, the same face seen from the other side; an even k would pick the
// wrong word there.
float PBFACA(int32_t id, int32_t k, int32_t c, int32_t cn) {
  if (cell_is_cut(id, c)) return cell_record_word(id, c, pbrec::fluid_area(k));
  if (cell_is_cut(id, cn)) return cell_record_word(id, cn, pbrec::fluid_area_across(k));
  // Neither side is cut: the face is wholly open.
  const int32_t ny = NYDOM[id], nxny = NXNYD[id];
  // Inverts c = iy + (ix-1)*ny + (iz-1)*nxny. With ny = 4, nxny = 12 and c = 19: iz = 2, r = 6, ix
  // = 2, iy = 3.
  const int32_t iz = (c - 1) / nxny + 1, r = (c - 1) % nxny;
  return FGFARE(id, r / ny + 1, r % ny + 1, iz, k);
}

// On a false return a, d, p and m are left untouched.
bool PBCOUT(int32_t id, int32_t ix, int32_t iy, int32_t iz, float* a, float* d, float* p,
            int32_t& m) {
  const int32_t c = iy + (ix - 1) * NYDOM[id] + (iz - 1) * NXNYD[id];
  if (!cell_is_cut(id, c)) return false;
  const int32_t l = PBIDX2(id, c);
  // A cell can carry the cut mark without having a valid number; location 0 must not be read as a
  // record.
  if (l == 0) return false;
  const float length =
      std::sqrt(F[l + 19] * F[l + 19] + F[l + 20] * F[l + 20] + F[l + 21] * F[l + 21]);
  for (int32_t q = 0; q < 3; ++q) {
    a[q] = F[l + 23 + q];
    // The small addend makes a zero area vector give a zero normal instead of dividing by zero.
    d[q] = F[l + 19 + q] / (length + 1.0e-20f);
    p[q] = F[l + 7 + q];
  }
  // Word 65 numbers the cutting object, not a patch: its material is the one the cut-cell
  // temperatures use.
  m = cut_cell_material(static_cast<int32_t>(F[l + 65]));
  return true;
}

void FGPBDM() {
  if (FLAG) {
    BANNER(1, "fgpbdm", 0);
    WRTX40("writes pbcl.dat");
  }
  bool any = false;
  for (int32_t id = 1; id <= NDOMFG; ++id) any = any || NCUTC[id] > 0;
  if (!any) return;
  recio::OpenOptions o;
  o.file = "pbcl.dat";
  o.status = recio::FileStatus::Unknown;
  o.whole = true;
  int status = recio::open_unit(PBCL_UNIT, o);
  for (int32_t id = 1; id <= NDOMFG && status == recio::IO_OK; ++id) {
    // Only the innermost loop tests status: after a failed write the outer loops run on without
    // writing, and the first failure code is kept.
    for (int32_t iz = 1; iz <= NZDOM[id]; ++iz)
      for (int32_t ix = 1; ix <= NXDOM[id]; ++ix)
        for (int32_t iy = 1; iy <= NYDOM[id] && status == recio::IO_OK; ++iy) {
          float a[3], d[3], p[3];
          int32_t m = 0;
          if (!PBCOUT(id, ix, iy, iz, a, d, p, m)) continue;
          const int32_t c = iy + (ix - 1) * NYDOM[id] + (iz - 1) * NXNYD[id];
          status = recio::write_line(PBCL_UNIT, "PBCELL id,ijkd, a1 2 3, d1 2 3, pcl1 2 3");
          if (status == recio::IO_OK) status = recio::write_formatted(PBCL_UNIT, "(3I6)", {id, c, m});
          for (const float* v : {a, d, p})
            if (status == recio::IO_OK)
              status = recio::write_formatted(PBCL_UNIT, "(1P3E13.6)", {v[0], v[1], v[2]});
        }
  }
  // The unit is committed only if every write succeeded; a failure, also one in the commit itself,
  // closes the unit and leaves a message, and the routine returns normally.
  status = status == recio::IO_OK ? recio::commit_unit(PBCL_UNIT) : status;
  if (status != recio::IO_OK) {
    recio::close_unit(PBCL_UNIT);
    WRLINE("pbcl.dat not written: " + recio::failure_reason(status));
  }
  if (FLAG) BANNER(2, "fgpbdm", 0);
}

void FREETP(int32_t n) {
  // The total drops first, so the loop covers exactly the released words: from NFTOT = 100 with n
  // = 3, words 98..100 are filled.
  NFTOT -= n;
  for (int32_t i = 1; i <= n; ++i) F[NFTOT + i] = RDAT[60];
}

bool PTSAME(float x1, float y1, float z1, float x2, float y2, float z2) {
  // The shared difference is overwritten by each call, so a caller needing it must read it before
  // the next one; PTSAMV has its own.
  pt_difference[0] = x1 - x2, pt_difference[1] = y1 - y2, pt_difference[2] = z1 - z2;
  const float *v = pt_difference;
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < 1.0e-5f;
}
bool PTSAMV(const float* a, const float* b) {
  float* v = ptv_difference;
  for (int32_t q = 0; q < 3; ++q) v[q] = a[q] - b[q];
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) < 1.0e-5f;
}

// With L0VRTC and NCUTC at 0, cell_is_cut is false and PBIDX2 gives 0 for every cell. The records'
// words in F are not touched.
void clear_cut_cell_register() {
  for (int32_t d = 0; d <= MAX_DOMAINS; ++d) {
    L0PBCL[d] = L0CTCL[d] = L0VRTC[d] = 0;
    NCUTC[d] = PBFRST[d] = PBRLEN[d] = 0;
  }
  PBBASE = 0;
}

}  // namespace braxo
