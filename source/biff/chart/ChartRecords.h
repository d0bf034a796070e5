// The fixed-layout records of chart substreams. Each lists its fields once, in file order, and
// takes its reading, writing and messages from FixedRecord: a wrong identifier gives
// "<Name>: unexpected record" after the identifier, a wrong length "<Name> size is incorrect"
// after the header and before the body. Every field is kept as read (reserved ones included)
// and written back; a new record holds the defaults a new chart uses, zero elsewhere.
#pragma once

#include "biff/chart/AxisRecords.h"
#include "biff/chart/ChartSheetRecords.h"
#include "biff/chart/FrameTextRecords.h"
#include "biff/chart/GroupRecords.h"
#include "biff/chart/SeriesRecords.h"
