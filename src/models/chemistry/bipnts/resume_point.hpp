// The resume point of a suspended routine of the two-point solver: the place it waits at for a
// request to be served. A routine raises one request and its own resume flag together, and takes
// the place back when it is called again with the flag; a call with the flag while nothing is
// pending is refused (refuse_stale_resume), so that no routine acts on a stale answer.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo::bipnts {

// The message of a call with RESUME true while nothing is pending; `what` names what the caller
// must start afresh ("SEARCH", "INTEGRATION", "REFINEMENT", "SOLUTION").
void refuse_stale_resume(int32_t unit, std::string_view tag, std::string_view what);

template <class Place>
class ResumePoint {
 public:
  // Raises `request` and the routine's resume flag; the routine goes on at `place`.
  template <class Arguments>
  void suspend(Arguments& a, Logical Arguments::*request, Place place) {
    a.*request = true;
    a.RESUME = true;
    at_ = place;
  }
  // The same for a request the routine has raised already (one of an inner routine's it passes
  // on to its caller).
  template <class Arguments>
  void suspend(Arguments& a, Place place) {
    a.RESUME = true;
    at_ = place;
  }
  // The place to go on at, which is no longer pending; Place::NONE when nothing was.
  Place take() {
    const Place place = at_;
    at_ = Place::NONE;
    return place;
  }
  void clear() { at_ = Place::NONE; }
  // On a call with RESUME true: the flag goes down and the pending place is returned; with
  // nothing pending the call is refused (ERROR, the message on PRUNIT) and Place::NONE returned.
  template <class Arguments>
  Place resume_or_refuse(Arguments& a, std::string_view tag, std::string_view what) {
    a.RESUME = false;
    const Place place = take();
    if (place == Place::NONE) {
      refuse_stale_resume(a.PRUNIT, tag, what);
      a.ERROR = true;
    }
    return place;
  }

 private:
  Place at_ = Place::NONE;
};

}  // namespace braxo::bipnts
