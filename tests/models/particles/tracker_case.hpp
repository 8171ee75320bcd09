// A small laid-out run for the particle tracker: a uniform grid, stored variables whose
// whole-field slabs lie NFM = NXNY + 3 words apart (so a slab walked with the wrong stride reads
// the wrong words), air at rest (RHO1 1.2, ENUL 1.5E-5) unless fields are stored, the tracker's
// file references in a fresh working directory, and the tracker's messages and the printed output
// on two recorded units. The particle physics is the tracker's own: a test composes the box, its
// fields and the starts that give the behaviour it looks at.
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

#include "bfc/geometry_access.hpp"
#include "support/body_fitted_grid.hpp"
#include "control/constant_tables.hpp"
#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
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
  static constexpr int32_t kMessages = 31;  // screen unit LUSCRN: the tracker's three units
  static constexpr int32_t kPrint = 32;     // the printed output LUPRT
  static constexpr int32_t kCleared = 200000;
  static constexpr int32_t kNftot = 150000;
  static constexpr float kSteadyDt = 1.0e10f;  // DT of a steady run (GREAT)

  void SetUp() override {
    reset_global_state();
    std::fill(&F[1], &F[kCleared + 1], 0.0f);
    fill_guard_words();
    set_special_values();
    TRKCOM = TrackerCommon{};
    trkius_entry = nullptr;
    forget_per_track_files();
    L0B[XCORNR] = L0B[YCORNR] = L0B[ZCORNR] = L0B[VOLUME] = 0;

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
    LUSCRN = kMessages;
    LUPRT = kPrint;
    TRKCOM.LUTRK1 = TRKCOM.LUTRK2 = TRKCOM.LUTRK3 = kMessages;
    references();

    steady_run_words();
    TSTSWP = 1;
    RHO1 = 1.2f;
    ENUL = 1.5e-5f;
    grid(4, 3, 2);
  }

  // The words of a laid-out steady run at its first sweep: 30 variables, the tables of the
  // stored variables, the patches above them, the start records from NFTOT on.
  static void steady_run_words() {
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
    DT = kSteadyDt;
    TIM = 1.0f;
    NFTOT = kNftot;
    NFMAX = NFDIM;
  }

  void TearDown() override {
    recio::close_all_units();
    std::filesystem::current_path(old_directory_);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
    trkius_entry = nullptr;
    L0B[XCORNR] = L0B[YCORNR] = L0B[ZCORNR] = L0B[VOLUME] = 0;
    reset_global_state();
  }

  // ---- Grid and stores --------------------------------------------------------------------

  // A uniform grid of nx by ny by nz cells over xlast by ylast by zlast.
  static void grid(int32_t nx, int32_t ny, int32_t nz, float xlast = 1.0f, float ylast = 1.0f,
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

  // A body-fitted grid of nx by ny by nz cells with the corners corner(i, j, k) (1-based corner
  // indices), in a corner store of its own.
  template <class Corner>
  void body_fitted_grid(int32_t nx, int32_t ny, int32_t nz, Corner corner) {
    grid(nx, ny, nz);
    NCRT = 1;
    testing_support::body_fitted_grid_words(nx, ny, nz);
    testing_support::lay_out_body_fitted_items(7000);
    testing_support::set_corners_and_geometry(corner);
  }
  // The unit box of 4 x 3 x 2 cells as a body-fitted grid, sheared: x' = x + ky y + kz z.
  void sheared_box(float ky, float kz) {
    body_fitted_grid(4, 3, 2, [ky, kz](int32_t i, int32_t j, int32_t k, float* p) {
      const float x = 0.25f * static_cast<float>(i - 1), y = static_cast<float>(j - 1) / 3.0f;
      const float z = 0.5f * static_cast<float>(k - 1);
      p[0] = x + ky * y + kz * z;
      p[1] = y;
      p[2] = z;
    });
  }
  // x-cyclic boundaries on every slab.
  static void x_cyclic() {
    KZXCY = 6800;
    for (int32_t iz = 1; iz <= NZ; ++iz) F[KZXCY + iz] = 1.0f;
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

  // Every slab of stored variable n := v.
  static void fill_field(int32_t n, float v) {
    for (int32_t iz = 1; iz <= NZ; ++iz) std::fill(slab(n, iz) + 1, slab(n, iz) + NXNY + 1, v);
  }

  // A patch of type `type` over the given cells (slabs izf..izl); COVALs added with `coval`
  // (variables must be given in increasing number).
  int32_t patch(const char* name, float type, int32_t ixf, int32_t ixl, int32_t iyf,
                int32_t iyl, int32_t izf = 1, int32_t izl = 1) {
    ++NUMPAT;
    NAMPAT[NUMPAT] = name;
    patch_word(NUMPAT, 1) = static_cast<float>(NUMPAT);
    patch_word(NUMPAT, 2) = type;
    const float extent[8] = {static_cast<float>(ixf), static_cast<float>(ixl),
                             static_cast<float>(iyf), static_cast<float>(iyl),
                             static_cast<float>(izf), static_cast<float>(izl), 1, 1};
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
    RG[97] = TLPX1;  // the drag law
    CG[6] = "lst";
    CG[8] = "inl";
    CG[9] = "NONE";
    CG[10] = "NONE";
  }

  // Water drops in air at 1 atm: the properties of evaporation (Sh 2, k 0.025, cp_v 1900,
  // p_s 3169 Pa, latent heat 2.3E6) and the molecular weights of water and air.
  static void water_in_air() {
    PRESS0 = 101325.0f;
    RG[95] = 2.0f;
    RG[90] = 0.025f;
    RG[88] = 1900.0f;
    RG[71] = 3169.0f;
    RG[74] = 2.3e6f;
    RG[86] = 18.015f;
    RG[87] = 28.97f;
  }

  // Heat transfer of 100 um water drops in air: Nu 2, conductivity 0.026, cp 4180.
  static void heat_transfer_in_air() {
    RG[95] = 2.0f;
    RG[96] = 0.026f;
    RG[90] = 0.026f;
    RG[82] = 4180.0f;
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

  // n start records at (x, y, z) with velocity (u, v, w), 100 um, 1000 kg/m3 (both phases),
  // 1 particle/s, 300 K.
  static void add_records(int32_t n, float x = 0.1f, float y = 0.2f, float z = 0.3f,
                          float u = 0.0f, float v = 0.0f, float w = 0.0f) {
    TrackerCommon& t = TRKCOM;
    t.NWREC = t.GPHASE ? 13 : 12;
    for (int32_t k = 1; k <= n; ++k) {
      float* r = F + t.FRSTF + (k - 1) * t.NWREC;
      const float words[] = {-(static_cast<float>(k) + 0.1f), x, y, z, u, v, w, 1.0e-4f,
                             1000.0f, 1.0f, 300.0f, 1000.0f, 0.0f};
      for (int32_t i = 1; i <= t.NWREC; ++i) r[i] = words[i - 1];
    }
    t.NTRACK = n;
    t.LSTLAB = n;
    t.LASTF = t.FRSTF + n * t.NWREC;
  }
  // Word w of record k.
  static float& record_word(int32_t k, int32_t w) {
    return F[TRKCOM.FRSTF + (k - 1) * TRKCOM.NWREC + w];
  }
  // A tracking pass after the first tracking sweep (no inlet data read), final or not.
  static void pass(bool final) {
    ISWEEP = 2;
    TRKCOM.GLASTS = final;
    PSICEL();
  }

  // ---- The steps of a track ------------------------------------------------------------------

  // The state after each step of the current track, the time summed in double from the steps.
  struct StepPoint {
    double time;
    float gdt, x, y, z, u, v, w, temperature, diameter;
    int32_t mvstat;
  };
  static std::vector<StepPoint>& steps() {
    static std::vector<StepPoint> log;
    return log;
  }
  static void log_steps_hook(int32_t ipoint, int32_t isub) {
    const TrackerCommon& t = TRKCOM;
    if (ipoint == 2) steps().clear();
    if (ipoint == 5) {
      const double before = steps().empty() ? 0.0 : steps().back().time;
      // The log keeps the state as the records do, in single precision.
      auto single = [](double v) { return static_cast<float>(v); };
      steps().push_back({before + t.GDT, t.GDT, single(t.XCPARN), single(t.YCPARN),
                         single(t.ZCPARN), single(t.UCPARN), single(t.VCPARN), single(t.WCPARN),
                         single(t.TPARTN), single(t.DIPARN), t.MVSTAT});
    }
    TRKIUS_DEFAULT(ipoint, isub);
  }
  // The steps of each track are logged from now on.
  static void log_steps() {
    steps().clear();
    trkius_entry = log_steps_hook;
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
