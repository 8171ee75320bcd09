// The cell and face tests of the collocated body-fitted method on its CLFN flag word, the velocity
// and face-index functions, and the relative wall speed BFRLVL.
#include "gbfc/cell_tests.hpp"

#include "bfc/geometry_storage.hpp"
#include "control/run_state.hpp"
#include "gbfc/gbfs_words.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "multiblock/vector_frames.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/system_routines.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// VPOR(K') <= 0 or PRPS(K') >= SOLPRP, each when stored.
bool flow_blocked(int64_t kp) {
  return (gbpt.vpor && F[gbpt.vpor + kp] <= 0.0f) || (gbpt.prps && F[gbpt.prps + kp] >= SOLPRP);
}
// VPOR(K') = 0, or PRPS(K') equal to PORPRP or VACPRP.
bool thermal_blocked(int64_t kp) {
  // Only a porosity of exactly zero stops heat, whereas a negative one also stops flow; a cell can
  // therefore be closed to flow and open to heat.
  if (gbpt.vpor && F[gbpt.vpor + kp] == 0.0f) return true;
  if (!gbpt.prps) return false;
  const float p = F[gbpt.prps + kp];
  return p == PORPRP || p == VACPRP;
}
// A face is shared by two cells and its porosity is kept once, at the lower index. For cell 50, an
// offset of -4 reads word 46 and an offset of +4 reads word 50. A face index outside 1..6, or an
// absent store, counts as open.
bool face_porosity_zero(int64_t kp, int32_t k) {
  if (k < 1 || k > 6 || gbpt.porosity[k] == 0) return false;
  const int64_t n = kp + gbfs_faces.offset_kp[k];
  return F[gbpt.porosity[k] + (n < kp ? n : kp)] == 0.0f;
}
// Any k outside 1..6 gives the cell itself, so FACBLK with k = 0 reduces to CELBLK.
int64_t neighbour(int64_t kp, int32_t k) { return k >= 1 && k <= 6 ? kp + gbfs_faces.offset_kp[k] : kp; }
// The patch types WEST and SOUTH follow EAST and NORTH in the type table.
constexpr int32_t TYPE_WEST_PATCH = TYPE_EAST + 1;
constexpr int32_t TYPE_SOUTH_PATCH = TYPE_NORTH + 1;
// The zero test keeps variable 0 from matching an ITEM1 or ITEM2 that is itself 0.
bool thermal_variable(int32_t ivar) { return ivar != 0 && (ivar == ITEM1 || ivar == ITEM2); }

}  // namespace

bool CELBLK(int32_t KP) { return flow_blocked(KP); }
bool FACBLK(int32_t KP, int32_t k) {
  return flow_blocked(KP) || flow_blocked(neighbour(KP, k)) || face_porosity_zero(KP, k);
}
bool VARBLK(int32_t IVAR, int32_t KP) {
  return thermal_variable(IVAR) ? thermal_blocked(KP) : flow_blocked(KP);
}
// Looks at the neighbour and the face only, unlike FACBLK; a caller that needs the cell KP itself
// open has to ask VARBLK as well.
bool VFABLK(int32_t IVAR, int32_t KP, int32_t k) {
  return VARBLK(IVAR, static_cast<int32_t>(neighbour(KP, k))) || face_porosity_zero(KP, k);
}
bool THFBLK(int32_t KP, int32_t k) {
  return thermal_blocked(neighbour(KP, k)) || face_porosity_zero(KP, k);
}
bool THCBLK(int32_t KP) { return thermal_blocked(KP); }

// L picks the thermal bit, otherwise the flow bit. While no CLFN store exists both read as false,
// so no cell then passes as open.
bool CLFB12(int32_t K, bool L) { return clfn_bit(K, L ? CLFN_THERMAL : CLFN_FLOW); }
bool CLFFLO(int32_t K) { return clfn_bit(K, CLFN_FLOW); }

bool ISCVEL(int32_t IVAR) {
  return IVAR != 0 && (IVAR == IUC1 || IVAR == IVC1 || IVAR == IWC1);
}

void SDRVC1(int32_t IVAR, int32_t& k, bool& isU, bool& isV, bool& isW) {
  if (FLAG) BANNER(1, "SDRVC1", 0);
  isU = IVAR != 0 && IVAR == IUC1;
  isV = IVAR != 0 && IVAR == IVC1;
  isW = IVAR != 0 && IVAR == IWC1;
  k = CMPFAC(IVAR);
}

// Gives the face on the positive side of the component's direction, or 0 for other variables. Zero
// is tested first because an absent component also has index 0.
int32_t CMPFAC(int32_t IVAR) {
  if (IVAR == 0) return 0;
  if (IVAR == IVC1) return FACE_N;
  if (IVAR == IUC1) return FACE_E;
  if (IVAR == IWC1) return FACE_H;
  return 0;
}

int32_t PTFACE(int32_t type) {
  switch (type) {
    case TYPE_EAST:
    case TYPE_EWALL: return FACE_E;
    case TYPE_WEST_PATCH:
    case TYPE_WWALL: return FACE_W;
    case TYPE_NORTH:
    case TYPE_NWALL: return FACE_N;
    case TYPE_SOUTH_PATCH:
    case TYPE_SWALL: return FACE_S;
    case TYPE_HIGH:
    case TYPE_HWALL: return FACE_H;
    // Low patches and any type not listed above both end here, so the caller must pass a type that
    // has a face.
    default: return FACE_L;
  }
}

// Maps a pair of codes to the positive face of their axis: code 6 gives 1 (north), code 8 gives 5
// (high), and a code outside 3..8 gives 0.
int32_t TYPAX3(int32_t code) {
  if (code == 3 || code == 4) return 3;
  if (code == 5 || code == 6) return 1;
  if (code == 7 || code == 8) return 5;
  return 0;
}

// One-based position in the plane of the face, x fastest on north and south planes and y fastest
// on the others. A north face at IX = 2, IZ = 3 with NX = 5 gives 2 + 10 = 12.
int32_t FPLIDX(int32_t IX, int32_t IY, int32_t IZ, int32_t k) {
  if (k == FACE_N || k == FACE_S) return IX + (IZ - 1) * NX;
  if (k == FACE_E || k == FACE_W) return IY + (IZ - 1) * NY;
  return IY + (IX - 1) * NY;
}

// The double cross product removes the part of U along n, which must have unit length since the
// result scales with its square. U = (3, 4, 0) and n = (0, 1, 0) give (0, 0, 3), then (3, 0, 0),
// so the speed is 3.
float TANVEL(int32_t KP, const float* n) {
  auto at = [&](int32_t v) { return v && IPHUN[v] ? F[IPHUN[v] + KP] : 0.0f; };
  float a[3], b[3];
  CROSS3(at(NUCRT), at(NVCRT), at(NWCRT), n[0], n[1], n[2], a[0], a[1], a[2]);
  CROSS3(n[0], n[1], n[2], a[0], a[1], a[2], b[0], b[1], b[2]);
  return VLEN3(b[0], b[1], b[2]);
}

void BFRLVL(int32_t IPAT, int32_t IZ) {
  if (FLAG) BANNER(1, "BFRLVL", 0);
  float type = 0.0f;
  int32_t ixf, ixl, iyf, iyl, izf, izl, itf, itl;
  const std::string_view name = NAMPAT[IPAT].view();
  GETPTN(name, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  const int32_t f = PTFACE(static_cast<int32_t>(type));
  const bool rotating = name.substr(0, 2) == "RT" || name.substr(0, 2) == "rt";
  const int32_t l = L0PVAR(PV_RLVL, IPAT, IZ);
  const int32_t cells = (ixl - ixf + 1) * (iyl - iyf + 1);
  for (int32_t m = 1; m <= cells; ++m) F[l + m] = 0.0f;
  float wall[3] = {0.0f, 0.0f, 0.0f};
  const int32_t vars[3] = {IUC1, IVC1, IWC1};
  for (int c = 0; c < 3; ++c) {
    if (vars[c] == 0) continue;
    float coef = 0.0f, val = 0.0f;
    GETCOV(IPAT, vars[c], coef, val);
    // OPPVAL and SAME are markers, not speeds, so such a component is taken as at rest.
    wall[c] = val == OPPVAL || val == SAME ? 0.0f : val;
  }
  // Steps y fastest within the patch, the order in which the speeds are stored from l + 1.
  int32_t m = 0;
  for (int32_t ix = ixf; ix <= ixl; ++ix) {
    for (int32_t iy = iyf; iy <= iyl; ++iy) {
      ++m;
      const int64_t kp = gbfs_kp(ix, iy, IZ);
      auto at = [&](int32_t v) { return v && IPHUN[v] ? F[IPHUN[v] + kp] : 0.0f; };
      // These are the items CRTGBF fills, so it has to run after UC1, VC1 or WC1 change and before
      // this routine.
      const float u[3] = {at(NUCRT), at(NVCRT), at(NWCRT)};
      if (rotating) {
        float fc[3] = {0.0f, 0.0f, 0.0f};
        BFCRNR(ix, iy, IZ);
        BFFCT8(ix, iy, IZ, f, fc[0], fc[1], fc[2]);
        // Rotation about the z axis replaces the x and y wall values face by face; the z value
        // from GETCOV stays. With GBRSGA = 2 and fc = (3, 1) the wall moves at (2, -6).
        wall[0] = gbfs.GBRSGA * fc[1];
        wall[1] = -gbfs.GBRSGA * fc[0];
      }
      float n[3], area;
      BFFNRM(ix, iy, IZ, f, n[0], n[1], n[2], area);
      // The wall velocity is subtracted before projection, so its own normal part drops out along
      // with the fluid's.
      float d[3] = {u[0] - wall[0], u[1] - wall[1], u[2] - wall[2]}, a[3], b[3];
      CROSS3(d[0], d[1], d[2], n[0], n[1], n[2], a[0], a[1], a[2]);
      CROSS3(n[0], n[1], n[2], a[0], a[1], a[2], b[0], b[1], b[2]);
      F[l + m] = VLEN3(b[0], b[1], b[2]);
    }
  }
  if (FLAG) BANNER(2, "BFRLVL", 0);
}

}  // namespace braxo
