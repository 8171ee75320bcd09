// Mask patches: the slab fill GXMASK and the letter reader LETMSK.
#include "models/builtin/mask_patches.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/input/q1_readers.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {

constexpr int32_t MASK_FILE_REF = 57;
constexpr int32_t MASK_FILE_FALLBACK_REF = 157;
constexpr std::size_t MASK_LINE_LENGTH = 120;

// The two-character codes of the geometric shapes, shape k at entry k-1.
constexpr std::array<std::string_view, 22> SHAPE_CODES = {
    "NH", "NE", "NL", "NW", "SH", "SE", "SL", "SW", "EH", "EL", "WL",
    "WH", "EX", "EY", "EZ", "DX", "OX", "DY", "OY", "DZ", "OZ", "SG"};

// The circle of shapes 13-15: radius and centre in the patch's normalised box. Read once per
// process from the Q1 block MASK.
struct Circle {
  bool read = false;
  float r0 = 0.5f, x0 = 0.5f, y0 = 0.5f, z0 = 0.5f;
};
Circle circle;

void read_circle() {
  if (circle.read) return;
  // Set before CHANGE is examined, so a run that keeps the defaults does not look in Q1 again
  // either.
  circle.read = true;
  bool change = false;
  Q1BLKL("MASK", "CHANGE", change);
  // Without CHANGE the circle keeps radius 0.5 about the box centre, so it touches the sides of
  // the normalised box.
  if (!change) return;
  Q1BLKR("MASK", "R0", circle.r0);
  Q1BLKR("MASK", "X0", circle.x0);
  Q1BLKR("MASK", "Y0", circle.y0);
  Q1BLKR("MASK", "Z0", circle.z0);
  WRBLNK();
  WRTX40("Data read from Q1 into GXMASK");
  WRNR1("r0", circle.r0);
  WRNR2("x0", circle.x0, "y0", circle.y0);
  WRNR1("z0", circle.z0);
  WRSTAR();
}

[[noreturn]] void refuse(std::string_view line1, std::string_view line2 = {}) {
  WRTX40(line1);
  if (!line2.empty()) WRTX40(line2);
  error_stop(1);
}

// How a call fills its cells: the value of inside cells, and whether outside cells get 1.0.
struct Fill {
  float inside;
  bool outside_to_one;
};

// Normalised position of face `last` within the faces first-1..last_of_box of a grid-line array
// (element 0 is 0.0).
float box_fraction(const float* faces, int32_t first, int32_t last_of_box, int32_t at) {
  // Subtracting the face below the box makes the result relative to the patch, not the domain.
  // With that face at 1.0, the cell's face at 1.5 and the last at 3.0 the result is 0.25. The last
  // cell gives exactly 1.
  const float low = first > 1 ? faces[first - 1] : 0.0f;
  return (faces[at] - low) / (faces[last_of_box] - low);
}

// Shapes 1 to 12 are half-boxes cut by a diagonal and form opposite pairs, such as 1 with 7 and 3
// with 5. The comparisons are strict, so a cell exactly on the diagonal is inside neither shape of
// the pair. The caller must have ruled out shape 0, which would otherwise land in the default
// case.
bool inside_shape(int32_t shape, float x, float y, float z, float t, float width) {
  const Circle& c = circle;
  switch (shape) {
    case 1: return y < 1.0f - z;
    case 2: return y < 1.0f - x;
    case 3: return y < z;
    case 4: return y < x;
    case 5: return z < y;
    case 6: return x < y;
    case 7: return 1.0f - z < y;
    case 8: return 1.0f - x < y;
    case 9: return x < 1.0f - z;
    case 10: return x < z;
    case 11: return 1.0f - z < x;
    case 12: return z < x;
    // For the circles "inside" means on or beyond the radius. The cells within the circle
    // therefore count as outside: they get 1.0 or keep their value, depending on the fill.
    case 13: return (y - c.y0) * (y - c.y0) + (z - c.z0) * (z - c.z0) >= c.r0 * c.r0;
    case 14: return (x - c.x0) * (x - c.x0) + (z - c.z0) * (z - c.z0) >= c.r0 * c.r0;
    case 15: return (x - c.x0) * (x - c.x0) + (y - c.y0) * (y - c.y0) >= c.r0 * c.r0;
    // Shapes 16 to 21 are inside everywhere except in a band closer than t to one diagonal.
    case 16: return std::fabs(y - z) >= t;
    case 17: return std::fabs(y - 1.0f + z) >= t;
    case 18: return std::fabs(x - z) >= t;
    case 19: return std::fabs(x - 1.0f + z) >= t;
    case 20: return std::fabs(x - y) >= t;
    case 21: return std::fabs(x - 1.0f + y) >= t;
    // The limit is a straight chord across a polar sector of angle width. For a width of 2
    // radians, cells at x = 0.5 are inside below y = 0.54, and at x = 1 below y = 1.
    default: return std::cos((x - 0.5f) * width) * y < std::cos(0.5f * width);
  }
}

void set_cell(int32_t l0, int32_t ix, int32_t iy, bool inside, const Fill& fill) {
  // Cells run along y first: with NY = 10, ix = 3 and iy = 4 are cell 24. The 64-bit product keeps
  // large grids from overflowing the index.
  float& w = F[int64_t{l0} + int64_t{ix - 1} * NY + iy];
  if (inside) {
    w = fill.inside;
  } else if (fill.outside_to_one) {
    w = 1.0f;
  }
}

void geometric_mask(int32_t l0, int32_t izf, int32_t izl, std::string_view code, const Fill& fill) {
  const int32_t shape = mask_shape_number(code);
  if (shape == 0) {
    WRTX40("A mask patch names no known shape:");
    WRNTX4("patch", CURPAT.trimmed());
    WRNTX4("code", code);
    error_stop(1);
  }
  if (shape == 22 && CARTES) {
    refuse("this mask patch requires CARTES=F");
  }
  read_circle();
  const float* xu = F + KXXU;
  const float* yv = F + KYYV;
  // The mean cell size in normalised units, taken from the cell count and not from the actual grid
  // spacing.
  const float hx = 1.0f / static_cast<float>(IXL - IXF + 1);
  const float hy = 1.0f / static_cast<float>(IYL - IYF + 1);
  const float hz = 1.0f / static_cast<float>(izl - izf + 1);
  float t = 0.001f;
  // The band about the diagonal is as wide to each side as the smaller of the two mean cell sizes:
  // 10 slabs by 20 cells in y give 0.05. The 0.001 above is not used by the other shapes.
  if (shape == 16 || shape == 17) t = std::min(hz, hy);
  if (shape == 18 || shape == 19) t = std::min(hz, hx);
  if (shape == 20 || shape == 21) t = std::min(hx, hy);
  // The angle spanned by the patch, from the face below its first cell to its last face. Only
  // shape 22 needs it.
  const float width = shape == 22 ? xu[IXL] - (IXF > 1 ? xu[IXF - 1] : 0.0f) : 0.0f;
  // Slabs are counted as equally thick. For slabs 3 to 6, slab 4 gives (1 + 0.5) * 0.25 = 0.375.
  const float z = (static_cast<float>(IZSTEP - izf) + 0.5f) * hz;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    const float x = box_fraction(xu, IXF, IXL, ix);
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const float y = box_fraction(yv, IYF, IYL, iy);
      set_cell(l0, ix, iy, inside_shape(shape, x, y, z, t, width), fill);
    }
  }
}

void letter_mask(int32_t l0, int32_t izf, int32_t izl, char plane, char letter, const Fill& fill) {
  // The match is case-sensitive. The position found counts from 0 and the pointers from 1, hence k
  // + 1 below.
  const std::size_t k = letter_masks.letters.view().find(letter);
  if (k == std::string_view::npos) return;  // a letter never read changes nothing
  const int32_t p = letter_masks.pointers[k + 1];
  const int32_t nxm = static_cast<int32_t>(std::lround(F[p + 1]));
  const int32_t nym = static_cast<int32_t>(std::lround(F[p + 2]));
  if (nxm < 1 || nym < 1) return;
  // Whole cells per picture column. Ten cells over four columns give 2, so cells 9 and 10 fall in
  // a fifth column, beyond the picture, and count as inside. With fewer cells than columns the
  // step is 1 and only the first columns are used.
  const int32_t sx = std::max(1, (IXL - IXF + 1) / nxm);
  const int32_t sy = std::max(1, (IYL - IYF + 1) / nym);
  const int32_t slabs = izl - izf + 1;
  // In the "&" plane the slabs run along the picture's columns, in the "#" plane along its rows.
  // The "$" plane does not use this value.
  const int32_t sz = std::max(1, plane == '&' ? slabs / nxm : slabs / nym);
  const int32_t slab_step = (IZSTEP - izf) / sz + 1;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    const int32_t c = plane == '&' ? slab_step : (ix - IXF) / sx + 1;
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int32_t r = plane == '#' ? slab_step : (iy - IYF) / sy + 1;
      bool inside = true;  // beyond the picture
      if (c <= nxm && r <= nym) {
        // Patch rows count upwards from the low side, while the picture is stored from its top
        // row. In a five-row picture r = 1 therefore reads stored row 5.
        const int32_t file_row = nym - r + 1;
        inside = F[int64_t{p} + 2 + int64_t{file_row - 1} * nxm + c] == 0.0f;
      }
      set_cell(l0, ix, iy, inside, fill);
    }
  }
}

// ---- The mask-definition file ----------------------------------------------------------------

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

// The integers after the "=" of a DIMENSIONS line, separated by blanks or commas; false when the
// first does not read. NYM is read only when NXM was.
bool read_dimensions(const std::string& line, int32_t& nxm, int32_t& nym) {
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  std::string rest = line.substr(eq + 1);
  std::replace(rest.begin(), rest.end(), ',', ' ');
  const char* s = rest.data();
  const char* end = s + rest.size();
  // Writes v only when a number was read, so on failure the caller's value survives.
  auto next = [&](int32_t& v) {
    while (s < end && *s == ' ') ++s;
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(s, end, value);
    if (ec != std::errc() || ptr == s) return false;
    s = ptr;
    v = value;
    return true;
  };
  if (!next(nxm)) return false;
  // The result is ignored on purpose: "DIMENSIONS = 12" is accepted and leaves nym at what the
  // caller passed in.
  next(nym);
  return true;
}

// Reads one line of at most 120 characters; false at the end of the file.
bool next_line(int32_t unit, std::string& line) {
  // Any status other than IO_OK counts as the end of the file, read errors included.
  if (recio::read_line(unit, line) != recio::IO_OK) return false;
  if (line.size() > MASK_LINE_LENGTH) line.resize(MASK_LINE_LENGTH);
  return true;
}

void open_mask_file() {
  int32_t status = -1;
  OPENF(MASK_FILE_REF, status);
  // The status starts non-zero, so the fallback is skipped only if OPENF reports 0.
  if (status != 0) OPENRQ(MASK_FILE_FALLBACK_REF);
}

[[noreturn]] void refuse_picture(char letter, std::string_view why) {
  WRTX40("ERROR: In LETMSK");
  WRTX40(why);
  WRNTX4("file", REFSHO(MASK_FILE_REF, 40));
  WRNTX4("letter", std::string(1, letter));
  CLOSIF(MASK_FILE_REF);
  error_stop(1);
}

}  // namespace

int32_t mask_shape_number(std::string_view code) {
  // The result is the position in the table plus one, and inside_shape switches on it. Reordering
  // the table would change the meaning of existing patch names. The comparison is exact, so a
  // lower-case code is not found.
  for (std::size_t k = 0; k < SHAPE_CODES.size(); ++k)
    if (code == SHAPE_CODES[k]) return static_cast<int32_t>(k + 1);
  return 0;
}

void GXMASK(int32_t L0, int32_t IZF, int32_t IZL) {
  const std::string_view name = CURPAT.view();
  const std::size_t at = name.substr(0, 2).find('%');
  if (at == std::string_view::npos) return;
  const std::string_view code = name.substr(at + 1, 2);
  Fill fill{0.0f, true};
  if (at == 1) {
    // The range is tested before PRPS is used as an index into FIINIT.
    if (PRPS <= 0 || PRPS > MAX_NPHI) {
      WRTX40("This mask patch sets the material index,");
      WRTX40("but the run has no PRPS:");
      WRNTX4("patch", CURPAT.trimmed());
      error_stop(1);
    }
    fill = {static_cast<float>(std::lround(FIINIT[PRPS])), false};
  }
  if (code[0] == '$' || code[0] == '#' || code[0] == '&') {
    letter_mask(L0, IZF, IZL, code[0], code[1], fill);
  } else {
    geometric_mask(L0, IZF, IZL, code, fill);
  }
}

void LETMSK(FixedText<MASK_LETTERS>& letters, char letter, int32_t* pointers, int32_t size) {
  // The letters already read. The new one goes to character n, counted from 0, and its picture to
  // pointer n + 1, the pairing that letter_mask relies on.
  const int32_t n = static_cast<int32_t>(letters.trimmed().size());
  if (n >= size || n >= MASK_LETTERS) {
    refuse("ERROR: In LETMSK", "Max number of different masks exceeded");
  }
  const int32_t k = n + 1;
  // The third letter, for example, gets block CH03.
  const std::string block = recio::format_text("('CH',I2.2)", {k});
  open_mask_file();
  const int32_t unit = reference_unit(MASK_FILE_REF);
  int32_t nxm = 0, nym = 0;
  bool found = false;
  std::string line;
  // Scans for the DATA line of this letter, ignoring case. Of several DIMENSIONS lines passed on
  // the way, the last readable one counts. An END line or the end of the file stops the search
  // with found still false.
  while (next_line(unit, line)) {
    const std::string head = upper(std::string_view(line).substr(0, 10));
    if (head.starts_with("DIMENSIONS")) {
      // Starting from the current values lets a line that gives only the first number keep the
      // earlier second one.
      int32_t x = nxm, y = nym;
      if (read_dimensions(line, x, y)) {
        nxm = x;
        nym = y;
      }
    } else if (head.starts_with("DATA")) {
      const std::size_t a = line.find('@');
      if (a != std::string::npos && a + 1 < line.size() &&
          std::toupper(static_cast<unsigned char>(line[a + 1])) ==
              std::toupper(static_cast<unsigned char>(letter))) {
        found = true;
        break;
      }
    } else if (head.starts_with("END")) {
      break;
    }
  }
  // The picture is laid over the patch by dividing by its dimensions: they must come first.
  constexpr int64_t MAX_PICTURE_CELLS = 1'000'000;
  // The product is formed in 64 bits and limited here, so the 32-bit nxm * nym used from here on
  // cannot overflow.
  if (nxm < 1 || nym < 1 || int64_t{nxm} * nym > MAX_PICTURE_CELLS) {
    refuse_picture(letter, nxm < 1 || nym < 1 ? "No DIMENSIONS line before the picture"
                                              : "Picture dimensions too large");
  }
  // A reference, so the location set by GXMAKE lands directly in the pointer table.
  int32_t& l0 = pointers[k];
  GXMAKE(l0, nxm * nym + 2, block);
  F[int64_t{l0} + 1] = static_cast<float>(nxm);
  F[int64_t{l0} + 2] = static_cast<float>(nym);
  // Everything starts as "not a dot". Short rows, and a letter the file does not hold, thus leave
  // their cells outside the shape.
  for (int32_t i = 1; i <= nxm * nym; ++i) F[int64_t{l0} + 2 + i] = 1.0f;
  if (found) {
    for (int32_t row = 1; row <= nym; ++row) {
      if (!next_line(unit, line)) line.clear();  // an unreadable row counts as blank
      std::string kept;
      // Blanks are only spacing, so ". . X" fills three columns and not five.
      for (char ch : line)
        if (ch != ' ') kept.push_back(ch);
      for (int32_t c = 1; c <= nxm && c <= static_cast<int32_t>(kept.size()); ++c)
        if (kept[static_cast<std::size_t>(c - 1)] == '.')
          F[int64_t{l0} + 2 + int64_t{row - 1} * nxm + c] = 0.0f;
    }
  }
  // Registered last, once the picture is complete. letter_mask cannot then find a letter whose
  // block is not filled.
  letters[static_cast<std::size_t>(n)] = letter;
  CLOSIF(MASK_FILE_REF);
}

}  // namespace braxo
