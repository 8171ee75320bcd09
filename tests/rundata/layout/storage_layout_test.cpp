// The storage layout of fabricated runs: K-pointers, M0F sections and marks as the layout's
// debug print-out shows them, against values worked out by hand from the group order. Offsets
// are counted from L, the mark NFMAK2 where the economy loop starts (no made storage here).
#include "rundata/layout/storage_layout.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "layout_case.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;
using testing_support::layout_run;

using Offsets = std::initializer_list<std::pair<const char*, int64_t>>;

class StorageLayout : public testing_support::LayoutCase {
 protected:
  // Reads the debug print-out; L is the loop start.
  void read_print() {
    lines_ = printed();
    words_ = printed_words(lines_);
    sections_ = printed_sections(lines_);
    ASSERT_TRUE(words_.count("NFMAK2")) << "no debug print-out";
    l_ = words_["NFMAK2"];
  }
  void expect_at(Offsets offsets) {
    for (const auto& [name, offset] : offsets) {
      ASSERT_TRUE(words_.count(name)) << name << " not printed";
      EXPECT_EQ(words_[name], l_ + offset) << name;
    }
  }
  void expect_values(Offsets values) {
    for (const auto& [name, value] : values) {
      ASSERT_TRUE(words_.count(name)) << name << " not printed";
      EXPECT_EQ(words_[name], value) << name;
    }
  }
  void expect_zero(std::initializer_list<const char*> names) {
    for (const char* name : names) EXPECT_EQ(words_[name], 0) << name;
  }
  // Current, low, high and previous-time pointers of a variable, from L.
  void expect_sections(const char* name, std::initializer_list<int64_t> offsets) {
    ASSERT_TRUE(sections_.count(name)) << name << " not listed";
    std::vector<int64_t> want;
    for (int64_t o : offsets) want.push_back(o < 0 ? 0 : l_ + o);
    EXPECT_EQ(sections_[name], want) << name;
  }

  std::vector<std::string> lines_;
  std::map<std::string, int64_t> words_;
  std::map<std::string, std::vector<int64_t>> sections_;
  int64_t l_ = 0;
};

constexpr int64_t NONE = -1;  // a section entry of 0

TEST_F(StorageLayout, Steady2DOnePhaseSlabWise) {
  BrxdatRun run = layout_run(4, 3, 1);
  add_variable(run, 1, "P1", 6);
  add_variable(run, 3, "U1", 6);
  add_variable(run, 5, "V1", 6);
  read_run(run);
  for (int32_t n = 1; n <= NPHI; ++n) M0F[NPHI + n] = 999;  // left by an earlier run
  INDX();
  read_print();

  // Variable tables from F(10) on, the residual tables after them, then the patch storage.
  EXPECT_EQ(L0ST, 9);
  EXPECT_EQ(L0SL, 15);
  EXPECT_EQ(L0IST, 18);
  EXPECT_EQ(L0ISL, 23);
  EXPECT_EQ(L0STRS, 28);
  EXPECT_EQ(L0TTLS, 37);
  EXPECT_EQ(words_["NFMAK1"], l_);
  EXPECT_TRUE(guard_words_intact());

  // Permanent arrays: 13 x-wise of 4, 17 y-wise of 3, z-wise of 1, then the slab-wise ones; the
  // west, south and low face areas share the east, north and high ones.
  expect_at({{"KXDX", 0}, {"KXPP", 48}, {"KYDY", 52}, {"KYPP", 100}, {"KZDZ", 103},
             {"KZP", 107}, {"KZPP", 108}, {"KZAP", 109}, {"KZD", 115}, {"KXYAH", 117},
             {"KXYAL", 117}, {"KXYAE", 129}, {"KXYAW", 129}, {"KXYAN", 141}, {"KXYAS", 141},
             {"KXYVOL", 153}, {"KXYDYG", 261}, {"KXY0", 117}});
  // After the face flags (12), the neighbour (48) and upwind (24) indices: the K group of
  // 24 phase-1 slabs, 12 work slabs and KDSTAG.
  expect_at({{"KGAM", 357}, {"KM1", 429}, {"KAP", 477}, {"KSU", 489}, {"KAE", 501}, {"KAW", 513},
             {"KAN", 525}, {"KAS", 537}, {"KRHO1", 609}, {"KRHO1H", 609}, {"KDU", 621},
             {"KDV", 633}, {"KD1", 645}, {"KD8", 729}, {"KDSTAG", 789}, {"KUVTMP", 801},
             {"IVOL", 153}, {"KM2", 153}, {"KARL", 117}, {"IAEX", 129}, {"IANY", 141},
             {"IAHZ", 117}});
  expect_zero({"KAH", "KAL", "KDRH", "KCH", "KMU", "K3BB", "IPBIGD", "I1E", "I1N", "IQDU",
               "IPAP", "K3PHI", "KZALF", "KZBLK", "KXYDZG", "KABS"});
  expect_at({{"NFTIUP", 357}, {"NFT3DD", 357}, {"NFT2DD", 801}, {"NFTOTI", 813},
             {"NFTOTQ", 813}, {"NFTOT", 1005}, {"MINF", 1005}, {"M0FRST", 825}});
  // After the M group the field watch's four copies of each solved field, a slab each.
  EXPECT_EQ(L0WATCH[1][1], l_ + 861);
  EXPECT_EQ(L0WATCH[1][3], l_ + 909);
  EXPECT_EQ(L0WATCH[1][5], l_ + 957);
  EXPECT_EQ(WATCH_SLABS[1], 1);
  expect_values({{"NFM", 36}, {"NM", 3}, {"NJ", 0}, {"IREWR", 48}, {"NWHF", 0}, {"NDVDP", 0},
                 {"NHOLEF", 1}, {"NFQ", 0}});
  // One slab set of the three stored variables; a single slab has no low neighbour.
  expect_sections("P1", {825, NONE, 861, NONE});
  expect_sections("U1", {837, NONE, 873, NONE});
  expect_sections("V1", {849, NONE, 885, NONE});
  EXPECT_EQ(L0WF(3), l_ + 837);
  EXPECT_EQ(KH01, l_ + 813);
  EXPECT_EQ(KH01H, 0);
  EXPECT_EQ(LOFLUX[1], 0);

  // Fits at once: the three number lines, no scratch file.
  const std::vector<std::string> s = screen();
  const std::string available = std::to_string(NFDIM);
  EXPECT_TRUE(has_line(s, "Number of F-array locations available is" +
                              std::string(16 - available.size(), ' ') + available));
  EXPECT_TRUE(has_line(s, "Number used after BFC allowance is"));
  EXPECT_FALSE(has_line(s, "file for"));
  EXPECT_FALSE(has_line(s, "therefore"));
}

// Transient, 2 x 2 x 5: P1 whole-field (3DD with the K group after it, d(vel)/dp, whole-field
// coefficients), U1, V1, W1 slab-wise with whole-field convection fluxes.
BrxdatRun transient_3d_run() {
  BrxdatRun run = layout_run(2, 2, 5);
  run.set("STEADY", false).set("LSTEP", 1);
  add_variable(run, 1, "P1", 30);
  add_variable(run, 3, "U1", 6);
  add_variable(run, 5, "V1", 6);
  add_variable(run, 7, "W1", 6);
  return run;
}

TEST_F(StorageLayout, Transient3DOnePhaseWithWholeFieldPressure) {
  lay_out(transient_3d_run());
  read_print();

  expect_at({{"KXDX", 0}, {"KYDY", 26}, {"KZDZ", 60}, {"KZPP", 80}, {"KZAP", 85},
             {"KZALF", 105}, {"KZSUF", 120}, {"KZ1D", 125}, {"KXYAH", 141}, {"KXYVOL", 153},
             {"KXYDZG", 161}, {"KXYDYG", 193}});
  // Whole-field convection of the three velocities (20 words each), face flags, indices.
  expect_at({{"I1E", 197}, {"I1N", 217}, {"I1H", 237}});
  // 3DD: K3BB and the six link stores, IPBIGD; the K group after them.
  expect_at({{"K3BB", 317}, {"IPAWD", 337}, {"IPAED", 357}, {"IPASD", 377}, {"IPAND", 397},
             {"IPALD", 417}, {"IPAHD", 437}, {"IPBIGD", 457}, {"KGAM", 477}, {"KAP", 521},
             {"KSU", 525}, {"KAE", 529}, {"KAW", 533}, {"KAN", 537}, {"KAS", 541}, {"KAH", 545},
             {"KAL", 549}, {"KCH", 573}, {"KRHO1", 585}, {"KU", 605}, {"KV", 609}, {"KW", 613},
             {"KD1", 617}, {"KD8", 645}, {"KDSTAG", 665}, {"KUVTMP", 697}});
  expect_zero({"KCEA", "KCNA", "KCHA", "KZP"});
  // d(vel)/dp of U1, V1, W1; whole-field coefficients: value store, AP, SU and the six links.
  // The field watch's four copies of the four solved fields (five slabs of 4) come first.
  EXPECT_EQ(L0WATCH[1][1], l_ + 933);
  EXPECT_EQ(L0WATCH[1][7], l_ + 1173);
  expect_at({{"IQDU", 701}, {"IQDV", 721}, {"IQDW", 741}, {"K3PHI", 1253}, {"IPAP", 1273},
             {"IPSU", 1293}, {"IPAE", 1313}, {"IPAW", 1333}, {"IPAN", 1353}, {"IPAS", 1373},
             {"IPAH", 1393}, {"IPAL", 1413}});
  expect_at({{"NFTIUP", 317}, {"NFT3DD", 477}, {"NFT2DD", 697}, {"NFT23D", 697},
             {"NFTOTI", 701}, {"NFTOTQ", 761}, {"NFTOT", 1433}, {"MINF", 1001},
             {"M0FRST", 853}});
  expect_values({{"NFQ", 60}, {"NFM", 16}, {"NJ", 4}, {"NM", 4}, {"IREWR", 172}, {"NWHF", 8},
                 {"NDVDP", 3}, {"JOFRST", 0}});
  // Previous-time stores, one set in each of five slabs; five sets of the current stores with
  // the low set before and the high set after the current one.
  expect_sections("P1", {853, 837, 869, 773});
  expect_sections("U1", {857, 841, 873, 777});
  expect_sections("W1", {865, 849, 881, 785});
  // Enthalpy stores after NFTOTQ, before the previous-time stores; the low-face stores.
  EXPECT_EQ(KH01, l_ + 761);
  EXPECT_EQ(KH01H, l_ + 765);
  EXPECT_EQ(KH01L, l_ + 769);
  EXPECT_EQ(LOFLUX[1], l_ + 669);
  EXPECT_EQ(LOFLUX[7], l_ + 681);
  EXPECT_EQ(LODFCO[3], l_ + 685);
  EXPECT_EQ(LODFCO[7], l_ + 693);
  EXPECT_EQ(solver_room_end_whole, l_ + 477);
  EXPECT_EQ(solver_room_end_slab, l_ + 669);
}

// Steady two-phase, 3 x 2 x 4, everything slab-wise; R2 diffuses (phase-diffusion stores).
TEST_F(StorageLayout, Steady3DTwoPhase) {
  BrxdatRun run = layout_run(3, 2, 4, 18);
  run.set("ONEPHS", false);
  const char* names[] = {"P1", "P2", "U1", "U2", "V1", "V2", "W1", "W2", "R1", "R2"};
  for (int n = 1; n <= 10; ++n) add_variable(run, n, names[n - 1], n == 2 ? 1 : 6);
  lay_out(run);
  read_print();

  expect_at({{"KXDX", 0}, {"KYDY", 39}, {"KZDZ", 73}, {"KZP", 89}, {"KZPP", 93}, {"KZAP", 97},
             {"KZ1D", 113}, {"KXYAH", 126}, {"KXYVOL", 144}, {"KXYDZG", 156},
             {"KXYDYG", 204}, {"I1E", 210}, {"I2E", 234}, {"I1N", 258}, {"I2N", 282},
             {"I1H", 306}, {"I2H", 330}, {"IPHDE", 354}, {"IPHDN", 378}, {"IPHDH", 402}});
  // 32 phase-1 and 24 phase-2 slabs of 6 (the second phase's lateral, high and low links of the
  // slab-wise solution after KAP2, KSU2), the work slabs, KDSTAG.
  expect_at({{"KGAM", 534}, {"KMIN1", 570}, {"KM1", 582}, {"KAP", 600}, {"KSU", 606},
             {"KAE", 612}, {"KAL", 642}, {"KRHO1", 696}, {"KST1", 720}, {"KMIN2", 726},
             {"KCM2", 732}, {"KM2", 744}, {"KCE2", 750}, {"KCLA2", 786}, {"KRHO2", 792},
             {"KRHO2H", 792}, {"KDW2", 810}, {"KST2", 816}, {"KAP2", 822}, {"KSU2", 828},
             {"KAE2", 834}, {"KAW2", 840}, {"KAN2", 846}, {"KAS2", 852}, {"KAH2", 858},
             {"KAL2", 864}, {"KD1", 870}, {"KDSTAG", 942}, {"KUVTMP", 1056}});
  expect_zero({"KPHDE", "KPHDN", "KPHDH", "KCEA2", "KR1", "KS12", "KMDOT", "IMIN1", "IMIN2",
               "K3BB", "IPAP2", "KCP2"});
  // The field watch's copies of the nine solved fields (3 x 4 slabs of 6 each) after the M group.
  expect_at({{"NFT2DD", 1056}, {"NFTOTI", 1062}, {"NFTOTQ", 1062}, {"NFTOT", 2178},
             {"MINF", 2124}, {"M0FRST", 1098}});
  expect_values({{"NFM", 54}, {"NM", 9}, {"NJ", 0}, {"IREWR", 252}, {"NWHF", 0}});
  expect_sections("P1", {1098, 1044, 1152, NONE});
  expect_sections("U2", {1110, 1056, 1164, NONE});
  expect_sections("R2", {1146, 1092, 1200, NONE});
  EXPECT_EQ(LOFLUX[1], l_ + 948);
  EXPECT_EQ(LOFLUX[2], l_ + 954);
  EXPECT_EQ(LOFLUX[9], l_ + 996);
  EXPECT_EQ(LODFCO[10], l_ + 1050);
  EXPECT_EQ(KH02L, l_ + 1092);
  EXPECT_EQ(M0F[3 * NPHI + 1], 0);  // steady: no previous-time store
}

}  // namespace
}  // namespace braxo
