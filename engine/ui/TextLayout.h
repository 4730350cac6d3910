#pragma once
// Lines of a text: its line feeds, then, when a width is given, wrapping at the break opportunities of
// the Unicode line breaking rules (ICU's line break iterator). On top of those, for Chinese text: no line
// starts with closing punctuation, none ends with opening punctuation or a bullet, and a short list
// marker ("·", "1.", "(2)") is never left alone on a line.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextLineSpan {
    std::size_t begin = 0;  // byte offsets into the text
    std::size_t end = 0;    // a wrapped line ends before its trailing blanks
    float width = 0.0f;
};

// Horizontal advance of one character, in the units of the wrap width.
using GlyphAdvance = std::function<float(char32_t)>;

// Byte offsets at which a line may start, ascending; the text's size is always the last. Offsets after a
// line feed are included. Empty text gives {0}.
std::vector<std::size_t> LineBreakOpportunities(std::string_view utf8);

// `wrapWidth` <= 0 splits at line feeds only. `opportunities` (from LineBreakOpportunities of the same
// text) may be passed to skip recomputing them. A word wider than the width is cut between characters.
std::vector<TextLineSpan> LayoutTextLines(std::string_view utf8, float wrapWidth, const GlyphAdvance& advance,
                                          const std::vector<std::size_t>* opportunities = nullptr);

// The same lines as strings (for measuring and tests).
std::vector<std::string> WrapText(std::string_view utf8, float wrapWidth, const GlyphAdvance& advance);

}  // namespace engine
