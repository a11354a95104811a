/*
 * Reads JSON by recursive descent, with one function for each kind of token and a single position
 * that they all move forward. A function that succeeds leaves the position just after what it
 * read; one that fails records a message with the offset and returns false, which its callers pass
 * up without trying anything else. Values are filled in place inside their parent, so a failed
 * parse can leave a partly built tree.
 */
#include "tests/compare/json_value.h"

#include <cstdlib>

namespace {

class Parser {
  public:
    explicit Parser(const std::string& s) : s_(s) {}

    bool Parse(JsonValue* v) {
        if (!Value(v, 0)) return false;
        Space();
        // A complete value is not enough: "{} x" fails here at offset 3.
        return pos_ == s_.size() || Fail("text after the value");
    }
    const std::string& error() const { return error_; }

  private:
    // Returns false so that callers can report and leave in one statement. The latest message
    // replaces an earlier one.
    bool Fail(const char* what) {
        error_ = std::string(what) + " at offset " + std::to_string(pos_);
        return false;
    }
    void Space() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
            ++pos_;
    }
    bool Literal(const char* word) {
        const std::string w(word);
        // compare stops at the end of the text, so a cut word such as "tru" is unequal and not
        // read past.
        if (s_.compare(pos_, w.size(), w) != 0) return Fail("bad literal");
        pos_ += w.size();
        return true;
    }
    // Splits the code into groups of 6 bits, low group last. 0xE9 gives 0xC0 | 3 and 0x80 | 0x29,
    // the bytes C3 A9. The caller reads four characters as hex, so the last branch covers codes up
    // to 0xFFFF.
    static void Utf8(unsigned code, std::string* out) {
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // The caller has checked that a character is left. Text is appended to out, which starts empty
    // in both callers.
    bool String(std::string* out) {
        if (s_[pos_] != '"') return Fail("expected a string");
        ++pos_;
        while (pos_ < s_.size() && s_[pos_] != '"') {
            // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is
            // signed and would be refused as control characters.
            const auto c = static_cast<unsigned char>(s_[pos_]);
            if (c < 0x20) return Fail("control character in a string");
            if (c != '\\') {
                *out += s_[pos_++];
                continue;
            }
            if (++pos_ >= s_.size()) return Fail("cut escape");
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                    *out += '"';
                    break;
                case '\\':
                    *out += '\\';
                    break;
                case '/':
                    *out += '/';
                    break;
                case 'b':
                    *out += '\b';
                    break;
                case 'f':
                    *out += '\f';
                    break;
                case 'n':
                    *out += '\n';
                    break;
                case 'r':
                    *out += '\r';
                    break;
                case 't':
                    *out += '\t';
                    break;
                case 'u': {
                    if (pos_ + 4 > s_.size()) return Fail("cut \\u escape");
                    const std::string hex = s_.substr(pos_, 4);
                    char* end = nullptr;
                    const unsigned code =
                        static_cast<unsigned>(std::strtoul(hex.c_str(), &end, 16));
                    // end shows how far strtoul got: "12G4" stops after two characters and is
                    // refused.
                    if (end != hex.c_str() + 4) return Fail("bad \\u escape");
                    pos_ += 4;
                    Utf8(code, out);
                    break;
                }
                default:
                    return Fail("bad escape");
            }
        }
        // The loop ends at a closing quote or at the end of the text, and this tells the two
        // apart.
        if (pos_ >= s_.size()) return Fail("unterminated string");
        ++pos_;
        return true;
    }
    bool Value(JsonValue* v, int depth) {
        Space();
        if (pos_ >= s_.size()) return Fail("expected a value");
        // Bounds the recursion, so deeply nested input gives an error instead of using up the
        // stack. The outermost value has depth 0.
        if (depth > 64) return Fail("nested too deeply");
        const char c = s_[pos_];
        if (c == '{') {
            v->kind = JsonValue::kObject;
            ++pos_;
            Space();
            // The empty object is handled apart because the loop begins by demanding a key. For
            // the same reason a comma before the closing brace fails.
            if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
            while (true) {
                Space();
                std::string key;
                // This message replaces the more detailed one that String may have set.
                if (pos_ >= s_.size() || !String(&key)) return Fail("expected a key");
                Space();
                if (pos_ >= s_.size() || s_[pos_++] != ':') return Fail("expected ':'");
                // The member is added first and its value parsed in place. The pointer stays valid
                // because the nested call adds to the new value's own lists and not to this one.
                // Repeated keys are all kept.
                v->members.emplace_back(key, JsonValue());
                if (!Value(&v->members.back().second, depth + 1)) return false;
                Space();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
                return Fail("expected ',' or '}'");
            }
        }
        if (c == '[') {
            v->kind = JsonValue::kArray;
            ++pos_;
            Space();
            if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
            while (true) {
                v->items.emplace_back();
                // After a comma another value is required, so "[1,]" fails: the bracket is no
                // value and strtod converts nothing.
                if (!Value(&v->items.back(), depth + 1)) return false;
                Space();
                if (pos_ < s_.size() && s_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
                return Fail("expected ',' or ']'");
            }
        }
        if (c == '"') {
            v->kind = JsonValue::kString;
            return String(&v->text);
        }
        if (c == 't' || c == 'f') {
            v->kind = JsonValue::kBool;
            v->boolean = c == 't';
            return Literal(c == 't' ? "true" : "false");
        }
        // The kind needs no setting, since a fresh JsonValue is already kNull.
        if (c == 'n') return Literal("null");
        char* end = nullptr;
        // Whatever is left is tried as a number. When strtod converts nothing, end stays at the
        // start, which marks the error.
        v->number = std::strtod(s_.c_str() + pos_, &end);
        if (end == s_.c_str() + pos_) return Fail("expected a value");
        v->kind = JsonValue::kNumber;
        pos_ = static_cast<size_t>(end - s_.c_str());
        return true;
    }

    // A reference, so the text has to outlive the parser; in ParseJson it does.
    const std::string& s_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
    // Static, so the reference returned stays valid, and a chain of lookups through a missing key
    // ends in null again. With repeated keys the first one is found.
    static const JsonValue null;
    for (const auto& m : members) {
        if (m.first == key) return m.second;
    }
    return null;
}

std::vector<std::string> JsonValue::Keys() const {
    std::vector<std::string> keys;
    for (const auto& m : members) keys.push_back(m.first);
    return keys;
}

bool ParseJson(const std::string& text, JsonValue* value, std::string* error) {
    Parser parser(text);
    *value = JsonValue();
    // On success *error is left as it was, so callers have to go by the return value.
    if (parser.Parse(value)) return true;
    *error = parser.error();
    return false;
}
