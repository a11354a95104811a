// EnumContext: what a depth section hands, by address, to every WriteFormatEntry call of
// its two pixel-format enumerations.
#pragma once

#include "platform/dx7.h"
#include "report/report_file.h"

struct EnumContext {
    IDirect3DDevice7* device;  // borrowed: the section's device, on which the probes run
    ReportFile* file;          // borrowed: the report
    // Set by an entry that ran out of memory; it stops the enumeration, and the section
    // raises std::bad_alloc once the platform's call has returned.
    bool outOfMemory;
};
