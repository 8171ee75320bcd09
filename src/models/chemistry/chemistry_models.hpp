// The entries of the combustion and chemistry models: GXSCRI, the extended simple chemically
// reacting system, and GXFSQS, the mixture-fraction variance source (models/chemistry/scrs);
// GXNOX, the NOx model (nox); GXCHKI, the kinetics-library interface (kinetics).
#pragma once

#include "models/chemistry/kinetics/kinetics_interface.hpp"
#include "models/chemistry/nox/nox_model.hpp"
#include "models/chemistry/scrs/scrs_model.hpp"
