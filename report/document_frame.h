// The prolog of result.html with this build's version line; the rest of the document's
// frame is in document/frame.h.
#pragma once

// The eleven lines from the document type to the version line, each ending in CR LF.
extern const char* const kProlog;
