// The display-wide object and reference counters.
#include "platform/software_display/com_object.h"

#include "platform/software_display/software_display.h"

namespace {

size_t liveObjects = 0;
size_t references = 0;

}  // namespace

namespace software_display {

// A delta of -1 converts to the largest size_t, and the unsigned sum wraps round to one less, so a
// count of 3 becomes 2.
void CountObjects(int delta) { liveObjects += delta; }
void CountReferences(int delta) { references += delta; }

}  // namespace software_display

size_t SoftwareDisplayLiveObjects() { return liveObjects; }
size_t SoftwareDisplayReferences() { return references; }
