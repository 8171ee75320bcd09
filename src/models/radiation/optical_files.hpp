// The optical-property files of spectral surface radiation (optical.data for the two-dimensional
// view factors, RDOPTL; OPTICDAT or opticdat for the deposition module's, RDOPTC) and the spectral
// band structure derived from them.
//
// The spectral grid: 60 wavenumber intervals, 20 per decade; interval j covers 10**(2+(j-1)/20)
// to 10**(2+j/20) per centimetre. A file is text, numbers in free format, made of material
// blocks: a title line ("endofdata" in its first nine characters ends the data), a line of
// material number, grey emissivity and grey reflectivity, then 60 interval lines of nine numbers
// (OPTAB columns 1..9: the band-boundary counter, the coefficients of the refractive index n and
// of the extinction index k). The data end at "endofdata", at the end of the file or after 500
// blocks.
//
// Used materials (MATSLT(M) a slot 1..MAXMAT) of a spectral calculation get their 60 lines in
// OPTAB; a grey one its two grey values in OPTAB(s,1,1) and OPTAB(s,1,2). The counters of the
// used materials, summed per interval, give the bands: within the temperature window IMIN..IMAX
// (from about 0.343 TMIN to 10.85 TMAX per centimetre) band 1 starts at IMIN and a new band at
// every interval after a change of the summed counter; outside the window the band is 0. IBALL
// counts all materials, IBST the semitransparent ones (400 and above for RDOPTL, 200 and above
// for RDOPTC).
//
// A file that cannot be opened, a short or malformed line, a counter that decreases, a used
// material missing from the file or a slot outside 1..MAXMAT is reported with the file, the
// material and the line and ends the run (error stop). More used materials than MAXMAT in a
// spectral calculation, or more semitransparent bands than JLMX, stop the program with the
// routine's own text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace braxo {

inline constexpr int32_t NSPECTRAL = 60;       // spectral intervals
inline constexpr int32_t NMATNO_OPTICAL = 500; // material numbers 1..500
inline constexpr int32_t MAXMAT_OPTICAL = 10;  // material slots
inline constexpr int32_t OPTAB_COLUMNS = 9;
// The largest number of semitransparent bands of the two-dimensional view factors.
inline constexpr int32_t JLMX_VIEW2D = 5;

// OPTAB(s, j, c) of a column-major table of maxmat slots by nint intervals by 9 columns.
struct OpticalTable {
  std::span<float> words;
  int32_t maxmat = MAXMAT_OPTICAL;
  int32_t nint = NSPECTRAL;
  float& operator()(int32_t s, int32_t j, int32_t c) const {
    return words[static_cast<size_t>((s - 1) + (j - 1) * maxmat + (c - 1) * maxmat * nint)];
  }
};

// optical.data: nbst, nball, iball(60), ibst(60), nmat out; matslt(500), spectr, tmin, tmax in;
// optab (10 x 60 x 9) out. The summary goes to the printed results (unit 14) unless NULLPR.
void RDOPTL(int32_t& nbst, int32_t& nball, std::span<int32_t> iball, std::span<int32_t> ibst,
            std::span<const int32_t> matslt, bool spectr, int32_t& nmat, float tmin, float tmax,
            std::span<float> optab);

// The file filnam (its first len characters, trailing blanks dropped); tables of nint intervals,
// maxmat slots and nmatno material numbers; jlmx the semitransparent bands the caller can hold.
// The summary goes to rad.dat (unit 3), which the caller has open.
void RDOPTC(std::string_view filnam, int32_t len, int32_t& nbst, int32_t& nball,
            std::span<int32_t> iball, std::span<int32_t> ibst, std::span<const int32_t> matslt,
            bool spectr, int32_t& nmat, float tmin, float tmax, std::span<float> optab,
            int32_t jlmx, int32_t nint, int32_t maxmat, int32_t nmatno);

}  // namespace braxo
