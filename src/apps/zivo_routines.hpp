// Three short routines of the ZIVO family, which SPPDSP calls at every call point once their
// application is selected: the wind stress on a free surface GXKIRN (KIRNOD), the atmospheric
// boundary-layer inlets and the timed fire sources GXXUMI (XUMI, NORVELIT, BELQUA), and GXVUMA
// (VUMAR, PRELK), which only writes its file-stamp line.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// GXKIRN's words: whether KIRNOD is the run's application, and pi.
struct WindStressWords {
  bool selected = false;
  float pi = 0.0f;
};
inline WindStressWords wind_stress_words;

// GXXUMI's words: the application's name, the direction of height and the height store HDIS
// (F location before its NX*NY words), the variable number of C1.
struct AtmosphericWords {
  FixedText<14> SPPNAM;
  char VDIR = ' ';
  int32_t HDIS = 0;
  int32_t c1 = 0;
};
inline AtmosphericWords atmospheric_words;
// The application's name and its direction of height keep their value in a later run whose named
// data leave them out.
inline const PerRun zivo_routine_words_per_run{
    wind_stress_words,
    keeping(atmospheric_words, &AtmosphericWords::SPPNAM, &AtmosphericWords::VDIR)};

void GXKIRN();
void GXXUMI();
void GXVUMA();

// The patches GXKIRN acts on: those named WIND.
bool wind_patch(int32_t ip);
// The patches GXXUMI acts on: object patches whose name begins with `lead` (ATM inlets, FIR
// fires).
bool object_named(int32_t ip, std::string_view lead);

// The inlet profile of an ATM object: speed at height z for reference speed u (signed), by the
// logarithmic law (LOGL) or the power law (POWL). Heights at or below the roughness length zo
// have no logarithmic wind.
struct InletProfile {
  bool logarithmic = true;
  float zo = 0.0f, refh = 0.0f, alpha = 0.0f;
  float speed(float u, float z) const;
};
// The friction velocity of reference speed |v| at REFH over roughness ZO (von Karman 0.41).
float friction_velocity(float v, const InletProfile& p);

}  // namespace braxo
