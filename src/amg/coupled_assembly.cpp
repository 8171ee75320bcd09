// The equation blocks of MIGGR: the momentum and continuity rows of HYDRO, the KE and EP rows of
// KEMODL and the rows of a single variable, written from the variable's whole-field coefficients
// into the library's operator A (AMGL) and right-hand side S (SMGL).
//
// The program's equation of a cell reads (AP + sum A_nb) x_c = sum A_nb x_nb + SU, with AP the
// centre coefficient without the neighbour sum. The library takes sum A x = S: the centre and
// the source go in negated, the neighbours as they are.
#include <algorithm>
#include <cmath>
#include <string>

#include "amg/coupled_interface_state.hpp"
#include "amg/coupled_steps.hpp"
#include "amg/coupling_positions.hpp"
#include "amg/field_transfer.hpp"
#include "assembly/continuity.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "solvers/free_level.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

// Calls body(index, c) for every cell, index = {IX, IY, IZ}, c its whole-field number from 1.
template <class Body>
void for_each_cell(const CellGrid& g, Body&& body) {
  int32_t index[3];
  for (index[2] = 1; index[2] <= g.n[2]; ++index[2]) {
    for (index[0] = 1; index[0] <= g.n[0]; ++index[0]) {
      int64_t c = 1 + static_cast<int64_t>(g.stride[0]) * (index[0] - 1) +
                  static_cast<int64_t>(g.stride[2]) * (index[2] - 1);
      for (index[1] = 1; index[1] <= g.n[1]; ++index[1], ++c) body(index, c);
    }
  }
}

// The store at F index l0 (0: none), addressed from 1.
float* store(int32_t l0) { return l0 > 0 ? F + l0 : nullptr; }

// One transfer of a cell field into A (stencil offset of `axis` and `side`; side 0 the centre)
// or S, at the position of `code`; with dbgmgl announced by `label` and the slabs printed.
enum class Label { None, Line40, List };

// (Label::None: a transfer that is never printed.)
void to_operator(int32_t field, int32_t axis, int32_t side, std::string_view code,
                 const SolutionShape& shape, std::string_view label, Label how) {
  const CoupledSolverState& st = coupled_solver;
  const bool print = st.dbgmgl && how != Label::None;
  if (print && how == Label::Line40) WRTX40(label);
  if (print && how == Label::List) list_line_to_print_unit({label});
  int32_t d[3] = {0, 0, 0};
  if (side != 0) d[axis] = side;
  TOMGL(st.amgl, field, d[0], d[1], d[2], NCOEFF(NX, NY, NZ, shape.iar, code), NX, NY, NZ,
        shape.npts, shape.nc, print);
}

// Transfers into A gathered and made in one pass over A's cells (with dbgmgl each at once, as
// to_operator makes it, announced and printed). The fields are read when the transfers are
// made: none may change between add and make.
class OperatorTransfers {
 public:
  explicit OperatorTransfers(const SolutionShape& shape) : shape_(shape) {}
  void add(int32_t field, int32_t axis, int32_t side, std::string_view code,
           const std::string& label, Label how) {
    if (coupled_solver.dbgmgl) {
      to_operator(field, axis, side, code, shape_, label, how);
      return;
    }
    if (count_ == MAX_LIBRARY_COPIES) make();
    pending_[count_++] = {field, axis, side, std::string(code)};
  }
  void make() {
    LibraryCopy copies[MAX_LIBRARY_COPIES];
    for (int32_t m = 0; m < count_; ++m) {
      const Pending& p = pending_[m];
      int32_t d[3] = {0, 0, 0};
      if (p.side != 0) d[p.axis] = p.side;
      copies[m] = {p.field, d[0], d[1], d[2], NCOEFF(NX, NY, NZ, shape_.iar, p.code)};
    }
    TOMGL_all(coupled_solver.amgl, copies, count_, NX, NY, NZ, shape_.npts, shape_.nc);
    count_ = 0;
  }

 private:
  struct Pending {
    int32_t field, axis, side;
    std::string code;
  };
  const SolutionShape& shape_;
  Pending pending_[MAX_LIBRARY_COPIES];
  int32_t count_ = 0;
};

void to_source(int32_t field, std::string_view code, const SolutionShape& shape,
               std::string_view label, Label how) {
  const CoupledSolverState& st = coupled_solver;
  const bool print = st.dbgmgl;
  if (print && how == Label::Line40) WRTX40(label);
  if (print && how == Label::List) list_line_to_print_unit({label});
  TOMGL(st.smgl, field, 0, 0, 0, NCOEFF(NX, NY, NZ, shape.iar, code), NX, NY, NZ, 1, shape.nv,
        print);
}

void trace(std::string_view text) {
  if (coupled_solver.dbgalgo) list_line_to_print_unit({text});
}

constexpr const char* VELOCITY[3] = {"U1", "V1", "W1"};
constexpr const char* LINK_NAME[3][2] = {{"ae", "aw"}, {"an", "as"}, {"ah", "al"}};

// The momentum diagonal of velocity `axis` at cell `index` is zero: the pressure couplings of
// the continuity rows would divide by it.
[[noreturn]] void zero_momentum_diagonal(int32_t axis, const int32_t index[3]) {
  WRTX40("MIGGR: the coupled momentum equation");
  WRTX40(std::string("of ") + VELOCITY[axis] + " has a zero centre coefficient");
  WRNI3("IX", index[0], "IY", index[1], "IZ", index[2]);
  error_stop(1);
}

// The factor 1/d of the pressure couplings, or the stop for a zero momentum diagonal d at the
// velocity cell `index` shifted by `back` cells along `axis` (its west, south or low cell).
float inverse_diagonal(float d, int32_t axis, const int32_t index[3], int32_t back,
                       const CellGrid& g) {
  const float r = 1.0f / d;
  if (std::isfinite(r) && std::isfinite(d)) return r;
  int32_t at[3] = {index[0], index[1], index[2]};
  at[axis] -= back;
  if (at[axis] < 1) at[axis] += g.n[axis];
  zero_momentum_diagonal(axis, at);
}

// A closed domain leaves the pressure level free: nothing but the continuity stage's seed holds
// it, which the library's few cycles never resolve, as they stop on a relative reduction of the
// residual that the level hardly touches. The first solution from P1 = 0 leaves the whole field
// near -1 and every later one moves it on, and at that level the rounding of P1 alone makes the
// momentum residuals twice the sweep test's reference, so that the run never converges. A tie in
// the operator, as the whole-field pressure solution makes, is not enough here for the same
// reason: the cycles stop before the tied cell's row has pulled the rest along. The domain is
// closed when no linked cell's AP holds more than the seed; its first linked cell then ties the
// level when the correction is added (complete_solution).
int64_t free_level_cell(const EquationStores& s, const CellGrid& g) {
  const float* links[3];
  for (int32_t a = 0; a < 3; ++a) links[a] = g.n[a] > 1 ? store(s.plus[a]) : nullptr;
  const LevelHold hold =
      level_hold(store(s.ap), {links[0], links[1], links[2]}, g.n[0], g.n[1], g.n[2]);
  return hold.ap_largest <= pressure_correction_seed() ? hold.first : 0;
}

}  // namespace

void assemble_momentum(int32_t axis, const EquationStores& s, const SolutionShape& shape) {
  static constexpr const char* TRACE[3] = {"set coeffs for: X-MOMENTUM",
                                           "set coeffs for: Y-MOMENTUM",
                                           "set coeffs for: Z-MOMENTUM"};
  static constexpr const char* EQUATION[3] = {"XU", "YV", "ZW"};
  static constexpr const char* PRESSURE[3] = {"XP", "YP", "ZP"};
  static constexpr const char* SOURCE[3] = {"XS", "YS", "ZS"};
  static constexpr const char* AREA_LABEL[3][2] = {{"xp", "exp"}, {"yp", "nyp"}, {"zp", "hzp"}};
  CoupledSolverState& st = coupled_solver;
  trace(TRACE[axis]);
  st.NEQSEQ += 2;
  const CellGrid g = cell_grid();
  const int32_t area_field = axis == 0 ? st.dudp : (axis == 1 ? st.dvdp : st.dwdp);
  float* ap = store(s.ap);
  float* su = store(s.su);
  float* w = store(st.wmgl);
  const float* area = store(area_field);
  float* plus[3] = {store(s.plus[0]), store(s.plus[1]), store(s.plus[2])};
  float* minus[3] = {store(s.minus[0]), store(s.minus[1]), store(s.minus[2])};
  const bool darcy = DARCY, cyclic_x = XCYCLE;
  const int32_t n = g.n[axis];
  for_each_cell(g, [&](const int32_t index[3], int64_t c) {
    const int32_t own = index[axis];
    // X-cyclic U has a velocity in every column (but DARCY rewrites only 1 .. NX-1).
    const bool velocity_cell = own <= n - 1 || (axis == 0 && cyclic_x && !darcy);
    if (velocity_cell) {
      if (darcy) {
        ap[c] = -ap[c];
      } else {
        float sum = ap[c];
        for (int32_t a = 0; a < 3; ++a) {
          if (g.n[a] <= 1) continue;
          if (!(a == 0 && cyclic_x)) {
            // The last velocity cell of its own direction, the last cell of the others.
            const int32_t last = a == axis ? g.n[a] - 1 : g.n[a];
            if (index[a] == last) plus[a][c] = 0.0f;
            if (index[a] == 1) minus[a][c] = 0.0f;
          }
          sum += plus[a][c] + minus[a][c];
        }
        ap[c] = -sum;
      }
      su[c] = -su[c];
      w[c] = area[c];
    } else if (darcy && axis == 0) {
      // The layer IX = NX stays as assembled; it takes no pressure coupling (the word would be
      // left over from the last solve).
      w[c] = 0.0f;
    } else {
      // No velocity to solve on the last face: the row 1 U = 0.
      for (int32_t a = 0; a < 3; ++a) {
        if (g.n[a] <= 1) continue;
        plus[a][c] = 0.0f;
        minus[a][c] = 0.0f;
      }
      ap[c] = 1.0f;
      su[c] = 0.0f;
      w[c] = 0.0f;
    }
  });

  const std::string of = std::string(" of ") + (axis == 0 ? "u1" : (axis == 1 ? "v1" : "w1"));
  to_source(s.su, SOURCE[axis], shape, "su" + of, Label::Line40);
  OperatorTransfers transfers(shape);
  transfers.add(s.ap, axis, 0, EQUATION[axis], "ap" + of, Label::Line40);
  if (!darcy) {
    for (int32_t a = 0; a < 3; ++a) {
      if (g.n[a] <= 1) continue;
      transfers.add(s.plus[a], a, 1, EQUATION[axis], LINK_NAME[a][0] + of, Label::Line40);
      transfers.add(s.minus[a], a, -1, EQUATION[axis], LINK_NAME[a][1] + of, Label::Line40);
    }
  }
  transfers.add(st.wmgl, axis, 0, PRESSURE[axis], AREA_LABEL[axis][0], Label::Line40);
  transfers.make();
  const int64_t cells = g.cells();
  for (int64_t c = 1; c <= cells; ++c) w[c] = -w[c];
  to_operator(st.wmgl, axis, 1, PRESSURE[axis], shape, AREA_LABEL[axis][1], Label::Line40);
}

void assemble_continuity(const EquationStores& s, const SolutionShape& shape) {
  static constexpr const char* EQUATION[3] = {"XU", "YV", "ZW"};
  static constexpr const char* VELOCITY_CODE[3] = {"CU", "CV", "CW"};
  static constexpr const char* LABEL[3][4] = {{"CU P", "CU W", "CP E", "CP W"},
                                              {"CV P", "CV S", "CP N", "CP S"},
                                              {"CW P", "CW L", "CP H", "CP L"}};
  CoupledSolverState& st = coupled_solver;
  trace("set coeffs for: CONTINUITY");
  // The momentum rows must all be there before their diagonals divide the pressure couplings.
  if (st.NEQSEQ != shape.nv - 1) sequence_problem();
  st.NEQSEQ += 1;
  const CellGrid g = cell_grid();
  st.level_cell = free_level_cell(s, g);
  float* ap = store(s.ap);
  float* su = store(s.su);
  float* w = store(st.wmgl);
  float* t = store(st.xmgl);
  // The velocities of the west faces in the second N words of XMGL, so that both faces' reach
  // A in one pass with the pressure couplings.
  const int32_t west_field = static_cast<int32_t>(st.xmgl + g.cells());
  float* t_west = store(west_field);
  OperatorTransfers transfers(shape);
  const bool darcy = DARCY;
  for (int32_t axis = 0; axis < 3; ++axis) {
    const int32_t n = g.n[axis];
    if (n <= 1) continue;
    const bool cyclic = axis == 0 && XCYCLE;
    const int64_t stride = g.stride[axis];
    // The cell on the other side of the first face, for a cyclic direction.
    const int64_t wrap = stride * (n - 1);
    const int32_t area_field = axis == 0 ? st.dudp : (axis == 1 ? st.dvdp : st.dwdp);
    const float* area = store(area_field);
    float* plus = store(s.plus[axis]);
    float* minus = store(s.minus[axis]);
    auto velocity_cell = [&](const int32_t index[3]) { return cyclic || index[axis] <= n - 1; };

    // The momentum diagonal D, made more negative by the averaged source of the pressure
    // equation (never less negative).
    FRMGL(st.amgl, st.wmgl, 0, 0, 0, NCOEFF(NX, NY, NZ, shape.iar, EQUATION[axis]), NX, NY, NZ,
          shape.npts, shape.nc, false);
    if (axis != 0 || (!darcy && shape.coeff != 0.0f)) {
      for_each_cell(g, [&](const int32_t index[3], int64_t c) {
        if (!velocity_cell(index)) return;
        const int64_t next = index[axis] == n ? c - wrap : c + stride;
        w[c] += std::min(0.5f * shape.coeff * (su[c] + su[next]), 0.0f);
      });
      transfers.add(st.wmgl, axis, 0, EQUATION[axis], "", Label::None);
    }
    // The velocities of the cell's faces: its own (CU P), its west neighbour's (CU W).
    for_each_cell(g, [&](const int32_t index[3], int64_t c) {
      t[c] = velocity_cell(index) ? -plus[c] / area[c] : 0.0f;
    });
    transfers.add(st.xmgl, axis, 0, VELOCITY_CODE[axis], LABEL[axis][0], Label::List);
    for_each_cell(g, [&](const int32_t index[3], int64_t c) {
      if (index[axis] >= 2) {
        t_west[c] = minus[c] / area[c - stride];
      } else {
        t_west[c] = cyclic ? minus[c] / area[c + wrap] : 0.0f;
      }
    });
    transfers.add(west_field, axis, -1, VELOCITY_CODE[axis], LABEL[axis][1], Label::List);
    // The neighbouring pressures through the momentum diagonals of the faces.
    for_each_cell(g, [&](const int32_t index[3], int64_t c) {
      if (velocity_cell(index)) {
        plus[c] = -plus[c] * inverse_diagonal(w[c], axis, index, 0, g);
        ap[c] += plus[c];
      } else {
        plus[c] = 0.0f;
      }
    });
    transfers.add(s.plus[axis], axis, 1, "CP", LABEL[axis][2], Label::List);
    for_each_cell(g, [&](const int32_t index[3], int64_t c) {
      if (index[axis] >= 2 || cyclic) {
        const int64_t west = index[axis] >= 2 ? c - stride : c + wrap;
        minus[c] = -minus[c] * inverse_diagonal(w[west], axis, index, 1, g);
        ap[c] += minus[c];
      } else {
        minus[c] = 0.0f;
      }
    });
    transfers.add(s.minus[axis], axis, -1, "CP", LABEL[axis][3], Label::List);
    transfers.make();
  }
  const int64_t cells = g.cells();
  for (int64_t c = 1; c <= cells; ++c) {
    ap[c] = -ap[c];
    su[c] = -su[c];
  }
  to_operator(s.ap, 0, 0, "CP", shape, "CP P", Label::List);
  to_source(s.su, "CS", shape, "CS", Label::List);
}

namespace {

// The rows of one variable of an IAR 0 solution: the neighbour links across the grid's faces
// are cut (but the periodic ones of X-cyclic), the centre takes the neighbour sum, the centre
// and the source are negated; then value `value` of S and coupling `coupling` of A.
void scalar_rows(const EquationStores& s, const SolutionShape& shape, int32_t value,
                 int32_t coupling, const std::string (&labels)[8], Label how) {
  const CellGrid g = cell_grid();
  float* ap = store(s.ap);
  float* su = store(s.su);
  float* plus[3] = {store(s.plus[0]), store(s.plus[1]), store(s.plus[2])};
  float* minus[3] = {store(s.minus[0]), store(s.minus[1]), store(s.minus[2])};
  const bool cyclic_x = XCYCLE;
  for_each_cell(g, [&](const int32_t index[3], int64_t c) {
    for (int32_t a = 0; a < 3; ++a) {
      if (g.n[a] <= 1) continue;
      if (!(a == 0 && cyclic_x)) {
        if (index[a] == g.n[a]) plus[a][c] = 0.0f;
        if (index[a] == 1) minus[a][c] = 0.0f;
      }
      ap[c] += plus[a][c] + minus[a][c];
    }
    ap[c] = -ap[c];
    su[c] = -su[c];
  });
  const CoupledSolverState& st = coupled_solver;
  const bool print = st.dbgmgl;
  auto announce = [&](const std::string& label) {
    if (!print) return;
    if (how == Label::Line40) {
      WRTX40(label);
    } else {
      list_line_to_print_unit({label});
    }
  };
  announce(labels[0]);
  if (how == Label::List && print) WRTX40("Scalar sources");
  TOMGL(st.smgl, s.su, 0, 0, 0, value, NX, NY, NZ, 1, shape.nv, print);
  announce(labels[1]);
  if (how == Label::List && print) WRTX40("Scalar APs");
  TOMGL(st.amgl, s.ap, 0, 0, 0, coupling, NX, NY, NZ, shape.npts, shape.nc, print);
  for (int32_t a = 0; a < 3; ++a) {
    if (g.n[a] <= 1) continue;
    int32_t d[3] = {0, 0, 0};
    d[a] = 1;
    announce(labels[2 + 2 * a]);
    TOMGL(st.amgl, s.plus[a], d[0], d[1], d[2], coupling, NX, NY, NZ, shape.npts, shape.nc, print);
    d[a] = -1;
    announce(labels[3 + 2 * a]);
    TOMGL(st.amgl, s.minus[a], d[0], d[1], d[2], coupling, NX, NY, NZ, shape.npts, shape.nc,
          print);
  }
}

}  // namespace

void assemble_pair_member(int32_t member, const EquationStores& s, const SolutionShape& shape) {
  const std::string name = member == 1 ? "ke" : "ep";
  trace(member == 1 ? "set coeffs for: KE" : "set coeffs for: EP");
  coupled_solver.NEQSEQ += 1;
  const std::string labels[8] = {"su of " + name, "ap of " + name, "ae of " + name,
                                 "aw of " + name, "an of " + name, "as of " + name,
                                 "ah of " + name, "al of " + name};
  // KE is value 1 and coupling (1, 1); EP value 2 and coupling (2, 2) of the 2 x 2 block.
  scalar_rows(s, shape, member, member == 1 ? 1 : 4, labels, Label::Line40);
}

void assemble_single(const EquationStores& s, const SolutionShape& shape) {
  trace("set coeffs for: " + NAME[INDVAR].str());
  coupled_solver.NEQSEQ += 1;
  const std::string labels[8] = {"CS", "CP", "CE", "CW", "CN", "CS", "CH", "CL"};
  scalar_rows(s, shape, 1, 1, labels, Label::List);
}

}  // namespace braxo
