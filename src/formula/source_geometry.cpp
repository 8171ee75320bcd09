// SRCGEO: patch-type scaling of source values.
#include "formula/source_geometry.hpp"

#include "assembly/assembly_words.hpp"
#include "formula/evaluation_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"

namespace braxo {

void SRCGEO(int32_t l, int32_t ivar, int32_t itype) {
  bool average = GETDVL && !ZSRCFL;
  const int32_t* store = nullptr;
  switch (itype) {
    case 2: case 17: store = &KXYAE; average = average && !UVLCTY; break;   // EAST, EWALL
    case 3: case 18: store = &KXYAW; average = average && !UVLCTY; break;   // WEST, WWALL
    case 4: case 19: store = &KXYAN; average = average && !VVLCTY; break;   // NORTH, NWALL
    case 5: case 20: store = &KXYAS; average = average && !VVLCTY; break;   // SOUTH, SWALL
    case 6: case 21: store = &KXYAH; average = average && !(WVLCTY && !PARAB); break;  // HIGH
    case 7: case 22: store = &KXYAL; average = average && !(WVLCTY && !PARAB); break;  // LOW
    case 8: store = &KXYVOL; break;                                         // VOLUME
    case 9: store = &IAEX; average = average && !UVLCTY; break;             // FREEE
    case 10: store = &IANY; average = average && !VVLCTY; break;            // FREEN
    case 11: store = &IAHZ; average = average && !(WVLCTY && !PARAB); break;  // FREEH
    case 12: store = &IVOL; break;                                          // FREEVL
    case 13:                                                                // PHASEM
      store = ivar < 9 ? &KD2 : LTPHS1(ivar) ? &KM1 : &KM2;
      average = false;
      break;
    default:
      return;
  }
  const int32_t s = NPHI4 + layout::kword(*store);

  int32_t d = 0;
  bool along_x = false;
  if (itype != 13) {
    if (NX != 1 && UVLCTY) {
      d = NY;
      along_x = true;
    } else if (NY != 1 && VVLCTY) {
      d = 1;
    }
  }
  if (!average || d == 0) {
    FN26(-l, s);
    return;
  }
  // The face between the cell and its neighbour d cells on; the last column (row) of the slab has
  // no neighbour there and keeps its own area.
  const int64_t area = L0F(s);
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t c = static_cast<int64_t>(ix - 1) * NY + iy;
      const bool last = along_x ? ix == NX : iy == NY;
      const int64_t neighbour = last ? c : c + d;
      F[l + c] *= 0.5f * (F[area + c] + F[area + neighbour]);
    }
  }
}

}  // namespace braxo
