// The electrolytic-cell module's data files (cathode current density, magnetic field, anode
// heights, anode locations, freeze heights), the routine that opens and closes them, and the
// initial fields of group 11.
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "apps/application_support.hpp"
#include "apps/electrolytic_cell.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/input/q1_readers.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"

namespace braxo {

namespace {

using patch_models::cell;
using patch_models::over_range;

constexpr int32_t OPEN_FILE = 12, CLOSE_FILE = 14;
constexpr float FIELD_FILE_SCALE = 0.0001f;  // the field file's units are 1E4 times larger

// One of the module's data files: its marker in Q1 and its two print-out lines.
struct DataFile {
  const char* marker;
  const char* read_line;
  const char* error_line;
};
constexpr DataFile CURRENTS{"  *JZC", " CATHODE CURRENTS READ FROM FILE ",
                            " ERROR IN READING CURRENTS FILE "};
constexpr DataFile FIELDS{"  *MAGF", " MAGNETIC FIELDS READ FROM FILE ",
                          " ERROR IN READING FIELDS FILE "};
constexpr DataFile HEIGHTS{"  *HANO", " ANODE HEIGHTS READ FROM FILE ",
                           " ERROR IN READING HANO FILE "};
constexpr DataFile LOCATIONS{"  *IANO", " ANODE LOCATIONS READ FROM FILE ",
                             " ERROR IN READING IANO FILE "};
constexpr DataFile FREEZE{"  *IFRZ", " FREEZE HEIGHTS READ FROM FILE ", " ERROR IN READING FILE "};

// A read error or an early end: the file's error line, the line saying where, an error stop.
[[noreturn]] void read_failed(int32_t unit, const DataFile& d, const Text4& name) {
  const std::string place = read_failure_line(unit);
  OPNCLF(unit, name.view(), 4, CLOSE_FILE, 0);
  print_formatted("(1X,A,A4)", {d.error_line, name.view()});
  if (!place.empty()) WRTX80(place);
  error_stop(1);
}

// Opens file `name` on `unit` (the run's Q1 file for the name q1, with its records skipped up to
// the marker line); false when the marker never came (the file is then closed).
bool open_data_file(int32_t unit, const Text4& name, const DataFile& d) {
  const bool in_q1 = name == "q1";
  const std::string file = in_q1 ? FNDFIL(REFNAM(Q1_REFERENCE).view()) : std::string(name.trimmed());
  OPNCLF(unit, file, static_cast<int32_t>(file.size()), OPEN_FILE, 0);
  if (!in_q1) return true;
  FixedText<Q1_LINE_LENGTH> marker(d.marker);
  std::string record;
  while (recio::read_line(unit, record) == 0) {
    if (FixedText<Q1_LINE_LENGTH>(std::string_view(record).substr(
            0, std::min<std::size_t>(record.size(), Q1_LINE_LENGTH))) == marker)
      return true;
  }
  return false;
}

// Reads NY row records of NX values, the north row first, into arr(IY, IX).
template <class T>
bool read_rows(int32_t unit, T (&arr)[NYM + 1][NXM + 1]) {
  std::vector<T> row(static_cast<std::size_t>(NX));
  for (int32_t iy = NY; iy >= 1; --iy) {
    if (recio::read_list(unit, {std::span<T>(row)}) != 0) return false;
    for (int32_t ix = 1; ix <= NX; ++ix) arr[iy][ix] = row[static_cast<std::size_t>(ix - 1)];
  }
  return true;
}

template <class T>
void read_row_file(int32_t unit, const Text4& name, const DataFile& d,
                   T (&arr)[NYM + 1][NXM + 1]) {
  if (!open_data_file(unit, name, d) || !read_rows(unit, arr)) {
    read_failed(unit, d, name);
  }
  OPNCLF(unit, name.view(), 4, CLOSE_FILE, 0);
  print_formatted("(1X,A,A4,1X)", {d.read_line, name.view()});
}

void read_field_file() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t unit = IG[5];
  const Text4 name = CG[1];
  bool ok = open_data_file(unit, name, FIELDS);
  std::vector<float> column(static_cast<std::size_t>(3 * NY));
  for (int32_t ix = 1; ok && ix <= NX; ++ix) {
    ok = recio::read_list(unit, {std::span<float>(column)}) == 0;
    for (int32_t iy = 1; ok && iy <= NY; ++iy) {
      const std::size_t k = static_cast<std::size_t>(3 * (iy - 1));
      e.bfx[iy][ix] = column[k];
      e.bfy[iy][ix] = column[k + 1];
      e.bfz[iy][ix] = column[k + 2];
    }
  }
  if (!ok) {
    read_failed(unit, FIELDS, name);
  }
  OPNCLF(unit, name.view(), 4, CLOSE_FILE, 0);
  print_formatted("(1X,A,A4,1X)", {FIELDS.read_line, name.view()});
}

// VAL over the current patch range from a module array (IY, IX), times `scale`.
void values_from(const float (&arr)[NYM + 1][NXM + 1], float scale = 1.0f) {
  const int32_t val = L0F(VAL);
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) F[val + cell(ix, iy)] = arr[iy][ix] * scale;
}

// The value of the field at the last cell of the slab (IX = NX, IY = NY).
float last_cell(int32_t store) { return F[store + cell(NX, NY)]; }

void magnetic_field() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t v = INDVAR;
  if (IG[5] < 0) return;
  const int32_t val = L0F(VAL);
  if (IG[5] == 0) {
    const float xul = last_cell(KXYXU), yvl = last_cell(KXYYV);
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const int64_t c = cell(ix, iy);
        const float fx = 1.0f - 2.0f * F[KXYXU + c] / xul, fy = 1.0f - 2.0f * F[KXYYV + c] / yvl;
        F[val + c] = v == e.bx ? RG[26] * fy : v == e.by ? RG[27] * fx : RG[28] * fx * fy;
      }
    }
    return;
  }
  const int32_t lowest = std::min({e.bx, e.by, e.bz});
  if (IZSTEP == 1 && v == lowest) read_field_file();
  values_from(v == e.bx ? e.bfx : v == e.by ? e.bfy : e.bfz, FIELD_FILE_SCALE);
}

// The initial heights of the columns (slab 1) and the cell-top heights of every slab.
void heights() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t ig1 = IG[1], ig2 = IG[2], ig6 = IG[6];
  if (IZSTEP == 1) {
    for (int32_t k = 1; k <= std::min(NZ, NZM); ++k) e.zw[k] = F[KZZW + k];
    const std::string_view name = CURPAT.view();
    const bool inclined = name.starts_with("INIF1");
    const bool along_y = name[5] == ' ' || name[5] == 'Y';
    const float length = last_cell(along_y ? KXYYV : KXYXU);
    if (IG[11] != 0 && IG[11] > 0) read_row_file(IG[11], CG[5], HEIGHTS, e.hano);
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t c = cell(ix, iy);
        float hint = e.zw[ig1];
        if (inclined) {
          const float g = F[(along_y ? KXYYG : KXYXG) + c];
          hint = e.zw[ig1] + RG[16] + (RG[17] - RG[16]) * g / length;
        }
        F[KXYGR2 + c] = hint;
        F[KXYGR3 + c] = IG[11] != 0 ? e.hano[iy][ix] : e.zw[ig2];
        F[KXYGR4 + c] = e.zw[ig6];
      }
    }
  }
  const int32_t iz = IZSTEP;
  const float* zw = e.zw;
  const int32_t val = L0F(VAL);
  over_range([&](int64_t c) {
    const float hint = F[KXYGR2 + c], hano = F[KXYGR3 + c], hair = F[KXYGR4 + c];
    float h = zw[std::min(iz, NZM)];
    if (iz <= ig1) {
      h = hint * zw[iz] / zw[ig1];
    } else if (iz <= ig2) {
      const float f = (zw[iz] - zw[ig1]) / (zw[ig2] - zw[ig1]);
      h = f * hano + (1.0f - f) * hint;
    } else if (iz <= ig6) {
      const float f = (zw[iz] - zw[ig2]) / (zw[ig6] - zw[ig2]);
      h = f * hair + (1.0f - f) * hano;
    }
    F[val + c] = h;
  });
}

// The cell-centred products of the current and the field.
void lorentz_forces() {
  ElectrolyticCell& e = electrolytic_cell();
  const float* jx = F + L0F(e.jx);
  const float* jy = F + L0F(e.jy);
  const float* jz = F + L0F(e.jz);
  const float* bx = F + L0F(e.bx);
  const float* by = F + L0F(e.by);
  const float* bz = F + L0F(e.bz);
  float* val = F + L0F(VAL);
  const int32_t v = INDVAR;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const int64_t c = cell(ix, iy);
      if (v == e.fx) val[c] = ix == NX ? 0.0f : jy[c] * bz[c] - jz[c] * by[c];
      if (v == e.fy) val[c] = iy == NY ? 0.0f : jz[c] * bx[c] - jx[c] * bz[c];
      if (v == e.fz) val[c] = IZSTEP == NZ ? 0.0f : jx[c] * by[c] - jy[c] * bx[c];
    }
  }
}

void materials() {
  ElectrolyticCell& e = electrolytic_cell();
  if (IZSTEP == 1) {
    if (IG[10] != 0) read_row_file(IG[10], CG[4], LOCATIONS, e.iano);
    if (IG[9] != 0) read_row_file(IG[9], CG[3], FREEZE, e.ifrz);
  }
  float* val = F + L0F(VAL);
  const int32_t iz = IZSTEP;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      int32_t m = iz > IG[6] ? 199 : iz > IG[1] ? 52 : 51;
      if (iz <= e.ifrz[iy][ix]) m = 198;
      if (iz > IG[2] && e.iano[iy][ix] == 1) m = 100;
      val[cell(ix, iy)] = static_cast<float>(m);
    }
  }
}

}  // namespace

void OPNCLF(int32_t IUNIT, std::string_view NAME, int32_t LEN, int32_t MODE, int32_t /*IDUMMY*/) {
  const std::string name(NAME.substr(0, static_cast<std::size_t>(std::max(0, LEN))));
  if (MODE == CLOSE_FILE) {
    recio::close_unit(IUNIT, recio::CloseDisposal::Keep);
    return;
  }
  if (MODE != OPEN_FILE) return;
  recio::OpenOptions o;
  o.file = std::string(trim_right(name));
  o.status = recio::FileStatus::Old;
  o.action = recio::FileAction::Read;
  const int status = recio::open_unit(IUNIT, o);
  if (status == 0) recio::rewind_unit(IUNIT);
  if (status != 0) {
    const std::string why = open_failure_line(o.file, recio::failure_reason(status));
    list_line_to_print_unit({"Error number", status, " in opening file :", name});
    WRTX80(why);
    error_stop(1);
  }
}

namespace electrolytic {

void read_cathode_currents() {
  ElectrolyticCell& e = electrolytic_cell();
  // A unit of 0 would be the one that a fraction of RG(9) truncates to: the value is then the
  // uniform density itself.
  if (RG[9] > 0.0f && static_cast<int32_t>(RG[9]) >= 1) {
    read_row_file(static_cast<int32_t>(RG[9]), CG[2], CURRENTS, e.jzc);
    return;
  }
  for (auto& row : e.jzc)
    for (float& v : row) v = RG[9];
}

void initial_fields() {
  ElectrolyticCell& e = electrolytic_cell();
  const int32_t v = INDVAR;
  if (v == e.bx || v == e.by || v == e.bz) magnetic_field();
  else if (v == e.hi) heights();
  else if (v == e.fx || v == e.fy || v == e.fz) lorentz_forces();
  else if (v == IPRPS) materials();
  else if (v == e.jz) values_from(e.jzc);
}

}  // namespace electrolytic

}  // namespace braxo
