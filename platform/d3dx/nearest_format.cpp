#include "platform/d3dx/nearest_format.h"

namespace {

// Precision of a format as red, green, blue and alpha, so that formats of different kinds
// can be compared: luminance counts for each colour, a palette entry is 8 bits per channel,
// YUV carries 8-bit colour, DXTn 5:6:5 colour with its own alpha.
struct Precision {
    int r, g, b, a;
};

Precision PrecisionOf(const FormatInfo& info) {
    switch (info.kind) {
        case FormatKind::Rgb:
        case FormatKind::Bump:
            return {info.r.bits, info.g.bits, info.b.bits, info.a.bits};
        case FormatKind::Alpha:
            return {0, 0, 0, info.a.bits};
        case FormatKind::Luminance:
            return {info.r.bits, info.r.bits, info.r.bits, info.a.bits};
        case FormatKind::Palette:
            return {8, 8, 8, 8};
        case FormatKind::Yuv:
            return {8, 8, 8, 0};
        case FormatKind::Dxt:
            return {5, 6, 5, info.format == D3DX_SF_DXT1 ? 1 : info.format == D3DX_SF_DXT3 ? 4 : 8};
        case FormatKind::Depth:
            break;
    }
    return {0, 0, 0, 0};
}

// How far a kind of channels stands from the requested kind; -1: it cannot stand in.
int KindDistance(FormatKind requested, FormatKind offered) {
    if (requested == offered) return requested == FormatKind::Depth ? -1 : 0;
    switch (requested) {
        case FormatKind::Alpha:
            if (offered == FormatKind::Rgb) return 1;
            if (offered == FormatKind::Luminance) return 2;
            return -1;
        case FormatKind::Luminance:
        case FormatKind::Palette:
        case FormatKind::Yuv:
        case FormatKind::Dxt:
            return offered == FormatKind::Rgb ? 1 : -1;
        default:
            return -1;
    }
}

// Lost bits weigh much more than wasted ones, a lost bit of a wide gap more than of a narrow
// one, and a channel dropped altogether most of all.
long ChannelCost(int wanted, int offered) {
    if (wanted > 0 && offered == 0) return 100000;
    int lost = wanted - offered;
    return lost > 0 ? 4L * lost * lost : -lost;
}

}  // namespace

const FormatInfo* NearestFormat(const FormatInfo& requested,
                                const std::vector<const FormatInfo*>& offered) {
    if (requested.kind == FormatKind::Depth) return nullptr;
    for (const FormatInfo* info : offered)
        if (info->format == requested.format) return info;
    const Precision want = PrecisionOf(requested);
    const FormatInfo* best = nullptr;
    long bestCost = 0;
    for (const FormatInfo* info : offered) {
        int distance = KindDistance(requested.kind, info->kind);
        if (distance < 0) continue;
        const Precision have = PrecisionOf(*info);
        // The weights keep the rules in order: a dropped channel (100000) outweighs any kind
        // distance (2000 a step, two steps at most), which outweighs any loss of precision
        // (at most 4 x 8 x 8 per channel).
        long cost = 2000L * distance + ChannelCost(want.r, have.r) + ChannelCost(want.g, have.g) +
                    ChannelCost(want.b, have.b) + ChannelCost(want.a, have.a);
        if (!best || cost < bestCost) {
            best = info;
            bestCost = cost;
        }
    }
    return best;
}
