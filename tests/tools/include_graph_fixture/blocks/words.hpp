// Data below everything.
#pragma once
