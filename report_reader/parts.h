// One reader per part of the document, each consuming its part from the cursor or throwing.
#pragma once

#include <string>
#include <string_view>

#include "report_reader/cursor.h"
#include "report_reader/report_model.h"

namespace report_reader {

// The prolog with its version line; returns the version.
std::string ReadProlog(Cursor& in);
// "<h3>640x480 %dbpp</h3>" and what follows it, up to the list's "</ul>".
void ReadDepthSection(Cursor& in, int bpp, DepthSection* section);
// The driver identification: description, driver, four numbers, version.
void ReadIdentifier(Cursor& in, Identifier* identifier);
// One "<li>" item of a depth section's list.
void ReadItem(Cursor& in, Item* item);
// The D3DX device description (fragment 0).
void ReadDescription(Cursor& in, Report* report);
// One class listing of one mode.
void ReadListing(Cursor& in, int bpp, const char* surfaceClass, Listing* listing);

// A text the platform handed over, up to (not including) terminator, at most maxBytes long,
// checked as Shift-JIS and returned as UTF-8.
std::string ReadPlatformText(Cursor& in, std::string_view terminator, size_t maxBytes,
                             const char* what);

}  // namespace report_reader
