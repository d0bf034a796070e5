#pragma once
#include "core/BiffText.h"  // moved below the formula layer
