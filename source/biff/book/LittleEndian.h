#pragma once
#include "core/LittleEndian.h"  // moved below the formula layer
