// INDPAT, second phase: markers, switches, extents, the wall list and the print-out stores.
#include "rundata/patches/patch_preparation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/domain_tables.hpp"
#include "rundata/layout/layout_hooks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/layout/work_array_limits.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/comparisons.hpp"
#include "util/misc/system_routines.hpp"
#include "util/misc/text_words.hpp"
#include "util/patch/mass_flow_check.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

// Compared exactly, so whoever writes the marker must store this same float value.
constexpr float FORMULA_SOURCE = -0.123456f;  // coefficient of a COVAL that a formula sets
// MASK_BIT is only tested in this phase, while first_patch_loop sets the two plate bits.
constexpr int32_t MASK_BIT = 1, PLATE_BIT = 3, POROUS_PLATE_BIT = 4;

// Clamped so that loops over the variables stay within the tables, whatever NPHI holds.
int32_t variable_count() { return std::clamp(NPHI, 0, MAX_NPHI); }

int64_t info_word(int32_t ip) { return static_cast<int64_t>(INFPAT) + ip; }
// Gives false while the information words are not reserved, which lets PATPRT run without them.
// set_info_bit has no such test and needs INFPAT reserved first.
bool info_bit(int32_t ip, int32_t bit) { return INFPAT > 0 && BITTST(word_int(info_word(ip)), bit); }
void set_info_bit(int32_t ip, int32_t bit) {
  int32_t w = word_int(info_word(ip));
  BITSET(w, bit);
  set_word_int(info_word(ip), w);
}

// Marks a record word by its sign; the magnitude stays.
void mark(int32_t ip, int32_t k) { patch_word(ip, k) = -std::fabs(patch_word(ip, k)); }

bool is_wall_option(float c) { return c == TLPX1 || c == TLPX2 || c == TLPX3; }

// The coefficient word of patch ip's COVAL for v; nullptr when it has none.
float* coefficient(int32_t ip, int32_t v) {
  // A COVAL entry holds the patch number in F(q+1), the coefficient in F(q+2) and the value in
  // F(q+3). The pointer goes straight into F, so writing through it changes the COVAL itself.
  const int64_t q = coval_entry(ip, v);
  return q == 0 ? nullptr : &F[q + 2];
}

// A contour patch named PD..nnmm asks for a contour store of npd*npdor words and more.
struct ContourNeeds {
  bool exists = false;
  int32_t npdmax = 0, npdab = 0;
};

void note_contour(const Text8& n, ContourNeeds& c) {
  // Set before the name is looked at: a contour patch with an ordinary name also needs the store,
  // sized then by the grid alone.
  c.exists = true;
  if (!name_begins(n, "PD") || !ISINTG(n.view().substr(4, 4))) return;
  int32_t npd = 0, npdor = 0;
  // PDAB0512 gives npd = 5 and npdor = 12; as the only such patch it makes npdmax = 60 and npdab =
  // 5+60+12 = 77.
  recio::read_internal(n.view().substr(4, 2), "(I2)", {npd});
  recio::read_internal(n.view().substr(6, 2), "(I2)", {npdor});
  c.npdmax = std::max(c.npdmax, npd * npdor);
  c.npdab = npd + c.npdmax + npdor;
}

void set_group12(std::string_view code) {
  struct Code {
    std::string_view name;
    Logical* flag;
  };
  const Code codes[] = {{"CON", &G12CON}, {"DIF", &G12DIF}, {"SOR", &G12SOR},
                        {"CNN", &G12CNN}, {"CNE", &G12CNE}, {"CNH", &G12CNH},
                        {"DFN", &G12DFN}, {"DFE", &G12DFE}, {"DFH", &G12DFH}};
  // Switches are only turned on here, and an unknown code changes nothing; prepare_patches clears
  // them all beforehand.
  for (const Code& c : codes) {
    if (code == c.name) *c.flag = true;
  }
}

// Extents completed (all 0: the whole domain) and clipped to the grid, z to the slabs of a
// sweep; the time range clipped to the run's steps unless the patch is a link.
void complete_extents(int32_t ip) {
  std::array<int32_t, 6> e{};
  for (int k = 0; k < 6; ++k) e[k] = patch_extent(ip, 3 + k);
  const int32_t limit[3] = {NX, NY, NZSTEP};
  if (std::all_of(e.begin(), e.end(), [](int32_t w) { return w == 0; })) {
    e = {1, NX, 1, NY, 1, NZSTEP};
  } else {
    // k / 2 pairs the words with their limit: 0 and 1 with NX, 2 and 3 with NY, 4 and 5 with
    // NZSTEP. With NX = 10, an x range of 0 to 14 becomes 1 to 10.
    for (int k = 0; k < 6; ++k) e[k] = std::min(std::max(e[k], 1), limit[k / 2]);
  }
  // Stores plain positive values, so this has to happen before second_patch_loop puts its sign
  // marks on these words.
  for (int k = 0; k < 6; ++k) patch_word(ip, 3 + k) = static_cast<float>(e[k]);
  IXF = e[0];
  IXL = e[1];
  IYF = e[2];
  IYL = e[3];
  if (name_begins(NAMPAT[ip], "LINK")) return;
  const float last_step = static_cast<float>(LSTEP);
  // With LSTEP = 20, a time range of 0 to 50 becomes 1 to 20.
  for (int k = 9; k <= 10; ++k) patch_word(ip, k) = std::min(std::max(patch_word(ip, k), 1.0f), last_step);
}

// First patch loop: information bits, name switches, extents.
ContourNeeds first_patch_loop() {
  ContourNeeds contour;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    IREG = ip;
    const int32_t t = patch_type(ip);
    ITYPE = t;
    const Text8& n = NAMPAT[ip];
    if (t == TYPE_CONTUR) note_contour(n, contour);
    if (name_begins(n, "GP12")) {
      // The code follows the prefix: GP12CON and &CON both switch on G12CON.
      set_group12(n.view().substr(4, 3));
    } else if (name_begins(n, "&")) {
      set_group12(n.view().substr(1, 3));
    } else if (name_begins(n, "*")) {
      // reserved for the user: nothing here
    } else if (name_begins(n, "PLT*") || name_begins(n, "PLT_")) {
      set_info_bit(ip, PLATE_BIT);
      // The porosity hook is asked only when LPLTVL is set; a plate with a result of 0 or less
      // keeps just the plate bit.
      if (LPLTVL && layout::take(layout_hooks.object_porosity, "OBJPOR", false, ip,
                                 info_bit(ip, MASK_BIT)) > 0.0f) {
        set_info_bit(ip, POROUS_PLATE_BIT);
      }
    } else if (name_begins(n, "BUOY")) {
      LBUOYP = true;
    } else if (name_begins(n, "@")) {
      if (n[1] == 'R') LRADZP = true;
    }
    // Masked patches keep their extents and time range as they stand, so later steps have to cope
    // with words that are still zero or unclipped.
    if (!info_bit(ip, MASK_BIT)) complete_extents(ip);
  }
  return contour;
}

void reserve_wall_list() {
  // Zero pointers stand for no list; treat_wall then lists nothing, because its count never gets
  // below NMWALL.
  if (NMWALL < 1) {
    IRWALL = 0;
    NDSKN = 0;
    return;
  }
  allocate_words(IRWALL, NMWALL);
  if (DBINDX) WRNI1("NFT NMWAL", NFTOT);
  // 32 patches to a word, with one word more than the whole quotient: 31 patches take 1 word, 32
  // take 2.
  const int32_t words = NUMPAT / 32 + 1;
  allocate_words(NDSKN, words);
  // Cleared here because the words come from the shared work array and may hold anything.
  for (int32_t k = 1; k <= words; ++k) set_word_int(static_cast<int64_t>(NDSKN) + k, 0);
  if (DBINDX) WRNI1("NFT NDSKN", NFTOT);
}

bool special_name(const Text8& n) {
  // The first character alone decides here, whatever follows it.
  if (std::string_view("$+*&>%").find(n[0]) != std::string_view::npos) return true;
  if (name_begins(n, "TIM") || name_begins(n, "GP12") || name_begins(n, "NOCP") ||
      name_begins(n, "IMBL")) {
    return true;
  }
  // The sign and RAD forms count only when a temperature is solved for in either phase; @RAD is
  // then special, but an ordinary name otherwise.
  const bool temperature = ITEM1 != 0 || ITEM2 != 0;
  return temperature && (n[0] == '-' || n[1] == '+' || n[1] == '-' ||
                         n.view().substr(1, 3) == "RAD");
}

// Wall patch ip: the wall list (walls of the wall group only; a mass-flow wall stands in the
// mass-flow group), the wall options of its COVALs, the bit set of a turbulent run.
void treat_wall(int32_t ip, int32_t& listed) {
  // The mass-flow group is the NMFPAT patches from IR1 on: with IR1 = 3 and NMFPAT = 2, patches 3
  // and 4 stay out of the wall list.
  const bool mass_flow = ip >= IR1 && ip < IR1 + NMFPAT;
  int64_t list_word = 0;
  // The test against NMWALL keeps the list inside the words reserved for it. list_word stays 0 for
  // a wall that is not listed.
  if (!mass_flow && listed < NMWALL) {
    ++listed;
    list_word = static_cast<int64_t>(IRWALL) + listed;
    F[list_word] = static_cast<float>(ip);
  }
  if (!TURBON) {
    // A wall option without a turbulence model means an ordinary wall COVAL.
    for (int32_t v = 3; v <= variable_count(); ++v) {
      float* c = coefficient(ip, v);
      if (c != nullptr && is_wall_option(*c)) *c = 1.0f;
    }
    return;
  }
  PBSET(ip);
  // The COVAL of variable 12 decides for the whole patch: without a wall option there, the options
  // of the other variables are left alone.
  const float* ke = coefficient(ip, 12);
  if (ke == nullptr || !is_wall_option(*ke)) return;
  const float option = *ke;
  LWFOPT = true;
  // A negative list entry tells a TLPX3 wall from the others: patch 7 is listed as -7. The test on
  // list_word keeps an unlisted wall from touching F(0).
  if (option == TLPX3 && list_word != 0) F[list_word] = -F[list_word];
  for (int32_t v = 1; v <= variable_count(); ++v) {
    if (v == stdvar::KE || v == stdvar::EP || v == ILTLS || v == IPRPS || !LSTORD(v)) continue;
    float* c = coefficient(ip, v);
    // Brings the other stored variables into line: a velocity given TLPX1 on a patch whose
    // variable 12 has TLPX3 ends with TLPX3. Coefficients that are not wall options are kept.
    if (c != nullptr && is_wall_option(*c)) *c = option;
  }
}

// Second patch loop: wall list and options, whole-domain mark, special names, mass sources;
// then the formula sources.
void second_patch_loop() {
  if (DBINDX) WRNI1("numpat", NUMPAT);
  // Counts across all the patches, so that the list entries follow one another in patch order.
  int32_t listed = 0;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    if (DBINDX) WRNI1("patch no", ip);
    const int32_t t = patch_type(ip);
    const Text8& n = NAMPAT[ip];
    if (is_wall_type(t)) treat_wall(ip, listed);

    std::array<int32_t, 6> e{};
    for (int k = 0; k < 6; ++k) e[k] = patch_extent(ip, 3 + k);
    // Only a patch that first_patch_loop left alone can still be all zeros, since the others were
    // clipped to 1 or more.
    if (std::all_of(e.begin(), e.end(), [](int32_t w) { return w == 0; })) {
      e = {1, NX, 1, NY, 1, NZ};
      for (int k = 0; k < 6; ++k) patch_word(ip, 3 + k) = static_cast<float>(e[k]);
    }
    const int64_t cells =
        int64_t{e[1] - e[0] + 1} * (e[3] - e[2] + 1) * int64_t{e[5] - e[4] + 1};
    // The sign of word 9 marks a patch that covers everything: with NXNYST = 50 and NZSTEP = 4
    // that takes 200 cells. The time range plays no part.
    if (cells == int64_t{NZSTEP} * NXNYST) mark(ip, 9);

    // The sign of word 3 marks a special name; patch_word keeps its magnitude as the first x
    // index.
    if (special_name(n)) mark(ip, 3);

    const int32_t phases = ONEPHS ? 1 : 2;
    for (int32_t phase = 1; phase <= phases; ++phase) {
      // Variables 9 and 10 carry the mass sources of phases 1 and 2. A source marks word 5 or 6,
      // and a fixed-flux one word 7 or 8 as well; a zero coefficient marks nothing.
      const float* c = coefficient(ip, 8 + phase);
      if (c == nullptr || *c == 0.0f) continue;
      mark(ip, 4 + phase);
      if (*c == FIXFLU) mark(ip, 6 + phase);
    }
  }
  // Formula sources, after the mass-source marks have seen them: each variable's entries once.
  for (int32_t v = 1; v <= variable_count(); ++v) {
    if (I0PHCV[v] == I0PAT + NPATCV) continue;
    // I0PHCL counts words, not entries, hence the step of COVENT_WORDS.
    for (int64_t q = I0PHCV[v]; q < int64_t{I0PHCV[v]} + I0PHCL[v]; q += COVENT_WORDS) {
      if (F[q + 2] != FORMULA_SOURCE) continue;
      // Must follow the loop above: there the marker still counts as a nonzero coefficient, so a
      // formula mass source gets its mark, which a 0 would have prevented.
      F[q + 2] = 0.0f;
      const int32_t ip = truncated_patch_number(F[q + 1]);
      // The range test guards the NAMPAT lookup for the message; the coefficient has been zeroed
      // in either case.
      if (DBINDX && ip >= 1 && ip <= NUMPAT) {
        list_line_to_print_unit({NAMPAT[ip].view(), " has Zabquel source for ", NAME[v].view()});
      }
    }
  }
}

void debug_after_sort() {
  WRTX40("*** DEBUG print-out after SORT and BOX:");
  WRNI3("I0PAT", I0PAT, "NPATCV", NPATCV, "NUMPAT", NUMPAT);
  for (int32_t v = 3; v <= variable_count(); ++v) {
    if (LSTORD(v) || v == stdvar::R1 || v == stdvar::R2)
      WRNI3("mphi", v, "i0phcv", I0PHCV[v], "nphcv", I0PHCL[v]);
  }
  if (!DBSODA) WRTX40("Set DBSODA=T for more about PATCHes");
}

void print_patches() {
  if (DBINDX && NMWALL > 0) {
    WRTX40(" Numbers of WALL-type patches are:");
    PRFIDX(IRWALL, NMWALL);
    PBPRNT();
  }
  if (DBSODA) {
    WRBLNK();
    WRTX40("*** DEBUG concerning PATCH and COVAL ***");
    WRNL3("G12CON", G12CON, "G12DIF", G12DIF, "G12SOR", G12SOR);
    WRNL3("G12CNN", G12CNN, "G12CNE", G12CNE, "G12CNH", G12CNH);
    WRNL3("G12DFN", G12DFN, "G12DFE", G12DFE, "G12DFH", G12DFH);
    WRNI4("NUMPAT", NUMPAT, "NPATCV", NPATCV, "NFTOT", NFTOT, "I0PAT", I0PAT);
    WRNI2("IPAT1", IR1, "IPAT2", IR2);
  }
  PATPRT(DBSODA);
  if (DBSODA) {
    WRBLNK();
    WRTX40("*** End of PATCH and COVAL print-out ***");
  }
}

// Store of the time (transient) or z (parabolic) profiles of the single-column print-out
// patches: one word per printed step or slab per variable with a COVAL on the patch.
void reserve_profile_store() {
  // Stays 0 on each early return, which is how later code can tell that there is no profile store.
  KTZPRF = 0;
  // Only patches numbered above IR2 are looked at, so without any there is nothing to reserve.
  if (!((!STEADY || PARAB) && NUMPAT > IR2)) return;
  // Every profile is printed at least once per step or slab.
  const int32_t interval = std::max(NTZPRF, 1);
  int64_t total = 0;
  for (int32_t ip = IR2 + 1; ip <= NUMPAT; ++ip) {
    // A profile needs a single column: first and last index equal in both x and y.
    if (patch_extent(ip, 3) != patch_extent(ip, 4) || patch_extent(ip, 5) != patch_extent(ip, 6)) {
      continue;
    }
    int32_t n = 0;
    if (PARAB) {
      // Whole intervals only: slabs 1 to 12 at an interval of 5 give 12 / 5 = 2 words per
      // variable.
      n = (patch_extent(ip, 8) - patch_extent(ip, 7) + 1) / interval;
      if (DBINDX) WRNI2("Patch No", ip, "Storage", n);
    } else {
      // A time profile also needs a single slab, since it follows one cell through the steps.
      if (patch_extent(ip, 7) != patch_extent(ip, 8)) continue;
      // Clipped again here because masked and LINK patches come through first_patch_loop with
      // their time range untouched.
      const int32_t itf = std::min(std::max(patch_extent(ip, 9), 1), LSTEP);
      const int32_t itl = std::min(std::max(patch_extent(ip, 10), 1), LSTEP);
      n = (itl - itf + 1) / interval;
    }
    for (int32_t v = 1; v <= variable_count(); ++v) {
      if (!LSTORD(v)) continue;
      float coef = 0.0f, val = 0.0f;
      GETCOV(ip, v, coef, val);
      if (coef != NO_COVAL) total += n;
    }
  }
  // Tested on the 64-bit total before it is cut to 32 bits for allocate_words.
  if (total + NFTOT >= NFMAX) {
    WRTX40("Insufficient space in F-array for");
    WRTX40("transient or Z-wise profile plots.");
    FTOOSM(total + NFTOT, NFMAX);
    return;
  }
  allocate_words(KTZPRF, static_cast<int32_t>(total));
  if (DBINDX) WRNI1("NFT TZPRF", NFTOT);
}

void reserve_contour_store(const ContourNeeds& contour) {
  KPLOT = 0;
  if (!contour.exists) return;
  // One store serves every contour plot, so it takes the largest need. With NX = 30, NY = 20, NZ =
  // 10 and NXNYST = 600, the planes need 200, 300 and 600 words, and a PD need of 77 changes
  // nothing.
  const int64_t length = std::max({int64_t{contour.npdab}, int64_t{contour.npdmax},
                                   int64_t{NZ} * NY, int64_t{NZ} * NX, int64_t{NXNYST}});
  if (length + NFTOT >= NFMAX) {
    WRTX40("Insufficient space in F-array for");
    WRTX40("CONTUR-patch print-out.");
    FTOOSM(length + NFTOT, NFMAX);
    return;
  }
  if (DBINDX) WRNI1("PLOT LEN", static_cast<int32_t>(length));
  allocate_words(KPLOT, static_cast<int32_t>(length));
  if (DBINDX) WRNI1("NFT KPLOT", NFTOT);
}

void reserve_source_table() {
  // One word for each pairing of the NSTO variables with a patch, cleared below so that sums can
  // start from zero.
  allocate_words(L0SRCP, NSTO * NUMPAT);
  RSETN(&F[static_cast<int64_t>(L0SRCP) + 1], NSTO * NUMPAT, 0.0f);
  // Leaves NXNY at NXNYST when the phase ends, whatever the routines called before left in it.
  NXNY = NXNYST;
}

}  // namespace

void prepare_patches() {
  // Returns before anything is reserved, so INFPAT and the store pointers keep the values they had
  // on entry.
  if (!ASAP && NPATCV == 0) return;
  allocate_words(INFPAT, NUMPAT);
  if (DBINDX) WRNI1("NFT INPT", NFTOT);
  // Cleared before the object hooks and the patch loops, because bits are only added afterwards.
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) set_word_int(info_word(ip), 0);
  // A fine-grid run needs the main grid's domain tables, objects or not.
  if (ASAP || LFGEM) {
    layout::take(layout_hooks.object_boxes, "VRBBOX");
  } else if (BFC) {
    layout::take(layout_hooks.object_names, "OBJNMS");
  }
  if (DBINDX) debug_after_sort();

  // The loops and the STRA step below only turn these on, so a value left from an earlier pass
  // would persist without this.
  G12CON = G12DIF = G12SOR = G12CNN = G12CNE = G12CNH = G12DFN = G12DFE = G12DFH = false;
  LBUOYP = LRADZP = LWFOPT = false;
  const ContourNeeds contour = first_patch_loop();
  // Has to precede second_patch_loop, which writes the wall list and sets the patch bits.
  reserve_wall_list();
  if (STRA) {
    if (NY > 1) G12DFN = true;
    if (NX > 1) G12DFE = true;
  }
  CHKFLO(1);
  if (!ONEPHS) CHKFLO(2);
  second_patch_loop();
  print_patches();
  reserve_profile_store();
  reserve_contour_store(contour);
  reserve_source_table();
}

void PATPRT(bool print) {
  if (!print) return;
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    WRSTAR();
    WRLINE(recio::format_text("(1X,A,A8,A,I4,A,A6,A)",
                              {"PATCH Name= ", NAMPAT[ip].view(), "; Number= ", ip, "; Type= ",
                               patch_type_name(patch_type(ip)).view(), "."}));
    WRNL1("MASKPT", info_bit(ip, MASK_BIT));
    // Reads the record word itself, so the sign marks show in the print-out: a special patch
    // starting at x index 1 prints IXF as -1.
    auto word = [ip](int32_t k) { return word_nint(patch_word_index(ip, k)); };
    WRNI4("IXF", word(3), "IYF", word(5), "IZF", word(7), "ITF", word(9));
    WRNI4("IXL", word(4), "IYL", word(6), "IZL", word(8), "ITL", word(10));
    for (int32_t v = 1; v <= variable_count(); ++v) {
      if (!LSTORD(v)) continue;
      const int64_t q = coval_entry(ip, v);
      if (q == 0) continue;
      // The F indices are printed beside the numbers, so that a COVAL can be traced to its words
      // in the work array.
      WRLINE(recio::format_text("(1X,A4,A,I5,A,1PE10.3,A,I5,A,1PE10.3)",
                                {NAME[v].view(), " : CO= F(", static_cast<int32_t>(q + 2), ")= ",
                                 F[q + 2], "; VAL= F(", static_cast<int32_t>(q + 3), ")= ",
                                 F[q + 3]}));
    }
  }
}

}  // namespace braxo
