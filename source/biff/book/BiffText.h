#pragma once
#include "api/BiffText.h"  // moved below the formula layer
