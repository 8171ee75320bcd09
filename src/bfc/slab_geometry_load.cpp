// BGEOMZ: the geometry items of the current slab into the assembly's slab stores.
#include "bfc/body_fitted_slab.hpp"

#include "assembly/assembly_words.hpp"
#include "bfc/geometry_storage.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

// Slab record IZSTEP (or `slab`) of `item` into store `target`; an item not stored leaves it.
void load(int32_t target, int32_t item, int32_t slab = 0) {
  if (target <= 0) return;
  REDNUM(item, slab == 0 ? IZSTEP : slab, target, NXNYST);
}

void surface_areas_and_distances() {
  const bool x = NX > 1, y = NY > 1, z = NZ > 1;
  if (x && STORSA[1]) load(KXYAE, ASURFE);
  if (x && STORSA[2]) load(KXYAW, ASURFW);
  if (STORSA[3]) load(KXYAN, ASURFN);
  if (STORSA[4]) load(KXYAS, ASURFS);
  if (z && STORSA[5]) load(KXYAH, ASURFH);
  if (z && STORSA[6]) load(KXYAL, ASURFL);
  if (x) {
    load(KXYDXG, DXGPE);
    load(KXYDX, DHXPE);
  }
  if (y) {
    load(KXYDYG, DYGPN);
    load(KXYDY, DHYPN);
  }
  if (KXYDZG > 0 && IZSTEP < NZ) load(KXYDZG, DZGPH);
  if (z) load(KXYDZ, DHZPH);
  if (KXYDZL > 0 && IZSTEP > 1) load(KXYDZL, DZGPH, IZSTEP - 1);
}

// The nine metric slabs of the east, north and high faces; a cross term only where its
// direction exists.
void metric_slabs() {
  using namespace fbfc;
  const bool x = NX > 1, y = NY > 1, z = NZ > 1;
  if (x) {
    load(MEPE, MFAEPE);
    if (y) load(MEPN, MFAEPN);
    if (z) load(MEPH, MFAEPH);
  }
  if (y) {
    load(MNPN, MFANPN);
    if (x) load(MNPE, MFANPE);
    if (z) load(MNPH, MFANPH);
  }
  if (z) {
    load(MHPH, MFAHPH);
    if (x) load(MHPE, MFAHPE);
    if (y) load(MHPN, MFAHPN);
  }
}

}  // namespace

void BGEOMZ() {
  XCYCLE = KZXCY > 0 && F[int64_t{KZXCY} + IZSTEP] != 0.0f;
  if (NX > 1) load(IAEX, APROJE);
  if (NY > 1) load(IANY, APROJN);
  if (!bfc_skip_slab_geometry) {
    load(KXYVOL, VOLUME);
    if (IVOL > 0 && IVOL != KXYVOL) CPYNXY(IVOL, KXYVOL);
    if (unit_density && ONEPHS) KM1 = IVOL;
  }
  if (NZ > 1) {
    if (IZSTEP > 1 && KARL > 0 && KARL != IAHZ) CPYNXY(KARL, IAHZ);
    load(IAHZ, APROJH);
  }
  if (!bfc_skip_slab_geometry) surface_areas_and_distances();
  if (NONORT) metric_slabs();
  if (DBGEOM && IZDB1 <= IZSTEP && IZSTEP <= IZDB2) {
    WRTX40("debug print-out from bgeomz");
    WRNI1("izstep", IZSTEP);
    BANNER(1, "bgeomz", IZSTEP);
  }
}

}  // namespace braxo
