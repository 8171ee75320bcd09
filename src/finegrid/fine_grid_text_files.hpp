// The text files of the fine-grid results (TECFGE.DAT, GRADPT.OLD) on unit 99, and the pieces
// their writers share.
//
// A file is written whole: the writes go to a temporary beside it, which takes the file's name
// only when everything has been written. A failed open or write leaves any earlier file as it
// was, and finish() then reports the file with the system's reason and stops the run (error
// stop), so a result file is either complete or reported as not written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/recio/recio.hpp"

namespace braxo {

inline constexpr int32_t FINE_GRID_RESULT_UNIT = 99;

class FineGridTextFile {
 public:
  explicit FineGridTextFile(std::string name);
  ~FineGridTextFile();
  FineGridTextFile(const FineGridTextFile&) = delete;
  FineGridTextFile& operator=(const FineGridTextFile&) = delete;

  void line(std::string_view text);
  void formatted(std::string_view format, recio::OutList items);
  void list(recio::OutList items);
  // One block of values: six a line, each two blanks and an E10.3 field; no line for no values.
  void block(std::span<const float> values);
  void finish();

 private:
  std::string name_;
  int status_ = recio::IO_OK;
  bool open_ = false;
};

// The value of stored variable ivar at cell (ix, iy, iz) of domain d.
float stored_value(int32_t d, int32_t ivar, int32_t ix, int32_t iy, int32_t iz);

// Coordinate along odd face f's direction of vertex i of domain d, `last` the range's last vertex
// index: the low face of cell i, and for the last vertex the high face of cell i-1.
float vertex_coordinate(int32_t d, int32_t f, int32_t i, int32_t last);

// Index ranges of a zone, first..last per direction, x fastest in its blocks.
struct ResultRange {
  int32_t ixf, ixl, iyf, iyl, izf, izl;
  int32_t nx() const { return ixl - ixf + 1; }
  int32_t ny() const { return iyl - iyf + 1; }
  int32_t nz() const { return izl - izf + 1; }
  int32_t points() const { return nx() * ny() * nz(); }
};

// The three vertex-coordinate blocks of the cell range r of domain d (vertices first..last+1).
void write_vertex_coordinates(FineGridTextFile& file, int32_t d, const ResultRange& r);

}  // namespace braxo
