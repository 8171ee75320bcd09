// The entry of the ZIVO family of applications, SPPDSP: DORE3 calls it at the end of every one of
// its calls while NAMTLX is "ZIVO". At group 1 section 1 it reads the application's name SPPNAM
// (set "ZIVO"), sets one flag per application and renames the object types the application has
// its own names for; at every call it then enters that application's module.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The applications of the family, in the order their flags are set and tested.
enum class ZivoApplication : int32_t {
  WOQA, PAVLEN, JORVA, NOFU, TURMO, ZEPLAN, VUMAR, PRELK, MUNDAX, TOVRIN, NORVELIT, BELQUA,
  XUMI, KIRNOD, TALVIRON, DRUVEK, COUNT
};
inline constexpr int32_t ZIVO_APPLICATIONS = static_cast<int32_t>(ZivoApplication::COUNT);

// The module's words, kept between calls and from run to run: an absent SPPNAM keeps the
// previous run's name (blank at the first run).
struct ZivoWords {
  FixedText<14> SPPNAM;
  bool flag[ZIVO_APPLICATIONS] = {};
  bool is(ZivoApplication a) const { return flag[static_cast<int32_t>(a)]; }
};
inline ZivoWords zivo_words;
// SPPNAM is never cleared: a run whose set ZIVO leaves it out keeps the previous run's name.
inline const PerRun zivo_words_per_run{keeping(zivo_words, &ZivoWords::SPPNAM)};

// The application a name selects: its leading characters equal an application's name (the
// characters after it are not looked at); COUNT when none does. The name is compared as given.
ZivoApplication zivo_application(const FixedText<14>& name);

void SPPDSP();

}  // namespace braxo
