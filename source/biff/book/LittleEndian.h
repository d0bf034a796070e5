#pragma once
#include "api/LittleEndian.h"  // moved below the formula layer
