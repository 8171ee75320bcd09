// Object classes (VRCLNM) and the type queries of a patch.
#include "objects/object_classes.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "control/env/trace.hpp"
#include "control/run_defaults.hpp"
#include "util/messages/stop.hpp"
#include "objects/object_data.hpp"
#include "objects/object_setup.hpp"
#include "rundata/blocks.hpp"
#include "util/access/named_data.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

// Gives each object with a patch its class number and answers questions about a patch's object
// type and geometry. VRCLNM looks up the class name in the OBJTYPL list and keeps its index in
// word 2 of the object's VRINFO record, so it has to run before the class queries. Those go from
// patch to object and read words 2 to 4 of that record. A patch without an object stops the run in
// some queries and is a plain no in shapeless_object.
std::string patch_name(int32_t ip) {
  return ip >= 1 && ip <= NUMPAT ? NAMPAT[ip].str() : std::string(8, ' ');
}

// The object of patch ip, or the query's two lines and an error stop (0).
int32_t object_or_stop(int32_t ip, std::string_view first_line) {
  const int32_t k = object_of_patch(ip);
  if (k >= 1) return k;
  WRTX40(first_line);
  list_line_to_print_unit({"Patch ", patch_name(ip), " is not ^NAME-patch!"});
  error_stop(1);
}

// VRINFO holds reals, so a stored 5.9999 must come back as 6, not be cut to 5. The limit keeps the
// result within int32_t; larger values, and a NaN, give 0. With magnitude set the sign is dropped,
// so -30 reads as 30.
int32_t rounded_word(int32_t k, int32_t w, bool magnitude) {
  const float v = magnitude ? std::fabs(VRINFO(k, w)) : VRINFO(k, w);
  return std::fabs(v) < 2.0e9f ? static_cast<int32_t>(std::lround(v)) : 0;
}

}  // namespace

int32_t object_class_index(const FixedText<14>& c) {
  for (int32_t i = 1; i <= NOBJTY; ++i)
    if (OBJTYPL[i] == c) return i;
  return 0;
}

bool object_class_is(int32_t k, int32_t index) {
  return k >= 1 && k <= NVROBJ && rounded_word(k, 2, false) == index;
}

void VRCLNM() {
  const bool trace = FLAG || DBINDX;
  if (trace) {
    BANNER(1, "VRCLNM", 0);
    WRTX40("%% VRCLNM is called from INDX to set VR");
    WRTX40("classes for ^NAME patches");
  }
  for (int32_t k = 1; k <= NVROBJ; ++k) {
    const int32_t ip = patch_of_object(k);
    if (ip == 0) continue;
    const std::string name = attribute_name('^', ip);
    FixedText<14> c;
    SPDGTC("IGESTYPE", name, c);
    const int32_t index = object_class_index(c);
    // Index 0 is what the look-up returns for a name not in the list, and it can't serve as a
    // class, so the run stops before it is stored.
    if (index == 0) {
      list_line_to_print_unit({"Patch ", name, " is associated with VR object"});
      list_line_to_print_unit({"of ", c.view(), " class. BRAXO does not include it"});
      list_line_to_print_unit({"by default. Please introduce this class name"});
      list_line_to_print_unit({"and related subroutines in TALPEX and re-run!"});
      error_stop(1);
    }
    VRINFO(k, 2) = static_cast<float>(index);
  }
  if (trace) BANNER(2, "VRCLNM", 0);
}

// Goes through object_of_patch rather than IVRGTP, so that a patch without an object gives false
// instead of stopping the run.
bool shapeless_object(int32_t ip) {
  const int32_t k = object_of_patch(ip);
  return k >= 1 && rounded_word(k, 3, true) == SHAPELESS_OBJECT;
}

int32_t IVRGTP(int32_t ip) {
  const int32_t k = object_or_stop(ip, "IVRGTP is failed to get geometry type!");
  return k == 0 ? 0 : rounded_word(k, 3, true);
}

float OBJGRT(int32_t ip) {
  const int32_t k = object_or_stop(ip, "OBJGRT is failed to get size ratio!");
  return k == 0 ? 0.0f : VRINFO(k, 4);
}

int32_t IOBJTP(int32_t ip) {
  const int32_t k = object_or_stop(ip, "IOBJTP is failed to get the object type!");
  return k == 0 ? 0 : rounded_word(k, 2, false);
}

// The class found by VRCLNM comes first. Failing that, the name is read as text from the patch's
// '!' set, which lets a patch without an object have a type; only when both fail does the run
// stop.
FixedText<14> COBJTP(int32_t ip) {
  const int32_t k = object_of_patch(ip);
  if (k >= 1) {
    const int32_t index = rounded_word(k, 2, false);
    if (index >= 1 && index <= NOBJTY) return OBJTYPL[index];
  }
  if (ip >= 1 && ip <= NUMPAT) {
    FixedText<14> c;
    int32_t ierr = 0, i = 0;
    float r = 0.0f;
    bool l = false;
    SPDGET("IGESTYPE", attribute_name('!', ip), 4, r, i, l, std::span<char>(c.c, 14), ierr);
    if (ierr == 0) return c;
  }
  WRTX40("COBJTP failed to get the object type!");
  list_line_to_print_unit({"Patch ", patch_name(ip), " is not object-related"});
  error_stop(1);
}

// The geometry type is tested by its prime factors: 30 = 2 x 3 x 5 answers yes to 2, 3 and 5 and
// no to 7. A type of 0 answers yes to all four.
bool ISGTP2(int32_t ip) { return IVRGTP(ip) % 2 == 0; }
bool ISGTP3(int32_t ip) { return IVRGTP(ip) % 3 == 0; }
bool ISGTP5(int32_t ip) { return IVRGTP(ip) % 5 == 0; }
bool ISGTP7(int32_t ip) { return IVRGTP(ip) % 7 == 0; }

}  // namespace braxo
