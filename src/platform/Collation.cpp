/*
 * Compares two texts by ICU's Polish rules and reduces the result to -1, 0 or 1. Both public
 * functions go through Compare, which takes its collator from PolishCollator. Each thread creates
 * a collator the first time it needs a given strength and keeps it, so the strength is set once
 * and later calls pay only for the comparison.
 */
#include "Collation.h"
#include "Exceptions.h"

#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>

namespace qv {

namespace {
// One collator per thread and strength: ICU collators must not be shared
// between threads while their attributes may change.
icu::Collator& PolishCollator(bool caseSensitive)
{
    thread_local std::unique_ptr<icu::Collator> tertiary, secondary;
    std::unique_ptr<icu::Collator>& slot = caseSensitive ? tertiary : secondary;
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Collator::createInstance(icu::Locale("pl", "PL"), status));
        if (U_FAILURE(status) || !slot)
            throw Exception(
                QStringLiteral("ICU: no Polish collation (%1)").arg(QString::fromLatin1(u_errorName(status))));
        // Tertiary strength tells a from A; secondary treats them as equal but still tells a from
        // ą.
        slot->setStrength(caseSensitive ? icu::Collator::TERTIARY : icu::Collator::SECONDARY);
    }
    return *slot;
}

int Compare(const QString& a, const QString& b, bool caseSensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = PolishCollator(caseSensitive)
                                   .compare(reinterpret_cast<const char16_t*>(a.utf16()),
                                            static_cast<int32_t>(a.size()),
                                            reinterpret_cast<const char16_t*>(b.utf16()),
                                            static_cast<int32_t>(b.size()), status);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}
}  // namespace

int CompareStrPolish(const QString& a, const QString& b) { return Compare(a, b, true); }
int CompareTextPolish(const QString& a, const QString& b) { return Compare(a, b, false); }

}  // namespace qv
