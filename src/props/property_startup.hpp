// The start-up routines of the property options that the property set-up INIPRP calls: the
// density checks INIDEN, the laminar-viscosity check INIVSL, the turbulence constants INIVST and
// the two-phase start-up INIFRC.
#pragma once

#include "props/density.hpp"
#include "props/laminar_viscosity.hpp"
#include "props/turbulent_viscosity.hpp"
#include "props/two_phase_properties.hpp"
