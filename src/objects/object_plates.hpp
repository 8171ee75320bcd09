// The object list as the face fluxes read it: per object its patch, type code and cell ranges,
// taken from the patch record as it stands (the start-up may have changed the type and moved a
// plate). The face areas of cut cells are PBCAREA (cut_cell_areas.hpp).
#pragma once

#include <cstdint>
#include <iterator>

#include "objects/object_data.hpp"
#include "objects/object_masks.hpp"
#include "rundata/patches/patch_tables.hpp"

namespace braxo {

struct ObjectPatch {
  int32_t patch = 0;
  float type = 0.0f;
  int32_t ixf = 0, ixl = 0, iyf = 0, iyl = 0, izf = 0, izl = 0;
};

// Iteration over objects 1..NVROBJ (those with a patch).
struct ObjectList {
  struct iterator {
    int32_t k;
    ObjectPatch operator*() const {
      const int32_t ip = patch_of_object(k);
      return {ip,
              patch_word(ip, 2),
              patch_extent(ip, 3),
              patch_extent(ip, 4),
              patch_extent(ip, 5),
              patch_extent(ip, 6),
              patch_extent(ip, 7),
              patch_extent(ip, 8)};
    }
    iterator& operator++() {
      ++k;
      skip();
      return *this;
    }
    bool operator!=(const iterator& o) const { return k != o.k; }
    void skip() {
      while (k <= NVROBJ && patch_of_object(k) == 0) ++k;
    }
  };
  iterator begin() const {
    iterator i{1};
    i.skip();
    return i;
  }
  iterator end() const { return {NVROBJ + 1}; }
  bool empty() const { return !(begin() != end()); }
};
inline constexpr ObjectList object_list{};

}  // namespace braxo
