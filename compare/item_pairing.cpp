#include "compare/item_pairing.h"

#include "document/format_names.h"

namespace compare {

namespace {

const char* const kUnknownName = document::kUnknownFormatName;

}  // namespace

void AppendKeyField(std::string* key, const std::string& text) {
    *key += std::to_string(text.size());
    *key += ':';
    *key += text;
}

std::string RecordKey(const report_reader::Item& item) {
    std::string key;
    AppendKeyField(&key, item.name);
    key += std::to_string(item.bitCount);
    for (const auto& line : item.masks) {
        key += ';';
        AppendKeyField(&key, line.letter);
        key += std::to_string(line.mask);
    }
    key += item.zBitDepth ? "|z" + std::to_string(*item.zBitDepth) : std::string("|-");
    if (item.fourCC) {
        key += "|f";
        AppendKeyField(&key, *item.fourCC);
    } else {
        key += "|-";
    }
    for (const std::string& word : item.flagWords) {
        key += '|';
        AppendKeyField(&key, word);
    }
    return key;
}

void PairingIndex::Add(const report_reader::Item& item) {
    byRecord_[RecordKey(item)].push_back(size_);
    if (item.name != kUnknownName) byName_[item.name].push_back(size_);
    stamp_.push_back(0);
    ++size_;
}

std::vector<size_t> PairingIndex::Pair(const std::vector<report_reader::Item>& items) {
    ++call_;
    std::vector<size_t> partner(items.size(), kNone);
    // The k-th item of a record takes the k-th entry of that record: a cursor per record.
    std::unordered_map<const std::vector<size_t>*, size_t> next;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto found = byRecord_.find(RecordKey(items[i]));
        if (found == byRecord_.end()) continue;
        size_t& k = next[&found->second];
        if (k < found->second.size()) {
            partner[i] = found->second[k++];
            stamp_[partner[i]] = call_;
        }
    }
    // Then by name: a cursor per name that passes over the entries taken in this call, so
    // each entry is looked at once however the records were spread.
    next.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        if (partner[i] != kNone || items[i].name == kUnknownName) continue;
        const auto found = byName_.find(items[i].name);
        if (found == byName_.end()) continue;
        const std::vector<size_t>& entries = found->second;
        size_t& k = next[&entries];
        while (k < entries.size() && Taken(entries[k])) ++k;
        if (k < entries.size()) {
            partner[i] = entries[k++];
            stamp_[partner[i]] = call_;
        }
    }
    return partner;
}

}  // namespace compare
