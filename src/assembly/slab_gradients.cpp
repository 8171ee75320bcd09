// Gradient and derivative functions of the current slab.
#include "assembly/slab_gradients.hpp"

#include <string>

#include "assembly/assembly_words.hpp"
#include "bfc/geometry_access.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_combinations.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_routines.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

constexpr int32_t POROSITY_BLOCKAGE = 13;

inline int32_t cell(int32_t ix, int32_t iy) { return iy + (ix - 1) * NY; }

// Column `to` of the slab store L takes column `from` (word copies).
void copy_column(int32_t l, int32_t to, int32_t from) {
  slab::copy_words(slab::column(l, to, NY), slab::column(l, from, NY), NY);
}

// Row `to` of every column of the slab store L takes row `from`.
void copy_row(int32_t l, int32_t to, int32_t from) {
  float* p = slab::store(l);
  for (int32_t ix = 1; ix <= NX; ++ix) slab::move_word(p + cell(ix, to), p + cell(ix, from));
}

// The entry of a function: its name for the failure texts, and the trace under TSTGNK.
void enter(std::string_view name) {
  NAMFUN = name;
  if (TSTGNK) BANNER(1, name, 0);
}

// A normal exit: under TSTGNK the result slab with its title and the exit trace.
void leave(std::string_view name, int32_t ly, std::string_view title) {
  if (!TSTGNK) return;
  PRSLBT(ly, title);
  BANNER(2, name, 0);
}

// A gradient function of result Y: its entry, body(ly) forming the result slab at L0F(Y), and the
// normal exit with the slab's title; a body that returns early exits the same way.
template <class Body>
void gradient_function(std::string_view name, std::string_view title, int32_t y, Body body) {
  enter(name);
  const int32_t ly = L0F(y);
  body(ly);
  leave(name, ly, title);
}

// The current-slab pointer of variable n from the slab pointer table.
int32_t slab_pointer(int32_t n) { return n >= 1 && n <= M0F_SIZE ? M0F[n] : 0; }

// Distance between the centres of slab k and k+1.
float centre_distance(int32_t k) { return F[static_cast<int64_t>(KZDZG) + k]; }

// The z-derivative of a face velocity (DUDZ1 or DVDZ1): the high and low differences and their
// mean, divided by the cell thickness when KXYDZ exists.
template <class Helper>
void z_derivative(int32_t ly, int32_t lu, Helper helper) {
  if (NZ == 1) {
    ZERNXY(ly);
    return;
  }
  const bool high = IZ < NZ;
  if (high) helper(ly, lu, KD8, KXYDZ != 0 ? 0.0f : centre_distance(IZ));
  if (!(high && IZ == 1)) {
    helper(high ? KD8 : ly, lu - NFM, KD7, KXYDZ != 0 ? 0.0f : centre_distance(IZ - 1));
    if (high) AVGNXY(ly, ly, KD8);
  }
  if (KXYDZ != 0) DIVNXY(ly, ly, KXYDZ);
}

// dW/dx or dW/dy (DWDX1 or DWDY1): the derivatives at the cell's high and low faces and their
// mean.
template <class Helper>
void w_derivative(int32_t ly, int32_t lw, int32_t high_work, int32_t ldg, Helper helper) {
  const bool high = !(IZ == NZ && NZ >= 2 && !PARAB);
  if (high) helper(ly, lw, high_work, KD6, ldg);
  if (high && IZ == 1) return;
  helper(high ? KD8 : ly, lw - NFM, KD7, KD5, ldg);
  if (IZ != NZ) AVGNXY(ly, ly, KD8);
}

// Bounds the slab of velocity n at pointer p to the variable's limits.
void bound_velocity(int32_t n, int32_t p) { CLIPNXY(p, VARMIN[n], VARMAX[n]); }

}  // namespace

// ---- Velocity gradients ------------------------------------------------------------------------

void FNDUDX(int32_t y, int32_t u) {
  gradient_function("FNDUDX", "dudx", y, [&](int32_t ly) {
    // A variable without a slab pointer gets the storage-access report.
    const int32_t lu = slab_pointer(u) != 0 ? slab_pointer(u) : L0F(u);
    if (SLBHAS(IZ, POROSITY_BLOCKAGE)) BLKSET(lu, 0.0f, false);
    if (NX <= 2) {
      ZERNXY(ly);
    } else {
      float* yv = slab::store(ly);
      const float* uv = slab::store(lu);
      const float* dx = slab::store(KXYDX);
      const int32_t nxe = XCYCLE ? NX : NX - 1;
      for (int32_t ix = 2; ix <= nxe; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t i = cell(ix, iy);
          yv[i] = (uv[i] - uv[i - NY]) / dx[i];
        }
      }
      if (XCYCLE) {
        for (int32_t i = 1; i <= NY; ++i) yv[i] = (uv[i] - uv[i + NXM1NY]) / dx[i];
      } else {
        copy_column(ly, 1, 2);
        copy_column(ly, NX, NX - 1);
      }
    }
    if (!CARTES && NY != 1) {
      // The y-velocity of the same phase at the cell centre, divided by the radius.
      const int32_t v = u == 3 ? 5 : 6;
      if (LSTORD(v)) {
        FACAVG(2, KD7, L0F(v));
        copy_row(KD7, 1, 2);
        copy_row(KD7, NY, NY - 1);
        ADDDVNXY(ly, KD7, KXYR);
      }
    }
  });
}

void FNDUDY(int32_t y, int32_t u) {
  gradient_function("FNDUDY", "dudy", y, [&](int32_t ly) {
    const int32_t lu = L0F(u);
    float* yv = slab::store(ly);
    if (NY == 1) {
      ZERNXY(ly);
      return;
    }
    // Corner values between the east faces of rows IY and IY+1.
    const float* uv = slab::store(lu);
    const float* dyg = slab::store(KXYDYG);
    const int32_t nxe = NX == 1 || XCYCLE ? NX : NX - 1;
    for (int32_t ix = 1; ix <= nxe; ++ix) {
      for (int32_t iy = 1; iy <= NY - 1; ++iy) {
        const int32_t i = cell(ix, iy);
        yv[i] = (uv[i + 1] - uv[i]) / dyg[i];
      }
      slab::move_word(yv + cell(ix, NY), yv + cell(ix, NY - 1));
    }
    if (NX == 1) {
      for (int32_t iy = NY - 1; iy >= 2; --iy) yv[iy] = (yv[iy] + yv[iy - 1]) * 0.5f;
    } else {
      if (!XCYCLE) copy_column(ly, NX, NX - 1);
      // Cell values: the mean of the corner values around the cell.
      float* kd7 = slab::store(KD7);
      for (int32_t ix = 1; ix <= NX; ++ix) {
        const int32_t w = ix > 1 ? ix - 1 : (XCYCLE ? NX : 1);
        const float* c = yv + cell(ix, 1) - 1;
        const float* cw = yv + cell(w, 1) - 1;
        float* out = kd7 + cell(ix, 1) - 1;
        out[1] = (c[1] + cw[1]) * 0.5f;
        for (int32_t iy = 2; iy <= NY - 1; ++iy)
          out[iy] = (c[iy] + c[iy - 1] + cw[iy] + cw[iy - 1]) * 0.25f;
        out[NY] = (c[NY] + cw[NY]) * 0.5f;
      }
      CPYNXY(ly, KD7);
    }
    if (!CARTES) {
      // The x-velocity at the cell centre, divided by the radius.
      FACAVG(4, KD7, lu);
      const float* kd7 = slab::store(KD7);
      const float* r = slab::store(KXYR);
      for (int32_t i = 1; i <= NXNY; ++i) yv[i] = yv[i] - kd7[i] / r[i];
    }
  });
}

void FNDUDZ(int32_t y, int32_t u) {
  gradient_function("FNDUDZ", "dudz", y, [&](int32_t ly) {
    z_derivative(ly, L0F(u), DUDZ1);
  });
}

void FNDVDX(int32_t y, int32_t v) {
  gradient_function("FNDVDX", "dvdx", y, [&](int32_t ly) {
    if (NX == 1 || NY == 1) {
      ZERNXY(ly);
      return;
    }
    // V at the cell centres.
    FACAVG(2, KD7, L0F(v));
    copy_row(KD7, 1, 2);
    copy_row(KD7, NY, NY - 1);
    // Values at the east faces.
    float* yv = slab::store(ly);
    float* kd7 = slab::store(KD7);
    const float* dxg = slab::store(KXYDXG);
    for (int32_t ix = 1; ix <= NX - 1; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = cell(ix, iy);
        yv[i] = (kd7[i + NY] - kd7[i]) / dxg[i];
      }
    }
    if (XCYCLE) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = cell(NX, iy);
        yv[i] = (kd7[iy] - kd7[i]) / dxg[i];
      }
    } else {
      copy_column(ly, NX, NX - 1);
    }
    // Cell values: the mean of the two faces of each cell.
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int32_t i = cell(ix, iy);
        if (ix == 1) {
          kd7[i] = XCYCLE ? (yv[i] + yv[cell(NX, iy)]) * 0.5f : yv[i];
        } else if (ix == NX && !XCYCLE) {
          kd7[i] = yv[i - NY];
        } else {
          kd7[i] = (yv[i - NY] + yv[i]) * 0.5f;
        }
      }
    }
    CPYNXY(ly, KD7);
  });
}

void FNDVDY(int32_t y, int32_t v) {
  gradient_function("FNDVDY", "dvdy", y, [&](int32_t ly) {
    if (NY <= 2) {
      ZERNXY(ly);
    } else {
      float* yv = slab::store(ly);
      const float* vv = slab::store(L0F(v));
      const float* dy = slab::store(KXYDY);
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 2; iy <= NY - 1; ++iy) {
          const int32_t i = cell(ix, iy);
          yv[i] = (vv[i] - vv[i - 1]) / dy[i];
        }
      }
      copy_row(ly, 1, 2);
      copy_row(ly, NY, NY - 1);
    }
  });
}

void FNDVDZ(int32_t y, int32_t v) {
  gradient_function("FNDVDZ", "dvdz", y, [&](int32_t ly) {
    z_derivative(ly, L0F(v), DVDZ1);
  });
}

void FNDWDX(int32_t y, int32_t w) {
  gradient_function("FNDWDX", "dwdx", y, [&](int32_t ly) {
    w_derivative(ly, L0F(w), KD8, KXYDXG, DWDX1);
  });
}

void FNDWDY(int32_t y, int32_t w) {
  gradient_function("FNDWDY", "dwdy", y, [&](int32_t ly) {
    w_derivative(ly, L0F(w), KD7, KXYDYG, DWDY1);
  });
}

void FNDWDZ(int32_t y, int32_t w) {
  gradient_function("FNDWDZ", "dwdz", y, [&](int32_t ly) {
    if (IZ > 1 && IZ < NZ) {
      float* yv = slab::store(ly);
      const int32_t lw = L0F(w);
      const float* wv = slab::store(lw);
      const float* low = slab::store(lw - NFM);
      if (KXYDZ != 0) {
        const float* dz = slab::store(KXYDZ);
        const float tiny = TINY;
        for (int32_t i = 1; i <= NXNY; ++i) yv[i] = (wv[i] - low[i]) / (dz[i] + tiny);
      } else {
        const float dz = DZ;
        for (int32_t i = 1; i <= NXNY; ++i) yv[i] = (wv[i] - low[i]) / dz;
      }
    }
  });
}

// ---- Scalar gradients --------------------------------------------------------------------------

void FNDSDX(int32_t y, int32_t s) {
  gradient_function("FNDSDX", "dsdx", y, [&](int32_t ly) {
    DWDX1(ly, L0F(s), KD8, KD6, KXYDXG);
  });
}

void FNDSDY(int32_t y, int32_t s) {
  gradient_function("FNDSDY", "dsdy", y, [&](int32_t ly) {
    DWDY1(ly, L0F(s), KD7, KD6, KXYDYG);
  });
}

void FNDSDZ(int32_t y, int32_t s) {
  if (!(IGR == GROUP_STAGES && ISC == STAGE_ITERATION_START)) {
    enter("FNDSDZ");
    ONLYGS();
  }
  gradient_function("FNDSDZ", "dsdz", y, [&](int32_t ly) {
    const int32_t ls = L0F(s);
    if (NZ == 1) {
      ZERNXY(ly);
      return;
    }
    const bool high = IZ < NZ;
    if (high) {
      DSDZ1(ly, ls, KD8, KXYDZL != 0 ? 0.0f : centre_distance(IZ));
      if (KXYDZL != 0) DIVNXY(ly, ly, KXYDZG);
    }
    if (!(high && IZ == 1)) {
      const int32_t p = high ? KD8 : ly;
      DSDZ1(p, ls - NFM, KD7, KXYDZL != 0 ? 0.0f : centre_distance(IZ - 1));
      if (KXYDZL != 0) DIVNXY(p, p, KXYDZL);
      if (high) AVGNXY(ly, ly, KD8);
    }
  });
}

void ONLYGS() {
  print_formatted("(1X,'FUNCTION ',A6,'. IF CALLED FROM TALPEX GROUP=',I2,'SECTION=',I2)",
                  {NAMFUN.view(), IGR, ISC});
  print_record(" THIS FUNCTION SHOULD BE CALLED ONLY FROM");
  print_record(" GROUP=19, SECTION=4");
  error_stop(1);
}

// ---- Squared velocity, face average, geometric item --------------------------------------------

void FNVLSQ(int32_t y, int32_t iph) {
  gradient_function("FNVLSQ", "vlsq", y, [&](int32_t ly) {
    const int32_t offset = IGSH >= 1 || (KT1H != 0 && ly == KT1H) ? NFM : 0;
    ZERNXY(ly);
    float* yv = slab::store(ly);
    const bool phase_ok = iph == 1 || iph == 2;
    const int32_t nu = BFC ? (phase_ok ? bfc_cartesian_velocity[iph] : 0) : iph + 2;
    const int32_t nv = BFC ? (phase_ok ? bfc_cartesian_velocity[2 + iph] : 0) : iph + 4;
    const int32_t nw = BFC ? (phase_ok ? bfc_cartesian_velocity[4 + iph] : 0) : iph + 6;

    if (LSTORD(nu)) {
      const int32_t pu = slab_pointer(nu) + offset;
      bound_velocity(nu, pu);
      const float* uv = slab::store(pu);
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t i = cell(ix, iy);
          float u = uv[i];
          // Upwind: the west face when the flow goes east.
          if (NX != 1 && uv[i] >= 0.0f) {
            if (ix > 1) {
              u = uv[i - NY];
            } else if (XCYCLE) {
              u = uv[i + NXM1NY];
            }
          }
          yv[i] = yv[i] + u * u;
        }
      }
    }
    if (LSTORD(nv)) {
      const int32_t pv = slab_pointer(nv) + offset;
      bound_velocity(nv, pv);
      const float* vv = slab::store(pv);
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t i = cell(ix, iy);
          const float v = vv[i] >= 0.0f && iy > 1 ? vv[i - 1] : vv[i];
          yv[i] = yv[i] + v * v;
        }
      }
    }
    if (LSTORD(nw)) {
      const int32_t pw = slab_pointer(nw) + offset;
      bound_velocity(nw, pw);
      const float* wv = slab::store(pw);
      const float* low = slab::store(pw - NFM);
      if (IZSTEP > 1) bound_velocity(nw, pw - NFM);
      for (int32_t i = 1; i <= NXNY; ++i) {
        float w;
        if (IZSTEP == 1) {
          w = wv[i];
        } else if (IZSTEP == NZ) {
          w = low[i];
        } else {
          w = wv[i] < 0.0f ? wv[i] : low[i];
        }
        yv[i] = yv[i] + w * w;
      }
    }
  });
}

void FNAV(int32_t y, int32_t x, std::string_view dir) {
  int32_t direction = 0;
  switch (dir.empty() ? ' ' : dir[0]) {
    case 'N': case 'n': direction = 1; break;
    case 'S': case 's': direction = 2; break;
    case 'E': case 'e': direction = 3; break;
    case 'W': case 'w': direction = 4; break;
    case 'H': case 'h': direction = 5; break;
    case 'L': case 'l': direction = 6; break;
    default:
      WRTX40("ILLEGAL 3RD ARGUMENT IN FNAV.");
      error_stop(1);
  }
  FACAVG(direction, L0F(y), L0F(x));
}

void FNGBFC(int32_t y, int32_t item, int32_t loc) {
  NAMFUN = "FNGBFC";
  REDNUM(item, loc, L0F(y), NXNY);
}

// ---- Slab helpers ------------------------------------------------------------------------------

void DUDZ1(int32_t lout, int32_t lu, int32_t lwork, float dzv) {
  DSDZ1(lout, lu, lwork, dzv);
  if (NX == 1) return;
  // From the east faces to the cell centre.
  if (!XCYCLE) copy_column(lout, NX, NX - 1);
  NEXTXY(4, lwork, lout);
  if (!XCYCLE) copy_column(lwork, 1, 2);
  AVGNXY(lout, lout, lwork);
}

void DVDZ1(int32_t lout, int32_t lu, int32_t lwork, float dzv) {
  DSDZ1(lout, lu, lwork, dzv);
  if (NY == 1) return;
  // From the north faces to the cell centre.
  copy_row(lout, NY, NY - 1);
  NEXTXY(2, lwork, lout);
  copy_row(lwork, 1, 2);
  AVGNXY(lout, lout, lwork);
}

void DWDX1(int32_t lout, int32_t ls, int32_t lw1, int32_t lw2, int32_t ldg) {
  if (NX == 1) {
    ZERNXY(lout);
    return;
  }
  // The derivative at the west face of each cell, then the mean of its two faces.
  NEXTXY(4, lw1, ls);
  NEXTXY(4, lw2, ldg);
  SBDVNXY(lout, ls, lw1, lw2);
  if (!XCYCLE) copy_column(lout, 1, 2);
  NEXTXY(3, lw1, lout);
  if (!XCYCLE) copy_column(lw1, NX, NX - 1);
  AVGNXY(lout, lout, lw1);
}

void DWDY1(int32_t lout, int32_t ls, int32_t lw1, int32_t lw2, int32_t ldg) {
  if (NY == 1) {
    ZERNXY(lout);
    return;
  }
  // The derivative at the south face of each cell, then the mean of its two faces.
  NEXTXY(2, lw1, ls);
  NEXTXY(2, lw2, ldg);
  SBDVNXY(lout, ls, lw1, lw2);
  copy_row(lout, 1, 2);
  NEXTXY(1, lw1, lout);
  copy_row(lw1, NY, NY - 1);
  AVGNXY(lout, lout, lw1);
}

void DSDZ1(int32_t lout, int32_t ls, int32_t lwork, float dzv) {
  NEXTXY(5, lwork, ls);
  DIFNXY(lout, lwork, ls);
  if (dzv != 0.0f) SCLNXY(lout, 1.0f / dzv);
}

}  // namespace braxo
