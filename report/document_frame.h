// The fixed pieces of result.html that frame the two methods.
#pragma once

// The eleven lines from the document type to the version line, each ending in CR LF.
extern const char kProlog[];
extern const char kD3DMethodHeading[];
extern const char kD3DXMethodHeading[];
extern const char kEpilog[];
