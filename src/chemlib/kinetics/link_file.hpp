// The kinetics link file: header check, loading into the caller's work arrays, sizes, and the
// state file.
//
// The link file is a sequential unformatted file (4-byte length markers around every record)
// written by the mechanism interpreter ("KINETRA INTERPRETER"); the caller opens it on a unit and
// passes the unit number. Its records:
//   1 version word (16 characters), precision word (16 characters), error flag (logical);
//   2 20 integers: required integer, real and character lengths, MM, KK, II, MXSPR, MXTBE,
//     MXTMP, NCPCF, NARRP, NLTPAR, NFOPAR, NREVR, NFOFF, NTBR, NLTR, NRLTR, NWLR, one unused;
//   3 per element: name (one character word of the caller's length), atomic weight;
//   4 per species: name, MM element counts, phase, charge, molecular weight, NT, MXTMP fit
//     temperatures, NFIT coefficients for each of the MXTMP-1 ranges;
//   5 (II > 0) per reaction: participant count, second count, NARRP Arrhenius parameters, MXSPR
//     pairs (coefficient, species);
//   6..11, each only when its count is positive: explicit-reverse (reaction, NARRP doubles),
//     fall-off (reaction, form, bath species, NFOPAR doubles), third-body (reaction, count, MXTBE
//     pairs (species, efficiency)), Landau-Teller and reverse Landau-Teller (reaction, NLTPAR
//     doubles), wavelength (reaction, wavelength).
//
// Every fault of the file or of the caller's lengths writes its message on the output unit and
// stops the program at once (`immediate_stop`). Besides the library's own messages, a count or
// index that the tables cannot hold is refused with a line naming its record and item:
// negative counts, lengths below what the counts lay out, NCPCF outside 1..10, MXSPR other than
// 6, NARRP other than 3, MXTMP below 2, NLTPAR below 2 with Landau-Teller data, fit-temperature
// counts outside 1..MXTMP, slot species outside 0..KK, an empty first reactant or product slot,
// reaction numbers outside 1..II, form codes outside 1..4 or with more parameters than NFOPAR,
// bath species outside 0..KK, enhanced-species counts outside 0..MXTBE and their species outside
// 1..KK. A file that ends before its reaction record while II > 0 is refused too.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace braxo {

// Checks the header of the link file on unit LINC and returns the required integer, real and
// character lengths of record 2 (also kept in CKVERS); leaves the file rewound. Messages on LOUT.
void CKLKVR(int32_t LINC, int32_t LOUT, int32_t& LENI, int32_t& LENR, int32_t& LENC);

// Prints the banner, checks the header and the caller's lengths LENIWK, LENRWK, LENCWK (the words
// ICKWRK, RCKWRK and CCKWRK hold) against the required ones, then loads the whole file into the
// work arrays and sets CKPTRS and CKVERS. CCKWRK's words all have the caller's character length
// (at least 16), which is also the length of every name in the file.
void CKLKRD(int32_t LENIWK, int32_t LENRWK, int32_t LENCWK, int32_t LINC, int32_t LOUT,
            int32_t* ICKWRK, double* RCKWRK, std::span<std::string> CCKWRK);

// MM, KK, II and NFIT of the loaded mechanism.
void CKSIZE(const int32_t* ICKWRK, const double* RCKWRK, int32_t& MM, int32_t& KK, int32_t& II,
            int32_t& NFIT);

// Writes the state file on unit LSAVE (open for unformatted sequential writing): the header with
// the 63 CKPTRS integers, then ICKWRK, RCKWRK and CCKWRK up to the required lengths. A failed
// write prints " Error writing Kinetra linking file information..." and sets the CKVERS error
// flag; the routine returns either way.
void CKSTWR(int32_t LOUT, int32_t LSAVE, const int32_t* ICKWRK, const double* RCKWRK,
            std::span<const std::string> CCKWRK);

// Reads the first record of a state file back into CKPTRS and CKVERS and returns its header
// values (VERS and PREC are set to 16 characters). The caller reads the three work arrays from
// the following records itself. A record that cannot be read, or whose counts and table starts
// do not describe a layout this library lays out, prints " Error reading Kinetra linking file
// data...", sets KERR, returns NPOINT 0 and blank words, and leaves CKPTRS as it was.
void CKSTRD(int32_t LSAVE, int32_t LOUT, int32_t& NPOINT, std::string& VERS, std::string& PREC,
            int32_t& LENI, int32_t& LENR, int32_t& LENC, bool& KERR);

}  // namespace braxo
