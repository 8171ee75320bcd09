// Plate objects: their wall types and thin plates (PLTOBJ), and the porosity and pressure-drop
// attributes of a plate (OBJPOR).
#include <cmath>
#include <span>
#include <string>

#include "objects/object_attributes.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/thin_plates.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"

namespace braxo {
namespace {

// A plate's face code: its wall type and, for a thin plate, the partner's type, the type of the
// pressure-drop patch of a porous plate and word 4 of both new patches.
struct PlateFace {
  int32_t faces[3];
  int32_t type, partner, porous, word4;
};
constexpr PlateFace PLATE_FACES[6] = {{{20, 5, 13}, 17, 18, 6, 2},  {{21, 6, 12}, 18, 17, 5, 3},
                                      {{22, 7, 15}, 19, 20, 8, 4},  {{23, 8, 14}, 20, 19, 7, 5},
                                      {{24, 9, 17}, 21, 22, 10, 6}, {{25, 10, 16}, 22, 21, 9, 7}};

const PlateFace* plate_face(int32_t code) {
  for (const PlateFace& p : PLATE_FACES)
    for (const int32_t f : p.faces)
      if (f == code) return &p;
  return nullptr;
}

// The real attribute (set, item) of patch ip; found false when absent.
float attribute(int32_t ip, std::string_view set, const std::string& item, bool& found) {
  float r = 0.0f;
  found = object_attribute(ip, set, item, r);
  return found ? r : 0.0f;
}

}  // namespace

void PLTOBJ() {
  const int32_t patches = NUMPAT;  // the partners appended on the way are not visited
  for (int32_t ip = 1; ip <= patches; ++ip) {
    const Text8 name = NAMPAT[ip];
    if (name[0] != '^') continue;
    FixedText<14> c;
    SPDGTC("IGESTYPE", name.view(), c);
    const bool thin = c == "THINPLT";
    if (!(thin || c == "PLATE") || patch_type(ip) != 1) continue;
    const PlateFace* p = plate_face(static_cast<int32_t>(std::lround(patch_word(ip, 4))));
    if (p == nullptr) continue;
    patch_word(ip, 2) = static_cast<float>(p->type);
    if (!thin) continue;
    LPLTPA = true;
    PPLOBJ(ip, p->partner, p->porous, static_cast<float>(p->word4));
  }
}

float OBJPOR(bool lpdrop, int32_t ip, bool lobj) {
  if (ip < 1 || ip > NUMPAT) return 0.0f;
  const std::string_view set = lpdrop ? "PDROP_LAW" : "POROSITY";
  std::string name = lobj ? attribute_name('^', ip) : NAMPAT[ip].str();
  bool found = false;
  const float value = attribute(ip, set, name, found);
  if (found) return value;
  // The plate and its partner share the attribute: "*" and "_" stand for each other there.
  char& mark = name[lobj ? 4 : 3];
  mark = mark == '*' ? '_' : '*';
  return attribute(ip, set, name, found);
}

}  // namespace braxo
