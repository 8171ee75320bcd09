// Process entry of the solver: the window program opens the window and runs the main program.
#include "window/display/application.hpp"

int main() { return braxo::WinMain(); }
