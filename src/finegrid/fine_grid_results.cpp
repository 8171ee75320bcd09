// The writers of the fine-grid result file TECFGE.DAT in its cell and vertex forms, with the
// marking and blanking of the cells each zone shows.
#include "finegrid/fine_grid_results.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/domain_sizes.hpp"
#include "finegrid/fine_grid_text_files.hpp"
#include "finegrid/interface_links.hpp"
#include "finegrid/interface_values.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

constexpr const char* RESULT_FILE = "TECFGE.DAT";
constexpr uint32_t COVERED_BIT = 19u;    // vrtc bit of a parent cell under an embedded grid
constexpr float COVERED_MATERIAL = 199.0f;  // "PRPS" shown there in the cell form

bool is_velocity(int32_t n) { return VELFCE(n) != 0; }

bool covered(int32_t d, int32_t c) {
  return L0VRTC[d] != 0 &&
         ((static_cast<uint32_t>(word_int(int64_t{L0VRTC[d]} + c)) >> COVERED_BIT) & 1u) != 0;
}

// The VARIABLES line and the name lines, ten tokens a line without separators.
void write_names(FineGridTextFile& file, const std::vector<std::string>& tokens) {
  file.line("VARIABLES=\"X\",\"Y\",\"Z\"");
  for (size_t i = 0; i < tokens.size(); i += 10) {
    std::string text;
    for (size_t j = i; j < std::min(tokens.size(), i + 10); ++j) text += tokens[j];
    file.line(text);
  }
}

std::vector<std::string> name_tokens(bool vertex_form) {
  std::vector<std::string> tokens;
  for (int32_t k = 1; k <= NSTO; ++k) {
    std::string t = ",\"" + std::string(NAME[NSTVAR(k)].view()) + "\"";
    if (vertex_form) t += ' ';
    tokens.push_back(t);
  }
  if (vertex_form) tokens.push_back(",\"BLANK\"");
  return tokens;
}

void zone_header(FineGridTextFile& file, int32_t nx, int32_t ny, int32_t nz) {
  file.list({"ZONE F=BLOCK, I=", nx, " J=", ny, " K=", nz});
}

ResultRange active_zone(int32_t d) {
  const ActiveLimits a = active_limits(1, d);
  return {a.ixf, a.ixl, a.iyf, a.iyl, a.izf, a.izl};
}

// Every cell of r, x fastest: step(ix, iy, iz).
template <class Step>
void for_each_zone_cell(const ResultRange& r, Step&& step) {
  for (int32_t iz = r.izf; iz <= r.izl; ++iz)
    for (int32_t iy = r.iyf; iy <= r.iyl; ++iy)
      for (int32_t ix = r.ixf; ix <= r.ixl; ++ix) step(ix, iy, iz);
}

// ---- Cell form ------------------------------------------------------------------------------

// A staggered velocity at the centre of cell (ix, iy, iz): the mean of its two faces, or the one
// face that is usable (not the domain's edge, no solid cell beyond), 0.0 with neither.
float centre_velocity(int32_t d, int32_t n, int32_t ix, int32_t iy, int32_t iz) {
  const int32_t k = VELFCE(n);
  SETCUR_CELL(ix, iy, iz);
  const int32_t c = domain_cell(d, ix, iy, iz);
  const bool low = ICURF[k] != 1 && !DOMBLK(d, c + NBWFD[d][k + 1], false);
  const bool high = ICURF[k] != IDLIM[d][k] && !DOMBLK(d, c + NBWFD[d][k], false);
  const int32_t l = DOMLOC(d, n) + slab_offset(d, ix, iy, iz);
  const float v = F[l], below = F[l + NBSLB[d][k + 1]];
  if (low && high) return 0.5f * (v + below);
  if (low) return below;
  if (high) return v;
  return 0.0f;
}

float cell_form_value(int32_t d, int32_t n, bool material, int32_t ix, int32_t iy, int32_t iz) {
  if (is_velocity(n)) return centre_velocity(d, n, ix, iy, iz);
  if (material && covered(d, domain_cell(d, ix, iy, iz))) return COVERED_MATERIAL;
  return stored_value(d, n, ix, iy, iz);
}

// A single active cell in x: every point twice, at the same place with the same value.
void single_column_zone(FineGridTextFile& file, int32_t d, const ResultRange& r) {
  zone_header(file, 2, r.ny(), r.nz());
  const int32_t ox = LFLINK[d][4] ? 2 : 0, oy = LFLINK[d][2] ? 2 : 0, oz = LFLINK[d][6] ? 2 : 0;
  std::vector<float> x, y, z;
  for (int32_t k = 1; k <= r.nz(); ++k)
    for (int32_t j = 1; j <= r.ny(); ++j)
      for (int32_t i = 1; i <= 2; ++i) {
        x.push_back(cell_centre(d, 3, ox + 1));
        y.push_back(cell_centre(d, 1, oy + j));
        z.push_back(cell_centre(d, 5, oz + k));
      }
  file.block(x);
  file.block(y);
  file.block(z);
  for (int32_t s = 1; s <= NSTO; ++s) {
    const int32_t n = NSTVAR(s);
    std::vector<float> v;
    for (int32_t k = 1; k <= r.nz(); ++k)
      for (int32_t j = 1; j <= r.ny(); ++j) {
        const float value = stored_value(d, n, r.ixf, r.iyf + j - 1, r.izf + k - 1);
        v.push_back(value);
        v.push_back(value);
      }
    file.block(v);
  }
}

void cell_zone(FineGridTextFile& file, int32_t d) {
  const ResultRange r = active_zone(d);
  if (r.nx() == 1) {
    single_column_zone(file, d, r);
    return;
  }
  zone_header(file, r.nx(), r.ny(), r.nz());
  std::vector<float> x, y, z;
  for_each_zone_cell(r, [&](int32_t ix, int32_t iy, int32_t iz) {
    float p[3] = {cell_centre(d, 3, ix), cell_centre(d, 1, iy), cell_centre(d, 5, iz)};
    if (LCUTCL) CELXYZ(d, ix, iy, iz, domain_cell(d, ix, iy, iz), p);
    x.push_back(p[0]);
    y.push_back(p[1]);
    z.push_back(p[2]);
  });
  file.block(x);
  file.block(y);
  file.block(z);
  for (int32_t s = 1; s <= NSTO; ++s) {
    const int32_t n = NSTVAR(s);
    const bool material = NAME[n].view() == "PRPS";
    std::vector<float> v;
    v.reserve(std::max(r.points(), 0));
    for_each_zone_cell(r, [&](int32_t ix, int32_t iy, int32_t iz) {
      v.push_back(cell_form_value(d, n, material, ix, iy, iz));
    });
    file.block(v);
  }
}

// ---- Vertex form ----------------------------------------------------------------------------

int32_t mask_size(int32_t d) { return (NXDOM[d] + 1) * (NYDOM[d] + 1) * (NZDOM[d] + 1); }
int32_t mask_start(int32_t d) {
  int32_t start = 0;
  for (int32_t e = 1; e < d; ++e) start += mask_size(e);
  return start;
}
int32_t vertex_index(int32_t d, int32_t ix, int32_t iy, int32_t iz) {
  return (iy - 1) + (ix - 1) * (NYDOM[d] + 1) + (iz - 1) * (NXDOM[d] + 1) * (NYDOM[d] + 1);
}

void blank_corners(float* mask, int32_t d, int32_t ix, int32_t iy, int32_t iz) {
  for (int32_t kz = iz; kz <= iz + 1; ++kz)
    for (int32_t kx = ix; kx <= ix + 1; ++kx)
      for (int32_t ky = iy; ky <= iy + 1; ++ky) mask[vertex_index(d, kx, ky, kz)] = -1.0f;
}

// Average of a staggered velocity at vertex (ix, iy, iz) from the cells on the vertex's plane in
// the velocity's own direction (the nearest layer at the domain's ends).
float vertex_velocity(int32_t d, int32_t n, const int32_t (&at)[3]) {
  const int32_t cells[3] = {NXDOM[d], NYDOM[d], NZDOM[d]};
  const int32_t k = VELFCE(n);
  const int32_t own = k == 3 ? 0 : k == 1 ? 1 : 2;
  const int32_t a = (own + 1) % 3, b = (own + 2) % 3;
  const int32_t i = at[own];
  const int32_t layer = i == 1 ? 1 : i <= cells[own] ? i - 1 : cells[own] - 1;
  float sum = 0.0f;
  int32_t count = 0;
  for (int32_t sb = 0; sb <= 1; ++sb)
    for (int32_t sa = 0; sa <= 1; ++sa) {
      int32_t c[3];
      c[own] = layer;
      c[a] = at[a] - sa;
      c[b] = at[b] - sb;
      if (c[a] < 1 || c[a] > cells[a] || c[b] < 1 || c[b] > cells[b]) continue;
      sum += stored_value(d, n, c[0], c[1], c[2]);
      ++count;
    }
  return sum / (static_cast<float>(count) + 1.0e-13f);
}

// Average of a cell-centred variable over the active fluid cells touching the vertex.
float vertex_scalar(int32_t d, int32_t n, const int32_t (&at)[3]) {
  float sum = 0.0f;
  int32_t count = 0;
  for (int32_t iz = std::max(at[2] - 1, 1); iz <= std::min(at[2], NZDOM[d]); ++iz)
    for (int32_t ix = std::max(at[0] - 1, 1); ix <= std::min(at[0], NXDOM[d]); ++ix)
      for (int32_t iy = std::max(at[1] - 1, 1); iy <= std::min(at[1], NYDOM[d]); ++iy) {
        if (!FGCACT(d, domain_cell(d, ix, iy, iz), false)) continue;
        sum += stored_value(d, n, ix, iy, iz);
        ++count;
      }
  return sum / (static_cast<float>(count) + 1.0e-13f);
}

// The vertex values of one quantity (n a stored variable, 0 for BLANK) over the zone's vertices,
// in the domain's vertex numbering. A direction of a single cell repeats the first vertex plane.
void vertex_values(int32_t d, int32_t n, const ResultRange& v, const float* mask,
                   std::vector<float>& w) {
  for (int32_t iz = v.izf; iz <= v.izl; ++iz)
    for (int32_t ix = v.ixf; ix <= v.ixl; ++ix)
      for (int32_t iy = v.iyf; iy <= v.iyl; ++iy) {
        float& value = w[vertex_index(d, ix, iy, iz)];
        if (NZDOM[d] == 1 && iz == 2) {
          value = w[vertex_index(d, ix, iy, 1)];
        } else if (NXDOM[d] == 1 && ix == 2) {
          value = w[vertex_index(d, 1, iy, iz)];
        } else if (NYDOM[d] == 1 && iy == 2) {
          value = w[vertex_index(d, ix, 1, iz)];
        } else if (n == 0) {
          value = mask[vertex_index(d, ix, iy, iz)];
        } else if (is_velocity(n)) {
          value = vertex_velocity(d, n, {ix, iy, iz});
        } else {
          value = vertex_scalar(d, n, {ix, iy, iz});
        }
      }
}

void vertex_zone(FineGridTextFile& file, int32_t d, const float* mask) {
  const ResultRange r = active_zone(d);
  const ResultRange v{r.ixf, r.ixl + 1, r.iyf, r.iyl + 1, r.izf, r.izl + 1};
  zone_header(file, v.nx(), v.ny(), v.nz());
  write_vertex_coordinates(file, d, r);
  std::vector<float> w(mask_size(d)), block;
  block.reserve(std::max(v.points(), 0));
  for (int32_t s = 1; s <= NSTO + 1; ++s) {
    vertex_values(d, s <= NSTO ? NSTVAR(s) : 0, v, mask, w);
    block.clear();
    for_each_zone_cell(v, [&](int32_t ix, int32_t iy, int32_t iz) {
      block.push_back(w[vertex_index(d, ix, iy, iz)]);
    });
    file.block(block);
  }
}

}  // namespace

void FGMARK() {
  for (int32_t d = 1; d <= NDOMFG; ++d) {
    if (solver_array(d, 1) == 0) continue;  // no correction store: no cell counts as active
    float* mark = &F[solver_array(d, 1)];
    std::fill_n(mark + 1, NCELLD[d], 0.0f);
    for_each_zone_cell(active_zone(d), [&](int32_t ix, int32_t iy, int32_t iz) {
      mark[domain_cell(d, ix, iy, iz)] = ACTIVE_MARK;
    });
  }
  // A ghost cell counts as its parent cell does.
  for_each_link(1, [](const LinkWords& o) {
    if (solver_array(o[1], 1) == 0 || solver_array(o[6], 1) == 0) return;
    const float parent = F[solver_array(o[1], 1) + domain_cell(o[1], o[3], o[4], o[5])];
    const int32_t n = o[6], across = NBWFD[n][o[7]];
    float* mark = &F[solver_array(n, 1)];
    for_each_patch_cell(o, [&](int32_t ix, int32_t iy, int32_t iz) {
      mark[domain_cell(n, ix, iy, iz) + across] = parent;
    });
  });
}

void FGBLNK(float* base) {
  for (int32_t d = 1; d <= NDOMFG; ++d) {
    float* mask = base + mask_start(d);
    std::fill_n(mask, mask_size(d), 1.0f);
    for (int32_t iz = 1; iz <= NZDOM[d]; ++iz)
      for (int32_t ix = 1; ix <= NXDOM[d]; ++ix)
        for (int32_t iy = 1; iy <= NYDOM[d]; ++iy)
          if (!FGCACT(d, domain_cell(d, ix, iy, iz), false)) blank_corners(mask, d, ix, iy, iz);
  }
  for (int32_t n = 1; n <= NDOMFG; ++n) {
    if (!EMBED[n]) continue;
    const int32_t p = PARDOM[n];
    float* mask = base + mask_start(p);
    for (int32_t iz = IPLIM[n][6]; iz <= IPLIM[n][5]; ++iz)
      for (int32_t ix = IPLIM[n][4]; ix <= IPLIM[n][3]; ++ix)
        for (int32_t iy = IPLIM[n][2]; iy <= IPLIM[n][1]; ++iy) blank_corners(mask, p, ix, iy, iz);
  }
}

bool FGCACT(int32_t d, int32_t c, bool l) {
  return solver_array(d, 1) != 0 && F[solver_array(d, 1) + c] == ACTIVE_MARK && !DOMBLK(d, c, l);
}

void CELXYZ(int32_t d, int32_t ix, int32_t iy, int32_t iz, int32_t c, float* xyz) {
  if (cell_is_cut(d, c)) {
    const int32_t number = word_nint(int64_t{L0PBCL[d]} + c);
    if (number >= 1 && number <= NCUTC[d]) {
      PBCXYZ(d, number, xyz);
      return;
    }
  }
  xyz[0] = cell_centre(d, 3, ix);
  xyz[1] = cell_centre(d, 1, iy);
  xyz[2] = cell_centre(d, 5, iz);
}

void FGTECP_C() {
  if (FLAG) BANNER(1, "FGTECP_C", 0);
  FineGridTextFile file(RESULT_FILE);
  write_names(file, name_tokens(false));
  for (int32_t d = 1; d <= NDOMFG; ++d) cell_zone(file, d);
  file.finish();
  if (FLAG) BANNER(2, "fgtecp_c", 0);
}

void FGTECP_V() {
  if (FLAG) BANNER(1, "FGTECP_V", 0);
  FGMARK();
  // The masks take scratch of their own size: the solver arrays of domain 1 can be smaller.
  int32_t words = 0;
  for (int32_t d = 1; d <= NDOMFG; ++d) words += mask_size(d);
  std::vector<float> masks(static_cast<size_t>(words));
  FGBLNK(masks.data());
  FineGridTextFile file(RESULT_FILE);
  write_names(file, name_tokens(true));
  for (int32_t d = 1; d <= NDOMFG; ++d) vertex_zone(file, d, masks.data() + mask_start(d));
  file.finish();
  if (FLAG) BANNER(2, "fgtecp_v", 0);
}

}  // namespace braxo
