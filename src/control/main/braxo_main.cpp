// Process entry of the solver.
//
// Stand-in for the main program: the run loop, the settings-file readers and the window
// set-up are not built yet. It only reports that and ends with the status of a normal end.
#include <cstdio>

int main() {
  std::puts(" BRAXO: no run loop in this build yet; nothing was computed.");
  return 0;
}
