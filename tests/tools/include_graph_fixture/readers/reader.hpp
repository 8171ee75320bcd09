// Reads through the tables: routines -> readers -> tables -> routines is a cycle of three.
#pragma once
#include "tables/table.hpp"
#include "missing/not_in_tree.hpp"
