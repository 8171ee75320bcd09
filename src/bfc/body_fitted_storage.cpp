// BSTART, BINDEX, BFCNMS and the location setters of the body-fitted geometry items.
#include "bfc/body_fitted_storage.hpp"

#include <algorithm>
#include <string>

#include "assembly/premature_termination.hpp"
#include "bfc/geometry_storage.hpp"
#include "util/files/file_opening.hpp"
#include "control/env/file_references.hpp"
#include "control/env/trace.hpp"
#include "control/storage_requests.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/vectors.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

// Open kind that reopens an existing direct-access file, and the close status that keeps a file.
constexpr int32_t REOPEN_OLD_DIRECT = 7;
constexpr int32_t CLOSE_KEEP = 1;
// Work slabs of the geometry passes: always, and with SYMBFC.
constexpr int32_t PASS_WORK_SLABS = 29;
constexpr int32_t SYMMETRIC_WORK_SLABS = 101;

// Slab records of each item as laid out in this run.
int32_t item_records[NGEOIX + 1];

// The run's dimension and variable conditions of the item table.
struct Conditions {
  bool x, y, z, u1, v1, w1, sym, nonort, cart_u, cart_v, cart_w;
};
Conditions conditions() {
  return {NX > 1,          NY > 1,       NZ > 1,       LSOLVD(3),          LSOLVD(5),
          LSOLVD(7),       SYMBFC,       NONORT,       NUCRT || NU2CR,     NVCRT || NV2CR,
          NWCRT || NW2CR};
}

// One item of the current block length (NXNY), slab records `records`.
void place(int32_t item, bool flag, int32_t records) {
  ALLOC1(L0B[item], flag);
  item_records[item] = L0B[item] != 0 ? records : 0;
}
// The three items item, item+1, item+2 under one condition each.
void place3(int32_t item, bool a, bool b, bool c, int32_t records) {
  place(item, a, records);
  place(item + 1, b, records);
  place(item + 2, c, records);
}

// Step 2: the Cartesian-velocity variable numbers by name.
void cartesian_variable_numbers() {
  std::fill(std::begin(bfc_cartesian_velocity), std::end(bfc_cartesian_velocity), 0);
  struct Named {
    const char* name;
    int32_t& word;
  };
  const Named table[] = {{"UCRT", NUCRT}, {"UCMP", NUCMP}, {"U2CR", NU2CR}, {"U2CM", NU2CM},
                         {"VCRT", NVCRT}, {"VCMP", NVCMP}, {"V2CR", NV2CR}, {"V2CM", NV2CM},
                         {"WCRT", NWCRT}, {"WCMP", NWCMP}, {"W2CR", NW2CR}, {"W2CM", NW2CM}};
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (!LSTORD(n)) continue;
    for (const Named& entry : table) {
      if (NAME[n] == entry.name) entry.word = n;
    }
  }
}

// Step 4: the single-length items of NZ slab records.
void single_length_items(const Conditions& c) {
  const int32_t nz = NZ;
  place3(APROJE, c.x, c.y, c.z, nz);
  place(VOLUME, true, nz);
  if (c.nonort) {
    const bool s = c.sym;
    place3(MFAEPE, c.x, c.y && c.x, c.z && c.x, nz);
    place(MFAEPS, s && c.y && c.x, nz);
    place(MFAEPL, s && c.z && c.x, nz);
    place(MFAEEN, s && c.y && c.x, nz);
    place(MFAEEH, s && c.z && c.x, nz);
    place(MFAEES, s && c.y && c.x, nz);
    place(MFAEEL, s && c.z && c.x, nz);
    place3(MFANPE, c.x && c.y, c.y, c.z && c.y, nz);
    place(MFANPW, s && c.x && c.y, nz);
    place(MFANPL, s && c.z && c.y, nz);
    place(MFANNE, s && c.x && c.y, nz);
    place(MFANNH, s && c.z && c.y, nz);
    place(MFANNW, s && c.x && c.y, nz);
    place(MFANNL, s && c.z && c.y, nz);
    place3(MFAHPE, c.x && c.z, c.y && c.z, c.z, nz);
    place(MFAHPW, s && c.x && c.z, nz);
    place(MFAHPS, s && c.y && c.z, nz);
    place(MFAHHE, s && c.x && c.z, nz);
    place(MFAHHN, s && c.y && c.z, nz);
    place(MFAHHW, s && c.x && c.z, nz);
    place(MFAHHS, s && c.y && c.z, nz);
  }
  place3(UNIVEE, c.x, c.y && c.x, c.z && c.x, nz);
  place3(UNIVNE, c.x && c.y, c.y, c.z && c.y, nz);
  place3(UNIVHE, c.x && c.z, c.y && c.z, c.z, nz);
  place3(DXGPE, c.x, c.y, c.z, nz);
  // With SYMBFC the first-pass face distances; without it these are double-length links.
  place3(UDIVZE, c.sym && c.x, c.sym && c.x, c.sym && c.y, nz);
  place3(VDIVZE, c.sym && c.y, c.sym && c.z, c.sym && c.z, nz);
  place3(XP, true, true, true, nz);
  if (!CCM) {
    place3(UCARTE, c.cart_u, c.cart_u, c.cart_u, nz);
    place3(VCARTE, c.cart_v, c.cart_v, c.cart_v, nz);
    place3(WCARTE, c.cart_w, c.cart_w, c.cart_w, nz);
    place3(CYCUXE, c.cart_u, c.cart_u, c.cart_u, nz);
    if (c.sym) {
      place3(CYCUYE, c.cart_v, c.cart_v, c.cart_v, nz);
      place3(CYCUZE, c.cart_w, c.cart_w, c.cart_w, nz);
    }
  }
  // The face areas along the faces' normals are stored for every grid: the assembly's area
  // stores keep the Cartesian set-up's values where they are not, which on a grid of one cell in
  // x (a y-z plane, or a wedge) are no areas of its cells.
  for (int32_t k = 1; k <= 6; ++k) STORSA[k] = true;
  for (int32_t k = 0; k < 6; ++k) place(ASURFE + k, STORSA[k + 1], nz);
  place(DHXPE, STORWD[1], nz);
  place(DHYPN, STORWD[3], nz);
  place(DHZPH, STORWD[5], nz);
}

// Step 6: the link items.
void link_items(const Conditions& c) {
  if (CCM || DARCY) return;
  if (!c.sym) {
    const ScopedWord<int32_t> length(NXNY, 2 * NZ * NXNYST);
    const int32_t twice = 2 * NZ;
    auto triple = [&](int32_t item, bool flag) { place3(item, flag, flag, flag, twice); };
    triple(UDIVZE, c.z && c.u1);
    triple(VDIVZE, c.z && c.v1);
    triple(WCRVYE, (c.x || c.y) && c.w1);
    triple(UCRVYE, (c.y || c.z) && c.u1);
    triple(VDIVXE, c.x && c.v1);
    triple(WDIVXE, c.x && c.w1);
    triple(UDIVYE, c.x && c.y && c.u1);
    triple(VCRVXE, (c.z || c.x) && c.v1);
    triple(WDIVYE, c.y && c.w1 && c.nonort);
    return;
  }
  const int32_t nz = NZ;
  place(VDIVXE, c.x && c.u1, nz);
  place(UCRVYE, c.x && c.u1, nz);
  place(UCRVYN, c.x && c.y && c.u1, nz);
  place(UCRVYH, c.x && c.z && c.u1, nz);
  place(VDIVXN, c.y && c.v1, nz);
  place(VCRVXE, c.y && c.x && c.v1, nz);
  place(VCRVXN, c.y && c.v1, nz);
  place(VCRVXH, c.y && c.z && c.v1, nz);
  place(VDIVXH, c.z && c.w1, nz);
  place(WCRVYE, c.z && c.x && c.w1, nz);
  place(WCRVYN, c.z && c.y && c.w1, nz);
  place(WCRVYH, c.z && c.w1, nz);
  if (XCYCLE) place(UDIVYE, c.x && c.u1, nz);
}

// Step 7: the centre-to-face distances, only when all six would fit below NFMAX.
void centre_to_face_items(const Conditions& c) {
  if (!(GENK && 6 * int64_t{NXNYNZ} + NFTOT < NFMAX)) return;
  const ScopedWord<int32_t> length(NXNY, NXNYNZ);
  const int32_t nz = NZ;
  place(CC2FCE, c.x, nz);
  place(CC2FCW, c.x, nz);
  place(CC2FCN, c.y, nz);
  place(CC2FCS, c.y, nz);
  place(CC2FCH, c.z, nz);
  place(CC2FCL, c.z, nz);
}

// Step 9: the debug list of the located items.
void print_locations() {
  WRTX40("index data for geometrical items");
  WRTX40("for which 3D storage is provided");
  for (int32_t k = 1; k <= NGEOIX; ++k) {
    if (L0B[k] == 0) continue;
    print_formatted("(2X,A6,2X,'index =',I10,'  l0b(index) =',I10)", {BFCITM[k], k, L0B[k]});
  }
  WRNI2("in core", NBFCIN, "out core", NBFCOU);
}

// Step 10: the geometry file, opened only when some item lies on it.
void open_geometry_file() {
  if (NBFCOU <= 0) return;
  FileReference& r = FREFTB[GEOMETRY_FILE_REF];
  if (RSTGEO) r.IOPEN = REOPEN_OLD_DIRECT;
  if (SAVGEO) r.ICLOSE = CLOSE_KEEP;
  OPENRQ(GEOMETRY_FILE_REF);
  if (!NULLPR) WRTXU6("BFC-geometry file BFCAXX opened");
}

// Step 11: a 44-character text and a number, list-directed.
void count_line(std::string_view text, int64_t value) {
  std::string t(text);
  t.resize(44, ' ');
  list_line_to_print_unit({t, static_cast<long long>(value)});
}

// Mode 6: the item-number table is fixed; the locations are cleared and the corners laid out.
void corner_items() {
  std::fill(std::begin(L0B), std::end(L0B), 0);
  std::fill(std::begin(item_records), std::end(item_records), 0);
  const int64_t block = int64_t{NX + 1} * (NY + 1) * (NZ + 1);
  // The old corners of a moving grid are read point by point like the corners: they must be in F
  // as well, never on the geometry file.
  const int64_t sets = MOVBFC ? 6 : 3;
  if (NFMAX < sets * block + NFTOT) {
    list_line_to_print_unit({"NFDIM must be at least", static_cast<long long>(sets * block + NFTOT)});
    list_line_to_print_unit({"for this grid and number of variables."});
    list_line_to_print_unit({"Please set in TALPEX, compile and link."});
    WRLINE(work_array_need_line(sets * block + NFTOT));
    error_stop(1);
  }
  const ScopedWord<int32_t> length(NXNY, static_cast<int32_t>(block));
  const int32_t planes = NZ + 1;
  place(XCORNR, true, planes);
  place(YCORNR, true, planes);
  place(ZCORNR, true, planes);
  if (MOVBFC) place3(XCORNO, true, true, true, planes);
}

// Mode 5: the FBFC pointers, KUSER and the passes' work block; NXNY is one slab of the domain.
void slab_work_stores() {
  std::fill(std::begin(FBFC), std::end(FBFC), 0);
  for (int32_t w = 1; w <= 7; ++w) ALLOC1(FBFC[w], SYMBFC);
  for (int32_t w = 8; w <= 85; ++w) ALLOC1(FBFC[w], true);
  if (NX * NZ == 1 || NZ * NY == 1 || NY * NX == 1) NONORT = false;
  for (int32_t w = 86; w <= 94; ++w) ALLOC1(FBFC[w], NONORT);
  for (int32_t w = 95; w <= 99; ++w) ALLOC1(FBFC[w], true);
  const bool unequal = !ONEPHS && !EQUVEL;
  ALLOC1(fbfc::KURES2, unequal && LSTORD(4));
  ALLOC1(fbfc::KVRES2, unequal && LSTORD(6));
  ALLOC2(fbfc::KWRES2, fbfc::KWCNO2, unequal && LSTORD(8));
  fbfc::KWLMS2 = 0;
  ALLOC1(fbfc::KUCNO2, unequal && LSTORD(4));
  ALLOC1(fbfc::KVCNO2, unequal && LSTORD(6));
  allocate_words(KUSER, (NX + 1) * (NY + 1));
  const int32_t slabs = SYMBFC ? SYMMETRIC_WORK_SLABS : PASS_WORK_SLABS;
  allocate_words(bfc_work_block, slabs * NXNYST);
}

}  // namespace

int32_t geometry_slab_records() { return std::max(1, ICEILD(NXNYST, LENREC)); }

bool corner_item(int32_t item) {
  return item == XCORNR || item == YCORNR || item == ZCORNR || item == XCORNO ||
         item == YCORNO || item == ZCORNO;
}

int32_t geometry_item_records(int32_t item) {
  return item >= 1 && item <= NGEOIX ? item_records[item] : 0;
}

int64_t geometry_item_words(int32_t item) {
  const int32_t records = geometry_item_records(item);
  const int64_t record_words = corner_item(item) ? int64_t{NX + 1} * (NY + 1) : NXNYST;
  return records * record_words;
}

void SETLC3(int32_t I1, int32_t L1, int32_t I2, int32_t L2, int32_t I3, int32_t L3) {
  SETLC2(I1, L1, I2, L2);
  L0B[I3] = L3;
}

void SETLC2(int32_t I1, int32_t L1, int32_t I2, int32_t L2) {
  L0B[I1] = L1;
  L0B[I2] = L2;
}

bool ANYNZ(int32_t L) {
  for (int32_t k = 1; k <= NZ; ++k) {
    if (F[int64_t{L} + k] != 0.0f) return true;
  }
  return false;
}

int BINDEX(int32_t MODE) {
  if (FLAG || DBINDX) BANNER(1, "bindex", MODE);
  if (MODE == 6) {
    corner_items();
  } else if (MODE == 5) {
    slab_work_stores();
  } else if (MODE == 3) {
    const ScopedWord<int32_t> length(NXNY, 3 * NY * NZ);
    ALLOC1(KYZCYP, NX > 1);
  }
  if (FLAG || DBINDX) BANNER(2, "bindex", MODE);
  return 0;
}

int BSTART() {
  if (FLAG || DBINDX) BANNER(1, "bstart", 0);
  cartesian_variable_numbers();
  BINDEX(6);
  if (LSWEEP == -999 && L0B[XCORNR] == 0) return 0;
  const int32_t geometry_start = NFTOT;
  const Conditions c = conditions();
  {
    const ScopedWord<int32_t> length(NXNY, NZ * NXNYST);
    single_length_items(c);
  }
  BFXCYC = NX > 1 && KZXCY > 0 && ANYNZ(KZXCY);
  {
    const ScopedWord<int32_t> length(NXNY, NZ * NXNYST);
    link_items(c);
  }
  centre_to_face_items(c);
  NXNY = NXNYST;
  NFTBFC = NFTOT;
  NBFCIN = NBFCOU = 0;
  for (int32_t k = 1; k <= NGEOIX; ++k) {
    if (L0B[k] > 0) ++NBFCIN;
    if (L0B[k] < 0) ++NBFCOU;
  }
  if (DBINDX) print_locations();
  open_geometry_file();
  if (!NULLPR) {
    count_line("Number of BFC-geometry F-array locations is", NFTOT - geometry_start);
    count_line("Total number of F-array locations used is", NFTOT);
    count_line("Number of BFC-geometry F-array variables is", NBFCIN);
    count_line("Number of BFC-geometry variables on disk is", NBFCOU);
    if (NFXTRA > 0) count_line("Number of extra F-array locations needed is", NFXTRA);
  }
  if (FLAG) BANNER(2, "bstart", 0);
  return 0;
}

int BFCNMS() {
  WRLINE(" FBFC  COMMON SETTINGS *********** ");
  for (int32_t w = 1; w <= NFBFC; w += 4) {
    std::string line;
    for (int32_t k = w; k < w + 4 && k <= NFBFC; ++k) {
      line += recio::format_text("(A6,I10,1X)", {BFCITM[NGEOIX + k], FBFC[k]});
    }
    WRLINE(line);
  }
  return 0;
}

}  // namespace braxo
