// A small laid-out case for the field-file tests: a 13 x 2 x 3 grid, five variables of which
// four are stored (P1, U1, AUX unsolved, H1; NONE has no storage), their slab sets in core one
// after another, the four grid arrays, and made storage of every kind (property tables, patch-wise
// storage, user storage, group-1 storage and a remainder).
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "control/version.hpp"
#include "finegrid/domain_tables.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/fieldfile/fieldfile_fixture.hpp"
#include "rundata/fieldfile/number_compression.hpp"
#include "rundata/fieldfile/restart_reader.hpp"
#include "rundata/fieldfile/slab_movers.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo::testing_support {

class FieldCase : public FieldFiles {
 protected:
  static constexpr int32_t kNX = 13, kNY = 2, kNZ = 3, kNXNY = kNX * kNY, kNPHI = 5;
  static constexpr int32_t kStored = 4;
  static constexpr int32_t kFields = 12000;  // the in-core slab sets
  static constexpr int32_t kNFM = kStored * kNXNY;
  static constexpr int32_t kWorkSlab = 13000;
  static constexpr int32_t kMade = 11100;  // NFMAK1
  static constexpr int32_t kPhidaRecord = 16;  // words per PHIDA record
  static constexpr float kReadfi = -2.2E4f;

  void SetUp() override {
    FieldFiles::SetUp();
    // The dump references carry their standard names, "phi" and "phida": files of the working
    // directory, which is the scratch directory while the test runs.
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    reset_case_words();
    lay_out_variables({{"P1", true, true}, {"U1", true, true}, {"AUX", true, false},
                       {"NONE", false, false}, {"H1", true, true}});
    const int32_t isln[kNPHI + 1] = {0, 6, 6, 2, 1, 6};
    const int32_t iprn[kNPHI + 1] = {0, 5, 1, 5, 1, 5};  // selective dumping of P1, AUX, H1
    std::copy(std::begin(isln), std::end(isln), ISLN);
    std::copy(std::begin(iprn), std::end(iprn), IPRN);
    NX = kNX;
    NY = kNY;
    NZ = kNZ;
    NXNY = NXNYST = kNXNY;
    NXST = kNX;
    NYST = kNY;
    NPHI2 = 2 * kNPHI;
    NPHI3 = 3 * kNPHI;
    LENREC = 10;
    NUMBLK = 1;
    const char title[] = "Field file test of a small case         ";
    for (int w = 0; w < 10; ++w) NHDAT[w + 1] = std::string_view(title + 4 * w, 4);
    CARTES = true;
    ONEPHS = true;
    DEN1 = -1;
    DEN2 = 2;
    EPOR = 3;
    NPOR = 4;
    HPOR = 5;
    VPOR = 6;
    RINNER = 0.25f;
    READFI = kReadfi;
    TINY = 1.0E-30f;
    VERBAN(1);
    lay_out_in_core();
    // Grid arrays.
    KXXU = 11000;
    KYYV = 11020;
    KZZW = 11030;
    KZP = 11040;
    for (int i = 1; i <= 45; ++i) F[11000 + i] = 0.5f * static_cast<float>(i);
    // Made storage: property tables 5, patch-wise 7, user 3, group-1 2, remainder 4 words.
    NFMAK1 = kMade;
    NFPRPS = kMade;
    NPRPHI = 5;
    NFPWVL = 7;
    NFUSER = 3;
    L0USER = kMade + 12;
    NFGMAK = 2;
    L0GMAK = kMade + 15;
    NFMAK2 = kMade + 21;
    for (int i = 1; i <= 21; ++i) F[kMade + i] = static_cast<float>(100 + i);
    KD1 = kWorkSlab;
    NFTOT = 16000;
    NFMAX = NFDIM;
    fill_fields();
    TSTSWP = 0;
  }
  void TearDown() override {
    for (int unit : {20, 21, 22, 23, 34, 99}) recio::close_unit(unit);
    reset_case_words();
    std::filesystem::current_path(home_);
    FieldFiles::TearDown();
  }

  static void reset_case_words() {
    INCORM = INCORJ = INCORP = INCORQ = false;
    for (auto& d : M0FDM) std::fill(std::begin(d), std::end(d), 0);
    std::fill(std::begin(NFMDM), std::end(NFMDM), 0);
    std::fill(std::begin(NMDM), std::end(NMDM), 0);
    std::fill(std::begin(NXNYDM), std::end(NXNYDM), 0);
    std::fill(std::begin(NXDM), std::end(NXDM), 0);
    std::fill(std::begin(NYDM), std::end(NYDM), 0);
    std::fill(std::begin(NZDM), std::end(NZDM), 0);
    std::fill(std::begin(M0FRDM), std::end(M0FRDM), 0);
    NPRPHI = NFPWVL = L0GMAK = NFGMAK = L0USER = 0;
    std::fill(std::begin(DMPFLG), std::end(DMPFLG), Logical(false));
    std::fill(std::begin(DMPIN), std::end(DMPIN), Logical(false));
    std::fill(std::begin(variable_changed), std::end(variable_changed), Logical(false));
    NDMPD = RECBAS = RECDOM = 0;
    restart_header = RestartFileHeader{};
    CMPPHI = false;
    clear_domain_tables();
    IDMN = 1;
    kinev_object_count = 0;
    kinev_object_names.clear();
    kinev_object_joints.clear();
    L0JREC = 0;
  }

  // The dependent variables in core: slab set after slab set from kFields.
  static void lay_out_in_core() {
    INCORM = true;
    NM = kStored;
    NFM = kNFM;
    M0FRST = kFields;
    NFMDM[1] = kNFM;
    NMDM[1] = kStored;
    NXNYDM[1] = kNXNY;
    NXDM[1] = kNX;
    NYDM[1] = kNY;
    NZDM[1] = kNZ;
    M0FRDM[1] = kFields;
    int32_t j = 0;
    for (int32_t n = 1; n <= kNPHI; ++n) {
      M0F[n] = 0;
      if (!LSTORD(n)) continue;
      M0F[n] = M0FDM[1][n] = kFields + j * kNXNY;
      M0F[NPHI + n] = M0F[n] - kNFM;
      M0F[NPHI2 + n] = M0F[n] + kNFM;
      ++j;
    }
  }
  // Out of core: three slab sets (low, current, high) stay in core; the slabs live on the
  // scratch file of reference 4 (unit 34).
  void lay_out_out_of_core() {
    INCORM = false;
    M0FRST = M0FRDM[1] = kFields + kNFM;
    for (int32_t n = 1; n <= kNPHI; ++n) {
      if (!LSTORD(n)) continue;
      M0FDM[1][n] = M0F[n] = M0F[n] + kNFM;
      M0F[NPHI + n] = M0F[n] - kNFM;
      M0F[NPHI2 + n] = M0F[n] + kNFM;
    }
    set_reference(4, 34, "scratch4", 13, kPhidaRecord);
    IDAT[15] = 34;
    OPENRQ(4);
  }

  // Value of cell i of slab iz of variable n: distinct everywhere, with the awkward ones in
  // slab 1 of P1 (negative zero, the smallest normal and denormal numbers, the largest float).
  static float value(int32_t n, int32_t iz, int32_t i) {
    if (n == 1 && iz == 1) {
      switch (i) {
        case 1: return -0.0f;
        case 2: return std::numeric_limits<float>::min();
        case 3: return std::numeric_limits<float>::denorm_min();
        case 4: return std::numeric_limits<float>::max();
        case 5: return -1.0E-30f;
        default: break;
      }
    }
    return static_cast<float>(n * 1000 + iz * 100) + 0.37f * static_cast<float>(i) / 3.0f;
  }
  static void fill_fields() {
    for (int32_t iz = 1; iz <= kNZ; ++iz)
      for (int32_t n = 1; n <= kNPHI; ++n)
        if (LSTORD(n))
          for (int32_t i = 1; i <= kNXNY; ++i) F[in_core_slab(1, n, iz) + i] = value(n, iz, i);
  }
  static void clear_fields() {
    std::fill(&F[kFields - kNFM + 1], &F[kFields + 3 * kNFM + 1], 0.0f);
  }
  std::filesystem::path home_;

  // The value as the text form carries it: seven digits.
  static float seven_digits(float v) {
    float back = 0.0f;
    recio::read_internal(recio::format_text("(1PE13.6)", {v}), "(E13.6)", {back});
    return back;
  }

  // A direct-access reference holds `record_values` single-precision values a record: its record
  // length is 4 bytes each.
  static void use_reference(int32_t ref, std::string_view name, int32_t iopen,
                            int32_t record_values = 0) {
    FREFTB[ref].name = name;
    FREFTB[ref].LU = ref;
    FREFTB[ref].IOPEN = iopen;
    FREFTB[ref].ICLOSE = 1;
    FREFTB[ref].LREC = 4 * record_values;
  }
  static void use_phi() {
    use_reference(22, "phi", 3);
    use_reference(20, "phi", 2);
    IDAT[10] = -20;
  }
  static void use_phida() {
    use_reference(23, "phida", 6, kPhidaRecord);
    use_reference(21, "phida", 7, kPhidaRecord);
    IDAT[10] = 21;
  }
  // Every stored variable restarts from the file.
  static void restart_all() {
    for (int32_t n = 1; n <= kNPHI; ++n) FIINIT[n] = LSTORD(n) ? kReadfi : 0.0f;
  }
  // Opens the restart reference and reads the header, as the layout does; the layout then lays
  // out the patch-wise tables again, which gives NFPWVL the run's own length.
  static void read_header() {
    const int32_t nfpwvl = NFPWVL;
    OPENRQ(IDAT[10] < 0 ? 20 : 21);
    READFL(0, -1, 0, IDAT[10]);
    NFPWVL = nfpwvl;
  }
};

}  // namespace braxo::testing_support
