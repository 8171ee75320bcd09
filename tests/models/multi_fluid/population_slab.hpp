// A slab of the multi-fluid model: SlabRun's 4 x 3 slab (NFM 40, the current slab 2 of 3) with
// the fluids F1..Fn as solved variables 11.., the model's named fields after them, a MICROMIX
// patch, the assembly's slab stores in stores of their own and room for the model's own stores
// from F(16000). The set-up is driven through GXMFM at group 1 sections 1 and 3 with named data
// of set "MFM" and, where a case needs it, a Q1 file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "models/multi_fluid/multi_fluid.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/named_entries.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

class PopulationSlab : public SlabRun {
 protected:
  static constexpr int32_t kF1 = 11;
  static constexpr int32_t kModelStores = 16000;

  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 80;
    NPHI2 = 160;
    NPHI3 = 240;
    NPHI4 = 320;
    for (int32_t v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    set_words_taken(kModelStores);
    NFMAX = 3000000;
    std::fill(&F[kModelStores], &F[kModelStores + 40000], 0.0f);
    use_flag_words();
    NSPDAT = 0;
    NUMPAT = 0;
    append_patch_record("MICROMIX", 1, {1, kNx, 1, kNy, 1, kNz, 1, 1});
    KAP = store(51);
    KSU = store(52);
    KD7 = store(53);
    KAE = store(54);
    KAW = store(55);
    KAN = store(56);
    KAS = store(57);
    KM1 = store(58);
    KRHO1 = store(59);
    KXYAN = store(60);
    KXYXG = store(61);
    for (int32_t k = 51; k <= 61; ++k) fill(store(k), [](int32_t) { return 0.0f; });
    fill(KM1, [](int32_t) { return 1.0f; });
    for (int32_t v = 1; v <= NPHI; ++v) {
      VARMIN[v] = -1.0E10f;
      VARMAX[v] = 1.0E10f;
      DTFALS[v] = -1.0f;
      ISLN[v] = 1;  // solved by slabs, not point by point
    }
    MFMON = true;
    IXF = IYF = 1;
    IXL = kNx;
    IYL = kNy;
    IGR = 1;
    ISC = 1;
  }
  void TearDown() override {
    if (!q1_path_.empty()) std::filesystem::remove(q1_path_);
    q1_path_.clear();
    SlabRun::TearDown();
  }

  // The fixture afresh, for the next case of a table (the printed output's unit reopened).
  void fresh() {
    TearDown();
    SetUp();
  }

  // Stored variables of a case: the fluids F1..Fn (variables 11..10+n, solved), then the named
  // fields in order (solved when marked). Slab k of variable number v lies at store(v).
  struct Named {
    const char* name;
    bool solved = false;
    int32_t number = 0;  // 0: the next number after the fluids
  };
  void lay_out_population(int32_t n, const std::vector<Named>& others = {}) {
    static std::vector<std::string> fluid_names;
    fluid_names.clear();
    for (int32_t j = 1; j <= n; ++j) fluid_names.push_back("F" + std::to_string(j));
    std::vector<SlabVariable> v;
    for (int32_t j = 1; j <= n; ++j)
      v.push_back({kF1 + j - 1, fluid_names[j - 1].c_str(), store(j), true});
    int32_t number = kF1 + n;
    for (const Named& o : others) {
      if (o.number > 0) {
        v.push_back({o.number, o.name, store(40 + o.number), o.solved});
        continue;
      }
      v.push_back({number, o.name, store(number - kF1 + 1), o.solved});
      ++number;
    }
    lay_out_variables(v);
    for (const SlabVariable& s : v)
      for (int32_t iz = 1; iz <= kNz; ++iz)
        std::fill(&F[s.whole_field + (iz - 1) * kNfm + 1],
                  &F[s.whole_field + (iz - 1) * kNfm + 1 + kNxny], 0.0f);
  }
  // The variable number of a laid-out name (0 when absent).
  static int32_t number_of(const char* name) {
    for (int32_t v = 1; v <= NPHI; ++v)
      if (NAME[v] == name) return v;
    return 0;
  }
  static float& cell(int32_t variable, int32_t i) { return F[L0F(variable) + i]; }
  static float& fluid(int32_t j, int32_t i) { return cell(kF1 + j - 1, i); }

  static void item(const char* name, char type, const std::string& value) {
    add_named("MFM", name, type, value);
  }
  // Named data of a population of n fluids in nflr x nflf.
  static void population_items(int32_t n, int32_t nflr, int32_t nflf) {
    item("NFLUIDS", 'I', std::to_string(n));
    if (nflr != 0) item("NFLR", 'I', std::to_string(nflr));
    if (nflf != 0) item("NFLF", 'I', std::to_string(nflf));
  }

  // GXMFM at group 1 sections 1 and 3; "" or the kind of stop.
  static std::string set_up() {
    runs_left();
    try {
      IGR = 1;
      ISC = 1;
      GXMFM();
      ISC = 3;
      GXMFM();
      IGR = 19;
      ISC = 3;
      GXMFM();
    } catch (const RunStop&) {
      return "stopped";
    } catch (const ProgramStop&) {
      return "program stopped";
    }
    return "";
  }

  // Q1 with these lines on file reference 58.
  void use_q1(const std::vector<std::string>& lines) {
    q1_path_ = std::filesystem::temp_directory_path() / ("bxmfq1-" + std::to_string(::getpid()));
    std::ofstream out(q1_path_);
    for (const std::string& l : lines) out << l << "\n";
    out.close();
    FREFTB[58].name = q1_path_.string();
    FREFTB[58].LU = 58;
    FREFTB[58].IOPEN = 2;
    FREFTB[58].ICLOSE = 1;
  }

 private:
  std::filesystem::path q1_path_;
};

}  // namespace braxo::testing_support
