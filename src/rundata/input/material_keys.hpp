// Material-class keys of the properties file: the material numbers from which a cell counts as
// solid (SOLPRP), porous (PORPRP) and empty (VACPRP). The materials-table reader sets them from the
// PROPS file, falling back on 100, 198 and 199; the field print-out replaces SOLPRP for a while
// when it marks a variable's blocked cells.
#pragma once

namespace braxo {

inline float SOLPRP = 100.0f;
inline float PORPRP = 198.0f;
inline float VACPRP = 199.0f;

}  // namespace braxo
