#include "report/report_file.h"

#include <cstring>

ReportFile::ReportFile(const char* name, const char* mode) : stream_(std::fopen(name, mode)) {}

ReportFile::~ReportFile() { Close(); }

ReportFile& ReportFile::Write(const char* text) { return WriteBytes(text, std::strlen(text)); }

ReportFile& ReportFile::Write(const GrowableText& text) {
    return WriteBytes(text.Data(), text.Length());
}

ReportFile& ReportFile::WriteBytes(const char* bytes, std::size_t length) {
    if (length == 0) return *this;
    // Bytes written while no stream is open are lost too.
    if (!stream_ || std::fwrite(bytes, 1, length, stream_) != length) failed_ = true;
    return *this;
}

void ReportFile::Close() {
    if (!stream_) return;
    if (std::fclose(stream_) != 0) failed_ = true;
    stream_ = nullptr;
}
