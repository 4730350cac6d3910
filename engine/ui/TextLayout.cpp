/*
 * Splits UTF-8 text into line spans given as byte offsets. LayoutTextLines decodes the text and
 * builds running sums of the advances, so the width of a span is one subtraction. It then hands
 * every stretch between line feeds to ParagraphWrapper, which ends a line at the last break
 * opportunity that fits and, failing that, cuts between characters. The opportunities come from
 * the caller or from LineBreakOpportunities, which asks a per-thread ICU iterator. Offsets have to
 * fall on the start of a character, because the sums are indexed by character and not by byte.
 */
#include "engine/ui/TextLayout.h"

#include "engine/core/Log.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace engine {
namespace {

struct CodePoint {
    std::size_t at;
    char32_t c;
};

// Ill-formed bytes read as U+FFFD, so any byte string lays out.
std::vector<CodePoint> Decode(std::string_view s) {
    std::vector<CodePoint> out;
    out.reserve(s.size());
    const auto n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < n;) {
        // Taken before U8_NEXT, which moves i past the whole sequence. "a·b" gives the offsets 0,
        // 1 and 3, since the dot takes two bytes.
        const auto start = static_cast<std::size_t>(i);
        UChar32 c = 0;
        U8_NEXT(s.data(), i, n, c);
        out.push_back({start, c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c)});
    }
    return out;
}

// One iterator per thread: making one loads the rules and dictionaries and costs far more than a layout.
icu::BreakIterator* LineIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator;
    thread_local bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failure is remembered too: the load is not retried and the
        // warning appears once per thread.
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        iterator.reset(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
        if (U_FAILURE(status)) {
            Log::WarningF("Line breaking rules unavailable ({0}); text wraps between any two characters",
                          u_errorName(status));
            iterator.reset();
        }
    }
    return iterator.get();
}

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Closing punctuation never starts a line.
bool NeverStartsALine(char32_t c) {
    static constexpr std::u32string_view kClosing = U"。，、；：？！）」』》…—";
    return kClosing.find(c) != std::u32string_view::npos;
}

// Opening punctuation and bullets never end one.
bool NeverEndsALine(char32_t c) {
    static constexpr std::u32string_view kOpening = U"（「『《·•・‧";
    return kOpening.find(c) != std::u32string_view::npos;
}

bool IsLetter(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0; }

class ParagraphWrapper {
public:
    // Keeps references to the vectors, so they must outlive the wrapper. `cumulative` has one
    // entry more than `cps`: entry i is the width of the first i characters.
    ParagraphWrapper(std::string_view text, const std::vector<CodePoint>& cps, const std::vector<float>& cumulative,
                     const std::vector<std::size_t>& opportunities, float wrapWidth)
        : text_(text), cps_(cps), cum_(cumulative), ops_(opportunities), wrap_(wrapWidth) {}

    // Appends the lines of one paragraph, [begin, end), which must not contain a line feed. Adds
    // at least one line, whatever the paragraph holds.
    void Wrap(std::size_t begin, std::size_t end, std::vector<TextLineSpan>& lines) const {
        std::size_t lineStart = begin;
        for (bool first = true;; first = false) {
            if (lineStart == end) {
                // An empty paragraph still yields a line of width 0, so blank lines keep their
                // place.
                if (first) lines.push_back({begin, end, 0.0f});
                return;
            }
            std::size_t cut = FitAtOpportunity(lineStart, end);
            if (cut == std::string_view::npos) cut = ForcedCut(lineStart, end);
            // Blanks before a wrap are cut from the span, while those at the paragraph's end stay
            // in it and count in its width.
            const std::size_t shown = cut == end ? end : TrimBlanks(lineStart, cut);
            lines.push_back({lineStart, shown, Width(lineStart, shown)});
            if (cut == end) return;
            lineStart = cut;
            while (lineStart < end && text_[lineStart] == ' ') ++lineStart;  // a wrapped line drops its leading blanks
            // With nothing but spaces left there is no further line: "abc  " at one unit per
            // character and a width of 3 gives just "abc".
            if (lineStart == end) return;
        }
    }

private:
    // Character index of a byte offset, by binary search. The text's size maps to cps_.size(),
    // which is the last valid index into cum_.
    std::size_t Index(std::size_t byte) const {
        auto it = std::lower_bound(cps_.begin(), cps_.end(), byte, [](const CodePoint& cp, std::size_t b) { return cp.at < b; });
        return static_cast<std::size_t>(it - cps_.begin());
    }
    float Width(std::size_t from, std::size_t to) const { return cum_[Index(to)] - cum_[Index(from)]; }
    std::size_t TrimBlanks(std::size_t from, std::size_t to) const {
        std::size_t i = Index(to);
        const std::size_t stop = Index(from);
        while (i > stop && IsBlank(cps_[i - 1].c)) --i;
        return i < cps_.size() ? cps_[i].at : text_.size();
    }

    // Whether a line running from `lineStart` may end at the opportunity `at` (before `end`).
    bool MayBreakAt(std::size_t lineStart, std::size_t at) const {
        // `next` is the character that would open the following line; `last` ends up one past the
        // final non-blank character of this one.
        const std::size_t next = Index(at);
        if (next < cps_.size() && NeverStartsALine(cps_[next].c)) return false;
        std::size_t last = next;
        const std::size_t stop = Index(lineStart);
        while (last > stop && IsBlank(cps_[last - 1].c)) --last;
        if (last == stop) return false;  // nothing but blanks on the line
        if (NeverEndsALine(cps_[last - 1].c)) return false;
        // A short run without letters ("·", "1.", "(2)", "①") is a marker: it stays with its text.
        constexpr std::size_t kMarkerLength = 4;
        // Counts characters without the trailing blanks. In "1. 物品" the break after the space
        // leaves "1.", two characters and no letter, so it is refused. Chinese characters count as
        // alphabetic, so a line holding just "物品" may end there.
        if (last - stop <= kMarkerLength &&
            std::none_of(cps_.begin() + static_cast<std::ptrdiff_t>(stop), cps_.begin() + static_cast<std::ptrdiff_t>(last),
                         [](const CodePoint& cp) { return IsLetter(cp.c); }))
            return false;
        return true;
    }

    // The last opportunity whose line fits, or npos when even the first allowed one overflows.
    std::size_t FitAtOpportunity(std::size_t lineStart, std::size_t end) const {
        std::size_t best = std::string_view::npos;
        // Strictly after lineStart, so the chosen cut moves the text forward and Wrap cannot loop
        // on the spot.
        auto it = std::upper_bound(ops_.begin(), ops_.end(), lineStart);
        for (;; ++it) {
            // Opportunities cover the whole text, so those at or past this paragraph's end are
            // clamped to `end`, the last candidate. It skips MayBreakAt, as the paragraph has to
            // stop there anyway.
            const std::size_t at = (it == ops_.end() || *it >= end) ? end : *it;
            if (at == end || MayBreakAt(lineStart, at)) {
                // Stops at the first overflow, which relies on advances not being negative. At 10
                // per character and a width of 55, "ab cd ef" has candidates 3, 6 and 8: "ab" is
                // 20, "ab cd" is 50, the whole is 80, so the result is 6.
                if (Width(lineStart, at == end ? end : TrimBlanks(lineStart, at)) > wrap_ + kSlack) break;
                best = at;
            }
            if (at == end) break;
        }
        return best;
    }

    // No opportunity fits: as many characters as fit (at least one), stepping back past punctuation that
    // must not begin or end a line.
    std::size_t ForcedCut(std::size_t lineStart, std::size_t end) const {
        const std::size_t first = Index(lineStart);
        const std::size_t last = Index(end);
        // Starts with one character taken, even if it is wider than the line; otherwise the cut
        // could equal lineStart and Wrap would never finish. Needs lineStart < end.
        std::size_t k = first + 1;
        while (k < last && cum_[k + 1] - cum_[first] <= wrap_ + kSlack) ++k;
        const std::size_t fitted = k;
        // A cut at the paragraph's end splits nothing.
        auto splitsPunctuation = [&](std::size_t i) {
            // Looks at both sides of the cut. With room for four characters, "abcd。" would start a
            // line with the full stop, so the cut steps back to give "abc" and "d。".
            return i < last && (NeverStartsALine(cps_[i].c) || NeverEndsALine(cps_[i - 1].c));
        };
        while (k > first + 1 && splitsPunctuation(k)) --k;
        // Stepping back found no clean cut, as in a long run of "…". The widest fit is used then,
        // rather than a line of one character.
        if (splitsPunctuation(k)) k = fitted;
        return k < cps_.size() ? cps_[k].at : text_.size();
    }

    static constexpr float kSlack = 1e-3f;  // float sums of advances must not push an exact fit over

    std::string_view text_;
    const std::vector<CodePoint>& cps_;
    const std::vector<float>& cum_;
    const std::vector<std::size_t>& ops_;
    float wrap_;
};

}  // namespace

std::vector<std::size_t> LineBreakOpportunities(std::string_view utf8) {
    std::vector<std::size_t> out;
    if (utf8.empty()) return {0};
    const std::vector<CodePoint> cps = Decode(utf8);
    // ICU counts in int32_t, so very long text takes the same path as missing rules: a break
    // before every character but the first.
    icu::BreakIterator* it = utf8.size() < static_cast<std::size_t>(INT32_MAX / 2) ? LineIterator() : nullptr;
    if (it == nullptr) {
        for (std::size_t i = 1; i < cps.size(); ++i) out.push_back(cps[i].at);
        out.push_back(utf8.size());
        return out;
    }
    icu::UnicodeString u;
    std::vector<std::size_t> byteAt;  // UTF-16 index -> byte offset
    byteAt.reserve(utf8.size() + 1);
    for (const CodePoint& cp : cps) {
        const int32_t before = u.length();
        u.append(static_cast<UChar32>(cp.c));
        // A character outside the 16-bit range takes two UTF-16 units, and both map to its first
        // byte. "a😀b" gives 0, 1, 1, 5 and then the size, 6.
        for (int32_t k = before; k < u.length(); ++k) byteAt.push_back(cp.at);
    }
    byteAt.push_back(utf8.size());
    it->setText(u);
    // following(0) finds the first boundary after 0, so the start of the text is not reported as a
    // break.
    for (int32_t p = it->following(0); p != icu::BreakIterator::DONE; p = it->next())
        out.push_back(byteAt[static_cast<std::size_t>(std::clamp(p, 0, u.length()))]);
    // Static because the thread's iterator outlives this call, while `u` is destroyed on return.
    static const icu::UnicodeString kNothing;
    it->setText(kNothing);  // the iterator keeps a reference to its text
    if (out.empty() || out.back() != utf8.size()) out.push_back(utf8.size());
    return out;
}

std::vector<TextLineSpan> LayoutTextLines(std::string_view utf8, float wrapWidth, const GlyphAdvance& advance,
                                          const std::vector<std::size_t>* opportunities) {
    const std::vector<CodePoint> cps = Decode(utf8);
    std::vector<float> cum(cps.size() + 1, 0.0f);
    // A line feed has no width and is never passed to `advance`. Advances of 10 and 20 give the
    // sums 0, 10, 30.
    for (std::size_t i = 0; i < cps.size(); ++i) cum[i + 1] = cum[i] + (cps[i].c == U'\n' ? 0.0f : advance(cps[i].c));
    // Declared at function level because the wrapper refers to it until the last paragraph is
    // done.
    std::vector<std::size_t> own;
    if (wrapWidth > 0.0f && opportunities == nullptr) {
        own = LineBreakOpportunities(utf8);
        opportunities = &own;
    }
    // Stands in when nothing is wrapped and no opportunities were passed; the wrapper is built but
    // not used then.
    static const std::vector<std::size_t> kNone;
    ParagraphWrapper wrapper(utf8, cps, cum, opportunities ? *opportunities : kNone, wrapWidth);
    auto indexOf = [&cps](std::size_t byte) {
        return static_cast<std::size_t>(
            std::lower_bound(cps.begin(), cps.end(), byte, [](const CodePoint& cp, std::size_t b) { return cp.at < b; }) -
            cps.begin());
    };
    std::vector<TextLineSpan> lines;
    // Gives one paragraph more than there are line feeds: "a\n" yields [0, 1) and the empty [2,
    // 2), and empty text yields one empty line.
    for (std::size_t start = 0;;) {
        const std::size_t nl = utf8.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? utf8.size() : nl;
        if (wrapWidth > 0.0f) wrapper.Wrap(start, end, lines);
        else lines.push_back({start, end, cum[indexOf(end)] - cum[indexOf(start)]});
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> WrapText(std::string_view utf8, float wrapWidth, const GlyphAdvance& advance) {
    std::vector<std::string> out;
    for (const TextLineSpan& l : LayoutTextLines(utf8, wrapWidth, advance)) out.emplace_back(utf8.substr(l.begin, l.end - l.begin));
    return out;
}

}  // namespace engine
