// The premature end of a run after a fatal condition found during the solution.
#pragma once

namespace braxo {

// Reports the end and sets the loop limits so that the main loop ends after the current sweep
// and one more sweep without solution, for the print-out; the run then ends with the error
// status. Nothing is done in the last step's last sweeps, nor for a variable that is not solved.
int PREMTX();

}  // namespace braxo
