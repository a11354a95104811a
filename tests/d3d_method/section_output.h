// Runs a piece of the D3D method against a ReportFile in a temporary directory and hands
// back the bytes it wrote.
#pragma once

#include <functional>
#include <string>

#include "report/report_file.h"
#include "tests/support/test_files.h"

inline std::string WrittenBy(const std::function<void(ReportFile&)>& write) {
    files::ScopedWorkingDirectory directory;
    {
        ReportFile file("section.html", "wb");
        write(file);
    }
    return files::ReadFile("section.html");
}
