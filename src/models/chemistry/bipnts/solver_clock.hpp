// The two-point solver's clock: the time of day in seconds, and the lapse since a mark.
#pragma once

namespace braxo {

// T := the time of day in seconds, from the date-time record of DATCLK (hours, minutes, seconds,
// hundredths and ten-thousandths), with the hundredths scaled by the single-precision 0.01.
void TIMDAY(double& T);

// T := TIMDAY - T: a start mark becomes the time elapsed since it. The clock is the time of day,
// so an interval that spans midnight would come out negative; a day is added to it then, so
// that percentages and averages of the solver's timing tables stay meaningful.
void LAPSE(double& T);

}  // namespace braxo
