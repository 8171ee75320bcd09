// IMBAL: the contribution of the current slab to the balance of every imbalance patch.
#include "assembly/imbalance_patches.hpp"

#include "assembly/assembly_words.hpp"
#include "assembly/debug_window.hpp"
#include "assembly/patch_source_words.hpp"
#include "control/env/trace.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// Cell (ix, iy) of the slab store at location l.
inline float at(int64_t l, int32_t ix, int32_t iy) { return F[l + int64_t{ix - 1} * NYST + iy]; }

// Sum of the store at location l over the patch range.
float range_sum(int64_t l) {
  float s = 0.0f;
  // Both bounds are inclusive and read from the shared range words, so the caller must set them
  // first. IXF = 2, IXL = 3, IYF = 1, IYL = 4 adds eight cells; a range whose last index is below
  // its first gives 0.
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) s += at(l, ix, iy);
  return s;
}

// Upwind value of a face flux f between cells of values lo (the - side) and hi (the + side).
inline float upwind(float f, float lo, float hi) { return f > 0.0f ? lo : hi; }

// The contribution of one row.
float contribution(int32_t iface, int32_t iterm, int64_t a, int64_t phi, int32_t izf, int32_t izl) {
  float s = 0.0f;
  // Gains of the box count positive and losses negative. A face the selected branch does not
  // handle, or an unknown term, leaves 0.
  switch (iterm) {
    case 1:
      // Sources act in the volume, so the face plays no part and each slab of the box adds its
      // cells.
      s = range_sum(a);
      break;
    case 2: {
      const int64_t p = L0F(stdvar::P1);
      if (iface == 1) {
        for (int32_t ix = IXF; ix <= IXL; ++ix) {
          // Neighbouring cells' pressure forces cancel inside the box, leaving the two ends: with
          // equal areas and IYF = 2, IYL = 4, (p2 - p3) + (p3 - p4) + (p4 - p5) = p2 - p5. The
          // test also stops IYL + 1 from running into the next column.
          if (IYL < NYST) s -= at(p, ix, IYL + 1) * at(a, ix, IYL);
          if (IYF > 1) s += at(p, ix, IYF) * at(a, ix, IYF);
        }
      } else if (iface == 3) {
        for (int32_t iy = IYF; iy <= IYL; ++iy) {
          if (IXL < NXST) s -= at(p, IXL + 1, iy) * at(a, IXL, iy);
          if (IXF > 1) s += at(p, IXF, iy) * at(a, IXF, iy);
        }
      } else {
        for (int32_t ix = IXF; ix <= IXL; ++ix)
          for (int32_t iy = IYF; iy <= IYL; ++iy) {
            // In a box one slab thick both tests hold, and the cell adds its own pressure force
            // less that of the slab above.
            if (IZSTEP == izf) s += at(p, ix, iy) * at(a, ix, iy);
            if (IZSTEP == izl && izl < NZ) s -= at(p + NFM, ix, iy) * at(a, ix, iy);
          }
      }
      break;
    }
    case 3:
      // One call with face 1 settles both the north and the south side of the box, since each cell
      // stores the flux of its + face.
      if (iface == 1) {
        for (int32_t ix = IXF; ix <= IXL; ++ix) {
          if (IYL < NYST) {
            const float f = at(a, ix, IYL);
            // A flux of 2 with values 3 inside and 5 outside takes 6 from the balance; a flux of
            // -2 carries the outer value in and adds 10.
            s -= f * upwind(f, at(phi, ix, IYL), at(phi, ix, IYL + 1));
          }
          if (IYF > 1) {
            // The box's south face is the north face of the cell before it, hence IYF - 1.
            const float f = at(a, ix, IYF - 1);
            s += f * upwind(f, at(phi, ix, IYF - 1), at(phi, ix, IYF));
          }
        }
      } else if (iface == 3) {
        for (int32_t iy = IYF; iy <= IYL; ++iy) {
          if (IXL < NXST) {
            const float f = at(a, IXL, iy);
            s -= f * upwind(f, at(phi, IXL, iy), at(phi, IXL + 1, iy));
          }
          if (IXF > 1) {
            const float f = at(a, IXF - 1, iy);
            s += f * upwind(f, at(phi, IXF - 1, iy), at(phi, IXF, iy));
          }
        }
      } else if (iface == 5 && IZSTEP == izl && IZSTEP <= NZ - 1) {
        // Unlike the lateral faces, high and low are separate calls, each acting in just one slab
        // of the box.
        for (int32_t ix = IXF; ix <= IXL; ++ix)
          for (int32_t iy = IYF; iy <= IYL; ++iy) {
            const float f = at(a, ix, iy);
            s -= f * upwind(f, at(phi, ix, iy), at(phi + NFM, ix, iy));
          }
      } else if (iface == 6 && IZSTEP == izf && IZSTEP > 1) {
        for (int32_t ix = IXF; ix <= IXL; ++ix)
          for (int32_t iy = IYF; iy <= IYL; ++iy) {
            const float f = at(a, ix, iy);
            // Here the field belongs to the low face, so the - side value lies one slab back, at
            // phi - NFM.
            s += f * upwind(f, at(phi - NFM, ix, iy), at(phi, ix, iy));
          }
      }
      break;
    case 4:
      if (iface == 1) {
        for (int32_t ix = IXF; ix <= IXL; ++ix) {
          // The field already holds the whole diffusion flux, positive towards the + side, so no
          // cell value is needed.
          if (IYL < NYST) s -= at(a, ix, IYL);
          if (IYF > 1) s += at(a, ix, IYF - 1);
        }
      } else if (iface == 3) {
        for (int32_t iy = IYF; iy <= IYL; ++iy) {
          if (IXL < NXST) s -= at(a, IXL, iy);
          if (IXF > 1) s += at(a, IXF - 1, iy);
        }
      } else if (iface == 5 && IZSTEP == izl && IZSTEP <= NZ - 1) {
        s = -range_sum(a);
      } else if (iface == 6 && IZSTEP == izf && IZSTEP > 1) {
        s = range_sum(a);
      }
      break;
    default:
      break;
  }
  return s;
}

}  // namespace

void IMBAL(int32_t iface, int32_t iterm, int32_t a, int32_t phi) {
  const ScopedWord keep_name(NAMSUB, FixedText<6>("IMBAL "));
  const bool debug = assembly_debug && in_debug_window();
  if (debug || FLAG) BANNER(1, "IMBAL", 0);
  static constexpr std::string_view terms[] = {"", "for sources", "for pressure",
                                               "for convection", "for diffusion"};
  static constexpr std::string_view faces[] = {"for volume",    "for north face", "for south face",
                                               "for east face", "for west face",  "for high face",
                                               "for low face"};
  static constexpr std::string_view labels[] = {
      "", "sodata contribution to imbal", "pressure-gradient contribution to imbal",
      "convection contribution to imbal", "diffusion contribution to imbal"};
  for (int32_t row = 1; row <= NIMBPAT; ++row) {
    // These shared words are how the range reaches contribution and range_sum, so they must be set
    // before the call below.
    IXF = IMBPAT[1][row], IXL = IMBPAT[2][row], IYF = IMBPAT[3][row], IYL = IMBPAT[4][row];
    const int32_t izf = IMBPAT[5][row], izl = IMBPAT[6][row];
    const int64_t w = IMBPAT[7][row];
    if (IZSTEP < izf || IZSTEP > izl) continue;
    if (debug) {
      WRNI1("imbalance patch entered at izstep", IZSTEP);
      WRTX80("patchname is " + NAMPAT[IMBPAT[0][row]].str());
      if (iterm >= 1 && iterm <= 4) WRTX40(terms[iterm]);
      if (iface >= 0 && iface <= 6) WRTX40(faces[iface]);
    }
    const float s = contribution(iface, iterm, a, phi, izf, izl);
    // The total builds up over slabs, faces and terms, so a second call for the same slab, face
    // and term would count it twice.
    F[w] += s;
    if (debug) {
      if (iterm >= 1 && iterm <= 4) WRTX80(labels[iterm]);
      WRNI1("IFACE", iface);
      WRNR2("sum", s, "f(isor)", F[w]);
    }
  }
  // Rows overwrite the range even when their slab test skips them, so it is reset after the loop.
  IXF = 1, IXL = NXST, IYF = 1, IYL = NYST;
  if (debug || FLAG) BANNER(2, "IMBAL", 0);
}

}  // namespace braxo
