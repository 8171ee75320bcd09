// The kinetics-library interface's tests: link files written by the libraries' test writers into
// the temporary area and named by file references 55 and 56, a laid-out slab run (SlabRun) with
// the species of a small mechanism on variables 11 on, the temperature on 16 and the density on 17,
// and GXCHKI's set-up run at group 1 section 1. An error stop unwinds as RunStop.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chemlib/kinetics/kinetics_fixtures.hpp"
#include "chemlib/transport/transport_fixtures.hpp"
#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/chemistry/kinetics/interface_state.hpp"
#include "models/chemistry/kinetics/kinetics_interface.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/printed_lines.hpp"
#include "support/slab_run.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/access/named_data.hpp"

namespace braxo::testing_support {

namespace kt = kinetics_testing;
namespace tt = transport_testing;

// A file of the temporary area holding `bytes`; removed with the object.
class LinkFileOnDisk {
 public:
  explicit LinkFileOnDisk(const std::vector<uint8_t>& bytes) {
    static int serial = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("bxck-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)))
                .string();
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~LinkFileOnDisk() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  LinkFileOnDisk(const LinkFileOnDisk&) = delete;
  LinkFileOnDisk& operator=(const LinkFileOnDisk&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// H2, O2, H2O, N2 of the published fits, the elements H, O, N, C, AR.
inline kt::Mechanism four_species() {
  kt::Mechanism m;
  m.elements = kt::five_elements();
  const auto all = kt::eleven_species();
  m.species = {all[0], all[1], all[2], all[8]};
  return m;
}

// 2 H2 + O2 => 2 H2O, irreversible, plain Arrhenius, on four_species().
inline kt::Mechanism one_reaction() {
  kt::Mechanism m = four_species();
  m.reactions = {kt::reaction(-3, {1.0e12, 0.0, 8000.0}, {{-2, 1}, {-1, 2}}, {{2, 3}})};
  return m;
}

class KineticsInterfaceTest : public SlabRun {
 protected:
  static constexpr int32_t kFirstSpecies = 11;
  static constexpr int32_t kStores = 30000;

  void SetUp() override {
    SlabRun::SetUp();
    runs_left();
    std::fill(&F[kStores], &F[kStores + 40000], 0.0f);
    NPHI = 30;
    NPHI2 = 60;
    NPHI3 = 90;
    NPHI4 = 120;
    NFTOT = kStores;
    NFMAX = 1000000;
    NZ = 1;
    IZ = IZSTEP = 1;
    NUMPAT = 0;
    CHSOB = static_cast<float>(kFirstSpecies);
    TEMP0 = 273.0f;
    CHSOC = 1.0f;
    NULLPR = false;
    IGR = 1;
    ISC = 1;
    kinetics_interface = KineticsInterfaceState{};
    lines();
  }
  void TearDown() override {
    printed_lines_.stop();
    FREFTB[55] = FileReference{};
    FREFTB[56] = FileReference{};
    SlabRun::TearDown();
  }

  // The mechanism's link file as reference 55 (and a transport file as 56).
  void use_kinetics(const kt::Mechanism& m) {
    kinetics_file_ = std::make_unique<LinkFileOnDisk>(kt::framed(kt::link_records(m)));
    FREFTB[55] = FileReference{FixedText<48>(kinetics_file_->path()), 55, 14, 1, 0};
  }
  void use_transport(const tt::TransportFile& f) {
    transport_file_ = std::make_unique<LinkFileOnDisk>(tt::transport_bytes(f));
    FREFTB[56] = FileReference{FixedText<48>(transport_file_->path()), 56, 14, 1, 0};
  }

  // Species 1..kk on variables 11.., the temperature TEM1 on 16 (ITEM1; solved unless
  // `energy` is false) and DEN1 on 17; the other variables of the list follow.
  void lay_out_species(int32_t kk, std::initializer_list<SlabVariable> more = {},
                       bool energy = true) {
    std::vector<SlabVariable> v = {{1, "P1", store(1), true}};
    const char* names[] = {"Y1", "Y2", "Y3", "Y4", "Y5"};
    for (int32_t k = 0; k < kk; ++k) v.push_back({kFirstSpecies + k, names[k], store(2 + k), true});
    v.push_back({16, "TEM1", store(8), energy});
    v.push_back({17, "DEN1", store(9), false});
    for (const SlabVariable& m : more) v.push_back(m);
    lay_out_list(v);
    for (int32_t n = 1; n <= NPHI; ++n) ISLN[n] = 1;
    for (const SlabVariable& x : v) ISLN[x.n] = x.solved ? 3 : 1;
    ITEM1 = 16;
    DEN1 = 17;
  }
  static void lay_out_list(const std::vector<SlabVariable>& v) {
    lay_out_variables(v);
    NSOL = static_cast<int32_t>(
        std::count_if(v.begin(), v.end(), [](const SlabVariable& x) { return x.solved; }));
  }

  // GXCHKI's set-up; false when it ended with an error stop (of the run, or of the program as
  // the libraries stop on a link file they cannot read).
  bool set_up() {
    IGR = 1;
    ISC = 1;
    try {
      GXCHKI();
    } catch (const RunStop&) {
      return false;
    } catch (const ProgramStop&) {
      return false;
    }
    return true;
  }
  // A call of GXCHKI at (group, section); false after an error stop.
  static bool call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    try {
      GXCHKI();
    } catch (const RunStop&) {
      return false;
    }
    return true;
  }

  // Sets every cell of variable n to v.
  static void set_field(int32_t n, float v) {
    for (int32_t i = 1; i <= NXNY; ++i) F[int64_t{M0F[n]} + i] = v;
  }

  // The lines printed since the last call (LUPRT is recorded afresh after each call).
  std::vector<std::string> lines() { return printed_lines_.take(); }

  static constexpr int32_t kLines = 31;
  PrintedLines printed_lines_{kLines};
  std::unique_ptr<LinkFileOnDisk> kinetics_file_, transport_file_;
};

}  // namespace braxo::testing_support
