// The format engine: every format literal that the system's files and print-outs use parses,
// output of representative values matches what gfortran writes, and input fields read as
// gfortran reads them. The expected texts were produced by gfortran and are frozen here.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "recio_test_support.hpp"

namespace braxo::recio {
namespace {

using testing::INF32;
using testing::NAN32;

// The format literals of the run-data and field files, the result file and the print-outs.
const char* const SYSTEM_FORMATS[] = {
    "('  ',F3.1,1X,101A1)",
    "(' ')",
    "(' ',5(A6,I7,1X))",
    "(' DENSITY OF SOLID       : ',1P,E12.3)",
    "(' DEPOSITED SPECIES IN DATA-BASE DOES NOT MATCH')",
    "(' DEPOSITION FLUX = ',E12.3)",
    "(' EPS/K                        : ',1P,E12.3)",
    "(' ERROR READING 3RD BODY FAC.S -',' SPECIES NOT STORED')",
    "(' ERROR READING REACTION -',' REACTION NOT FOUND')",
    "(' ERROR READING STOICH. CONST.S -',' SPECIES NOT STORED')",
    "(' FIRST REACTION NOT FOUND')",
    "(' HIGH END TEMP. REGION        : ',F9.2)",
    "(' INCONSISTENT PROPERTIES FOR THE DEPOSITED ','SPECIES: ',A16,' FOR REACTION NO. ',I3)",
    "(' INCREASE THE FIRST DIMENSION OF APAR TO: ',I4)",
    "(' INSUFFICIENT SPACE FOR AUXILIARY PARAMETERS')",
    "(' LOW END TEMP. REGION         : ',F9.2)",
    "(' MOLECULAR MASS OF SOLID: ',1P,E12.3)",
    "(' MOLECULAR WEIGHT             : ',1P,E12.3)",
    "(' NAME OF GAS COMPONENT        : ',A15)",
    "(' NAME OF SURFACE SPECIES      : ',A15)",
    "(' NOT ENOUGH CHAR. OR INTEGER WORK-SPACE: NEED > ',I3)",
    "(' NOT ENOUGH CHAR. OR REAL WORK-SPACE: NEED > ',I3)",
    "(' NPHI:',I4,' NLSG:',I4,' NISG:',I4,' NRSG:',I4,' NCSG:',I4,/,' NLG:',I4,' NIG:',I4,' NRG:',I4,' NCG:',I4,' NPNAM:',I5)",
    "(' NUMBER OF GAS COMPONENTS     : ',I5)",
    "(' NUMBER OF SURFACE SPECIES    : ',I5)",
    "(' SIGMA                        : ',1P,E12.3)",
    "(' SURFACE OCCUPANCY            : ',I2)",
    "(' Solver operation ended. ITER = ',I4)",
    "(' THAT REQUIRED: DATABASE = ',A16,' REQUIRED = ',A16)",
    "(' TOTAL SURFACE CONCENTR.: ',1P,E12.3)",
    "(' TRANS. TEMPERATURE           : ',F9.2)",
    "('% Error - Cut off ',1PE9.3,' %')",
    "('%')",
    "('* GR OU ',A,I6,2(A,2I6),' COL',I6)",
    "('*')",
    "('---------------')",
    "('========================================================')",
    "('DEPOSITED MATERIAL     : ',A4)",
    "('Error: Species ',A15,'not present in thermodynamic database!')",
    "('Error: Species ',A15,'not present in thermodynamic database')",
    "('Error: Species ',A15,'not present in transport database!')",
    "('FLUX(',I2,')=',E10.3,' MASSFR=',E10.3)",
    "('FRAC(',I2,')=',E10.3)",
    "('GR OU ',A,I6,2(A,2I6),' COL',I6)",
    "('IX =',I3,' IY =',I3,' IZ =',I3)",
    "('Mass imbalance in gas phase reaction no. ',I2,' of ',E10.3,' %  =>check data')",
    "('Mass imbalance in surface reaction no. ',I2,' of ',E10.3,' %  =>check data')",
    "('NUMBER OF SURF. REACT. :  ',I2,' (MAX. ',I2,')')",
    "('REACTION NO. ',I2,' : ',A50)",
    "('Site imbalance in surface reaction no. ',I2,' of ',I2,' =>check data')",
    "('TEMP=',F9.2,'; TLOW=',F9.2,'; TAV=',F9.2,': THIGH=',F9.2)",
    "('Variable= ',A8,', at patch named: ',A8,' and ',A4,I6)",
    "('WARNING: SPECIES ',I15,'NOT PRESENT IN SPECIES DATABASE')",
    "('fzdf',1P5E13.6)",
    "('pdif',1P5E13.6)",
    "('z1,z2,f1,f2,dfzref ',1P5E12.4)",
    "(/, /, /, 40X, 'KINETIC RATE DATA IN SI UNITS', /, 6X, 'J', 6X, 'MODR', 12X, 'ID', 20X, 'BX', 9X, 'TEN', 9X, 'TACT', 13X, 'BX2', 9X, 'TEN2', 9X, 'TACT2', /)",
    "(/, 10X, ' REACTANT ABOVE NOT FOUND IN THERMO LIBRARY  ', /)",
    "(/, 20X, 'REACTANT STREAM', 2X, I2, 3X, 'MASS FRACTIONS', ' AND MOLE NUMBERS', /, /)",
    "(/, 5X, '***', 12A4, '***')",
    "(/, 5X, 'TEMP = ', F8.2, ' DEG K, ENTHALPY = ', F15.2, 'J/KG, MEAN MOL WT =  ,', F7.3, '  KG/KG-MOL   ', /)",
    "(/, 5X, 12A4)",
    "(/, 5X, I5, '.   ', 12A4, 3F15.3, 5X, 2A4)",
    "(10F7.0)",
    "(10X,6E10.3)",
    "(10X,I2)",
    "(12A4)",
    "(12A4, 3F8.3, 2A4)",
    "(13L1)",
    "(14X, 'REVERSE RATE DATA', 28X, 3F15.3, 2A4)",
    "(19A4)",
    "(1P,E13.3)",
    "(1P10E11.3)",
    "(1P10E12.3)",
    "(1P3E15.7)",
    "(1P5E12.3/)",
    "(1P5E13.6)",
    "(1P6E13.4)",
    "(1P6E13.6)",
    "(1P8E10.3)",
    "(1PE10.3)",
    "(1PE11.3)",
    "(1PE13.6)",
    "(1PE14.5)",
    "(1PG11.4)",
    "(1X, 'FUNCTION ', A6, '. IF CALLED FROM TALPEX GROUP=', I2, 'SECTION=', I2)",
    "(1X, 3A4, 1X, 2A3, 1X, 4(A2, 1X, F3.0), 1X, A1, 1X, 2F10.3, I10)",
    "(1X, 4(2X, A2, F9.5), 2X, 2A4, 2X, F9.5, 2X, A1, 2X, A1, 2X, F10.5, 2X, I5)",
    "(1X, 4E11.3, I20, /)",
    "(1X, 5E11.3, I5)",
    "(1X, A2, 5X, 2F15.6, /)",
    "(1X, A3, I8, 99I11)",
    "(1X, A40)",
    "(1X, A6, 1X, 6G11.3, 1X, I1, 1X, I2)",
    "(1X, A8, '=', A13)",
    "(1X, A8, '=', I6)",
    "(1X, A8, '=', I8)",
    "(1X,'           CALCULATED  EXPECTED  (C-E)/(1+E) TOLERANCE')",
    "(1X,' ')",
    "(1X,' DH ',1PE13.6,' VOL* ',1PE13.6,' FROUDE ',1PE13.6)",
    "(1X,' FREE SURFACE ADJUSTMENT AT ISWEEP= ',I4)",
    "(1X,' INTERFACE ADJUSTMENT AT ISWEEP= ',I4)",
    "(1X,' IZ= ',I3,' ISWEEP= ',I5,' IV194= ',I4,' INDVAR= ',I4)",
    "(1X,' VOL ',1PE13.6,' HREF ',1PE13.6,' DPREF ',1PE13.6,' GDRHO ',1PE13.6)",
    "(1X,' VOL ',1PE13.6,' HREF ',1PE13.6,' DPREF ',1PE13.6,' GDRHO1 ',1PE13.6)",
    "(1X,'FIELD VALUES OF',1X,A4)",
    "(1X,'FIELD values OF',1X,A4)",
    "(1X,'GR OU ',A,I6,2(1X,A,2I6),' COL 15')",
    "(1X,'IRUN= ',I3,',LIBRARY REF.= ',I3)",
    "(1X,'IRUN= ',I3,',LIBRARY REF.= ',I3,3X,'F-ARRAY OVERWRITTEN')",
    "(1X,'ISWP',1X,'SDP',1X,'FLRT')",
    "(1X,'IZ=',4X,I4,9I11)",
    "(1X,'IZ=',9X,I4,9I11)",
    "(1X,'MACHINE-CLOCK TIME OF RUN =',I8,' SECONDS.')",
    "(1X,'QNTREL RUN NUMBER =',I4,1X,'; LIBRARY REF.=',I5)",
    "(1X,'SPOT VAL=',1P,E10.3,1X,'RES/RESREF=',1P,E10.3)",
    "(1X,'SPOT VAL=',1P,E10.3,1X,'RES/RESREF=',1P,E10.3,1X,'DIF/ENDIT=',1P,E10.3)",
    "(1X,'THE ABSCISSA IS  ',A8,'.  MIN=',1P,E9.2,' MAX=',E9.2)",
    "(1X,'TIME STEP =',I5,5X,'SWEEP =',I5)",
    "(1X,'TIME/(VARIABLES*CELLS*TSTEPS*SWEEPS*ITS) =',1P,E10.3)",
    "(1X,'run= ',I3,',libref = ',I3,3X,'OK')",
    "(1X,100(1P5E12.3/))",
    "(1X,19A4)",
    "(1X,1P5E12.3)",
    "(1X,1PE13.6)",
    "(1X,60('*'))",
    "(1X,79L1)",
    "(1X,7I10)",
    "(1X,80A1)",
    "(1X,A14)",
    "(1X,A16,F5.2)",
    "(1X,A16,I3)",
    "(1X,A30)",
    "(1X,A32,1PE13.6)",
    "(1X,A4)",
    "(1X,A40)",
    "(1X,A7,'=',A7)",
    "(1X,A8)",
    "(1X,A8,'=',3X,A3)",
    "(1X,A8,'=',A10)",
    "(1X,A8,'=',A13)",
    "(1X,A8,'=',A4)",
    "(1X,A8,'=',A8)",
    "(1X,A8,'=',I6)",
    "(1X,A8,'=',I8)",
    "(1X,A8,'=4H',A4)",
    "(1X,A8,3(1X,1PE13.6))",
    "(1X,A80)",
    "(1X,F6.0,3X,3(2X,1P,E11.3,1X))",
    "(1X,G9.2)",
    "(1X,I2,3(1X,A16,F5.2))",
    "(1X,I2,4(1X,A16,I3))",
    "(1X,I4,1X,1PE11.3,1X,1PE11.3)",
    "(2(A,1PE11.4))",
    "(20I3)",
    "(20I4)",
    "(2F8.2)",
    "(2X)",
    "(2X, A2, F9.5)",
    "(2X, A6, 2X, 'index =', I10, '  l0b(index) =', I10)",
    "(2X, I6)",
    "(2X,'IX=',4X,I4,9(8X,I4))",
    "(2X,'IX=',5X,I2,9(10X,I2))",
    "(2X,'IY=',4X,I4,9(8X,I4))",
    "(2X,'IZ=',5X,I2,9(10X,I2))",
    "(2X,'Skin friction is calculated for patch: ',A8)",
    "(2X,1P,E11.3,1X)",
    "(3(A,I6))",
    "(3A4, 6X, 2A3, 4(A2, F3.0), A1, 2F10.3, I15)",
    "(3I4)",
    "(3I5)",
    "(3X, 3F13.3)",
    "(3X,'VARIABLE ',10(7X,A4))",
    "(3X,3(1X,A16,F5.2))",
    "(3X,4(1X,A16,I3))",
    "(3X,I3)",
    "(4(1X, A8, '=', I6))",
    "(4(A2, F7.5), 2A4, 1X, F7.5, A1, 9X, A1, F8.5)",
    "(4E15.8, I20)",
    "(4I8)",
    "(5(1PE13.6))",
    "(5E15.8, I5)",
    "(5X, I2, '.', I8, 3X, 4I5, 2(3X, 3F13.3))",
    "(5X, I5, '.', 5X, 6A4, '---->', 6X, 6A4, /)",
    "(6(1PE13.6))",
    "(6E12.3)",
    "(6E13.6)",
    "(6X, 5(2X, 1P, E10.3))",
    "(6X,'In above message,  I1 =',I10)",
    "(6X,'In above message,  I1 =',I10,3X,'I2 =',I10)",
    "(6X,'In above message,  R1 =',D21.13)",
    "(6X,'In above,  R1 =',D21.13,3X,'R2 =',D21.13)",
    "(6X,101A1)",
    "(6X,A4)",
    "(7(1X,G9.2))",
    "(7(6X,A4))",
    "(78L1)",
    "(79L1)",
    "(7I10)",
    "(7L10)",
    "(7X,A4)",
    "(8X,I4)",
    "(9A8)",
    "(A, 3(1P, E13.4))",
    "(A1, 7X, 2F10.6)",
    "(A14,I3,A2,A8,A3,6F6.3)",
    "(A15,10F6.3)",
    "(A16,2X,3E10.3)",
    "(A2, 1X, F3.0)",
    "(A2, F3.0)",
    "(A2, F7.5)",
    "(A22,I3,5(A5,I3))",
    "(A4,10(I11))",
    "(A4,4I8,1PE10.3)",
    "(A4,I6,1P10E11.3)",
    "(A6,F6.3,2(A8,F6.3))",
    "(A6,I7,1X)",
    "(A8,F6.3)",
    "(E10.3)",
    "(E11.3)",
    "(E12.3)",
    "(E13.6)",
    "(E9.2)",
    "(F10.2)",
    "(F20.0)",
    "(F3.0)",
    "(F4.2)",
    "(F6.2)",
    "(F7.5)",
    "(F8.2)",
    "(F9.2)",
    "(I10)",
    "(I11)",
    "(I14)",
    "(I2,1X)",
    "(I3,1X)",
    "(A)",
    "(A68)",
    "(A79)",
    "(I1)",
    "(I2)",
    "(I3)",
    "(I4)",
    "(I5)",
    "(I6)",
    "(A24)",
    "(A,I3.3)",
    "(2X,'IX=',I2,(1P,10E12.3))",
};

TEST(FormatParse, EverySystemFormatParses) {
  for (const char* format : SYSTEM_FORMATS) {
    EXPECT_EQ(check_format(format), IO_OK) << format;
  }
}

TEST(FormatParse, MalformedFormatsAreRefused) {
  const std::string too_deep = std::string(33, '(') + "I5" + std::string(33, ')');
  const std::string bad[] = {
      "",         "1X,A8",     "(",        "(I5",      "(I)",       "(F6)",     "(E12)",
      "(F6.)",    "(I5.)",     "(Q5)",     "(EN12.3)", "(,I5)",     "(I5,,I3)", "(I5,)",
      "(0I5)",    "(0X)",      "(L)",      "(A0)",     "('abc)",    "(3'abc')", "(4Habc)",
      "(T)",      "(T0)",      "(2T5)",    "(-2X)",    "(P)",       "(BX)",     "(E10.3E)",
      "(E10.3E0)", "(G10)",    "(I999999)", "(2(I5)",  too_deep,
  };
  for (const std::string& format : bad) {
    EXPECT_EQ(check_format(format), IO_BAD_FORMAT) << format;
  }
}

TEST(FormatParse, TextAfterTheClosingParenthesisIsIgnored) {
  EXPECT_EQ(check_format("  (I5)  trailing words"), IO_OK);
  EXPECT_EQ(format_text("(I5) junk", {42}), "   42");
}

struct OutputCase {
  const char* format;
  std::vector<OutItem> items;
  const char* expected;
};

// Records joined by '\n', as gfortran wrote them.
const OutputCase OUTPUT_CASES[] = {
    {"(1P6E13.6)", {1.0f}, " 1.000000E+00"},
    {"(1P6E13.6)", {1.0f, -2.5f, 0.0f, 123456.7f, 1.0e-30f, -9.87654e25f, 3.0f, 4.0f}, " 1.000000E+00-2.500000E+00 0.000000E+00 1.234567E+05 1.000000E-30-9.876540E+25\n 3.000000E+00 4.000000E+00"},
    {"(1PE13.6)", {9.9999995f}, " 9.999999E+00"},
    {"(1PE13.6)", {9.9999995e0}, " 9.999999E+00"},
    {"(1PE13.6)", {0.5e-5}, " 5.000000E-06"},
    {"(1PE13.6)", {0.5e-5f}, " 5.000000E-06"},
    {"(1PE13.6)", {-0.0f}, "-0.000000E+00"},
    {"(1PE13.6)", {std::numeric_limits<float>::max()}, " 3.402823E+38"},
    {"(1PE13.6)", {std::numeric_limits<float>::min()}, " 1.175494E-38"},
    {"(1PE13.6)", {3.0e-39f}, " 3.000001E-39"},
    {"(6E13.6)", {1.0f, -0.5f}, " 0.100000E+01-0.500000E+00"},
    {"(7I10)", {1, -22, 333, 2147483647, -2147483647, 0, 7, 8, 9}, "         1       -22       3332147483647**********         0         7\n         8         9"},
    {"(78L1)", {true, false, true}, "TFT"},
    {"(79L1)", {false}, "F"},
    {"(13L1)", {true, true}, "TT"},
    {"(19A4)", {"NAME", "AB", "LONGER"}, "NAME  ABLONG"},
    {"(9A8)", {"INLET", "OUTLET123"}, "   INLETOUTLET12"},
    {"(10F7.0)", {1.0f, 12345.0f, -3.0f, 2.5f, 3.5f, 1234567.0f}, "     1. 12345.    -3.     2.     4.*******"},
    {"(I6)", {5001}, "  5001"},
    {"(A)", {"RDDF10: Error reading LDATA"}, "RDDF10: Error reading LDATA"},
    {"(1X,A8,'=',I8)", {"LSWEEP", 100}, "   LSWEEP=     100"},
    {"(1X, A8, '=', I8)", {"LAST STP", -5}, " LAST STP=      -5"},
    {"(1X,A8,'=',A13)", {"NAME", "VALUE"}, "     NAME=        VALUE"},
    {"(1X,A8,'=',3X,A3)", {"FLAG", " T "}, "     FLAG=    T "},
    {"(4(1X,A8,'=',I6))", {"A", 1, "B", 2, "C", 3, "D", 4, "E", 5, "F", 6}, "        A=     1        B=     2        C=     3        D=     4\n        E=     5        F=     6"},
    {"(4(1X, A8, '=', I6))", {"A", 1, "B", 2}, "        A=     1        B=     2"},
    {"(' NPHI:',I4,' NLSG:',I4,' NISG:',I4,' NRSG:',I4,' NCSG:',I4,/,' NLG:',I4,' NIG:',I4,' NRG:',I4,' NCG:',I4,' NPNAM:',I5)", {150, 100, 100, 150, 10, 100, 200, 200, 100, 5000}, " NPHI: 150 NLSG: 100 NISG: 100 NRSG: 150 NCSG:  10\n NLG: 100 NIG: 200 NRG: 200 NCG: 100 NPNAM: 5000"},
    {"(' NPHI:',I4,' NLSG:',I4)", {}, " NPHI:"},
    {"(F6.2)", {3.0e0}, "  3.00"},
    {"(F6.2)", {2.0e0}, "  2.00"},
    {"(F6.2)", {100.0e0}, "100.00"},
    {"(F6.2)", {-300.0e0}, "******"},
    {"(F9.2)", {-4.123456e0}, "    -4.12"},
    {"(F10.2)", {12345678.9e0}, "**********"},
    {"(I1,':',I2,':',F4.1)", {1, 5, 5.3e0}, "1: 5: 5.3"},
    {"(I3,':',I2,':',F2.0)", {10, 0, 0.0e0}, " 10: 0:0."},
    {"(1X,'IRUN= ',I3,',LIBRARY REF.= ',I3)", {1, 27}, " IRUN=   1,LIBRARY REF.=  27"},
    {"(1X,A40)", {"Field variables saved on disk file"}, "       Field variables saved on disk file"},
    {"(1X,A80)", {"short"}, "                                                                            short"},
    {"(2X,1P,E11.3,1X)", {-1.5e-7f}, "   -1.500E-07"},
    {"(1X,I4,1X,1PE11.3,1X,1PE11.3)", {12, 1.0f, -2.0f}, "   12   1.000E+00  -2.000E+00"},
    {"(1X,'SPOT VAL=',1P,E10.3,1X,'RES/RESREF=',1P,E10.3)", {1.0f, 2.5e-3f}, " SPOT VAL= 1.000E+00 RES/RESREF= 2.500E-03"},
    {"(1X,'TIME STEP =',I5,5X,'SWEEP =',I5)", {3, 400}, " TIME STEP =    3     SWEEP =  400"},
    {"(1X,'THE ABSCISSA IS  ',A8,'.  MIN=',1P,E9.2,' MAX=',E9.2)", {"X", 0.0f, 12.5f}, " THE ABSCISSA IS         X.  MIN= 0.00E+00 MAX= 1.25E+01"},
    {"(1X,A6,1X,6G11.3,1X,I1,1X,I2)", {"ZONE", 0.0f, 1.0f, 0.1f, 0.0999f, 999.5f, -12.345f, 1, 12}, "   ZONE    0.00       1.00      0.100      0.999E-01  0.100E+04  -12.3     1 12"},
    {"(7(1X,G9.2))", {3.14159f, 123.0f, -0.0f, 1.0e10f}, "   3.1      0.12E+03  -0.0      0.10E+11"},
    {"(1PG11.4)", {5.0f}, "  5.000    "},
    {"(1PG11.4)", {5.0e10f}, " 5.0000E+10"},
    {"(1PG11.4)", {0.0f}, "  0.000    "},
    {"(2(A,1PE11.4))", {"X=", 1.0f, "Y=", 2.0f}, "X= 1.0000E+00Y= 2.0000E+00"},
    {"(1X,60('*'))", {}, " ************************************************************"},
    {"(1X,100(1P5E12.3/))", {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}, "    1.000E+00   2.000E+00   3.000E+00   4.000E+00   5.000E+00\n   6.000E+00   7.000E+00"},
    {"(1X,11(7X,A4))", {"U1", "V1"}, "          U1         V1"},
    {"(3X,'VARIABLE ',10(7X,A4))", {"P1"}, "   VARIABLE          P1"},
    {"(1X,'GR OU ',A,I6,2(1X,A,2I6),' COL 15')", {"G", 1, "X", 2, 3, "Y", 4, 5}, " GR OU G     1 X     2     3 Y     4     5 COL 15"},
    {"(A4,I6,1P10E11.3)", {"P1", 7, 1.5f, -2.5f}, "  P1     7  1.500E+00 -2.500E+00"},
    {"(A16,2X,3E10.3)", {"NAME", 5.0f, 123456.0f, -0.001f}, "            NAME   0.500E+01 0.123E+06-0.100E-02"},
    {"(5E15.8, I5)", {1.0e0, 2.0e0, 3.0e0, 4.0e0, 5.0e0, 6}, " 0.10000000E+01 0.20000000E+01 0.30000000E+01 0.40000000E+01 0.50000000E+01    6"},
    {"(6X,'In above message,  R1 =',D21.13)", {1.0e0}, "      In above message,  R1 =  0.1000000000000D+01"},
    {"(1X, 4E11.3, I20, /)", {1.0f, 2.0f, 3.0f, 4.0f, 123456789012LL}, "   0.100E+01  0.200E+01  0.300E+01  0.400E+01        123456789012\n"},
    {"(/, 5X, 'TEMP = ', F8.2, ' DEG K')", {300.0e0}, "\n     TEMP =   300.00 DEG K"},
    {"(3(1X,A16,F5.2))", {"CO2", 0.25f, "H2O", 0.125f}, "              CO2 0.25              H2O 0.12"},
    {"(F5.2)", {-0.0f}, "-0.00"},
    {"(F5.2)", {-0.001f}, "-0.00"},
    {"(F4.2)", {0.5f}, "0.50"},
    {"(F3.2)", {0.5f}, ".50"},
    {"(F4.2)", {-0.5f}, "-.50"},
    {"(F3.2)", {-0.5f}, "***"},
    {"(F5.2)", {0.125f}, " 0.12"},
    {"(F5.2)", {0.375f}, " 0.38"},
    {"(F5.0)", {2.5f}, "   2."},
    {"(F5.0)", {3.5f}, "   4."},
    {"(F5.0)", {0.4f}, "   0."},
    {"(F5.1)", {-0.04f}, " -0.0"},
    {"(F10.3)", {3.14159265f}, "     3.142"},
    {"(1PF10.3)", {1.5f}, "    15.000"},
    {"(-1PF10.3)", {1.5f}, "     0.150"},
    {"(-3PF10.1)", {12345.0e0}, "      12.3"},
    {"(-3PF10.0)", {2500.0e0}, "        2."},
    {"(-3PF10.0)", {3500.0e0}, "        4."},
    {"(F0.3)", {-1.5f}, "-1.500"},
    {"(F0.3)", {0.5f}, ".500"},
    {"(F0.0)", {0.4f}, "0."},
    {"(F30.20)", {0.1e0}, "        0.10000000000000000555"},
    {"(F6.2)", {NAN32}, "   NaN"},
    {"(F2.1)", {NAN32}, "**"},
    {"(F10.2)", {INF32}, "  Infinity"},
    {"(F8.2)", {INF32}, "Infinity"},
    {"(F5.2)", {INF32}, "  Inf"},
    {"(F3.2)", {INF32}, "Inf"},
    {"(F2.2)", {INF32}, "**"},
    {"(F9.2)", {-INF32}, "-Infinity"},
    {"(F4.1)", {-INF32}, "-Inf"},
    {"(F3.1)", {-INF32}, "***"},
    {"(SP,F9.2)", {INF32}, "+Infinity"},
    {"(SP,F6.2)", {1.5f}, " +1.50"},
    {"(SP,I6,SS,I6,S,I6)", {15, 15, 15}, "   +15    15    15"},
    {"(F6.2)", {1.0e30f}, "******"},
    {"(E12.5)", {0.12345f}, " 0.12345E+00"},
    {"(E12.5)", {1.0e100}, " 0.10000+101"},
    {"(E11.5)", {0.12345e100}, "0.12345+100"},
    {"(E12.5)", {-1.0e-100}, "-0.10000E-99"},
    {"(E12.5)", {1.0e-99}, " 0.10000E-98"},
    {"(1PE12.5)", {1.0e-99}, " 1.00000E-99"},
    {"(E12.4E3)", {0.12345f}, " 0.1235E+000"},
    {"(E12.4E1)", {0.12345e12f}, "************"},
    {"(E12.4E1)", {0.12345e5f}, "   0.1234E+5"},
    {"(E12.5)", {0.0f}, " 0.00000E+00"},
    {"(E12.5)", {-0.0f}, "-0.00000E+00"},
    {"(E9.2)", {1.0f}, " 0.10E+01"},
    {"(E8.2)", {1.0f}, "0.10E+01"},
    {"(E7.2)", {1.0f}, ".10E+01"},
    {"(E8.2)", {-1.0f}, "-.10E+01"},
    {"(E6.2)", {-1.0f}, "******"},
    {"(E13.6)", {0.99999995e0}, " 0.100000E+01"},
    {"(1PE10.3)", {1.0005e0}, " 1.000E+00"},
    {"(1PE10.3)", {1.0015e0}, " 1.002E+00"},
    {"(1PE10.2)", {1.125e0}, "  1.12E+00"},
    {"(1PE10.2)", {1.375e0}, "  1.38E+00"},
    {"(2PE12.4)", {1.2345f}, "  12.345E-01"},
    {"(-1PE12.4)", {1.2345f}, "  0.0123E+02"},
    {"(D12.5)", {0.12345e0}, " 0.12345D+00"},
    {"(1PD13.6)", {1.0e0}, " 1.000000D+00"},
    {"(ES12.4)", {12345.0f}, "  1.2345E+04"},
    {"(ES12.4)", {0.0f}, "  0.0000E+00"},
    {"(ES12.3E3)", {-6.02e23}, " -6.020E+023"},
    {"(E12.5)", {NAN32}, "         NaN"},
    {"(E12.5)", {-INF32}, "   -Infinity"},
    {"(E5.1)", {1.0f}, "*****"},
    {"(1PE13.6)", {9.99999951e0}, " 1.000000E+01"},
    {"(1PE13.6)", {9.9999995000000001e0}, " 9.999999E+00"},
    {"(E13.6)", {0.4999995e-4}, " 0.499999E-04"},
    {"(1PE13.6)", {4.9999995e-6}, " 4.999999E-06"},
    {"(1PE13.6)", {4.99999950000001e-6}, " 5.000000E-06"},
    {"(F3.0)", {0.5f}, " 0."},
    {"(F3.0)", {1.5f}, " 2."},
    {"(E10.2)", {0.125e0}, "  0.12E+00"},
    {"(1PE9.1)", {2.5e0}, "  2.5E+00"},
    {"(1PE9.1)", {3.5e0}, "  3.5E+00"},
    {"(F10.5)", {9.999995e0}, "  10.00000"},
    {"(F10.5)", {0.000005e0}, "   0.00001"},
    {"(G11.3)", {0.09996f}, "  0.100    "},
    {"(G11.3)", {0.0999f}, "  0.999E-01"},
    {"(G11.3)", {999.4f}, "   999.    "},
    {"(G11.3)", {1.0e-10f}, "  0.100E-09"},
    {"(G11.3E3)", {5.0f}, "  5.00     "},
    {"(G6.3)", {1.0f}, "******"},
    {"(G13.6)", {1.0e100}, " 0.100000+101"},
    {"(G13.6)", {999999.6f}, " 0.100000E+07"},
    {"(G10.3)", {NAN32}, "       NaN"},
    {"(G10.3)", {42}, "        42"},
    {"(G10.3)", {true}, "         T"},
    {"(G10.3)", {"abc"}, "       abc"},
    {"(I5)", {-12}, "  -12"},
    {"(I2)", {100}, "**"},
    {"(I2)", {-1}, "-1"},
    {"(I1)", {-1}, "*"},
    {"(I5.3)", {7}, "  007"},
    {"(I5.3)", {-7}, " -007"},
    {"(I3.3)", {-7}, "***"},
    {"(I5.0)", {0}, "     "},
    {"(I0)", {-42}, "-42"},
    {"(I11)", {INT32_MIN}, "-2147483648"},
    {"(I4)", {123456789012LL}, "****"},
    {"(I14)", {-123456789012LL}, " -123456789012"},
    {"(L3)", {true}, "  T"},
    {"(A)", {""}, ""},
    {"(A5)", {"abc"}, "  abc"},
    {"(A2)", {"abc"}, "ab"},
    {"(A3)", {""}, "   "},
    {"('abc',5X)", {}, "abc"},
    {"('abc',5X,'d')", {}, "abc     d"},
    {"('abcdef',T3,'X')", {}, "abXdef"},
    {"('abcdef',TL2,'X')", {}, "abcdXf"},
    {"('abcdef',TR2,'X')", {}, "abcdef  X"},
    {"('abcdef',T10,'X')", {}, "abcdef   X"},
    {"('abcdef',TL10,'X')", {}, "Xbcdef"},
    {"(3Habc,2H'x,'it''s',\"q\"\"r\")", {}, "abc'xit'sq\"r"},
    {"(I3,/,I3,//,I3)", {1, 2, 3}, "  1\n  2\n\n  3"},
    {"('[',2(I2,1X),']')", {1, 2, 3, 4, 5}, "[ 1  2 ]\n 3  4 ]\n 5"},
    {"('[',I2,2(I2,'-',I3),'|',3(1X,I1),']')", {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7}, "[ 1 2-  3 4-  5| 6 7 8]\n 9 1 2]\n 3 4 5]\n 6 7"},
    {"('[',2(I2,2(1X,I1)),']')", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "[ 1 2 3 4 5 6]\n 7 8 9"},
    {"(1X,A8,'=',I6,:,'X')", {"A", 1}, "        A=     1"},
    {"(1X,A8,'=',I6,'X')", {"A", 1}, "        A=     1X"},
    {"(1X,I3)", {}, ""},
    {"(1P,E11.3,0P,E11.3,F8.3)", {1.0f, 2.0f, 3.0f}, "  1.000E+00  0.200E+01   3.000"},
    {"(1PE11.3,F8.3)", {1.0f, 2.0f}, "  1.000E+00  20.000"},
    {"(1p6e13.6)", {1.0f}, " 1.000000E+00"},
    {"(i 1 0)", {77}, "        77"},
};

TEST(FormatOutput, MatchesGfortran) {
  for (const OutputCase& c : OUTPUT_CASES) {
    int status = -99;
    const std::string text = format_text(c.format, c.items, &status);
    EXPECT_EQ(status, IO_OK) << c.format;
    EXPECT_EQ(text, c.expected) << c.format;
  }
}

TEST(FormatOutput, ArraysExpandAndReversionStartsNewRecords) {
  const std::vector<float> values{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
  EXPECT_EQ(format_text("(1P6E13.6)", {values}),
            " 1.000000E+00 2.000000E+00 3.000000E+00 4.000000E+00 5.000000E+00 6.000000E+00\n"
            " 7.000000E+00");
  const int32_t words[] = {-1, 0, 1, 2};  // logical words: bit 0 decides
  EXPECT_EQ(format_text("(78L1)", {OutItem::logical_words(words)}), "TFTF");
  const std::vector<std::string> names{"P1", "U1", "V1"};
  EXPECT_EQ(format_text("(2A4)", {names}), "  P1  U1\n  V1");
  // An empty array still gives its (empty) record.
  EXPECT_EQ(format_text("(1P6E13.6)", {std::vector<float>{}}), "");
}

TEST(FormatOutput, ItemsThatDoNotSuitTheirDescriptorAreRefused) {
  int status = IO_OK;
  const std::string text = format_text("(1X,'N=',I5)", {2.5f}, &status);
  EXPECT_EQ(status, IO_ITEM_MISMATCH);
  EXPECT_EQ(text, " N=");  // what was built up to the failure
  format_text("(F8.2)", {3}, &status);
  EXPECT_EQ(status, IO_ITEM_MISMATCH);
  format_text("(A)", {true}, &status);
  EXPECT_EQ(status, IO_ITEM_MISMATCH);
  format_text("(L2)", {"T"}, &status);
  EXPECT_EQ(status, IO_ITEM_MISMATCH);
}

TEST(FormatOutput, ItemsLeftWithoutADataDescriptorIsAnErrorNotALoop) {
  int status = IO_OK;
  format_text("('abc')", {1}, &status);
  EXPECT_EQ(status, IO_BAD_FORMAT);
  // Reversion would go to a group that has no data descriptor.
  format_text("(I3,2('x'))", {1, 2}, &status);
  EXPECT_EQ(status, IO_BAD_FORMAT);
  format_text("(I3,2('x'))", {1}, &status);
  EXPECT_EQ(status, IO_OK);
}

TEST(FormatOutput, ABadFormatGivesAnEmptyTextAndItsStatus) {
  int status = IO_OK;
  EXPECT_EQ(format_text("(I5", {1}, &status), "");
  EXPECT_EQ(status, IO_BAD_FORMAT);
}

enum class Kind { Real32, Real64, Int32, Logical, Text4, Text8 };

struct InputCase {
  const char* format;
  const char* record;
  Kind kind;
  const char* expected;  // bits in hex for reals; empty when the status is an error
  int status;
};

// What gfortran read from each record (reals as their bit patterns).
const InputCase INPUT_CASES[] = {
    {"(F10.2)", "     12345", Kind::Real32, "42F6E666", IO_OK},
    {"(F10.2)", "12345", Kind::Real32, "42F6E666", IO_OK},
    {"(F10.2)", "1.5+3", Kind::Real32, "44BB8000", IO_OK},
    {"(F10.2)", "1.5-3", Kind::Real64, "3F589374BC6A7EFA", IO_OK},
    {"(F10.2)", "1.5D3", Kind::Real32, "44BB8000", IO_OK},
    {"(F10.2)", "1.5d-3", Kind::Real64, "3F589374BC6A7EFA", IO_OK},
    {"(F10.2)", "1.5Q3", Kind::Real32, "44BB8000", IO_OK},
    {"(F10.2)", "1e5", Kind::Real32, "447A0000", IO_OK},
    {"(F10.2)", "1.5 E 2", Kind::Real32, "43160000", IO_OK},
    {"(F10.2)", "  1 2.5", Kind::Real32, "41480000", IO_OK},
    {"(F10.2)", "", Kind::Real32, "00000000", IO_OK},
    {"(F10.2)", "          ", Kind::Real32, "00000000", IO_OK},
    {"(F10.2)", "-", Kind::Real32, "00000000", IO_OK},
    {"(F10.2)", "-0.0", Kind::Real32, "80000000", IO_OK},
    {"(F10.2)", "0.1", Kind::Real64, "3FB999999999999A", IO_OK},
    {"(F10.2)", "0.1", Kind::Real32, "3DCCCCCD", IO_OK},
    {"(F10.0)", "-.05", Kind::Real32, "BD4CCCCD", IO_OK},
    {"(F12.0)", "  1.0E5 1", Kind::Real64, "4A8561D276DDFDC0", IO_OK},
    {"(F10.2)", "Inf", Kind::Real32, "7F800000", IO_OK},
    {"(F10.2)", "-Infinity", Kind::Real64, "FFF0000000000000", IO_OK},
    {"(F10.2)", "1E-50", Kind::Real32, "00000000", IO_OK},
    {"(F40.0)", "1.00000005960464477539062500000000001", Kind::Real32, "3F800001", IO_OK},
    {"(F40.0)", "1.000000059604644775390625", Kind::Real32, "3F800000", IO_OK},
    {"(F10.2)", "1.2.3", Kind::Real32, "", IO_BAD_INPUT},
    {"(F10.2)", "1.0E", Kind::Real32, "", IO_BAD_INPUT},
    {"(F10.2)", "1.0E+", Kind::Real32, "", IO_BAD_INPUT},
    {"(F10.2)", "12abc", Kind::Real32, "", IO_BAD_INPUT},
    {"(F10.2)", "1,5", Kind::Real32, "", IO_BAD_INPUT},
    {"(F10.2)", "1.5E2.0", Kind::Real32, "", IO_BAD_INPUT},
    {"(BZ,F7.2)", "  1.5  ", Kind::Real32, "3FC00000", IO_OK},
    {"(BZ,F7.2)", "  15   ", Kind::Real32, "43160000", IO_OK},
    {"(BZ,F6.2)", "1.5E 2", Kind::Real32, "43160000", IO_OK},
    {"(BZ,F10.2)", "15", Kind::Real32, "3E19999A", IO_OK},
    {"(2PF10.2)", "12.5", Kind::Real32, "3E000000", IO_OK},
    {"(2PF10.2)", "12.5E1", Kind::Real32, "42FA0000", IO_OK},
    {"(-1PF10.0)", "123", Kind::Real32, "4499C000", IO_OK},
    {"(1PE10.2)", "12345", Kind::Real32, "4145851F", IO_OK},
    {"(-2PE10.2)", "1.5", Kind::Real32, "43160000", IO_OK},
    {"(-2PE10.2)", "1.5D0", Kind::Real32, "3FC00000", IO_OK},
    {"(F10.7)", "12345", Kind::Real32, "3AA1CEF2", IO_OK},
    {"(E13.6)", " 1.000000E+00", Kind::Real32, "3F800000", IO_OK},
    {"(1PE13.6)", "-9.876540E+25", Kind::Real32, "EAA364C6", IO_OK},
    {"(1PE13.6)", " 3.402823E+38", Kind::Real32, "7F7FFFFD", IO_OK},
    {"(G10.2)", ".5", Kind::Real32, "3F000000", IO_OK},
    {"(F3.1,F3.1)", "1.52.5", Kind::Real32, "3FC00000", IO_OK},
    {"(F7.0)", "     1.", Kind::Real32, "3F800000", IO_OK},
    {"(I5)", "     ", Kind::Int32, "0", IO_OK},
    {"(I5)", "", Kind::Int32, "0", IO_OK},
    {"(I5)", "  1 2", Kind::Int32, "12", IO_OK},
    {"(BZ,I5)", "  1 2", Kind::Int32, "102", IO_OK},
    {"(BZ,I2)", "1 ", Kind::Int32, "10", IO_OK},
    {"(BZ,I4)", "12", Kind::Int32, "12", IO_OK},
    {"(I5)", " +7", Kind::Int32, "7", IO_OK},
    {"(I5)", "- 1", Kind::Int32, "-1", IO_OK},
    {"(I1)", "12", Kind::Int32, "1", IO_OK},
    {"(I12)", "2147483647", Kind::Int32, "2147483647", IO_OK},
    {"(I12)", "-2147483648", Kind::Int32, "-2147483648", IO_OK},
    {"(I12)", "2147483648", Kind::Int32, "", IO_INPUT_OVERFLOW},
    {"(I12)", "99999999999", Kind::Int32, "", IO_INPUT_OVERFLOW},
    {"(I5)", "12a", Kind::Int32, "", IO_BAD_INPUT},
    {"(I5)", "+", Kind::Int32, "", IO_BAD_INPUT},
    {"(I5)", "1.0", Kind::Int32, "", IO_BAD_INPUT},
    {"(I5)", "1-", Kind::Int32, "", IO_BAD_INPUT},
    {"(7I10)", "         1       -22", Kind::Int32, "1", IO_OK},
    {"(L7)", " .TRUE.", Kind::Logical, "T", IO_OK},
    {"(L7)", "T", Kind::Logical, "T", IO_OK},
    {"(L7)", "f", Kind::Logical, "F", IO_OK},
    {"(L7)", ".F", Kind::Logical, "F", IO_OK},
    {"(L7)", "True", Kind::Logical, "T", IO_OK},
    {"(L7)", "  t", Kind::Logical, "T", IO_OK},
    {"(L7)", ".t.xyz", Kind::Logical, "T", IO_OK},
    {"(L7)", "", Kind::Logical, "", IO_BAD_INPUT},
    {"(L7)", ".x", Kind::Logical, "", IO_BAD_INPUT},
    {"(L7)", "x", Kind::Logical, "", IO_BAD_INPUT},
    {"(78L1)", "FT", Kind::Logical, "F", IO_OK},
    {"(A6)", "abcdefgh", Kind::Text4, "cdef", IO_OK},
    {"(A2)", "abcdefgh", Kind::Text4, "ab  ", IO_OK},
    {"(A)", "abcdefgh", Kind::Text4, "abcd", IO_OK},
    {"(A)", "ab", Kind::Text8, "ab      ", IO_OK},
    {"(A6)", "ab", Kind::Text4, "ab  ", IO_OK},
    {"(19A4)", "NAMEXY", Kind::Text4, "NAME", IO_OK},
    {"(4X,A4)", "NAMEXYZW", Kind::Text4, "XYZW", IO_OK},
    {"(T5,A4)", "NAMEXYZW", Kind::Text4, "XYZW", IO_OK},
    {"(T7,TL4,A4)", "NAMEXYZW", Kind::Text4, "MEXY", IO_OK},
    {"(TR2,A4)", "NAMEXYZW", Kind::Text4, "MEXY", IO_OK},
    {"(G10.3)", "      42", Kind::Int32, "42", IO_OK},
    {"(G5.1)", "  T", Kind::Logical, "T", IO_OK},
};

std::string hex_bits(uint64_t bits, int digits) {
  char text[20];
  std::snprintf(text, sizeof(text), "%0*llX", digits, static_cast<unsigned long long>(bits));
  return text;
}

TEST(FormatInput, MatchesGfortran) {
  for (const InputCase& c : INPUT_CASES) {
    const std::string where = std::string(c.format) + " reading [" + c.record + "]";
    std::string got;
    int status = IO_OK;
    switch (c.kind) {
      case Kind::Real32: {
        float v = -999.0f;
        status = read_internal(c.record, c.format, {v});
        got = hex_bits(std::bit_cast<uint32_t>(v), 8);
        break;
      }
      case Kind::Real64: {
        double v = -999.0;
        status = read_internal(c.record, c.format, {v});
        got = hex_bits(std::bit_cast<uint64_t>(v), 16);
        break;
      }
      case Kind::Int32: {
        int32_t v = -999;
        status = read_internal(c.record, c.format, {v});
        got = std::to_string(v);
        break;
      }
      case Kind::Logical: {
        bool v = false;
        status = read_internal(c.record, c.format, {v});
        got = v ? "T" : "F";
        break;
      }
      case Kind::Text4:
      case Kind::Text8: {
        std::string v(c.kind == Kind::Text4 ? 4 : 8, 'z');
        status = read_internal(c.record, c.format, {v});
        got = v;
        break;
      }
    }
    EXPECT_EQ(status, c.status) << where;
    if (c.status == IO_OK) {
      EXPECT_EQ(got, c.expected) << where;
    }
  }
}

TEST(FormatInput, RealOverflowIsAnErrorNotInfinity) {
  float f = 0.0f;
  EXPECT_EQ(read_internal("3.5E38", "(F10.0)", {f}), IO_INPUT_OVERFLOW);
  EXPECT_EQ(read_internal("1.0E5 1", "(F10.2)", {f}), IO_INPUT_OVERFLOW);
  double d = 0.0;
  EXPECT_EQ(read_internal("1.0E5 1", "(F10.2)", {d}), IO_OK);
  EXPECT_EQ(d, 1.0e51);
  EXPECT_EQ(read_internal("1E999", "(F10.0)", {d}), IO_INPUT_OVERFLOW);
}

TEST(FormatInput, LogicalWordsAndEmptyTexts) {
  int32_t words[3] = {5, 5, 5};
  EXPECT_EQ(read_internal("TFt", "(3L1)", {InItem::logical_words(words)}), IO_OK);
  EXPECT_EQ(words[0], -1);
  EXPECT_EQ(words[1], 0);
  EXPECT_EQ(words[2], -1);
  int32_t word = 7;
  EXPECT_EQ(read_internal(" .T", "(L3)", {InItem::logical_word(word)}), IO_OK);
  EXPECT_EQ(word, -1);
  // A text item of length 0 takes the field as it stands; without a width, the rest of the record.
  std::string field;
  std::string rest;
  EXPECT_EQ(read_internal("ab  cd  ef", "(A4,A)", {field, rest}), IO_OK);
  EXPECT_EQ(field, "ab  ");
  EXPECT_EQ(rest, "cd  ef");
}

TEST(FormatInput, ReadsOneRecordPerSlashAndReversionAndLeavesTheRest) {
  const std::vector<std::string> records{"   1   2   3", "   4   5", "   6", "   7"};
  std::vector<int32_t> values(5, 0);
  ASSERT_EQ(read_internal(records, "(3I4)", {values}), IO_OK);
  EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  int32_t a = 0;
  int32_t b = 0;
  ASSERT_EQ(read_internal(records, "(I4,/,I4)", {a, b}), IO_OK);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
  // Past the last record.
  std::vector<int32_t> too_many(13, 0);
  EXPECT_EQ(read_internal(records, "(3I4)", {too_many}), IO_END_OF_FILE);
  // A record shorter than its fields reads as if blank-padded.
  int32_t c = -1;
  int32_t d = -1;
  EXPECT_EQ(read_internal("  12", "(I4,I4)", {c, d}), IO_OK);
  EXPECT_EQ(c, 12);
  EXPECT_EQ(d, 0);
}

TEST(FormatInput, ItemsThatDoNotSuitTheirDescriptorAreRefused) {
  float f = 0.0f;
  int32_t i = 0;
  std::string s(4, ' ');
  EXPECT_EQ(read_internal("12", "(I2)", {f}), IO_ITEM_MISMATCH);
  EXPECT_EQ(read_internal("12", "(F2.0)", {i}), IO_ITEM_MISMATCH);
  EXPECT_EQ(read_internal("12", "(I2)", {s}), IO_ITEM_MISMATCH);
  EXPECT_EQ(read_internal("12", "(I0)", {i}), IO_BAD_FORMAT);
  EXPECT_EQ(read_internal("12", "(I2", {i}), IO_BAD_FORMAT);
}

}  // namespace
}  // namespace braxo::recio
