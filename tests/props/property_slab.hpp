// A laid-out slab for the property routines: the 4 x 3 slab of SlabRun (slab 2 of 3 current)
// with the fields the options read, each differing from cell to cell, and the property stores
// of the K-pointer block. The expected values of the tests are computed from the same cell
// values in double precision.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "control/not_built.hpp"
#include "assembly/assembly_words.hpp"
#include "util/messages/stop.hpp"
#include "props/property_block.hpp"
#include "props/property_routing.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/input/property_flags.hpp"
#include "util/access/storage_access.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/named_entries.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {

class PropertySlab : public SlabRun {
 protected:
  // Variable numbers of the fields beyond the standard ones.
  static constexpr int32_t kC1 = 16, kC2 = 17, kC3 = 18, kC4 = 19, kFuel = 20, kOxid = 21,
                           kProd = 22, kWdis = 23, kMixf = 24, kH0 = 25, kTem1 = 26, kGen1 = 27,
                           kPrl = 28, kVosq = 29, kOmeg = 30, kMixl = 31, kMnsq = 32,
                           kReyt = 33, kReyn = 34, kFmu = 35, kFomg = 36, kEpke = 37,
                           kBtau = 38, kVisl = 39;
  static constexpr float kTemp0 = 273.0f;

  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 40;
    NPHI2 = 80;
    NPHI3 = 120;
    NPHI4 = 160;
    for (int v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    lay_out({{1, "P1", store(1), true},     {3, "U1", store(2), true},
             {5, "V1", store(3), true},     {7, "W1", store(4), true},
             {9, "R1", store(5), false},    {10, "R2", store(6), true},
             {12, "KE", store(7), true},    {13, "EP", store(8), true},
             {14, "H1", store(9), true},    {kC1, "C1", store(10), true},
             {kC2, "C2", store(11), true},  {kC3, "C3", store(12), false},
             {kC4, "C4", store(13), false}, {kFuel, "FUEL", store(14), false},
             {kOxid, "OXID", store(15), false}, {kProd, "PROD", store(16), false},
             {kWdis, "WDIS", store(17), false}, {kMixf, "MIXF", store(18), false},
             {kH0, "H0_1", store(19), false},   {kTem1, "TEM1", store(20), true},
             {kGen1, "GEN1", store(21), false}, {kPrl, "PRL", store(22), false},
             {kVosq, "VOSQ", store(23), false}, {kOmeg, "OMEG", store(24), false},
             {kMixl, "MIXL", store(25), false}, {kMnsq, "MNSQ", store(26), false},
             {kReyt, "REYT", store(27), false}, {kReyn, "REYN", store(28), false},
             {kFmu, "FMU", store(29), false},   {kFomg, "FOMG", store(30), false},
             {kEpke, "EPKE", store(31), false}, {kBtau, "BTAU", store(32), false}});
    use_flag_words();

    // The property stores, one slab each, current and high.
    int k = 0;
    for (int32_t* w : {&KRHO1, &KRHO1H, &KRHO1L, &KDRH1, &KT1, &KT1H, &KCP1, &KCP1H, &KMULM,
                       &KMULMH, &KMU, &KMUH, &KL1, &KL1H, &KD1, &KDVO1, &KDSTAG, &KD9, &KXYXG,
                       &KXYYG, &KXYDX, &KXYDY, &KXYDZ, &KXYRV, &KXXG, &IAHZ, &KXYEA2, &KXYEA3})
      *w = 10000 + 40 * k++;
    KH01 = 10000 + 40 * k++;
    KEMISS = 10000 + 40 * k++;

    set_property_selector_codes();

    // The materials columns of the properties, as the property set-up gives them.
    IFILP[DENST1] = IFILP[DENST2] = 1;
    IFILP[VISCLM] = 2;
    IFILP[SPEHT1] = IFILP[SPEHT2] = 3;
    IFILP[PRNLAM] = 4;
    IFILP[THRME1] = IFILP[THRME2] = 5;
    IFILP[CMPRS1] = IFILP[CMPRS2] = 6;

    ONEPHS = true;
    TEMP0 = kTemp0;
    ITEM1 = kTem1;
    GEN1 = kGen1;
    GENK = true;
    IPRL = kPrl;
    fill_fields();
  }

  // Cell values of slab 2; slab 3 (the high slab) holds 1.5 times them.
  static float pressure(int i) { return 1.0E5f + 1000.0f * static_cast<float>(i); }
  static float temperature(int i) { return 20.0f + 10.0f * static_cast<float>(i); }  // + TEMP0
  static float enthalpy(int i) { return 5000.0f + 1000.0f * static_cast<float>(i); }
  static float kinetic(int i) { return 0.1f * static_cast<float>(i); }
  static float dissipation(int i) { return 0.01f * static_cast<float>(i) + 0.001f; }
  static float c1(int i) { return static_cast<float>(i) / 12.0f; }
  static float c3(int i) { return 0.5f + 0.01f * static_cast<float>(i); }
  static float fuel(int i) { return 0.05f * static_cast<float>(i % 4); }
  static float oxid(int i) { return 0.6f - 0.02f * static_cast<float>(i); }
  static float prod(int i) { return 1.0f - fuel(i) - oxid(i); }
  static float wall_distance(int i) { return 0.01f * static_cast<float>(i); }
  static float generation(int i) { return 4.0f * static_cast<float>(i); }
  static float cp(int i) { return 1000.0f + 50.0f * static_cast<float>(i); }
  static float laminar(int i) { return 1.0E-5f * static_cast<float>(i); }
  static float density(int i) { return 1.0f + 0.1f * static_cast<float>(i); }
  static float length(int i) { return 0.002f * static_cast<float>(i); }
  static float x_centre(int i) { return 0.1f * static_cast<float>((i - 1) / kNy + 1); }
  static float y_centre(int i) { return 0.05f * static_cast<float>((i - 1) % kNy + 1); }

  static void fill_variable(int32_t v, float (*value)(int)) {
    fill(M0F[v], [value](int i) { return value(i); });
    fill(M0F[v] + NFM, [value](int i) { return 1.5f * value(i); });
  }
  static void fill_fields() {
    fill_variable(1, pressure);
    fill_variable(kTem1, temperature);
    fill_variable(14, enthalpy);
    fill_variable(12, kinetic);
    fill_variable(13, dissipation);
    fill_variable(kC1, c1);
    fill_variable(kC2, c1);
    fill_variable(kC3, c3);
    fill_variable(kC4, c3);
    fill_variable(kFuel, fuel);
    fill_variable(kOxid, oxid);
    fill_variable(kProd, prod);
    fill_variable(kWdis, wall_distance);
    fill_variable(kGen1, generation);
    fill_variable(9, [](int) { return 0.6f; });
    fill_variable(10, [](int) { return 0.4f; });
    fill(KCP1, [](int i) { return cp(i); });
    fill(KXYXG, [](int i) { return x_centre(i); });
    fill(KXYYG, [](int i) { return y_centre(i); });
    fill(KMULM, [](int i) { return laminar(i); });
    fill(KRHO1, [](int i) { return density(i); });
    fill(KL1, [](int i) { return length(i); });
    fill_variable(kVosq, [](int i) { return 2.0f + static_cast<float>(i); });
    fill_variable(kOmeg, [](int i) { return 3.0f + static_cast<float>(i); });
    fill_variable(kMixl, [](int i) { return 0.01f * static_cast<float>(i); });
    fill_variable(kMnsq, [](int i) { return 0.5f * static_cast<float>(i); });
    fill_variable(kFomg, [](int i) { return 0.15f * static_cast<float>(i); });
  }

  // A materials table at kTable: each material's six values and, for the columns listed, the
  // constants of its option.
  struct Material {
    int32_t number;
    std::array<float, 6> values;
    std::vector<std::pair<int, std::vector<float>>> constants;  // (column, constants)
  };
  static constexpr int32_t kTable = 13000;
  static void materials_table(const std::vector<Material>& materials) {
    IMAT1 = kTable + 1;
    IMAT2 = kTable + 1 + 8 * (static_cast<int32_t>(materials.size()) - 1);
    int32_t next = kTable + 8 * static_cast<int32_t>(materials.size()) + 1;
    int32_t e = IMAT1;
    for (const Material& m : materials) {
      F[e] = static_cast<float>(m.number);
      set_word_int(e + 1, next);
      for (int c = 0; c < 6; ++c) F[next + 1 + c] = m.values[static_cast<std::size_t>(c)];
      next += 6;
      for (int c = 1; c <= 6; ++c) set_word_int(e + 1 + c, 0);
      for (const auto& [column, list] : m.constants) {
        set_word_int(e + 1 + column, next);
        F[next + 1] = static_cast<float>(list.size());
        for (std::size_t j = 0; j < list.size(); ++j) F[next + 2 + static_cast<int32_t>(j)] = list[j];
        next += 1 + static_cast<int32_t>(list.size());
      }
      e += 8;
    }
  }

  // Makes slab k (1..3) the current slab of the sweep: the slab pointers of the stored
  // variables, the slab number and the cell flags.
  static void go_to_slab(int32_t k) {
    for (int32_t v = 1; v <= NPHI; ++v)
      if (M0F[v] != 0) M0F[v] = L0WF(v) + (k - 1) * NFM;
    IZ = IZSTEP = k;
    L0FACZ = kFlags + (k - 1) * kNxny;
    NOSHFT = k == 1;
  }

  // Runs property iprop for the current slab; false when the run stopped (the lines printed
  // before the stop are in stop_lines_).
  bool refresh(int32_t iprop) {
    try {
      INDPRP(iprop, 0);
      return true;
    } catch (const ProgramStop&) {
      stop_lines_ = printed();
      return false;
    } catch (const RunStop&) {
      stop_lines_ = printed();
      return false;
    }
  }

  // Expects every cell of store l to match expected(i) within a relative tolerance.
  static void expect_cells(int32_t l, const std::function<double(int)>& expected,
                           const std::string& what, double rel = 2.0E-6) {
    for (int i = 1; i <= kNxny; ++i) {
      const double e = expected(i);
      EXPECT_NEAR(F[l + i], e, rel * std::max(1.0, std::fabs(e))) << what << ", cell " << i;
    }
  }

  // The lines written before the last stop, one a line, for failure messages.
  std::string stop_text() const {
    std::string t;
    for (const std::string& l : stop_lines_) t += l + "\n";
    return t;
  }

  std::vector<std::string> stop_lines_;
};

}  // namespace braxo::testing_support
