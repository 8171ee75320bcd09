// The patch outline command file (reference 52).
#include "rundata/fieldfile/patch_outline.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "util/files/file_opening.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {

namespace {

// Turns the run's patch table into viewer commands in a single pass. For each patch, GROULS writes
// its name as a "* " line, fetches its cell ranges and type with GETPAT, and then writes one
// outline for a face or four for a volume. The name and the original type settle whether the
// commands are live, while drawn_kind settles which planes they describe, so the two choices are
// independent.
constexpr int32_t OUTLINE_REF = 52;
constexpr int32_t TYPE_INIVAL = 26;

// Patches that are not drawn keep their commands as comments.
bool commented(const Text8& name, int32_t type) {
  static constexpr std::string_view WHOLE_NAMES[] = {"RADISO  ", "EYAP    ", "STLS    ",
                                                      "RNGMKE  ", "KECHEN  ", "KEBUOY  ",
                                                      "KESOURCE", "BUOYANCY"};
  const std::string_view n = name.view();
  // The blank in "SKIP " counts: a name such as SKIPA does not match here, while CHEMK and CHSO
  // match as bare prefixes.
  if (n.substr(0, 5) == "SKIP " || n.substr(0, 5) == "CHEMK" || n.substr(0, 4) == "CHSO") {
    return true;
  }
  if (type > 26 || type == TYPE_CONTUR || type == TYPE_PROFIL) return true;
  if (n.find('-') != std::string_view::npos) return true;
  for (std::string_view whole : WHOLE_NAMES) {
    // The comparison covers the full width, which is why the shorter names in the table are padded
    // with blanks to eight characters.
    if (n == whole) return true;
  }
  return false;
}

// An initial-value patch is drawn as the face or volume whose porosity it sets.
int32_t drawn_kind(int32_t ip, int32_t type) {
  if (type != TYPE_INIVAL) return type;
  float coef = 0.0f, val = 0.0f;
  int32_t k = TYPE_INIVAL;
  GETCOV(ip, VPOR, coef, val);
  // The order of the tests sets the precedence: EPOR at zero beats NPOR, NPOR beats HPOR, and
  // VPOR's 1 survives only if none of them is zero. Both 1 and an unchanged 26 end in the default
  // case of GROULS.
  if (coef != NO_COVAL) k = 1;
  GETCOV(ip, EPOR, coef, val);
  if (coef != NO_COVAL && val == 0.0f) k = 2;
  GETCOV(ip, NPOR, coef, val);
  if (coef != NO_COVAL && val == 0.0f && k != 2) k = 4;
  GETCOV(ip, HPOR, coef, val);
  if (coef != NO_COVAL && val == 0.0f && k != 2 && k != 4) k = 6;
  return k;
}

class OutlineWriter {
 public:
  OutlineWriter(int32_t unit, bool comment, int32_t colour)
      : unit_(unit), comment_(comment), colour_(colour) {}
  // One outline: the plane of direction `plane` at `index`, the ranges of the two others.
  void operator()(std::string_view plane, int32_t index, std::string_view d1, int32_t f1,
                  int32_t l1, std::string_view d2, int32_t f2, int32_t l2) const {
    recio::write_formatted(unit_,
                           comment_ ? "('* GR OU ',A,I6,2(A,2I6),' COL',I6)"
                                    : "('GR OU ',A,I6,2(A,2I6),' COL',I6)",
                           {plane, index, d1, f1, l1, d2, f2, l2, colour_});
  }

 private:
  int32_t unit_;
  bool comment_;
  int32_t colour_;
};

}  // namespace

void GROULS() {
  OPENRQ(OUTLINE_REF);
  const int32_t unit = FREFTB[OUTLINE_REF].LU;
  if (NUMBLK <= 1) recio::write_line(unit, "GR OU X 1; GR OU X M; GR OU Y 1; GR OU Y M");
  const int32_t patches = std::min(NUMPAT, MAX_NPNAM);
  for (int32_t ip = 1; ip <= patches; ++ip) {
    recio::write_line(unit, "* " + NAMPAT[ip].str());
    int32_t w1 = 0, ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    float type_word = 0.0f;
    GETPAT(ip, w1, type_word, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
    const int32_t type = static_cast<int32_t>(std::lround(type_word));
    // Colours run from 2 to 15 and then repeat: patch 1 gets 2, patch 14 gets 15 and patch 15 gets
    // 2 again.
    const OutlineWriter outline(unit, commented(NAMPAT[ip], type), (ip - 1) % 14 + 2);
    switch (drawn_kind(ip, type)) {
      // Planes are counted by cell faces, so a high face lies one past the last cell: for cells 3
      // to 5 it is 6, and the low face is 3.
      case 2: case 17: outline("X", ixl + 1, "Y", iyf, iyl, "Z", izf, izl); break;
      case 3: case 18: outline("X", ixf, "Y", iyf, iyl, "Z", izf, izl); break;
      case 4: case 19: outline("Y", iyl + 1, "X", ixf, ixl, "Z", izf, izl); break;
      case 5: case 20: outline("Y", iyf, "X", ixf, ixl, "Z", izf, izl); break;
      case 6: case 21: outline("Z", izl + 1, "X", ixf, ixl, "Y", iyf, iyl); break;
      case 7: case 22: outline("Z", izf, "X", ixf, ixl, "Y", iyf, iyl); break;
      default:
        // A volume is outlined by its four X and Y sides; no Z plane is written.
        outline("X", ixl + 1, "Y", iyf, iyl, "Z", izf, izl);
        outline("X", ixf, "Y", iyf, iyl, "Z", izf, izl);
        outline("Y", iyl + 1, "X", ixf, ixl, "Z", izf, izl);
        outline("Y", iyf, "X", ixf, ixl, "Z", izf, izl);
        break;
    }
  }
  CLOSIF(OUTLINE_REF);
}

}  // namespace braxo
