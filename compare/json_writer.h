// Indented JSON in a fixed key order, and the parts of a report that more than one JSON
// document shows the same way (docs/report-json.md).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "compare/report_json.h"
#include "report_reader/report_model.h"

namespace compare {

// Builds indented JSON in a fixed order: each Key/Open/Value call follows the previous one.
class JsonWriter {
  public:
    std::string Take() { return std::move(out_) + "\n"; }

    void Open(const char* key, char bracket) {
        Begin(key);
        out_ += bracket;
        first_ = true;
        ++depth_;
    }
    void Close(char bracket) {
        --depth_;
        if (!first_) Newline();
        out_ += bracket;
        first_ = false;
    }
    void Raw(const char* key, const std::string& json) {
        Begin(key);
        out_ += json;
    }
    void String(const char* key, const std::string& text) { Raw(key, JsonString(text)); }
    void Number(const char* key, long long value) { Raw(key, std::to_string(value)); }
    void Null(const char* key) { Raw(key, "null"); }

  private:
    void Newline() {
        out_ += '\n';
        out_.append(static_cast<size_t>(depth_) * 2, ' ');
    }
    void Begin(const char* key) {
        if (depth_ > 0) {
            if (!first_) out_ += ',';
            Newline();
        }
        first_ = false;
        if (key) out_ += JsonString(key) + ": ";
    }

    std::string out_;
    int depth_ = 0;
    bool first_ = true;
};

// "name", "bpp", "masks", "z_bpp", "fourcc", "flags" of an item, into the open object.
void WriteRecordFields(JsonWriter& w, const report_reader::Item& item);
// key: {"0xffffffff": "00FFFFFF", ...}, the probes in test-colour order.
void WriteProbes(JsonWriter& w, const char* key, const std::vector<report_reader::Probe>& probes);
// key: {"description", "driver", "vendor_id", "device_id", "subsys_id", "revision", "version"}.
void WriteIdentifier(JsonWriter& w, const char* key, const report_reader::Identifier& id);

}  // namespace compare
