// Stand-in for the property routing until it is built: the property stores keep what the
// start-up and the main loop's constant fills put there.
#include "props/property_routing.hpp"

namespace braxo {

void INDPRP(int32_t /*iprop*/, int32_t /*ishift*/) {}

}  // namespace braxo
