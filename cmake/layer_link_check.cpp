// The program of a layer's link check (cmake/braxo.cmake, braxo_layer_link_check): it does
// nothing; that it links at all is the check.
int main() { return 0; }
