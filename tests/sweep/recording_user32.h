// The user32 of the sweep runs: message boxes are recorded and return at once as if OK was
// pressed; the desktop is one fixed handle.
#pragma once

#include <string>
#include <vector>

#include "platform/dx7.h"

struct RecordedBox {
    bool hasOwner = false;
    std::string text;
    std::string caption;
    unsigned type = 0;
};

// The boxes shown since the last ClearRecordedBoxes, in order.
const std::vector<RecordedBox>& RecordedBoxes();
void ClearRecordedBoxes();
