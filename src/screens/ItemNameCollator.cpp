/*
 * Orders two UTF-8 strings with one shared ICU Chinese collator, built on the first comparison,
 * and falls back to plain byte order whenever ICU reports a failure.
 */
#include "screens/ItemNameCollator.h"

#include "engine/core/Log.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>
#include <mutex>

namespace {
// call_once keeps two threads from building the collator twice; a failed build is not retried, so
// null stays the answer from then on.
icu::Collator* Collator() {
    static std::unique_ptr<icu::Collator> collator;
    static std::once_flag once;
    std::call_once(once, [] {
        UErrorCode status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale("zh"), status));
        if (U_FAILURE(status)) {
            engine::Log::Error("中文排序规则不可用，按字节顺序排序");
            collator.reset();
        }
    });
    return collator.get();
}
}  // namespace

int ItemNameCollator::Compare(const std::string& a, const std::string& b) {
    icu::Collator* c = Collator();
    if (c == nullptr) return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = c->compareUTF8(a, b, status);
    if (U_FAILURE(status)) return a.compare(b);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}
