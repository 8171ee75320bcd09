// NCOEFF: the positions of couplings, sources and values per coefficient arrangement.
#include "amg/coupling_positions.hpp"

#include <array>
#include <string>

#include "amg/library_messages.hpp"

namespace braxo {

namespace {

// The codes one arrangement defines on one grid: two-character couplings and sources, and the
// value letters.
struct CodeTable {
  struct Entry {
    char a, b;
    int32_t position;
  };
  // The fullest tables, IAR 4 and IAR 0 with three active directions, take 20 pairs and 4 values.
  // The two adders below do not check the bounds, so an arrangement with more codes needs larger
  // arrays.
  std::array<Entry, 40> pairs{};
  int32_t pair_count = 0;
  std::array<Entry, 4> values{};
  int32_t value_count = 0;

  void pair(char e, char v, int32_t position) { pairs[pair_count++] = {e, v, position}; }
  // The blank is only a filler: the value lookup compares the first letter alone.
  void value(char v, int32_t position) { values[value_count++] = {v, ' ', position}; }
};

constexpr char EQUATION[3] = {'X', 'Y', 'Z'};
constexpr char VELOCITY[3] = {'U', 'V', 'W'};

// IAR 0: the dense block of the active directions' values and P.
void dense_codes(const bool active[3], CodeTable& t) {
  char equation[4], value[4];
  int32_t n = 0;
  for (int32_t d = 0; d < 3; ++d) {
    if (!active[d]) continue;
    equation[n] = EQUATION[d];
    value[n++] = VELOCITY[d];
  }
  equation[n] = 'C';
  value[n++] = 'P';
  for (int32_t e = 0; e < n; ++e) {
    for (int32_t k = 0; k < n; ++k) t.pair(equation[e], value[k], e + 1 + n * k);
  }
  for (int32_t k = 0; k < n; ++k) {
    t.pair(equation[k], 'S', k + 1);
    t.value(value[k], k + 1);
  }
}

// IAR 1 and 2: the plane a-b.
void plane_codes(int32_t NI, int32_t NJ, int32_t NK, bool cross, CodeTable& t) {
  int32_t a = 0, b = 1;
  // The order of the tests settles grids with two directions of one point: 1 x 8 x 1 counts as
  // plane IJ, so its X and U codes exist too.
  if (NK == 1) {
    a = 0, b = 1;
  } else if (NJ == 1) {
    a = 0, b = 2;
  } else if (NI == 1) {
    a = 1, b = 2;
  } else {
    return;
  }
  const char ea = EQUATION[a], eb = EQUATION[b], va = VELOCITY[a], vb = VELOCITY[b];
  t.pair(ea, va, 1);
  t.pair(eb, vb, 2);
  t.pair('C', 'P', 3);
  t.pair(ea, 'P', 4);
  t.pair(eb, 'P', 5);
  t.pair('C', va, 6);
  t.pair('C', vb, 7);
  if (cross) {
    t.pair(ea, vb, 8);
    t.pair(eb, va, 9);
  }
  // Sources and values count words of a point vector, not of the stencil block, so XS and CP can
  // both be 3.
  t.pair(ea, 'S', 3);
  t.pair(eb, 'S', 4);
  t.pair('C', 'S', 5);
  t.value(va, 3);
  t.value(vb, 4);
  t.value('P', 5);
}

// IAR 3 and 4: three velocities.
void solid_codes(bool cross, CodeTable& t) {
  for (int32_t d = 0; d < 3; ++d) {
    t.pair(EQUATION[d], VELOCITY[d], d + 1);
    // Position 4 is left free for CP: for Z (d = 2) the codes are ZW 3, ZP 7 and CW 10.
    t.pair(EQUATION[d], 'P', d + 5);
    t.pair('C', VELOCITY[d], d + 8);
    t.pair(EQUATION[d], 'S', d + 4);
    t.value(VELOCITY[d], d + 4);
  }
  t.pair('C', 'P', 4);
  t.pair('C', 'S', 7);
  t.value('P', 7);
  if (cross) {
    t.pair('X', 'V', 11);
    t.pair('X', 'W', 12);
    t.pair('Y', 'U', 13);
    t.pair('Y', 'W', 14);
    t.pair('Z', 'U', 15);
    t.pair('Z', 'V', 16);
  }
}

// IAR 5: the codes of every active direction share the positions.
void line_codes(const bool active[3], CodeTable& t) {
  for (int32_t d = 0; d < 3; ++d) {
    if (!active[d]) continue;
    // Two active directions give XU and YV the same position 1; with none active, only the C and P
    // codes are defined.
    t.pair(EQUATION[d], VELOCITY[d], 1);
    t.pair('C', VELOCITY[d], 2);
    t.pair(EQUATION[d], 'P', 3);
    t.pair(EQUATION[d], 'S', 2);
    t.value(VELOCITY[d], 2);
  }
  t.pair('C', 'P', 4);
  t.pair('C', 'S', 3);
  t.value('P', 3);
}

}  // namespace

int32_t NCOEFF(int32_t NI, int32_t NJ, int32_t NK, int32_t IAR, std::string_view CODE) {
  // Missing characters become blanks, so "P" matches no pair and reaches the value lookup.
  const char first = CODE.size() > 0 ? CODE[0] : ' ';
  const char second = CODE.size() > 1 ? CODE[1] : ' ';
  bool active[3] = {NI > 1, NJ > 1, NK > 1};
  CodeTable t;
  switch (IAR) {
    case 5: line_codes(active, t); break;
    case 4: solid_codes(true, t); break;
    case 3: solid_codes(false, t); break;
    case 2:
    case 1:
      plane_codes(NI, NJ, NK, IAR == 2, t);
      // A grid that is no plane leaves every code of the arrangement at 0.
      if (t.pair_count == 0) return 0;
      break;
    case 0:
      // A single point thus gets a 2 x 2 block: XU 1, CU 2, XP 3, CP 4.
      if (!active[0] && !active[1] && !active[2]) active[0] = true;
      dense_codes(active, t);
      break;
    default:
      multigrid_list(multigrid_unit, {});
      multigrid_line(multigrid_unit, "(A,I1)", {" NCOEFF : UNDEFINED IAR VALUE :", IAR});
      multigrid_list(multigrid_unit, {});
      multigrid_stop();
  }
  // No equation letter is also a value letter, so an unknown coupling such as XV under IAR 1
  // cannot pass as a value and ends at the message below.
  for (int32_t p = 0; p < t.pair_count; ++p) {
    if (t.pairs[p].a == first && t.pairs[p].b == second) return t.pairs[p].position;
  }
  for (int32_t v = 0; v < t.value_count; ++v) {
    if (t.values[v].a == first) return t.values[v].position;
  }
  multigrid_list(multigrid_unit, {});
  multigrid_line(multigrid_unit, "(A,A2/A,I1)",
                 {" NCOEFF : UNDEFINED STRING : ", std::string{first, second},
                  "          FOR IAR = ", IAR});
  multigrid_list(multigrid_unit, {});
  multigrid_stop();
}

}  // namespace braxo
