// The fixed frame of result.html: the prolog up to the program's version, the end of the
// version line, the two method headings and the epilog. Every line ends in CR LF.
#pragma once

#include <cstddef>

namespace document {

// The ten lines from the document type to the title heading, and the version line's start;
// the writer's version follows, then kVersionLineEnd.
inline constexpr char kPrologStart[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
    "<html lang=\"ja\">\r\n"
    "<head>\r\n"
    " <meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">\r\n"
    " <title>Surface Format Enumeration on DirectX 7.0</title>\r\n"
    " <link rel=\"stylesheet\" type=\"text/css\" href=\"enumeration.css\">\r\n"
    "</head>\r\n"
    "\r\n"
    "<body>\r\n"
    "<h1>Surface Format Enumeration on DirectX 7.0</h1>\r\n"
    "<div class=copyright align=right>enumformats ";
inline constexpr char kVersionLineEnd[] = "</div>\r\n";

inline constexpr char kD3DMethodHeading[] = "<hr>\r\n<h2>D3D method</h2>\r\n";
inline constexpr char kD3DXMethodHeading[] = "<hr>\r\n<h2>D3DX method</h2>\r\n";
inline constexpr char kEpilog[] = "<hr></body></html>\r\n";

// Texts joined at compile time, e.g. the prolog with a version known when the program is
// built: Joined(kPrologStart, VERSION, kVersionLineEnd).text.
template <size_t N>
struct JoinedText {
    char text[N];
};
template <size_t A, size_t B, size_t C>
constexpr JoinedText<A + B + C - 2> Joined(const char (&a)[A], const char (&b)[B],
                                           const char (&c)[C]) {
    JoinedText<A + B + C - 2> joined{};
    size_t at = 0;
    for (size_t i = 0; i + 1 < A; ++i) joined.text[at++] = a[i];
    for (size_t i = 0; i + 1 < B; ++i) joined.text[at++] = b[i];
    for (size_t i = 0; i < C; ++i) joined.text[at++] = c[i];
    return joined;
}

}  // namespace document
