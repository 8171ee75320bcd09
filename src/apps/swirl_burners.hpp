// The burner objects of the ZIVO applications WOQA, ZEPLAN and DRUVEK: GXSWBR, which SPPDSP calls
// at groups 1 and 13. A plain BURNER object's velocity components across its axis become a swirl
// of speed USWIRL about the axis; the fuel and oxidant burners and inlets (types ending _F, _O)
// take their values from the simple chemistry, GXSCRI.
#pragma once

#include <cstdint>

#include "models/chemistry/scrs/scrs_model.hpp"
#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The burner data read last, from the set "^" + the first seven characters of the patch name.
// An absent item keeps the word it had (zero, or a blank INJDIR, before the first read).
struct SwirlBurnerWords {
  float GX0 = 0.0f, GY0 = 0.0f, GZ0 = 0.0f, USWIRL = 0.0f;
  char INJDIR = ' ';
  FixedText<14> object_type;  // of the last object patch seen
};
inline SwirlBurnerWords swirl_burner_words;
inline const PerRun swirl_burner_words_per_run{
    keeping(swirl_burner_words, &SwirlBurnerWords::GX0, &SwirlBurnerWords::GY0,
            &SwirlBurnerWords::GZ0, &SwirlBurnerWords::USWIRL, &SwirlBurnerWords::INJDIR)};

// The entry the _F and _O burners and inlets hand their values to (GXSCRI; tests may record).
// Lives for the process.
inline void (*burner_chemistry)() = GXSCRI;

void GXSWBR();

// The object patches GXSWBR acts on, by object type: burners (BURNER, BURNER_F, BURNER_O), and
// burners or fuel and oxidant inlets (INLET_F, INLET_O).
bool burner_object(int32_t ip);
bool burner_or_inlet_object(int32_t ip);

}  // namespace braxo
