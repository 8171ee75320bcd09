// The library call of MIGGR after the last equation of a solution: the sequence check, the
// operator print or dump, MGSOLV on the shared stores, and the relaxed correction added to the
// fields. WRSVOP, the operator dump.
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "amg/coupled_interface_state.hpp"
#include "amg/coupled_steps.hpp"
#include "amg/coupling_positions.hpp"
#include "amg/field_transfer.hpp"
#include "amg/library_driver.hpp"
#include "amg/operator_dump.hpp"
#include "amg/operator_print.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

constexpr int32_t DUMP_UNIT = 104;

}  // namespace

void sequence_problem() {
  list_line_to_print_unit({});
  list_line_to_print_unit({});
  list_line_to_print_unit({"RARUR : PROBLEM IN THE EQUATIONS SEQUENCE"});
  list_line_to_print_unit({"        use SPEDAT(migal,dbgalgo,l,t)"});
  list_line_to_print_unit({});
  immediate_stop();
}

namespace {

void operator_output(const SolutionShape& shape) {
  const CoupledSolverState& st = coupled_solver;
  if (ISWEEP == st.iprtop) {
    list_line_to_print_unit({});
    list_line_to_print_unit({"OPERATOR"});
    list_line_to_print_unit({"========"});
    list_line_to_print_unit({});
    OPPRNT(F + st.amgl + 1, F + st.smgl + 1, NX, NY, NZ, shape.npts, shape.nc, shape.nv, LUPRT,
           shape.iar, 1, 1);
    list_line_to_print_unit({});
  } else if (-ISWEEP == st.iprtop) {
    const int status = WRSVOP(F + st.amgl + 1, F + st.smgl + 1, F + st.xmgl + 1, NX, NY, NZ,
                              shape.npts, shape.nc, shape.nv, shape.iar, DUMP_UNIT, "saveop");
    if (status != 0) {
      WRTX40("MIGGR: the operator file saveop was not");
      WRTX40(std::string("written: ") + recio::status_text(status));
    }
  }
}

// A correction that is not a number in every word is never added to a field.
void check_finite(int64_t words) {
  const float* x = F + coupled_solver.xmgl;
  for (int64_t w = 1; w <= words; ++w) {
    if (std::isfinite(x[w])) continue;
    const int32_t k = coupled_solver.ISOL;
    WRTX40("MIGGR: the coupled solution " + setting_item("SOLVED", k));
    WRTX40("is not finite; no field is changed.");
    WRNI1("ISWEEP", ISWEEP);
    error_stop(1);
  }
}

// The field of variable n, whose slabs lie NFM words apart; a variable without its field in the
// work array stops the run.
int32_t field_of(int32_t n) {
  const int32_t l0 = L0F(n);
  if (l0 > 0) return l0;
  WRTX40("MIGGR: no field in the work array for");
  WRTX40("variable " + NAME[n].str() + " of the coupled solution.");
  error_stop(1);
}

// The pressure correction of a closed domain less its value at the cell that ties the level
// (coupled_solver.level_cell): the level of P1 stays where the run started it, its differences
// are the library's. The velocities were solved together with the pressure and see only its
// differences, so they are corrected as solved.
void tie_free_level(float* correction) {
  const int64_t cell = coupled_solver.level_cell;
  if (cell <= 0) return;
  const float level = correction[cell];
  const int64_t cells = static_cast<int64_t>(NX) * NY * NZ;
  for (int64_t c = 1; c <= cells; ++c) correction[c] -= level;
}

// Component `value` of X into the AP store (scratch), then added to variable n's field, clipped
// to the variable's limits when `clip`.
void add_component(int32_t value, int32_t n, const EquationStores& s, const SolutionShape& shape,
                   bool clip) {
  const CoupledSolverState& st = coupled_solver;
  FRMGL(st.xmgl, s.ap, 0, 0, 0, value, NX, NY, NZ, 1, shape.nv, st.dbgmgl);
  if (n == stdvar::P1) tie_free_level(F + s.ap);
  const int32_t field = field_of(n);
  const int32_t nxny = NX * NY;
  const float low = VARMIN[n], high = VARMAX[n];
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    float* f = F + field + static_cast<int64_t>(NFM) * (iz - 1);
    const float* d = F + s.ap + static_cast<int64_t>(nxny) * (iz - 1);
    if (clip) {
      for (int32_t i = 1; i <= nxny; ++i) f[i] = std::min(std::max(f[i] + d[i], low), high);
    } else {
      for (int32_t i = 1; i <= nxny; ++i) f[i] += d[i];
    }
  }
}

}  // namespace

int WRSVOP(const float* A, const float* S, const float* X, int32_t NI, int32_t NJ, int32_t NK,
           int32_t NPTS, int32_t NC, int32_t NV, int32_t IAR, int32_t IUNIT, std::string_view NAME) {
  const std::string name(NAME), part = name + ".part";
  recio::OpenOptions o;
  o.file = part;
  o.status = recio::FileStatus::Replace;
  o.form = recio::FileForm::Unformatted;
  int status = recio::open_unit(IUNIT, o);
  if (status != recio::IO_OK) return status;
  const int64_t cells = static_cast<int64_t>(NI) * NJ * NK;
  const int32_t header[7] = {NI, NJ, NK, NPTS, NC, NV, IAR};
  // A negative count writes an empty record.
  auto words = [](int64_t n) { return static_cast<size_t>(n > 0 ? n : 0); };
  status = recio::write_unformatted(IUNIT, {std::span<const int32_t>(header, 7)});
  if (status == recio::IO_OK)
    status = recio::write_unformatted(IUNIT, {std::span<const float>(A, words(cells * NPTS * NC))});
  if (status == recio::IO_OK)
    status = recio::write_unformatted(IUNIT, {std::span<const float>(S, words(cells * NV))});
  if (status == recio::IO_OK)
    status = recio::write_unformatted(IUNIT, {std::span<const float>(X, words(cells * NV))});
  const int closed = recio::close_unit(IUNIT);
  if (status == recio::IO_OK) status = closed;
  std::error_code error;
  if (status == recio::IO_OK) {
    std::filesystem::rename(part, name, error);
    if (error) status = recio::IO_SYSTEM_ERROR;
  }
  if (status != recio::IO_OK) std::filesystem::remove(part, error);
  return status;
}

void complete_solution(const EquationStores& s, const SolutionShape& shape) {
  using namespace stdvar;
  CoupledSolverState& st = coupled_solver;
  const bool complete = (shape.iar == 0 && st.position == shape.nv) ||
                        ((INDVAR == P1 || INDVAR == R1) && st.hydro);
  if (!complete) return;
  if (st.dbgalgo) list_line_to_print_unit({"CALL RARUR"});
  if (st.NEQSEQ != shape.nv) sequence_problem();

  const int64_t words = static_cast<int64_t>(NX) * NY * NZ * shape.nv;
  std::fill_n(F + st.xmgl + 1, words, 0.0f);
  operator_output(shape);
  if (shape.print_unit > 0) {
    list_line_to_print_unit({});
    recio::write_formatted(LUPRT, "(A,F4.2,1X,A,1X,A,I6,3X,A)",
                           {"RARUR V ", MGLVER(), ":", "ISWEEP =", ISWEEP, setting_item("SOLVED", st.ISOL)});
  }
  MGSOLV(F + st.wmgl + 1, F + st.amgl + 1, F + st.xmgl + 1, F + st.smgl + 1, F + st.rmgl + 1,
         &solution_word(st.ISOL, 2), st.work_length);
  st.NEQSEQ = 0;
  check_finite(words);
  if (shape.linrlx >= 0.0f) {
    float* x = F + st.xmgl;
    for (int64_t w = 1; w <= words; ++w) x[w] *= shape.linrlx;
  }

  if (shape.iar > 0) {
    // The velocities of the active directions and the pressure; R1 is not updated.
    const struct {
      bool active;
      const char* letter;
      int32_t n;
    } values[4] = {{NX > 1, "U", U1}, {NY > 1, "V", V1}, {NZ > 1, "W", W1}, {true, "P", P1}};
    for (const auto& v : values) {
      if (!v.active) continue;
      add_component(NCOEFF(NX, NY, NZ, shape.iar, v.letter), v.n, s, shape, false);
    }
    return;
  }
  for (int32_t m = 1; m <= shape.nv; ++m) {
    add_component(m, static_cast<int32_t>(list_word(st.ISOL, m)), s, shape, true);
  }
}

}  // namespace braxo
