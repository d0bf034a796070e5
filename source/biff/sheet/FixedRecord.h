// The record mechanism moved to the record layer (biff/book/FixedRecord.h); this name stays so
// that sheet records written against it keep building.
#pragma once

#include "biff/book/FixedRecord.h"
