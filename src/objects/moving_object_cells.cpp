// SETMOVE, LIMBVH, OBVELP, the point acceleration and the moving domain.
#include "objects/moving_object_cells.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/domain_tables.hpp"
#include "objects/joint_motion.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_data.hpp"
#include "objects/object_domains.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"

namespace braxo {

namespace {

// Carries the motion of joints into the grid, as marked cells and as sources for the velocities.
// SETMOVE marks the cells that moved blockages cover, and LIMBVH reads the marks back slab by
// slab, with OBVELP giving the velocity to impose. The moving domain takes a second path:
// start_moving_domain makes its stores, moving_domain_update refreshes them, and LIMBVH turns them
// into frame forces. SETMOVE never removes a mark, so clear_joint_cells has to come before it once
// objects have moved.
constexpr int32_t TYPE_OBJECT_PATCH = 26;
constexpr float DEFAULT_VELCON = 1.0e5f;
const char* const DOMAIN_STORE_NAMES[9] = {"ACCX", "ACCY", "ACCZ", "VELX", "VELY",
                                           "VELZ", "POSX", "POSY", "POSZ"};
enum DomainStore { ACCX = 0, VELX = 3, POSX = 6 };

// Cells count from 1 with iy running fastest: with NX = 4 and NY = 3, cell (2, 1, 2) is 12 + 3 + 1
// = 16.
int64_t whole_field_cell(int32_t ix, int32_t iy, int32_t iz) {
  return int64_t{iz - 1} * NX * NY + int64_t{ix - 1} * NY + iy;
}

// Location of cell (ix, iy) of slab iz of stored variable `name`; 0 when not stored.
int64_t stored_cell(int32_t n, int32_t ix, int32_t iy, int32_t iz) {
  if (n <= 0 || !LSTORD(n)) return 0;
  return int64_t{L0WFZ(n, iz)} + iy + int64_t{ix - 1} * NY;
}

void put_stored(std::string_view name, int32_t ix, int32_t iy, int32_t iz, float v) {
  const int64_t at = stored_cell(IVARNM(name), ix, iy, iz);
  if (at > 0) F[at] = v;
}

float fraction(int32_t table, int32_t i) { return i <= 0 ? 0.0f : F[int64_t{table} + i]; }

// The main-grid index along one direction of the coordinate v.
int32_t containing(float v, float length, int32_t table, int32_t n) {
  // The table holds the high face of each cell as a fraction of the length. A v on a face belongs
  // to the lower cell, a negative v falls in cell 1 and one past the end in cell n, so the index
  // stays in range.
  for (int32_t i = 1; i <= n - 1; ++i)
    if (v <= length * fraction(table, i)) return i;
  return n;
}

void fluid_velocity(int32_t ix, int32_t iy, int32_t iz, float* u) {
  const int32_t n[3] = {stdvar::U1, stdvar::V1, stdvar::W1};
  for (int c = 0; c < 3; ++c) {
    const int64_t at = stored_cell(n[c], ix, iy, iz);
    u[c] = at > 0 ? F[at] : 0.0f;
  }
}

std::string upper(std::string_view s) {
  std::string t(s);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// Limb l's box (xmin xmax ymin ymax zmin zmax) in limb store `store`.
const float* limb_box(int32_t store, int32_t l) {
  return F + store + 2 + LIMB_RECORD_WORDS * int64_t{l - 1} + 3;
}

// One pass of SETMOVE: object k's limb l (box b) moved with joint j by m.
struct MovePass {
  int32_t k, l, j, domain;
  const float* box;
  const float* m;
};

// Works backwards from the grid: each cell centre is taken back to the unmoved position, and the
// cell is marked if this object and limb own the place found there. Mapping the object's cells
// forwards instead could leave gaps between them.
void mark_pass(const MovePass& p) {
  const bool own = LFGEM && p.domain > 1;
  const int32_t nxd = own ? IDLIM[p.domain][3] : NX, nyd = own ? IDLIM[p.domain][1] : NY,
                nzd = own ? IDLIM[p.domain][5] : NZ;
  const int32_t clvr = L0CLVR[p.domain], clim = L0CLIM[p.domain];
  if (clvr <= 0 || clim <= 0 || BFC) return;
  const int32_t obid = IVARNM("OBID"), p1 = IVARNM("P1");
  for (int32_t iz = 1; iz <= nzd; ++iz)
    for (int32_t ix = 1; ix <= nxd; ++ix)
      for (int32_t iy = 1; iy <= nyd; ++iy) {
        float c[3];
        if (own) {
          c[0] = cell_centre(p.domain, 3, ix);
          c[1] = cell_centre(p.domain, 1, iy);
          c[2] = cell_centre(p.domain, 5, iz);
        } else {
          CELCEN(ix, iy, iz, c[0], c[1], c[2]);
        }
        float lc[3];
        untransform_point(p.m, c, lc);
        if (lc[0] < p.box[0] || lc[0] > p.box[1] || lc[1] < p.box[2] || lc[1] > p.box[3] ||
            lc[2] < p.box[4] || lc[2] > p.box[5])
          continue;
        const int32_t fx = containing(lc[0], XULAST, XFRAC, NX);
        const int32_t fy = containing(lc[1], YVLAST, YFRAC, NY);
        const int32_t fz = containing(lc[2], ZWLAST, ZFRAC, NZ);
        const int64_t owner = int64_t{fz - 1} * nxd * nyd + int64_t{fx - 1} * nyd + fy;
        if (fx > nxd || fy > nyd || fz > nzd) continue;
        // The box alone does not decide, since a blockage need not fill it. Object and limb
        // numbers are stored as reals, hence the rounding.
        if (std::lround(F[clvr + owner]) != p.k || std::lround(F[clim + owner]) != p.l) continue;
        // The marks are cells of the main grid: a finer domain's cells beyond it have none.
        if (ix > NX || iy > NY || iz > NZ) continue;
        // A blockage without a joint gets -1 here because 0 means no object; OBID takes the plain
        // joint number, 0 in that case.
        if (L0OBJI > 0) F[L0OBJI + whole_field_cell(ix, iy, iz)] = p.j > 0 ? static_cast<float>(p.j) : -1.0f;
        if (const int64_t at = stored_cell(obid, ix, iy, iz); at > 0) F[at] = static_cast<float>(p.j);
        if (const int64_t at = stored_cell(p1, ix, iy, iz); at > 0) F[at] = 0.0f;
      }
}

}  // namespace

void moved_joint_matrix(int32_t j, const char* object, float* m) {
  if (j < 1) {
    const Matrix4 id = identity_matrix();
    std::copy(id.begin(), id.end(), m);
    return;
  }
  if (j + 1 > NJOINT) {
    list_line_to_print_unit({"The motion of joint", j, "(" + joint_names[static_cast<size_t>(j - 1)].str() + ")"});
    list_line_to_print_unit({"of", object, "needs the joint after it, and it is the last joint"});
    error_stop(1);
  }
  OBJMAT(m, j + 1);
}

void clear_joint_cells() {
  if (L0OBJI > 0) std::fill(F + L0OBJI + 1, F + L0OBJI + 1 + int64_t{NX} * NY * NZ, 0.0f);
  const int32_t obid = IVARNM("OBID");
  if (obid <= 0 || !LSTORD(obid)) return;
  for (int32_t iz = 1; iz <= NZ; ++iz) std::fill_n(F + L0WFZ(obid, iz) + 1, NX * NY, 0.0f);
}

void SETMOVE() {
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    // The object's own patch (VRINFO word 1): object patches need not be patches 1..NVROBJ.
    const int32_t ip = patch_of_object(k);
    if (ip == 0) continue;
    const std::string set = attribute_name('^', ip);
    FixedText<14> type;
    FixedText<16> name;
    SPDGTC("IGESTYPE", set, type);
    SPDGTC("OBJNAM", set, name);
    if (type.trimmed() != "BLOCKAGE" || patch_type(ip) != TYPE_OBJECT_PATCH) continue;
    const std::string object = "object " + std::to_string(k) + " (" + std::string(name.trimmed()) + ")";
    const int32_t domain = std::max(CELDOM(ip), 1);
    const int32_t store = static_cast<size_t>(k) < LIMBL0.size() ? LIMBL0[static_cast<size_t>(k)] : 0;
    const int32_t limbs = store > 0 ? static_cast<int32_t>(std::lround(F[store + 1])) : 0;
    // An object without a limb store still takes one pass, on the box of its facet block. With two
    // or more limbs the limb's name picks the joint, otherwise the object's name in capitals; no
    // match gives j = 0 and no motion.
    for (int32_t l = 1; l <= std::max(limbs, 1); ++l) {
      int32_t j = 0;
      if (limbs >= 2)
        j = static_cast<size_t>(l) < LIMNAM.size() ? joint_number(LIMNAM[static_cast<size_t>(l)].view()) : 0;
      else
        j = joint_number(upper(name.view()));
      float m[16];
      moved_joint_matrix(j, object.c_str(), m);
      const float* box = nullptr;
      if (store > 0) box = limb_box(store, l);
      else if (facet_block(k) > 0) box = F + facet_block(k) + 2;
      if (box == nullptr) continue;
      mark_pass({k, l, j, domain, box, m});
    }
  }
}

// Computes R(w x r) + V. The point is first taken back to the unmoved position, where r is
// measured from the parent's origin, so w acts in unmoved axes and only the product is rotated; V
// is added as it stands. j is the joint that holds the motion, which is why LIMBVH passes its mark
// plus one.
void OBVELP(const float* p, int32_t j, float* v) {
  v[0] = v[1] = v[2] = 0.0f;
  if (j < 1 || j > NJOINT) return;
  float m[16], state[JOINT_STATE_WORDS], l[3];
  OBJMAT(m, j);
  get_joint_state(j, state);
  untransform_point(m, p, l);
  if (const int32_t parent = JNTPAR(j); parent > 0) {
    float o[3];
    JNTOFS(parent, o);
    VSUB3(l, l, o);
  }
  float w[3];
  VCROSS(state + 10, l, w);
  rotate_point(m, w, v);
  VADD3(v, state + 7, v);
}

// Unlike OBVELP, takes p as already unmoved. With w = (0, 0, 2) and r = (1, 0, 0), w x r is (0, 2,
// 0) and cfg is (-4, 0, 0), towards the axis. cor is w x u without the factor 2 and is left out of
// a; LIMBVH adds the doubled term itself.
void point_acceleration(const float* p, int32_t j, const float* u, float* a, float* cfg,
                        float* cor, float* cdo) {
  for (int c = 0; c < 3; ++c) a[c] = cfg[c] = cor[c] = cdo[c] = 0.0f;
  if (j < 1 || j > NJOINT) return;
  float state[JOINT_STATE_WORDS], r[3] = {p[0], p[1], p[2]};
  get_joint_state(j, state);
  if (const int32_t parent = JNTPAR(j); parent > 0) {
    float o[3];
    JNTOFS(parent, o);
    VSUB3(r, r, o);
  }
  const float* omega = state + 10;
  float wr[3];
  VCROSS(omega, r, wr);
  VCROSS(omega, wr, cfg);
  VCROSS(omega, u, cor);
  VCROSS(state + 16, r, cdo);
  for (int c = 0; c < 3; ++c) a[c] = state[13 + c] + cfg[c] + cdo[c];
}

void LIMBVH(int32_t nvar) {
  if (nvar < stdvar::U1 || nvar > stdvar::W2 || NJOINT <= 0 || KSU <= 0 || KAP <= 0) return;
  float velcon = DEFAULT_VELCON;
  SPDGTR("KINEV", "VELCON", velcon);
  // Relies on U1, U2, V1, V2, W1, W2 being numbered in that order: V2 is U1 + 3, and 3 / 2 gives
  // 1.
  const int32_t component = (nvar - stdvar::U1) / 2;  // 0 x, 1 y, 2 z
  float* phi = F + L0F(nvar);
  // A large coefficient pins the value: with w = 2, phi = 0.5 and velcon = 1e5, KSU is 1.5e5 and
  // KAP 1e5, whose ratio 1.5 is the change phi needs. The terms are assigned, so whatever the cell
  // had gathered before is replaced.
  const auto drive = [&](int32_t cell, float w) {
    F[KSU + cell] = (w - phi[cell]) * velcon;
    F[KAP + cell] = velcon;
    if (KD6 > 0) F[KD6 + cell] = velcon;
  };
  if (L0OBJI > 0) {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t j = static_cast<int32_t>(F[L0OBJI + whole_field_cell(ix, iy, IZ)]);
        if (j == 0) continue;
        float c[3], v[3] = {};
        CELCEN(ix, iy, IZ, c[0], c[1], c[2]);
        // A mark of -1 skips this and keeps v at zero, so a blockage without a joint holds the
        // flow at rest.
        if (j >= 1) {
          float m[16];
          // The matrix is not used. The call is there to stop the run when joint j + 1 does not
          // exist, where OBVELP would quietly return zero.
          moved_joint_matrix(j, "a marked cell", m);
          OBVELP(c, j + 1, v);
        }
        const int32_t cell = iy + (ix - 1) * NY;
        drive(cell, v[component]);
        // The velocity on the face shared with the west (south) cell belongs to the object too.
        if (component == 0 && ix > 1) drive(cell - NY, v[component]);
        if (component == 1 && iy > 1) drive(cell - 1, v[component]);
      }
  }
  const MovingDomain& d = moving_domain;
  if (d.joint <= 0 || d.stores[ACCX] <= 0 || KM1 <= 0) return;
  const int32_t acc = d.stores[ACCX + component];
  for (int32_t ix = std::max(IXF, 1); ix <= std::min(IXL, NX); ++ix)
    for (int32_t iy = std::max(IYF, 1); iy <= std::min(IYL, NY); ++iy) {
      float u[3], wu[3];
      fluid_velocity(ix, iy, IZ, u);
      VCROSS(d.omega, u, wu);
      // Twice w x u plus the acceleration that moving_domain_update stored for this component.
      // This loop has to follow the marked cells, whose assignments to KSU would wipe out its
      // contribution.
      const float f = 2.0f * wu[component] + F[acc + whole_field_cell(ix, iy, IZ)];
      const int32_t cell = iy + (ix - 1) * NY;
      F[KSU + cell] -= f * F[KM1 + cell];
    }
}

void start_moving_domain() {
  MovingDomain& d = moving_domain;
  d.joint = joint_number("DOMAIN");
  // A repeated call keeps the stores and the reference gravity. A fresh copy would be wrong by
  // then, because moving_domain_update overwrites BUOYA, BUOYB and BUOYC with the turned vector.
  if (d.joint <= 0 || d.stores[0] > 0) return;
  for (int s = 0; s < 9; ++s) {
    GXMAKE(d.stores[s], NX * NY * NZ, DOMAIN_STORE_NAMES[s]);
    std::fill_n(F + d.stores[s] + 1, NX * NY * NZ, 0.0f);
  }
  d.gravity[0] = BUOYA;
  d.gravity[1] = BUOYB;
  d.gravity[2] = BUOYC;
}

void moving_domain_update() {
  MovingDomain& d = moving_domain;
  if (d.joint <= 0 || d.stores[0] <= 0) return;
  const int32_t j = d.joint + 1;
  float m[16];
  moved_joint_matrix(d.joint, "the moving domain", m);
  float g[3];
  // Turning starts from the reference vector each time: a domain at 10 and then 20 degrees gets
  // 20, where turning the last result again would give 30.
  rotate_point(m, d.gravity, g);
  BUOYA = g[0];
  BUOYB = g[1];
  BUOYC = g[2];
  static const char* const parts[3][3] = {
      {"CFGX", "CFGY", "CFGZ"}, {"CORX", "CORY", "CORZ"}, {"CDOX", "CDOY", "CDOZ"}};
  for (int32_t iz = 1; iz <= NZ; ++iz)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t cell = whole_field_cell(ix, iy, iz);
        float c[3], u[3], pos[3], a[3], vec[3][3];
        CELCEN(ix, iy, iz, c[0], c[1], c[2]);
        fluid_velocity(ix, iy, iz, u);
        XFMPNT(m, c, pos);
        for (int k = 0; k < 3; ++k) {
          F[d.stores[POSX + k] + cell] = pos[k];
          put_stored(DOMAIN_STORE_NAMES[POSX + k], ix, iy, iz, pos[k]);
        }
        point_acceleration(c, j, u, a, vec[0], vec[1], vec[2]);
        // The parts at the cell centre are written out now because the face loop below reuses a
        // and vec as scratch.
        for (int p = 0; p < 3; ++p)
          for (int k = 0; k < 3; ++k) put_stored(parts[p][k], ix, iy, iz, vec[p][k]);
        const float face[3] = {XULAST * fraction(XFRAC, ix), YVLAST * fraction(YFRAC, iy),
                               ZWLAST * fraction(ZFRAC, iz)};
        // Component k belongs to the cell's high face in direction k, so only that coordinate
        // leaves the centre: in a cell from 0 to 1 the x values are taken at x = 1, with y and z
        // central.
        for (int k = 0; k < 3; ++k) {
          float q[3] = {c[0], c[1], c[2]}, v[3];
          q[k] = face[k];
          OBVELP(q, j, v);
          point_acceleration(q, j, u, a, vec[0], vec[1], vec[2]);
          F[d.stores[VELX + k] + cell] = v[k];
          F[d.stores[ACCX + k] + cell] = a[k];
          put_stored(DOMAIN_STORE_NAMES[VELX + k], ix, iy, iz, v[k]);
          put_stored(DOMAIN_STORE_NAMES[ACCX + k], ix, iy, iz, a[k]);
        }
      }
  float state[JOINT_STATE_WORDS];
  get_joint_state(j, state);
  for (int k = 0; k < 3; ++k) d.omega[k] = state[10 + k];
}

}  // namespace braxo
