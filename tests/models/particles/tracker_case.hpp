// A small laid-out run for the particle tracker: a uniform grid, stored variables whose
// whole-field slabs lie NFM = NXNY + 3 words apart (so a slab walked with the wrong stride reads
// the wrong words), the tracker's file references in a fresh working directory, and the
// tracker's messages and the printed output on two recorded units.
//
// The particle physics is not built: `quiet_physics()` gives its stand-ins the smallest
// behaviour (the particle is found in cell (1,1,1), every step is STEP long), and `moves` scripts
// the outcome of each move (then 0, "same cell"). A test changes single scripts as it needs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "control/constant_tables.hpp"
#include "control/env/file_references.hpp"
#include "control/not_built.hpp"
#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "control/time_step_words.hpp"
#include "models/particles/particle_physics_standin.hpp"
#include "models/particles/particle_tracker.hpp"
#include "models/particles/track_files.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_hook.hpp"
#include "models/particles/tracking_loop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {

class TrackerCase : public ::testing::Test {
 public:
  static constexpr int32_t kMessages = 31;  // screen unit IDAT(6): the tracker's three units
  static constexpr int32_t kPrint = 32;     // the printed output LUPRT
  static constexpr int32_t kCleared = 200000;
  static constexpr int32_t kNftot = 150000;
  static constexpr float kStep = 0.1f;

  void SetUp() override {
    reset_global_state();
    std::fill(&F[1], &F[kCleared + 1], 0.0f);
    fill_guard_words();
    set_special_values();
    TRKCOM = TrackerCommon{};
    particle_physics_script = ParticlePhysicsScript{};
    trkius_entry = nullptr;
    forget_per_track_files();
    not_built_calls.clear();
    not_built_record_only = false;
    moves.clear();
    moves_made = 0;

    // A test may start afresh within itself (a table of cases): SetUp works from any state.
    recio::close_all_units();
    if (old_directory_.empty()) old_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(old_directory_);
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    directory_ = std::filesystem::temp_directory_path() /
                 ("braxo-tracker-" + std::to_string(::getpid()) + "-" +
                  unit.current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
    open_record_unit(kMessages, "messages");
    open_record_unit(kPrint, "printed");
    IDAT[6] = kMessages;
    LUPRT = kPrint;
    TRKCOM.LUTRK1 = TRKCOM.LUTRK2 = TRKCOM.LUTRK3 = kMessages;
    references();

    NPHI = 30;
    NPHI2 = 60;
    NPHI3 = 90;
    NPHI4 = 120;
    SETIDX();
    L0IST = 100;
    L0ISL = 300;
    L0ST = 500;
    L0SL = 900;
    L0TTRS = 1200;
    I0PAT = 1300;
    for (int v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    CARTES = true;
    STEADY = true;
    FSWEEP = 1;
    LSWEEP = 20;
    FSTEP = LSTEP = 1;
    ISTEP = 1;
    ISWEEP = 1;
    IZSTEP = 1;
    DT = 1.0f;
    TIM = 1.0f;
    TSTSWP = 1;
    NFTOT = kNftot;
    NFMAX = NFDIM;
    grid(4, 3, 2);
  }

  void TearDown() override {
    recio::close_all_units();
    std::filesystem::current_path(old_directory_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    particle_physics_script = ParticlePhysicsScript{};
    trkius_entry = nullptr;
    reset_global_state();
  }

  // ---- Grid and stores --------------------------------------------------------------------

  // A uniform grid of nx by ny by nz cells over xlast by ylast by zlast.
  void grid(int32_t nx, int32_t ny, int32_t nz, float xlast = 1.0f, float ylast = 1.0f,
            float zlast = 1.0f) {
    NX = nx;
    NY = ny;
    NZ = nz;
    NXNY = NXNYST = nx * ny;
    NFM = NXNY + 3;
    IZ = 1;
    XULAST = xlast;
    YVLAST = ylast;
    ZWLAST = zlast;
    KXXU = 2000;
    KYYV = 2100;
    KZZW = 2200;
    KXXG = 2300;
    KYYG = 2400;
    KZZG = 2500;
    KXYXU = 2600;
    KXYYV = 4600;
    for (int32_t i = 1; i <= nx; ++i) {
      F[KXXU + i] = xlast * static_cast<float>(i) / static_cast<float>(nx);
      F[KXXG + i] = xlast * (static_cast<float>(i) - 0.5f) / static_cast<float>(nx);
    }
    for (int32_t i = 1; i <= ny; ++i) {
      F[KYYV + i] = ylast * static_cast<float>(i) / static_cast<float>(ny);
      F[KYYG + i] = ylast * (static_cast<float>(i) - 0.5f) / static_cast<float>(ny);
    }
    for (int32_t i = 1; i <= nz; ++i) {
      F[KZZW + i] = zlast * static_cast<float>(i) / static_cast<float>(nz);
      F[KZZG + i] = zlast * (static_cast<float>(i) - 0.5f) / static_cast<float>(nz);
    }
    for (int32_t ix = 1; ix <= nx; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        F[KXYXU + (ix - 1) * ny + iy] = F[KXXU + ix];
        F[KXYYV + (ix - 1) * ny + iy] = F[KYYV + iy];
      }
    }
  }

  // Stored variable n with a whole-field store of its own (NZ slabs, NFM words apart), the
  // current slab being slab 1.
  static constexpr int32_t kStoreStride = 1000;
  static SlabVariable var(int32_t n, const char* name, bool solved = false) {
    return {n, name, 10000 + kStoreStride * n, solved};
  }
  static void variables(std::initializer_list<SlabVariable> list) {
    lay_out_variables(list);
    NSOL = 0;
    for (const SlabVariable& v : list) NSOL += v.solved ? 1 : 0;
  }
  // Slab iz (1-based) of stored variable n: cell (ix, iy) is [(ix-1)*NY + iy].
  static float* slab(int32_t n, int32_t iz = 1) {
    return F + word_int(L0ST + NSTO + static_cast<int64_t>(F[L0IST + n])) + (iz - 1) * NFM;
  }

  // A patch of type `type` over the given cells; COVALs added with `coval` (variables must be
  // given in increasing number).
  int32_t patch(const char* name, float type, int32_t ixf, int32_t ixl, int32_t iyf,
                int32_t iyl) {
    ++NUMPAT;
    NAMPAT[NUMPAT] = name;
    patch_word(NUMPAT, 1) = static_cast<float>(NUMPAT);
    patch_word(NUMPAT, 2) = type;
    const float extent[8] = {static_cast<float>(ixf), static_cast<float>(ixl),
                             static_cast<float>(iyf), static_cast<float>(iyl), 1, 1, 1, 1};
    for (int k = 0; k < 8; ++k) patch_word(NUMPAT, 3 + k) = extent[k];
    return NUMPAT;
  }
  void coval(int32_t v, int32_t ipat, float coef, float val) {
    if (next_coval_ == 0) next_coval_ = I0PAT + 200;
    I0PHCV[v] = next_coval_;
    F[next_coval_ + 1] = static_cast<float>(ipat);
    F[next_coval_ + 2] = coef;
    F[next_coval_ + 3] = val;
    next_coval_ += 4;
    I0PHCL[v] = 4;
    NPATCV = next_coval_ - I0PAT;
    for (int32_t w = 1; w <= NPHI; ++w)
      if (I0PHCL[w] == 0) I0PHCV[w] = I0PAT + NPATCV;
  }

  // ---- Settings -----------------------------------------------------------------------------

  // A sound set of tracker settings: particles with drag (GPTYPE 30), sticking walls, inlet data
  // in the file "inl", the listing in "lst", per-track files off.
  static void settings(int32_t gptype = 30) {
    IG[20] = gptype;
    IG[19] = 2;
    IG[14] = 1;
    RG[80] = 1.0f;
    RG[84] = 0.5f;
    CG[6] = "lst";
    CG[8] = "inl";
    CG[9] = "NONE";
    CG[10] = "NONE";
  }

  // The tracker entered at a call point.
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    TRAKON();
  }
  // Set-up and the storage base, then the start of the first step.
  static void start_run() {
    call(1, 1);
    SETIDX();  // as the run set-up does after the storage layout
    call(1, 2);
    call(19, 1);
  }
  // One sweep: start, the first slab's pass, end.
  static void sweep(int32_t n) {
    ISWEEP = n;
    call(19, 2);
    IZSTEP = 1;
    call(19, 3);
    call(19, 7);
  }

  // ---- The particle physics -------------------------------------------------------------------

  // Outcomes of the moves, in order; after them every move stays in its cell.
  std::vector<int32_t> moves;
  int32_t moves_made = 0;
  void quiet_physics() {
    ParticlePhysicsScript& s = particle_physics_script;
    s.PRETRK = [] {
      TrackerCommon& t = TRKCOM;
      t.ILOC0 = (t.IP - 1) * t.NWREC + t.FRSTF;
      t.IPLAB = static_cast<int32_t>(std::lround(F[t.ILOC0 + 1]));
      t.XCPARN = F[t.ILOC0 + 2];
      t.YCPARN = F[t.ILOC0 + 3];
      t.ZCPARN = F[t.ILOC0 + 4];
      t.UCPARN = F[t.ILOC0 + 5];
      t.VCPARN = F[t.ILOC0 + 6];
      t.WCPARN = F[t.ILOC0 + 7];
      t.DIPARN = F[t.ILOC0 + 8];
      t.TPARTN = F[t.ILOC0 + 11];
      t.IXPARN = t.IYPARN = t.IZPARN = 1;
    };
    s.FRSTCL = [](int32_t& state) { state = 0; };
    s.BOOKIP = [] {};
    s.CHKCYC = [] {};
    s.FACECH = [](int32_t, int32_t, int32_t) {};
    s.BNDCHK = [] {};
    s.TWIN = [] {};
    s.TDISPR = [] {};
    s.ADDASH = [] {};
    s.TRAKDT = [](float, float) { return kStep; };
    s.PARVEL = [](int32_t) {};
    s.MOVPAR = [this](int32_t& mvstat) {
      mvstat = moves_made < static_cast<int32_t>(moves.size())
                   ? moves[static_cast<std::size_t>(moves_made)]
                   : 0;
      ++moves_made;
      // A moving particle keeps the stagnation test quiet.
      TRKCOM.UCPARN = 1.0f;
    };
    s.BOUNCE = [](int32_t, int32_t) {};
    s.PRMASS = [](int32_t& state, int32_t, int32_t) { state = 0; };
    s.PRHEAT = [](int32_t& state, int32_t) { state = 0; };
    s.SOURCE = [](int32_t, float) {};
    s.IZFN25 = [](int32_t, int32_t) {};
  }

  // n start records at (0.1, 0.2, 0.3), at rest, 100 um, 1000 kg/m3, 1 particle/s, 300 K.
  static void add_records(int32_t n) {
    TrackerCommon& t = TRKCOM;
    t.NWREC = t.GPHASE ? 13 : 12;
    for (int32_t k = 1; k <= n; ++k) {
      float* r = F + t.FRSTF + (k - 1) * t.NWREC;
      const float words[] = {-(static_cast<float>(k) + 0.1f), 0.1f, 0.2f, 0.3f, 0.0f, 0.0f,
                             0.0f, 1.0e-4f, 1000.0f, 1.0f, 300.0f, 0.0f, 0.0f};
      for (int32_t w = 1; w <= t.NWREC; ++w) r[w] = words[w - 1];
    }
    t.NTRACK = n;
    t.LSTLAB = n;
    t.LASTF = t.FRSTF + n * t.NWREC;
  }
  // A tracking pass after the first tracking sweep (no inlet data read), final or not.
  static void pass(bool final) {
    ISWEEP = 2;
    TRKCOM.GLASTS = final;
    PSICEL();
  }

  // ---- Files and messages -------------------------------------------------------------------

  void write_file(const std::string& name, const std::string& text) const {
    std::ofstream(directory_ / name) << text;
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(directory_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool has_file(const std::string& name) const {
    return std::filesystem::exists(directory_ / name);
  }
  std::filesystem::path path(const std::string& name) const { return directory_ / name; }

  // The records of a unit so far, trailing blanks removed.
  std::vector<std::string> lines_of(int32_t unit) {
    recio::flush_unit(unit);
    std::vector<std::string> lines;
    std::ifstream in(recio::unit_file(unit));
    for (std::string line; std::getline(in, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
    }
    return lines;
  }
  std::vector<std::string> messages() { return lines_of(kMessages); }
  std::vector<std::string> printed() { return lines_of(kPrint); }
  bool messages_have(const std::string& text) {
    for (const std::string& l : messages())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The lines from the one that begins with `first`, `count` of them.
  std::vector<std::string> block(const std::string& first, std::size_t count) {
    const std::vector<std::string> all = messages();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].rfind(first, 0) == 0) {
        const std::size_t end = std::min(all.size(), i + count);
        return std::vector<std::string>(all.begin() + static_cast<long>(i),
                                        all.begin() + static_cast<long>(end));
      }
    }
    return {};
  }

  std::filesystem::path directory_;

 private:
  void open_record_unit(int32_t unit, const std::string& name) {
    recio::OpenOptions o;
    o.file = (directory_ / name).string();
    o.status = recio::FileStatus::Replace;
    ASSERT_EQ(recio::open_unit(unit, o), recio::IO_OK);
  }
  // The tracker's file references, as the installation configures them.
  static void references() {
    const struct {
      int32_t ref;
      const char* name;
      int32_t iopen;
    } table[] = {{37, "trkinl", 2}, {38, "trkcon", 3}, {40, "trklst", 3}, {42, "trkfil", 3},
                 {43, "check43", 3}, {44, "check44", 3}, {47, "trkgeo", 3}, {48, "trkone", 3},
                 {58, "q1", 2}};
    for (const auto& r : table) {
      FREFTB[r.ref].name = r.name;
      FREFTB[r.ref].LU = r.ref;
      FREFTB[r.ref].IOPEN = r.iopen;
      FREFTB[r.ref].ICLOSE = 1;
    }
  }

  std::filesystem::path old_directory_;
  int32_t next_coval_ = 0;
};

}  // namespace braxo::testing_support
