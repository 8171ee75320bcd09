// The text files of the fine-grid results on unit 99, written whole through a temporary, and the
// value and coordinate pieces their writers share.
#include "finegrid/fine_grid_text_files.hpp"

#include <vector>

#include "finegrid/domain_addressing.hpp"
#include "finegrid/domain_services.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"

namespace braxo {

// One status carries the whole file: opening sets it, each write runs only while it is good, and
// finish() commits or reports. A failed open is therefore silent here, and a writer can carry on
// without testing anything as long as it ends with finish(). The free functions below turn cell
// data into blocks for the same writer.
FineGridTextFile::FineGridTextFile(std::string name) : name_(std::move(name)) {
  recio::OpenOptions o;
  o.file = name_;
  o.status = recio::FileStatus::Replace;
  o.whole = true;
  status_ = recio::open_unit(FINE_GRID_RESULT_UNIT, o);
  open_ = status_ == recio::IO_OK;
}

FineGridTextFile::~FineGridTextFile() {
  // A file left unfinished (a stop unwound through its writer) is given up.
  if (open_) recio::close_unit(FINE_GRID_RESULT_UNIT);
}

void FineGridTextFile::line(std::string_view text) {
  if (status_ == recio::IO_OK) status_ = recio::write_line(FINE_GRID_RESULT_UNIT, text);
}

void FineGridTextFile::formatted(std::string_view format, recio::OutList items) {
  if (status_ == recio::IO_OK)
    status_ = recio::write_formatted(FINE_GRID_RESULT_UNIT, format, items);
}

void FineGridTextFile::list(recio::OutList items) {
  if (status_ == recio::IO_OK) status_ = recio::write_list(FINE_GRID_RESULT_UNIT, items);
}

void FineGridTextFile::block(std::span<const float> values) {
  if (values.empty() || status_ != recio::IO_OK) return;
  // A write of its own, so each block starts on a new line: 8 values give a line of six and a line
  // of two.
  status_ = recio::write_formatted(FINE_GRID_RESULT_UNIT, "(6(2X,E10.3))", {values});
}

void FineGridTextFile::finish() {
  if (status_ == recio::IO_OK) status_ = recio::commit_unit(FINE_GRID_RESULT_UNIT);
  // Reached after a failed write or a failed commit alike. Clearing open_ next keeps the
  // destructor from closing the unit a second time.
  if (open_ && status_ != recio::IO_OK) recio::close_unit(FINE_GRID_RESULT_UNIT);
  open_ = false;
  if (status_ != recio::IO_OK) field_file_not_written(name_, status_);
}

float stored_value(int32_t d, int32_t ivar, int32_t ix, int32_t iy, int32_t iz) {
  return F[DOMLOC(d, ivar) + slab_offset(d, ix, iy, iz)];
}

float vertex_coordinate(int32_t d, int32_t f, int32_t i, int32_t last) {
  // With cells 1..3 of width 1 centred at 0.5, 1.5 and 2.5, last is 4 and gives 2.5 + 0.5 = 3.0,
  // without reading cell 4.
  if (i == last) return cell_centre(d, f, i - 1) + 0.5f * cell_width(d, f, i - 1);
  return cell_centre(d, f, i) - 0.5f * cell_width(d, f, i);
}

void write_vertex_coordinates(FineGridTextFile& file, int32_t d, const ResultRange& r) {
  // One more vertex than cells per direction: 4 x 3 x 1 cells give 5 x 4 x 2 = 40 values in each
  // block.
  const ResultRange v{r.ixf, r.ixl + 1, r.iyf, r.iyl + 1, r.izf, r.izl + 1};
  std::vector<float> x, y, z;
  x.reserve(v.points()), y.reserve(v.points()), z.reserve(v.points());
  for (int32_t iz = v.izf; iz <= v.izl; ++iz)
    for (int32_t iy = v.iyf; iy <= v.iyl; ++iy)
      for (int32_t ix = v.ixf; ix <= v.ixl; ++ix) {
        x.push_back(vertex_coordinate(d, 3, ix, v.ixl));
        y.push_back(vertex_coordinate(d, 1, iy, v.iyl));
        z.push_back(vertex_coordinate(d, 5, iz, v.izl));
      }
  file.block(x);
  file.block(y);
  file.block(z);
}

}  // namespace braxo
