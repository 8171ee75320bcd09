// A laid-out run for the view-factor routines on a grid of the caller's choosing, without a
// solver run: face positions from cell widths, stored fields (PRPS, EMIS, VPOR, ... as named)
// laid out whole field with slabs NFM = NX*NY + 7 words apart (so a stride of NX*NY reads wrong
// words), a patch table with COVAL entries of any variable, the zone blocks RPNO and RFAC, and
// named-data items of set "CVD". begin() resets the process state and makes a scratch working
// directory (rad.dat, opticdat, optical.data live there), end() leaves and removes it. Runs of a
// multi-run remain, so a stop unwinds as RunStop. The tests' fixture and the view-factor
// benchmark share it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace braxo::testing_support {

class ViewFactorCase {
 public:
  static constexpr int32_t kPatchArea = 100000;
  static constexpr int32_t kBlocks = 120000;
  static constexpr int32_t kGrid = 130000;
  static constexpr int32_t kFields = 200000;
  static constexpr int32_t kEnd = 2000000;

  // The printed output on unit print_unit (the caller connects it).
  void begin(int32_t print_unit);
  void end();

  static std::vector<float> uniform(int32_t n, float length);
  void grid(const std::vector<float>& dx, const std::vector<float>& dy,
            const std::vector<float>& dz);
  // Stored fields, variables 3, 4, ... in the order given (a COVAL of variables 1 and 2 is
  // looked up under 9 and 10), each whole field.
  static constexpr int32_t kFirstVariable = 3;
  void fields(const std::vector<std::string>& names);
  int32_t variable(const std::string& name) const;
  float& value(const std::string& name, int32_t ix, int32_t iy, int32_t iz);
  template <class Value>
  void fill_field(const std::string& name, Value v) {
    for (int32_t iz = 1; iz <= grid_size(2); ++iz)
      for (int32_t iy = 1; iy <= grid_size(1); ++iy)
        for (int32_t ix = 1; ix <= grid_size(0); ++ix) value(name, ix, iy, iz) = v(ix, iy, iz);
  }

  struct Patch {
    std::string name;
    int32_t type;
    int32_t ixf, ixl, iyf, iyl, izf, izl;
  };
  struct Coval {
    std::string patch, variable;
    float c, v;
  };
  // The patch table; the zone blocks for the "@RI" patches (RPNO numbered in patch order, RFAC).
  void patches(const std::vector<Patch>& list, const std::vector<Coval>& covals = {});
  // A named-data item of set "CVD": type L, I or R, value text.
  static void cvd(const std::string& item, char type, const std::string& text);

  static void write_file(const std::string& name, const std::string& text);
  static std::string read_file(const std::string& name);
  // The factor from zone c to zone a as GXVIEW leaves it (band 1).
  static double factor(int32_t c, int32_t a);

 private:
  static int32_t grid_size(int axis);
  int32_t field_start(int32_t k) const;
  std::vector<std::string> names_;
  std::filesystem::path start_, dir_;
};

}  // namespace braxo::testing_support
