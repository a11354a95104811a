// One depth section of the D3D method: a windowed 640x480 context of one colour depth,
// its device type, its driver and every texture and depth-buffer format it enumerates.
#pragma once

#include "platform/dx7.h"
#include "report/report_file.h"

// Writes the section for `depth` bits per pixel; every failure is reported in the document.
// Everything it obtains is released before it returns. Throws std::bad_alloc when out of memory.
void WriteDepthSection(ReportFile& file, HWND window, int depth);

// Writes the driver identification of `directDraw` (borrowed), or nothing if it is not given.
void WriteDeviceIdentifier(IDirectDraw7* directDraw, ReportFile& file);
