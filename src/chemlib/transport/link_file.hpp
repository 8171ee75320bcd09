// The transport link file: header check, loading into the caller's work arrays, the copies of
// the species parameters, and the state file.
//
// The link file is a sequential unformatted file (4-byte length markers around every record)
// written by the fitting program ("MOLFIT"); the caller opens it on a unit and passes the unit
// number. Its records:
//   1 version (16 characters), precision tag (16 characters), error flag (logical);
//   2 required integer length, required real length, NO, KK, NLITE (5 integers);
//   3 standard pressure; per species k: molecular weight, well depth, collision diameter, dipole
//     moment, polarizability, rotational relaxation collision number (6 doubles) and geometry
//     index (integer); then the conductivity fits (NO*KK), the viscosity fits (NO*KK), the binary
//     diffusion fits (NO*KK*KK), the light-species numbers (NLITE integers) and the
//     thermal-diffusion fits (NO*KK*NLITE).
// Accepted: versions "1.7", "1.8", "1.9" (all 16 characters compared, blank-padded) and a
// precision tag holding "DOUB".
//
// Every fault of the file or of the caller's lengths writes its message on the output unit and
// stops the program at once (`immediate_stop`). Besides the library's own messages, counts and
// indices that the blocks cannot hold are refused with a line naming the record and the item:
// negative KK or NLITE, NO below 1, required lengths below what KK, NO and NLITE lay out
// (4*KK+NLITE integers and the real sum of transport_state.hpp), light-species numbers outside
// 1..KK and geometry indices other than 0, 1 and 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// Checks the header of the link file on unit LINKMC and returns the required integer and real
// lengths of record 2 (also kept in TRPTRS); leaves the file rewound. Messages on LOUT.
void TRLKVR(int32_t LINKMC, int32_t LOUT, int32_t& LENIMC, int32_t& LENRMC);

// Prints the banner, checks the header and the caller's lengths LENIMC and LENRMC (the words
// IMCWRK and RMCWRK hold) against the required ones, loads the whole file, sets TRPTRS and builds
// the pair parameters (TRCOMB). Leaves the file after record 3.
void TRLKRD(int32_t LINKMC, int32_t LOUT, int32_t LENIMC, int32_t LENRMC, int32_t* IMCWRK,
            double* RMCWRK);

// The pointer block of the loaded transport file, for the interfaces that use the library: with
// KIND 2, NUMBER := the number of species with thermal-diffusion data (NLITE) and POINTER := the
// start of the light-species block less one; with any other KIND nothing (LINKMC, LOUT and TEXT
// are taken and not used).
void TRPGET(int32_t KIND, int32_t LINKMC, int32_t LOUT, std::string_view TEXT, int32_t& NUMBER,
            int32_t& POINTER);
// Copies the KK well depths EPS, collision diameters SIG, dipole moments DIP, polarizabilities
// POL, rotational collision numbers ZROT and geometry indices NLIN of the loaded file.
void TRPRMS(const int32_t* IMCWRK, const double* RMCWRK, double* EPS, double* SIG, double* DIP,
            double* POL, double* ZROT, int32_t* NLIN);

// Writes the library state on unit LSAVE (open for unformatted sequential writing): (1) the
// integer 41, version, precision tag, the two required lengths, gas constant, standard pressure,
// small number, KK, NO, NLITE and the 30 block starts; (2) IMCWRK and (3) RMCWRK up to the
// required lengths (none when a length is negative). A failed write sets the error flag of TRPTRS
// and writes " Error writing Transport linking file information..." on LOUT, which is read only
// then.
void TRSAVE(int32_t LOUT, int32_t LSAVE, const int32_t* IMCWRK, const double* RMCWRK);

// Reads record 1 of a TRSAVE file back: its leading integer into NPOINT, the rest into TRPTRS;
// returns the two lengths, KERR false, the version and the precision tag. The work arrays are
// not read. A record that cannot be read, or whose counts and block starts are not a layout that
// this library lays out, writes " Error reading Transport linking file data..." (list-directed)
// on LOUT, sets KERR (and the flag of TRPTRS) true, NPOINT 0 and the version and precision tag
// (of TRPTRS too) blank, and leaves the rest of TRPTRS as it was.
void TRREST(int32_t LSAVE, int32_t LOUT, int32_t& NPOINT, std::string& VERS, std::string& PREC,
            int32_t& LENIMC, int32_t& LENRMC, bool& KERR);

}  // namespace braxo
