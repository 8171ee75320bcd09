// The classification of the variable being assembled and the phase switch: a table of flags and
// staggered-cell pointers, round trips of the switch that give back every pointer, and the
// immediate stop of an equal-velocity staggered velocity.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "assembly/assembly_words.hpp"
#include "assembly/equation_flags.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

// Puts the globals that classification and phase switching read into one known state, then checks
// what CMPSTR and CMPIND leave in them. Each test sets MPHI first and calls CMPSTR(1), since the
// flags it derives are needed by what follows. The table test goes on to CMPSTR(2) for the stores
// and cell pointers, while the switch tests go on to CMPIND. Everything passes through shared
// globals, so they are reset both before and after each test.
class EquationFlags : public ::testing::Test {
 protected:
  static constexpr int kPrintUnit = 71;

  void SetUp() override {
    testing_support::reset_global_state();
    print_ = std::make_unique<testing_support::RecordedUnit>(kPrintUnit);
    LUPRT = kPrintUnit;
    NPHI = 20;
    NPHI2 = 40;
    NPHI3 = 60;
    NPHI4 = 80;
    NX = NY = NZ = 3;
    ONEPHS = false;
    // Every K-pointer a distinct location; every variable stored, solved, with all terms.
    for (int k = 1; k <= NKPTR; ++k) KPTR[k] = 100000 + 100 * k;
    L0IST = 1000;
    L0ISL = 1200;
    for (int n = 1; n <= NPHI; ++n) {
      M0F[n] = 200000 + 1000 * n;
      ISLN[n] = 6;
      // All terms; 17 is the second-phase partner of 16 (no 11, the first-phase prime).
      ITERMS[n] = n == 17 ? 1365 : 30030;
      F[L0IST + n] = static_cast<float>(n);
      F[L0ISL + n] = static_cast<float>(n);
      ENDIT[n] = 1.0e-3f;
    }
    NSTO = NSOL = NPHI;
    // Makes variable 18 the temperature, the one table row for which TEM is expected.
    ITEM1 = 18;
    IYPRL0 = 10;
    IPAH2 = 1;
  }
  void TearDown() override {
    print_.reset();
    testing_support::reset_global_state();
  }
  std::unique_ptr<testing_support::RecordedUnit> print_;
};

// One table row. The last three members point at globals because the table is built before SetUp
// gives those globals their values; they are read inside the test. The distance and d pointers
// stay null in rows that are not velocities, so they may be dereferenced only when velcty is set.
struct Classified {
  const char* name;
  int32_t n;
  int32_t nx, nz;
  bool parab;
  bool stag, velcty, twophs;
  int32_t ndir;
  int32_t* area;
  int32_t* distance = nullptr;
  int32_t* d = nullptr;
};

class Classification : public EquationFlags, public ::testing::WithParamInterface<Classified> {};

TEST_P(Classification, FlagsAndStaggeredCell) {
  const Classified& c = GetParam();
  NX = c.nx;
  NZ = c.nz;
  PARAB = c.parab;
  IZ = 2;
  // Comparing with a std::string compares the text, not the addresses. For n = 16 this clears the
  // solved entry of 17 while its stored entry stays 17, so the row differs from "pair" only in
  // that and must lose TWOPHS.
  if (c.name == std::string("no_partner")) F[L0ISL + c.n + 1] = 0.0f;  // stored, not solved
  MPHI = c.n;
  CMPSTR(1);
  EXPECT_EQ(static_cast<bool>(STAG), c.stag);
  EXPECT_EQ(static_cast<bool>(VELCTY), c.velcty);
  EXPECT_EQ(static_cast<bool>(TWOPHS), c.twophs);
  EXPECT_EQ(static_cast<bool>(UVLCTY), c.n == 3 || c.n == 4);
  EXPECT_EQ(static_cast<bool>(WVLCTY), c.n == 7 || c.n == 8);
  EXPECT_EQ(static_cast<bool>(ENTH), c.n == 14);
  EXPECT_EQ(static_cast<bool>(TEM), c.n == 18);
  EXPECT_EQ(KDUMM, KD7);
  EXPECT_EQ(phase_density_store, KRHO1);
  CMPSTR(2);
  EXPECT_EQ(MVAR, M0F[c.n]);
  EXPECT_EQ(INDVAR, c.n);
  EXPECT_EQ(NDIR, c.ndir);
  EXPECT_EQ(staggered_area, *c.area);
  if (c.velcty) {
    EXPECT_EQ(node_distance, *c.distance);
    EXPECT_EQ(KDVL, *c.d);
  }
  // Variable 9 has CONV false, so RECIP is true; 16 has CONV true and is no velocity, so RECIP is
  // false; a staggered 3 has both true.
  EXPECT_EQ(static_cast<bool>(RECIP), !CONV || VELCTY);
  EXPECT_EQ(static_cast<bool>(CONV), !(c.n >= 9 && c.n <= 11));
}

// The one-column and one-slab rows show a velocity losing its staggered cell when its direction
// has a single cell. With PARAB set, w keeps it even at NZ = 1, but with KARL and KXYDZ in place
// of IAHZ and KXYDZG.
INSTANTIATE_TEST_SUITE_P(
    Table, Classification,
    ::testing::Values(
        Classified{"u_with_one_column", 3, 1, 3, false, false, false, false, 0, &IVOL},
        Classified{"u", 3, 3, 3, false, true, true, false, 3, &IAEX, &KXYDXG, &KDU},
        Classified{"u2", 4, 3, 3, false, true, true, false, 3, &IAEX, &KXYDXG, &KDU2},
        Classified{"v", 5, 3, 3, false, true, true, false, 1, &IANY, &KXYDYG, &KDV},
        Classified{"w_with_one_slab", 7, 3, 1, false, false, false, false, 0, &IVOL},
        Classified{"w", 7, 3, 3, false, false, true, false, 5, &IAHZ, &KXYDZG, &KDW},
        Classified{"w_parabolic", 7, 3, 1, true, false, true, false, 5, &KARL, &KXYDZ, &KDW},
        Classified{"phase_fraction", 9, 3, 3, false, false, false, false, 0, &IVOL},
        Classified{"enthalpy", 14, 3, 3, false, false, false, false, 0, &IVOL},
        Classified{"temperature", 18, 3, 3, false, false, false, false, 0, &IVOL},
        Classified{"pair", 16, 3, 3, false, false, false, true, 0, &IVOL},
        Classified{"no_partner", 16, 3, 3, false, false, false, false, 0, &IVOL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EquationFlags, OnePhaseHasNoPairs) {
  ONEPHS = true;
  MPHI = 16;
  CMPSTR(1);
  EXPECT_FALSE(TWOPHS);
}

// The pointers the switch moves, for comparing before and after.
struct Snapshot {
  std::array<int32_t, NKPTR + 1> kptr;
  float density;
  int32_t density_store, fraction, old_mass, mphi;
  bool unit;
  // The defaulted comparison takes in every member, so one added here is checked without further
  // code.
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
  Snapshot s{};
  // Element 0 is copied too, which keeps the indices equal to those of KPTR, counted from 1.
  std::copy(std::begin(KPTR), std::end(KPTR), s.kptr.begin());
  s.density = phase_density;
  s.density_store = phase_density_store;
  s.fraction = volume_fraction_store;
  s.old_mass = old_mass_storage;
  s.mphi = MPHI;
  s.unit = unit_density;
  return s;
}

struct RoundTrip {
  const char* name;
  int32_t n;
  int32_t switch_mode;
};

class PhaseSwitch : public EquationFlags, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PhaseSwitch, ARoundTripGivesBackEveryPointer) {
  const RoundTrip& c = GetParam();
  RHO1 = 1.25f;
  RHO2 = 0.5f;
  MPHI = c.n;
  CMPSTR(1);
  const bool pair = TWOPHS;
  if (pair) MPHI = c.n + 1;  // the second-phase member is assembled
  const Snapshot before = snapshot();
  // Taken before the switch, so that the first-phase names are compared with what the second-phase
  // names held beforehand.
  const int32_t kap2 = KAP2, kah2 = KAH2, kcw2 = KCW2, kd10 = KD10;
  CMPIND(c.switch_mode);
  EXPECT_EQ(KAP, kap2);
  EXPECT_EQ(KCW, kcw2);
  EXPECT_EQ(KAH, kah2);
  if (c.switch_mode == 1) {
    EXPECT_EQ(phase_density_store, KRHO2);
    EXPECT_EQ(volume_fraction_store, M0F[10]);
    // Checks both ways: KD6 takes the old KD10 for a velocity and must not for a scalar. The
    // distinct locations from SetUp make the second half meaningful.
    EXPECT_EQ(KD6 == kd10, static_cast<bool>(VELCTY));
  }
  // The same call undoes either switch mode.
  CMPIND(2);
  Snapshot after = snapshot();
  if (pair) {
    EXPECT_EQ(MPHI, c.n);
    // The way back leaves MPHI at the first-phase member, 16 after starting from 17. That
    // difference is expected, so it is taken out before the snapshots are compared.
    after.mphi = before.mphi;
  }
  EXPECT_TRUE(after == before);
  for (int k = 1; k <= NKPTR; ++k) EXPECT_EQ(KPTR[k], before.kptr[k]) << word_name("KPTR", k);
}

INSTANTIATE_TEST_SUITE_P(Cases, PhaseSwitch,
                         ::testing::Values(RoundTrip{"scalar_pair", 16, 1},
                                           RoundTrip{"velocity", 3, 1},
                                           RoundTrip{"solve_step", 16, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EquationFlags, AStaggeredVelocityOfAnEqualVelocityRunStopsAtOnce) {
  EQUVEL = true;
  MPHI = 3;
  CMPSTR(1);
  ASSERT_TRUE(VELCTY);
  // A second open unit shows that the stop closes other units as well as the print unit.
  testing_support::RecordedUnit other(72);
  try {
    CMPIND(1);
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_status, 1);
  }
  EXPECT_FALSE(recio::unit_is_open(72));
  EXPECT_FALSE(recio::unit_is_open(kPrintUnit));
  // The recorded lines are read after the stop has closed the unit.
  const auto lines = print_->records();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("error in cmpind") != std::string::npos;
  }));
}

}  // namespace
}  // namespace braxo
