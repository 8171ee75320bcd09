// GXCHKI's refusals after the set-up and of its link files: inlets whose pressure coefficient or
// species values are special values, link files cut or malformed (the libraries' messages reach
// the run's output and stop it), the set-up reached through TMP1 = TLPX9 without CHMKIN, and the
// high slab's enthalpy and specific heat kept apart from the current slab's.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "chemlib/kinetics/component_thermodynamics.hpp"
#include "control/not_built.hpp"
#include "models/chemistry/kinetics/kinetics_interface_fixture.hpp"
#include "models/chemistry/scrs/scrs_state.hpp"
#include "props/property_block.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/standard_variables.hpp"
#include "support/named_entries.hpp"
#include "support/patch_covals.hpp"
#include "talpex/library.hpp"
#include "util/access/named_data.hpp"
#include "util/word_types.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {
namespace {

using namespace kinetics_interface_words;

class InletsAndFiles : public KineticsInterfaceTest {
 protected:
  static constexpr int32_t kPatchArea = 28000;

  // One patch of `type` over the slab, with COVAL entries (variable, coefficient, value).
  static void one_patch(const char* name, float type, std::vector<Coval> entries) {
    one_patch_with_covals(name, type, entries, kPatchArea);
  }
};

// An inlet's density needs a real pressure coefficient and real species values; so does the
// inflow enthalpy of the temperature.
TEST_F(InletsAndFiles, InletsRefuseSpecialPressureCoefficientsAndSpeciesValues) {
  struct Case {
    const char* what;
    int32_t indvar;
    float p_co, rho1, y1;
    const char* text;
  };
  const float special = TLPX;
  // A WEST inlet (type 3): the pressure's entries are kept under variable 9.
  const Case cases[] = {
      {"mass flow, special P1 coefficient", stdvar::U1, special, 1.2f, 0.1f,
       " GXCHKI - Cannot do INLET with TLPX P-CO"},
      {"mass flow, density from a special species value", stdvar::U1, FIXFLU, special, special,
       " GXCHKI - Cannot do INLET with TLPX Y-CO"},
      {"inflow enthalpy, special species value", 16, FIXFLU, 1.2f, special,
       " GXCHKI - Cannot do INLET with TLPX Y-CO"},
  };
  for (const Case& c : cases) {
    lay_out_species(4, {{stdvar::U1, "U1", store(10), true}});
    use_kinetics(four_species());
    ASSERT_TRUE(set_up()) << c.what;
    one_patch("NOCPCK", 3.0f,
              {{9, c.p_co, 1.0f}, {stdvar::U1, 0.0f, 2.0f}, {11, 1.0f, c.y1},
               {12, 1.0f, 0.2f}, {13, 1.0f, 0.0f}, {16, 1.0f, 27.0f}});
    RHO1 = c.rho1;
    INDVAR = c.indvar;
    VAL = -store(15);
    lines();
    EXPECT_FALSE(call(13, 21)) << c.what;
    EXPECT_TRUE(has_line(lines(), c.text)) << c.what;
  }
  // The same inlet with real values gives the density and the enthalpy.
  lay_out_species(4, {{stdvar::U1, "U1", store(10), true}});
  use_kinetics(four_species());
  ASSERT_TRUE(set_up());
  one_patch("NOCPCK", 3.0f, {{9, FIXFLU, 1.0f}, {stdvar::U1, 0.0f, 2.0f}, {11, 1.0f, 0.1f},
                             {12, 1.0f, 0.2f}, {13, 1.0f, 0.0f}, {16, 1.0f, 27.0f}});
  RHO1 = 1.2f;
  INDVAR = stdvar::U1;
  VAL = -store(15);
  EXPECT_TRUE(call(13, 21));
  EXPECT_FLOAT_EQ(F[store(15) + 4], 1.0f / 1.2f) << "U1 = the P1 value (mass flux) / density";
}

// A "CHEMID" patch sums, over species 1..KK-1, the enthalpy difference h(k) - h(KK) at the
// inflow temperature times the species' inflow max(0, (V(k) - y(k)) c) into its patch-wise
// variable, which becomes the temperature's value.
TEST_F(InletsAndFiles, ChemidCarriesTheEnthalpyOfSpeciesInflow) {
  lay_out_species(4);
  use_kinetics(four_species());
  const std::vector<Coval> entries = {{11, 1.0f, 0.1f}, {12, 1.0f, 0.1f}, {13, 1.0f, 0.3f}};
  one_patch("CHEMID", 3.0f, entries);
  IR1 = 1;
  IR2 = 1;
  ASSERT_TRUE(set_up());
  // The patch-wise block the run's layout would give the request: one word per cell.
  const int32_t table = 27500, block = 27600;
  L0PWV[CHEMID_PATCHWISE] = table;
  set_word_int(table + 1, block);
  for (int32_t i = 1; i <= NXNY; ++i) F[block + i] = 99.0f;  // last slab's sum, to be cleared
  int32_t err = 0;
  SPDPUT("CHEMID", "TINLET", 1, 500.0f, 0, false, "", err);
  const float y[4] = {0.02f, 0.2f, 0.05f, 0.73f};
  for (int32_t k = 0; k < 4; ++k) set_field(11 + k, y[k]);
  CO = -store(14);
  for (int32_t i = 1; i <= NXNY; ++i) F[store(14) + i] = i == 4 ? 3.0f : 2.0f;
  one_patch("CHEMID", 3.0f, entries);
  for (int32_t v = 11; v <= 13; ++v) {
    INDVAR = v;
    ASSERT_TRUE(call(13, 10)) << v;
  }
  INDVAR = 16;
  VAL = -store(15);
  ASSERT_TRUE(call(13, 21));
  NSPDAT = 0;
  double h[4] = {};
  CKHSPM(773.0, ICKWRK(), RCKWRK(), h);
  const double inflow[3] = {0.1 - 0.02, 0.0 /* 0.1 below 0.2: no inflow */, 0.3 - 0.05};
  for (const int32_t i : {1, 4}) {
    const double c = i == 4 ? 3.0 : 2.0;
    double expected = 0.0;
    for (int32_t k = 0; k < 3; ++k) expected += (h[k] - h[3]) * inflow[k] * c;
    EXPECT_NEAR(F[store(15) + i], expected, 1.0E-5 * std::fabs(expected)) << "cell " << i;
  }
}

// Cut or malformed link files stop the set-up with the library's own message.
TEST_F(InletsAndFiles, CutOrMalformedLinkFilesStopTheSetUp) {
  const auto cut = [](const kt::Mechanism& m, size_t r) {
    const std::vector<kt::Record> records = kt::link_records(m);
    size_t start = 0;
    for (size_t n = 0; n < r; ++n) start += records[n].bytes.size() + 8;
    std::vector<uint8_t> bytes = kt::framed(records);
    bytes.resize(start + 4 + records[r].bytes.size() / 2);
    return bytes;
  };
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> kinetics;
    std::function<std::vector<uint8_t>()> transport;  // empty: no transport in use
    std::string text;
  };
  const auto mechanism = one_reaction();
  const auto whole = [mechanism] { return kt::framed(kt::link_records(mechanism)); };
  const auto molecules = std::vector<tt::Molecule>{tt::hydrogen(), tt::oxygen(), tt::water(),
                                                   tt::nitrogen()};
  const Case cases[] = {
      {"kinetics header cut", [&] { return cut(mechanism, 0); }, {},
       " Error reading Kinetra Linking file."},
      {"kinetics species cut", [&] { return cut(mechanism, 3); }, {},
       "  Error reading species data..."},
      {"kinetics reactions cut", [&] { return cut(mechanism, 4); }, {},
       "  Error reading reaction data..."},
      {"kinetics count negative",
       [&] {
         kt::Mechanism m = mechanism;
         m.stated[4] = -1;
         return kt::framed(kt::link_records(m));
       },
       {}, " Error in Kinetra linking file record 2, KK = -1: must not be negative"},
      {"transport file cut", whole,
       [&] {
         const tt::TransportFile f = tt::transport_file(molecules);
         std::vector<uint8_t> b = tt::transport_bytes(f);
         b.resize(b.size() / 4);
         return b;
       },
       "  Error reading Transport linking file..."},
  };
  for (const Case& c : cases) {
    lay_out_species(4, {{stdvar::U1, "U1", store(10), true}});
    ENUL = c.transport ? TLPXN(9) : 1.0E-5f;
    kinetics_file_ = std::make_unique<LinkFileOnDisk>(c.kinetics());
    FREFTB[55] = FileReference{FixedText<48>(kinetics_file_->path()), 55, 14, 1, 0};
    if (c.transport) {
      transport_file_ = std::make_unique<LinkFileOnDisk>(c.transport());
      FREFTB[56] = FileReference{FixedText<48>(transport_file_->path()), 56, 14, 1, 0};
    }
    lines();
    EXPECT_FALSE(set_up()) << c.what;
    EXPECT_TRUE(has_line(lines(), c.text)) << c.what;
  }
  // Transport in use and no transport file.
  lay_out_species(4, {{stdvar::U1, "U1", store(10), true}});
  ENUL = TLPXN(9);
  use_kinetics(mechanism);
  FREFTB[56] = FileReference{FixedText<48>("/nonexistent/tplink"), 56, 14, 1, 0};
  EXPECT_FALSE(set_up());
  EXPECT_TRUE(has_line(lines(), " GXCHKI - MOLTRAN LINK FILE IS ABSENT"));
}

// TMP1 = TLPX9 sets the interface up without CHMKIN, the pressure in atmospheres taken from
// PRESS0 first; the extended reacting-system model follows on the interface's species.
TEST_F(InletsAndFiles, Tmp1Tlpx9SetsTheInterfaceUp) {
  lay_out_species(4);
  use_kinetics(four_species());
  not_built_record_only = true;
  not_built_calls.clear();
  for (const auto& [item, type, value] : {std::tuple{"NSPEC", 'I', "4"}, {"NELEM", 'I', "5"},
                                          {"NRSYS", 'I', "1"}, {"YFU1", 'R', "1.0"},
                                          {"YOX2", 'R', "0.233"}, {"YOX4", 'R', "0.767"}})
    testing_support::add_named("SCRS", item, type, value);
  CHMKIN = false;
  NAMTLX = "NONE";
  ONEPHS = true;
  TMP1 = TLPXN(9);
  PRESS0 = 2.0f * 101325.0f;
  CHSOC = 1.0f;
  IGR = 1;
  ISC = 1;
  DORE3();
  EXPECT_EQ(kinetics_interface.KK, 4);
  EXPECT_FLOAT_EQ(CHSOC, 2.0f);
  EXPECT_FLOAT_EQ(PRESS0, 2.0f * 1013250.0f) << "two atmospheres in dyne/cm2";
  EXPECT_TRUE(not_built_calls.empty());
  EXPECT_EQ(scrs_run.at.N, 4);
  EXPECT_EQ(scrs_words::SPNAME(1).view(), "H2  ");
  EXPECT_FLOAT_EQ(scrs_run.gas_constant, static_cast<float>(kinetics_interface.RU));
  not_built_record_only = false;
}

// With more than one slab the enthalpy and specific heat of a property call for the high slab go
// NXNY cells on, in stores two slabs wide: the current slab's values stay.
TEST_F(InletsAndFiles, HighSlabEnthalpyAndSpecificHeatKeepTheirOwnWords) {
  NZ = 3;
  NZSTEP = 3;
  lay_out_species(4);
  use_kinetics(four_species());
  ASSERT_TRUE(set_up());
  const InterfaceStores& st = kinetics_interface.stores;
  const float sentinel = -7.0f;
  for (const int32_t l : {st.H, st.CP})
    for (int32_t i = 1; i <= 2 * NXNY; ++i) F[l + i] = sentinel;
  const float y[4] = {0.0f, 0.233f, 0.0f, 0.767f};
  IGSH = 1;
  for (int32_t k = 0; k < 4; ++k) set_field(11 + k, y[k]);
  set_field(16, 27.0f);
  IGR = 9;
  ISC = SPEHT1;
  float v = 0.0f;
  GXCHKI(5, v);
  IGSH = 0;
  for (const int32_t l : {st.H, st.CP}) {
    for (int32_t i = 1; i <= 2 * NXNY; ++i) {
      if (i == NXNY + 5) {
        EXPECT_NE(F[l + i], sentinel) << "the high slab's cell 5";
      } else {
        EXPECT_EQ(F[l + i], sentinel) << "word " << i << " of store at " << l;
      }
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
