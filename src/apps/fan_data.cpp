// The fan data file reader FANDAT, the fan-face area FNAREA and the fan velocities FANVAL.
#include "apps/fan_data.hpp"

#include <cmath>
#include <string>

#include "apps/application_support.hpp"
#include "bfc/library_entry.hpp"
#include "util/files/file_opening.hpp"
#include "control/main_loop_words.hpp"
#include "util/messages/stop.hpp"
#include "models/patches/patch_models.hpp"
#include "models/patches/patch_support.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/tables.hpp"

namespace braxo {

using patch_models::cell;

namespace {

// Point p of column c (1 flow, 2 pressure) of fan k in the store TBLINT reads.
float& curve_word(int32_t k, int32_t c, int32_t p) { return fan_curves[k + 50 * c + 100 * p]; }

std::string reference_name() { return std::string(REFNAM(FAN_DATA_REF).view()); }

// Opens the fan data file: "fandata" in the working directory first, then the configured name.
// The unit, or 0 when neither opens.
int32_t open_fan_data() {
  FileReference& ref = FREFTB[FAN_DATA_REF];
  const FixedText<48> configured = ref.name;
  ref.name = "fandata";
  int32_t status = -1;
  OPENF(FAN_DATA_REF, status);
  if (status != 0) {
    ref.name = configured;
    status = -1;
    OPENF(FAN_DATA_REF, status);
  }
  return status == 0 ? ref.LU : 0;
}

// The lines of a refused entry, then an error stop: the file is closed first.
[[noreturn]] void refuse_entry(std::string_view why, std::string_view name) {
  CLOSIF(FAN_DATA_REF);
  to_print_and_screen(why);
  to_print_and_screen(recio::format_text("(1X,A,1X,A16)", {"Requested name was", name}));
  to_print_and_screen(" in");
  to_print_and_screen(reference_name());
  error_stop(1);
}

// The area store of a patch type: east, north and high faces in a Cartesian run, the six face
// stores of a body-fitted run; 0 for any other type.
int32_t face_area_store(int32_t type) {
  switch (type) {
    case 2: return KXYAE;
    case 3: return BFC ? KXYAW : KXYAE;
    case 4: return KXYAN;
    case 5: return BFC ? KXYAS : KXYAN;
    case 6: return KXYAH;
    case 7: return BFC ? KXYAL : KXYAH;
    default: return 0;
  }
}

}  // namespace

bool on_fan_face(int64_t c) {
  const FanBlock& b = fan_block;
  if (b.ICFAN != 2) return true;
  const float x = F[KXYXG + c] - b.GX0, y = F[KXYYG + c] - b.GY0, z = F[KZZG + IZSTEP] - b.GZ0;
  const float a = b.INJDIR == 'X' ? y : x;
  const float e = b.INJDIR == 'Z' ? y : z;
  const float r = std::sqrt(a * a + e * e);
  return b.R1 <= r && r <= b.R2;
}

void FANDAT(std::string_view NAME, int32_t IFAN) {
  NAMFUN = "FANDAT";
  FixedText<16> name(NAME);
  if (IFAN < 1 || IFAN > FanList::kMax) {
    refuse_entry(" Fan number outside 1..50 for its data!", name.view());
  }
  const int32_t unit = open_fan_data();
  if (unit == 0) {
    to_print_and_screen(" Cannot open fan data file! in");
    to_print_and_screen(reference_name());
    error_stop(2);
  }
  to_print_and_screen(" fandata file read from ");
  to_print_and_screen(reference_name());

  std::string record;
  bool found = false;
  while (recio::read_line(unit, record) == 0) {
    record.resize(40, ' ');
    if (record.find(name.view()) != std::string::npos) {
      found = true;
      break;
    }
  }
  if (!found) {
    CLOSIF(FAN_DATA_REF);
    to_print_and_screen("Could not find specified fan in FANDATA!");
    to_print_and_screen(recio::format_text("(1X,A,1X,A16)", {"Requested name was", name.view()}));
    error_stop(1);
  }
  int32_t np = 0;
  if (recio::read_list(unit, {np}) != 0 || np < 1 || np > FAN_DATA_POINTS) {
    refuse_entry(" Fan data entry: point count not 1..99 ", name.view());
  }
  curve_word(IFAN, 1, 0) = curve_word(IFAN, 2, 0) = static_cast<float>(np);
  for (int32_t p = 1; p <= np; ++p) {
    float q = 0.0f, dp = 0.0f;
    if (recio::read_list(unit, {q, dp}) != 0) {
      refuse_entry(" Fan data entry has fewer pairs than NP ", name.view());
    }
    curve_word(IFAN, 1, p) = q;
    curve_word(IFAN, 2, p) = dp;
  }
  CLOSIF(FAN_DATA_REF);
}

void FNAREA(int32_t ITYP, int32_t /*IFNC*/, int32_t IXF, int32_t IXL, int32_t IYF, int32_t IYL,
            float& AREA, float& DENAV) {
  NAMFUN = "FNAREA";
  AREA = 0.0f;
  float s = 0.0f;
  const int32_t store = face_area_store(ITYP);
  if (store != 0) {
    const float* rho = F + L0F(DEN1);
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t c = cell(ix, iy);
        if (!on_fan_face(c)) continue;
        const float a = F[store + c];
        AREA += a;
        s += rho[c] * a;
      }
    }
  }
  // A face that counts no cell has no mean density: 0 rather than a division by zero.
  DENAV = AREA != 0.0f ? s / AREA : 0.0f;
}

void FANVAL(int32_t ITYP, int32_t IFNC, int32_t IVAR, float& FVEL, int32_t VELDIR, float& DPMAX,
            bool& LFLAG, int32_t IXF, int32_t IXL, int32_t IYF, int32_t IYL, float& AREA,
            int32_t& IPAT, int32_t IREG, float& RHO) {
  NAMFUN = "FANVAL";
  const bool own_patch = IPAT == 0 || IPAT == IREG;
  if (ISWEEP == FSWEEP && !LFLAG && own_patch) {
    float a = 0.0f, d = 0.0f;
    FNAREA(ITYP, IFNC, IXF, IXL, IYF, IYL, a, d);
    AREA += a;
    IPAT = IREG;
    LFLAG = true;
  }
  // The last sweep of the step, also the one that follows a settled sweep: a run that settles
  // before LSWEEP still sums its densities.
  if (last_sweep_of_step() && LFLAG && own_patch) {
    float a = 0.0f, d = 0.0f;
    FNAREA(ITYP, IFNC, IXF, IXL, IYF, IYL, a, d);
    RHO += d;
    LFLAG = false;
    IPAT = IREG;
  }
  if (FVEL == 0.0f) FVEL = 0.01f;
  WRNR1("fvel", FVEL);
  const float vfan = static_cast<float>(VELDIR) * std::fabs(FVEL);
  const bool internal = IFNC == 2;
  const int32_t val = L0F(VAL);
  if (BFC && !internal) {
    // The face-normal values of the velocity that has vfan as its Cartesian component.
    const int32_t base = IVAR == stdvar::U1 ? 0 : IVAR == stdvar::V1 ? 3 : 6;
    const float u = base == 0 ? vfan : 0.0f, v = base == 3 ? vfan : 0.0f,
                w = base == 6 ? vfan : 0.0f;
    BFCVFX(base + 1, base + 2, base + 3, u, v, w, IZSTEP, VAL, -fan_bfc_work_slab);
  }
  WRNR1("setval", vfan);

  const int32_t p = L0F(stdvar::P1);
  int32_t neighbour_slab = 0;  // location of P1 of the slab across a high or low face
  int64_t step = 0;            // index step to the neighbour within the slab
  if (internal) {
    const bool inside = (ITYP == 2 && IXL < NX) || (ITYP == 3 && IXF > 1) ||
                        (ITYP == 4 && IYL < NY) || (ITYP == 5 && IYF > 1) ||
                        (ITYP == 6 && IZSTEP < NZ) || (ITYP == 7 && IZSTEP > 1);
    if (!inside) {
      fan_stop("FANVAL", "an internal fan's face has no neighbour cell in the field",
               "move the fan inside the domain or make it an inlet fan");
      return;
    }
    if (ITYP == 2) step = NY;
    if (ITYP == 3) step = -NY;
    if (ITYP == 4) step = 1;
    if (ITYP == 5) step = -1;
    if (ITYP == 6) neighbour_slab = L0F(LNEGZ(stdvar::P1, IZSTEP + 1));
    if (ITYP == 7) neighbour_slab = L0F(LNEGZ(stdvar::P1, IZSTEP - 1));
  }
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t c = cell(ix, iy);
      float seen = F[p + c];
      if (internal) {
        const float across = neighbour_slab != 0 ? F[neighbour_slab + c] : F[p + c + step];
        seen = across - F[p + c];
      }
      DPMAX = std::fmax(DPMAX, std::fabs(seen));
      if (!BFC || internal) F[val + c] = on_fan_face(c) ? vfan : 0.0f;
    }
  }
}

}  // namespace braxo
