// A small JSON reader for the tests: values with their object keys in document order, so a
// test can check both the content and the key order of what enumformats-compare writes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct JsonValue {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean = false;
    double number = 0;
    std::string text;                                        // a string's UTF-8
    std::vector<JsonValue> items;                            // an array's elements
    std::vector<std::pair<std::string, JsonValue>> members;  // an object's, in order

    // The member named key; a null value when there is none.
    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](size_t index) const { return items.at(index); }
    std::vector<std::string> Keys() const;
};

// Parses one whole JSON text; false (and *error set) when it is not valid JSON.
bool ParseJson(const std::string& text, JsonValue* value, std::string* error);
