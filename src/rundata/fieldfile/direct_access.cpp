// Stand-in for the direct-access record movers until the out-of-core storage is built: the
// records are moved as their interface says; a failed read ends the run with the reader's first
// message line and the unit and record.
#include "rundata/fieldfile/direct_access.hpp"

#include <span>

#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {
namespace {

int32_t record_length() { return LENREC > 0 ? LENREC : 1; }

}  // namespace

void WRTFIX(int32_t unit, int32_t k, int32_t l0, int32_t n) {
  const int32_t len = record_length();
  int32_t record = k + 1;
  for (int32_t done = 0; done < n || done == 0; done += len, ++record) {
    const int32_t count = n - done < len ? (n - done > 0 ? n - done : 0) : len;
    recio::write_record(unit, record,
                        {std::span<const float>(F + l0 + 1 + done, static_cast<size_t>(count))});
    if (n <= 0) break;
  }
}

void REDFIX(int32_t unit, int32_t k, int32_t l0, int32_t n) {
  const int32_t len = record_length();
  int32_t record = k + 1;
  for (int32_t done = 0; done < n; done += len, ++record) {
    const int32_t count = n - done < len ? n - done : len;
    const int status = recio::read_record(
        unit, record, {std::span<float>(F + l0 + 1 + done, static_cast<size_t>(count))});
    if (status != recio::IO_OK) {
      WRTX40("Error in an attempt to read quantity");
      WRTX40("from d/a file in subroutine redfix.");
      WRNI2("LU NO.  ", unit, "REC. NO.", record);
      BRXOUT(1);
      return;
    }
  }
}

}  // namespace braxo
