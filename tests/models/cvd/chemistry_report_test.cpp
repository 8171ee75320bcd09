// The chemistry report "data" of a small deposition case, compared as frozen text: two gas
// species, two adsorbed species and the solid; two gas and two surface reactions with their
// equations, rate tables, regimes and mass and site balances.
#include "models/cvd/chemistry_report.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "models/cvd/cvd_files.hpp"

namespace braxo {
namespace {

using namespace cvd;

class ChemistryReport : public testing_support::CvdFiles {
 protected:
  void SetUp() override {
    CvdFiles::SetUp();
    // Gas: hydrogen (the carrier) and atomic hydrogen; adsorbed: a free site and a site pair
    // with two hydrogen atoms; then the solid.
    testing_support::set_species({{"H2", 0.002016f, 2.827f, 59.7f, 3.5f, -1000.0f, -1.0f},
                                  {"H", 0.001008f, 2.05f, 145.0f, 2.5f, 6000.0f, -0.5f},
                                  {"1V(A)", 0.0f, 1.0f, 1.0f, 1.0f},
                                  {"2H(A)", 0.002016f, 1.0f, 1.0f, 2.0f},
                                  {"SILICON", 0.028086f, 1.0f, 1.0f, 3.0f}},
                                 100);
    NGAS = 2;
    NADS = 2;
    NSPEC = 4;
    NSITE[1] = 1;
    NSITE[2] = 2;
    PRESS0 = 101325.0f;
    solid.DEPNAM = "SILICON";
    solid.DEPMW = 0.028086f;
    solid.DEPDEN = 2330.0f;
    solid.SDEN = 1.66E-5f;

    NGREAC = 2;
    ITYPG[1] = 0;  // H2 <==> 2 H, Arrhenius
    RATEG[1][1] = 1.0E10f;
    RATEG[1][2] = 0.5f;
    RATEG[1][3] = 1.0E5f;
    NUG[1][1] = -1;
    NUG[1][2] = 2;
    DNUG[1] = 1;
    ITYPG[2] = 101;  // H2 + H <==> 2 H2: irreversible fall-off, and not balanced
    RATEG[2][1] = 1.0E8f;
    APARG[2][1] = 1.0E12f;
    NUG[2][1] = 1;
    NUG[2][2] = -1;
    DNUG[2] = 0;

    NSREAC = 2;
    ITYP[1] = 101;  // 2 H + 1V(A) ==> 2H(A): kinetics; one site short
    ICLASS[1] = 1;
    NU[1][2] = -2;
    NU[1][3] = -1;
    NU[1][4] = 1;
    ITYP[2] = 401;  // 2H(A) <=> H2 + SILICON: detailed chemistry; the solid's mass is extra
    ICLASS[2] = 4;
    NU[2][4] = -1;
    NU[2][1] = 1;
    NUB[2] = 1;
  }
  static std::string report() {
    std::ifstream in("data");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The report as the small case writes it: the rate tables follow the Arrhenius form and the
// closed-form equilibrium constants of the fits (reaction 1 at 300 K: kf = 1E10 sqrt(300)
// exp(-1E5/(300 R)) = 6.718E-07, K = exp(-36.28) = 1.757E-16); the fall-off reaction has no third
// bodies yet and is irreversible. The coefficient 2 of the gas equation stands in an I2 field, of
// the surface equation in an I3 field; the solid is cut to four characters.
const char* const kReport = R"(========================================================
 GAS PHASE SPECIES DATA:
========================================================
 
 
 NUMBER OF GAS COMPONENTS     :     2
 
 
 NAME OF GAS COMPONENT        : H2             
 EPS/K                        :    5.970E+01
 SIGMA                        :    2.827E+00
 MOLECULAR WEIGHT             :    2.016E-03
 LOW END TEMP. REGION         :    100.00
 HIGH END TEMP. REGION        :   5000.00
 TRANS. TEMPERATURE           :   1000.00
 COEFFICIENTS FOR CP FIT      : 
 LOW TEMPERATURE REGION :
   3.5       0.0       0.0       0.0       0.0     -0.10E+04  -1.0    
 HIGH TEMPERATURE REGION :
   3.5       0.0       0.0       0.0       0.0     -0.10E+04  -1.0    
 
 
 NAME OF GAS COMPONENT        : H              
 EPS/K                        :    1.450E+02
 SIGMA                        :    2.050E+00
 MOLECULAR WEIGHT             :    1.008E-03
 LOW END TEMP. REGION         :    100.00
 HIGH END TEMP. REGION        :   5000.00
 TRANS. TEMPERATURE           :   1000.00
 COEFFICIENTS FOR CP FIT      : 
 LOW TEMPERATURE REGION :
   2.5       0.0       0.0       0.0       0.0      0.60E+04 -0.50    
 HIGH TEMPERATURE REGION :
   2.5       0.0       0.0       0.0       0.0      0.60E+04 -0.50    
 
========================================================
 SURFACE SPECIES DATA:
========================================================
 
 
 NUMBER OF SURFACE SPECIES    :     2
 
 
 NAME OF SURFACE SPECIES      : 1V(A)          
 MOLECULAR WEIGHT             :    0.000E+00
 SURFACE OCCUPANCY            :  1
 LOW END TEMP. REGION         :    100.00
 HIGH END TEMP. REGION        :   5000.00
 TRANS. TEMPERATURE           :   1000.00
 COEFFICIENTS FOR CP FIT      : 
 LOW TEMPERATURE REGION :
   1.0       0.0       0.0       0.0       0.0       0.0       0.0    
 HIGH TEMPERATURE REGION :
   1.0       0.0       0.0       0.0       0.0       0.0       0.0    
 
 
 NAME OF SURFACE SPECIES      : 2H(A)          
 MOLECULAR WEIGHT             :    2.016E-03
 SURFACE OCCUPANCY            :  2
 LOW END TEMP. REGION         :    100.00
 HIGH END TEMP. REGION        :   5000.00
 TRANS. TEMPERATURE           :   1000.00
 COEFFICIENTS FOR CP FIT      : 
 LOW TEMPERATURE REGION :
   2.0       0.0       0.0       0.0       0.0       0.0       0.0    
 HIGH TEMPERATURE REGION :
   2.0       0.0       0.0       0.0       0.0       0.0       0.0    
 
 
 NAME OF SURFACE SPECIES      : SILICON        
 MOLECULAR WEIGHT             :    2.809E-02
 SURFACE OCCUPANCY            :  0
 LOW END TEMP. REGION         :    100.00
 HIGH END TEMP. REGION        :   5000.00
 TRANS. TEMPERATURE           :   1000.00
 COEFFICIENTS FOR CP FIT      : 
 LOW TEMPERATURE REGION :
   3.0       0.0       0.0       0.0       0.0       0.0       0.0    
 HIGH TEMPERATURE REGION :
   3.0       0.0       0.0       0.0       0.0       0.0       0.0    
 
 
 
 
========================================================
 GAS PHASE REACTIONS
========================================================
 
REACTION NO.  1 : H2 <==>  2 H                                      
---------------
 TEMPERATURE  FORWARD RATE  REVERSE RATE  EQ.CONSTANT
     [K]      CONSTANT      CONSTANT          [-]    
   300.       6.718E-07     9.412E+07     1.757E-16
   400.       1.748E-02     4.184E+07     1.371E-11
   500.       7.993E+00     2.573E+07     1.275E-08
   600.       4.824E+02     1.860E+07     1.277E-06
   700.       9.132E+03     1.476E+07     3.554E-05
   800.       8.362E+04     1.241E+07     4.425E-04
   900.       4.714E+05     1.084E+07     3.212E-03
  1000.       1.891E+06     9.727E+06     1.595E-02
 
 
REACTION NO.  2 : H <==> H2                                         
---------------
 TEMPERATURE  FORWARD RATE  REVERSE RATE  EQ.CONSTANT
     [K]      CONSTANT      CONSTANT          [-]    
   300.       0.000E+00     0.000E+00     9.104E+11
   400.       0.000E+00     0.000E+00     3.554E+09
   500.       0.000E+00     0.000E+00     1.342E+08
   600.       0.000E+00     0.000E+00     1.561E+07
   700.       0.000E+00     0.000E+00     3.440E+06
   800.       0.000E+00     0.000E+00     1.126E+06
   900.       0.000E+00     0.000E+00     4.793E+05
  1000.       0.000E+00     0.000E+00     2.447E+05
Mass imbalance in gas phase reaction no.  2 of  0.333E+02 %  =>check data
 
 
 
========================================================
 SURFACE REACTIONS
========================================================
 
NUMBER OF SURF. REACT. :   2 (MAX. 30)
DEPOSITED MATERIAL     : SILI
 MOLECULAR MASS OF SOLID:    2.809E-02
 DENSITY OF SOLID       :    2.330E+03
 TOTAL SURFACE CONCENTR.:    1.660E-05
 
REACTION NO.  1 :   2 H + 1V(A) ==> 2H(A)                           
---------------
 DEPOSITION RATE IS DETERMINED BY REACTION KINETICS
 
Site imbalance in surface reaction no.  1 of  1 =>check data
 
REACTION NO.  2 : 2H(A) <=> H2 + SILICON                            
---------------
 Detailed surface chemistry model used                  
Mass imbalance in surface reaction no.  2 of  0.874E+02 %  =>check data
 
Site imbalance in surface reaction no.  2 of -2 =>check data
 
========================================================
)";

TEST_F(ChemistryReport, TheReportOfASmallCase) {
  const float conc[] = {0.0f, 0.0f, 0.0f};
  CVDRPT(conc);
  EXPECT_EQ(report(), kReport);
  // The imbalances also go to the window.
  const auto lines = window_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Mass imbalance in gas phase reaction no.  2 of  0.333E+02 %  =>check data");
  EXPECT_EQ(lines[1], "Site imbalance in surface reaction no.  1 of  1 =>check data");
  EXPECT_EQ(lines[2], "Mass imbalance in surface reaction no.  2 of  0.874E+02 %  =>check data");
  EXPECT_EQ(lines[3], "Site imbalance in surface reaction no.  2 of -2 =>check data");

  // A second run replaces the file.
  NGREAC = 0;
  NSREAC = 0;
  CVDRPT(conc);
  EXPECT_EQ(report().find("REACTION NO."), std::string::npos);
}

TEST_F(ChemistryReport, EquationTexts) {
  SPNAME[1] = "H2";
  SPNAME[2] = "O2";
  SPNAME[3] = "H2O";
  NGAS = 3;
  NUG[1][1] = -2;
  NUG[1][2] = -1;
  NUG[1][3] = 2;
  EXPECT_EQ(reaction_equation(true, 1), " 2 H2 + O2 <==>  2 H2O" + std::string(28, ' '));
  SPNAME[1] = "SIH4";
  SPNAME[2] = "H2";
  NSPEC = 2;
  solid.DEPNAM = "SI";
  NU[1][1] = -1;
  NU[1][2] = 2;
  NUB[1] = 1;
  JDEP[1] = 1;
  EXPECT_EQ(reaction_equation(false, 1), "SIH4 ==>   2 H2 + SI" + std::string(30, ' '));
  // The solid on the left, and the two-way arrow of detailed chemistry.
  NUB[1] = -3;
  NU[1][1] = 1;
  NU[1][2] = -2;
  JDEP[1] = 4;
  EXPECT_EQ(reaction_equation(false, 1), "  2 H2 +   3 SI <=> SIH4" + std::string(26, ' '));
  // Long names run past the 50 characters of the text and are cut there.
  for (int32_t k = 1; k <= 3; ++k) SPNAME[k] = "LONGSPECIESNAM" + std::to_string(k);
  NUG[1][1] = -1;
  NUG[1][2] = -1;
  NUG[1][3] = 1;
  EXPECT_EQ(reaction_equation(true, 1), "LONGSPECIESNAM1 + LONGSPECIESNAM2 <==> LONGSPECIES");
  // Without products there is no text, and a line says so.
  NUG[2][1] = -1;
  EXPECT_FALSE(reaction_equation(true, 2).has_value());
  NU[2][1] = 1;
  EXPECT_FALSE(reaction_equation(false, 2).has_value());
  const auto lines = window_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " NO GAS PHASE REACTION NO PRODUCTS");
  EXPECT_EQ(lines[1], " NO SURFACE REACTION NO PRODUCTS");
  const auto result = results();
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0], " NO GAS PHASE REACTION NO PRODUCTS");
}

}  // namespace
}  // namespace braxo
