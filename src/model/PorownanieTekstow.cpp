/*
 * Orders texts and Variants and gives -1, 0 or 1. The code-based comparisons share PorownajKodami,
 * which walks two texts unit by unit and maps each unit through a code function: the code page
 * table, the bare unit, or either after folding a to z. The language comparisons go through
 * PorownajICU and a per-thread cache of collators. PorownajTeksty and PorownajTekstyWide choose
 * between these ways by locale number, and PorownajVarianty first chooses by the types of its
 * operands.
 */
#include "PorownanieTekstow.h"

#include "CodePages.h"
#include "Exceptions.h"
#include "QVFunUzytkowe.h"
#include "Variant.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>

namespace {

int16_t Znak(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// Order codes of all UTF-16 code units, built once.
const std::array<char16_t, 65536>& TablicaKodowCP1250()
{
    static const std::array<char16_t, 65536> table = [] {
        std::array<char16_t, 65536> t{};
        for (uint32_t c = 0; c < 65536; ++c) t[c] = static_cast<char16_t>(c);
        // Characters of the code page's upper half sort by their byte ...
        for (uint32_t c = 128; c < 65536; ++c) {
            // A character takes its byte as its code: Ś (U+015A) becomes 0x8C = 140 and Ą (U+0104)
            // becomes 0xA5 = 165, so Ś orders before Ą although its UTF-16 value is higher. Both
            // stay above Z (90).
            const int b = qv::CodePageByte(static_cast<char16_t>(c), qv::CP_POLISH);
            if (b >= 128 && static_cast<uint32_t>(b) != c) t[c] = static_cast<char16_t>(b);
        }
        // ... and a character 128 to 255 that the page holds elsewhere sorts
        // as the page's character at that byte.
        for (uint32_t c = 128; c < 256; ++c) {
            const char byte = static_cast<char>(c);
            const char16_t atByte = qv::DecodeCodePage(&byte, 1, qv::CP_POLISH).at(0).unicode();
            // Completes the exchange: when CodePageByte has no byte for U+00A5, that character
            // takes 0x0104, the code Ą gave up above. Left at 0xA5 it would compare equal to Ą.
            if (atByte != c && qv::CodePageByte(static_cast<char16_t>(c), qv::CP_POLISH) < 0) t[c] = atByte;
        }
        return t;
    }();
    return table;
}

char16_t ZlozAZ(char16_t c) { return qv::AsciiUpper(c).unicode(); }

// The first pair of differing codes decides; when the shorter text is a prefix of the longer one,
// the shorter orders first, so "Ala" against "Alab" gives -1. Units are compared singly, so
// surrogate pairs are not joined into one character. The code function must depend on the unit
// alone for the order to be consistent.
template <class Kod>
int16_t PorownajKodami(const QString& a, const QString& b, Kod kod)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* pb = reinterpret_cast<const char16_t*>(b.utf16());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ka = kod(pa[i]);
        const char16_t kb = kod(pb[i]);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Collators per thread: ICU collators must not be shared while in use.
icu::Collator& Kolator(uint32_t p_LocaleID, bool p_IgnorujLitery)
{
    thread_local std::map<std::pair<uint32_t, bool>, std::unique_ptr<icu::Collator>> cache;
    // The case flag is part of the key because strength is set on the collator itself. A throw
    // below leaves the slot null, so the next call with the same key tries again.
    auto& slot = cache[{p_LocaleID, p_IgnorujLitery}];
    if (!slot) {
        char name[ULOC_FULLNAME_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        // The invariant locale skips the lookup and keeps the name empty, which ICU takes as its
        // root locale.
        if (p_LocaleID != LOCALE_INVARIANT) {
            uloc_getLocaleForLCID(p_LocaleID, name, sizeof name, &status);
            if (U_FAILURE(status) || name[0] == 0)
                throw EOSError(QStringLiteral("Nieznany identyfikator języka %1").arg(p_LocaleID), 87);
        }
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale(name), status));
        // U_FAILURE lets ICU's warnings pass, such as the one for falling back to a more general
        // locale's rules.
        if (U_FAILURE(status) || !c)
            throw EOSError(
                QStringLiteral("Błąd porównania tekstów (%1)").arg(QString::fromLatin1(u_errorName(status))));
        // Secondary strength still tells accents apart but not case, so "a" equals "A"; tertiary
        // strength also counts case.
        c->setStrength(p_IgnorujLitery ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
        slot = std::move(c);
    }
    return *slot;
}

int16_t PorownajICU(const char16_t* a, qsizetype na, const char16_t* b, qsizetype nb, uint32_t p_LocaleID,
                    bool p_IgnorujLitery)
{
    UErrorCode status = U_ZERO_ERROR;
    // The explicit lengths let a text contain zero units without ending there.
    const UCollationResult r =
        Kolator(p_LocaleID, p_IgnorujLitery).compare(a, static_cast<int32_t>(na), b, static_cast<int32_t>(nb), status);
    if (U_FAILURE(status))
        throw EOSError(QStringLiteral("Błąd porównania tekstów (%1)").arg(QString::fromLatin1(u_errorName(status))));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int16_t PorownajICU(const QString& a, const QString& b, uint32_t p_LocaleID, bool p_IgnorujLitery)
{
    return PorownajICU(reinterpret_cast<const char16_t*>(a.utf16()), a.size(),
                       reinterpret_cast<const char16_t*>(b.utf16()), b.size(), p_LocaleID, p_IgnorujLitery);
}

// A null pointer has length 0, so the pointer comparisons treat it as an empty text. Any other
// pointer must lead to a terminating zero, as nothing else stops the count.
qsizetype Dlugosc(const char16_t* p)
{
    qsizetype n = 0;
    if (p)
        while (p[n]) ++n;
    return n;
}

bool JestCP1250(uint32_t locale) { return locale == LOCALE_CP1250 || locale == LOCALE_DOMYSLNY; }

}  // namespace

char16_t KodZnakuWgCP1250(char16_t p_Znak) { return TablicaKodowCP1250()[p_Znak]; }

int16_t PorownajWgCP1250(const QString& p_Tekst1, const QString& p_Tekst2)
{
    const auto& t = TablicaKodowCP1250();
    return PorownajKodami(p_Tekst1, p_Tekst2, [&t](char16_t c) { return t[c]; });
}

int16_t PorownajWgCP1250IgnorujLitery(const QString& p_Tekst1, const QString& p_Tekst2)
{
    const auto& t = TablicaKodowCP1250();
    // Folding comes before the table, and touches only a to z: "a" and "A" both get 65, while ą
    // (185) and Ą (165) stay different.
    return PorownajKodami(p_Tekst1, p_Tekst2, [&t](char16_t c) { return t[ZlozAZ(c)]; });
}

int16_t PorownajOrdinalnie(const QString& p_Tekst1, const QString& p_Tekst2)
{
    return PorownajKodami(p_Tekst1, p_Tekst2, [](char16_t c) { return c; });
}

int16_t PorownajOrdinalnieIgnorujLitery(const QString& p_Tekst1, const QString& p_Tekst2)
{
    return PorownajKodami(p_Tekst1, p_Tekst2, ZlozAZ);
}

int16_t PorownajAnsi(const QByteArray& p_Tekst1, const QByteArray& p_Tekst2)
{
    // memcmp compares bytes as unsigned, so those above 127 order after ASCII. It may return any
    // nonzero number, hence Znak.
    const int r = std::memcmp(p_Tekst1.constData(), p_Tekst2.constData(),
                              static_cast<size_t>(std::min(p_Tekst1.size(), p_Tekst2.size())));
    if (r != 0) return Znak(r);
    return p_Tekst1.size() == p_Tekst2.size() ? 0 : (p_Tekst1.size() < p_Tekst2.size() ? -1 : 1);
}

int16_t PorownajAnsiIgnorujLitery(const QByteArray& p_Tekst1, const QByteArray& p_Tekst2)
{
    const qsizetype n = std::min(p_Tekst1.size(), p_Tekst2.size());
    for (qsizetype i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(p_Tekst1[i]);
        unsigned char b = static_cast<unsigned char>(p_Tekst2[i]);
        // Folding goes to upper case, which also decides the place of the characters between Z and
        // a: "_" (95) orders after "a" here (65), but before it in PorownajAnsi (97). Bytes
        // outside a to z keep their values.
        if (a >= 'a' && a <= 'z') a -= 32;
        if (b >= 'a' && b <= 'z') b -= 32;
        if (a != b) return a < b ? -1 : 1;
    }
    return p_Tekst1.size() == p_Tekst2.size() ? 0 : (p_Tekst1.size() < p_Tekst2.size() ? -1 : 1);
}

// Collation order, not code order: "a" comes before "B" here, though 97 is greater than 66. Case
// still counts.
int16_t PorownajZnaki(QChar p_Znak1, QChar p_Znak2)
{
    const char16_t a = p_Znak1.unicode();
    const char16_t b = p_Znak2.unicode();
    return PorownajICU(&a, 1, &b, 1, LOCALE_INVARIANT, false);
}

// Goes to ICU for every locale number, with no branch for the code page. LOCALE_INVARIANT
// therefore means ICU's root order here, not the ordinal order it selects in PorownajTeksty.
int16_t PorownajTekstyLocale(const QString& p_Tekst1, const QString& p_Tekst2, uint32_t p_LocaleID)
{
    return PorownajICU(p_Tekst1, p_Tekst2, p_LocaleID, false);
}

int16_t PorownajTekstyIgnorujLitery(const QString& p_Tekst1, const QString& p_Tekst2, uint32_t p_LocaleID)
{
    return PorownajICU(p_Tekst1, p_Tekst2, p_LocaleID, true);
}

int16_t PorownajWideLocale(const QString& p_Tekst1, const QString& p_Tekst2, uint32_t p_LocaleID)
{
    return PorownajICU(p_Tekst1, p_Tekst2, p_LocaleID, false);
}

int16_t PorownajWideIgnorujLitery(const QString& p_Tekst1, const QString& p_Tekst2, uint32_t p_LocaleID)
{
    return PorownajICU(p_Tekst1, p_Tekst2, p_LocaleID, true);
}

int16_t PorownajPWideCharLocale(const char16_t* p_Tekst1, const char16_t* p_Tekst2, uint32_t p_LocaleID)
{
    return PorownajICU(p_Tekst1, Dlugosc(p_Tekst1), p_Tekst2, Dlugosc(p_Tekst2), p_LocaleID, false);
}

int16_t PorownajPWideCharIgnorujLitery(const char16_t* p_Tekst1, const char16_t* p_Tekst2, uint32_t p_LocaleID)
{
    return PorownajICU(p_Tekst1, Dlugosc(p_Tekst1), p_Tekst2, Dlugosc(p_Tekst2), p_LocaleID, true);
}

// Only rlRozmLiterNiewazny ignores case. With locale 0, "a" against "B" gives 1 when case counts
// (97 > 66) and -1 when it is ignored (65 < 66).
int16_t PorownajTeksty(const QString& p_Tekst1, const QString& p_Tekst2, TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID)
{
    const bool ignoruj = p_RozmLiter == rlRozmLiterNiewazny;
    if (JestCP1250(p_LocaleID))
        return ignoruj ? PorownajWgCP1250IgnorujLitery(p_Tekst1, p_Tekst2) : PorownajWgCP1250(p_Tekst1, p_Tekst2);
    if (p_LocaleID == LOCALE_INVARIANT)
        return ignoruj ? PorownajOrdinalnieIgnorujLitery(p_Tekst1, p_Tekst2) : PorownajOrdinalnie(p_Tekst1, p_Tekst2);
    return PorownajICU(p_Tekst1, p_Tekst2, p_LocaleID, ignoruj);
}

// Differs from PorownajTeksty in the code page locales: with locale 0, "Ą" against "Ś" gives -1
// here (260 < 346) but 1 there (165 > 140).
int16_t PorownajTekstyWide(const QString& p_Tekst1, const QString& p_Tekst2, TRozmiarLiter p_RozmLiter,
                           uint32_t p_LocaleID)
{
    const bool ignoruj = p_RozmLiter == rlRozmLiterNiewazny;
    if (JestCP1250(p_LocaleID) || p_LocaleID == LOCALE_INVARIANT)
        return ignoruj ? PorownajOrdinalnieIgnorujLitery(p_Tekst1, p_Tekst2) : PorownajOrdinalnie(p_Tekst1, p_Tekst2);
    return PorownajICU(p_Tekst1, p_Tekst2, p_LocaleID, ignoruj);
}

int16_t PorownajVarianty(const Variant& p_Wartosc1, const Variant& p_Wartosc2, TRozmiarLiter p_RozmLiter,
                         uint32_t p_LocaleID)
{
    const Variant& a = p_Wartosc1.Deref();
    const Variant& b = p_Wartosc2.Deref();
    const bool pustyA = a.IsEmpty() || a.IsNull();
    const bool pustyB = b.IsEmpty() || b.IsNull();
    // Settled before any conversion to text, so a blank never compares as an empty string. Empty
    // and Null are equal to each other.
    if (pustyA || pustyB) return pustyA && pustyB ? 0 : (pustyA ? -1 : 1);

    const TVarType ta = a.VarType();
    const TVarType tb = b.VarType();
    const bool wideB = tb == varOleStr || tb == varUStrArg || tb == varUString;
    // A wide first operand makes it a text comparison whatever the second one is: wide "10"
    // against the number 9 with locale 0 compares "1" with "9" and gives -1.
    if (ta == varOleStr || ta == varUStrArg || ta == varUString)
        return PorownajTekstyWide(a.AsString(), b.AsString(), p_RozmLiter, p_LocaleID);
    if (ta == varString) {
        // The listed numeric types leave the switch and go on to VarCompareValue; against any
        // other type the comparison is made on texts.
        switch (tb) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
        case varDouble: break;
        default:
            // One wide operand is enough for the wide rules, so a pair of texts follows the same
            // rules in either order.
            if (wideB) return PorownajTekstyWide(a.AsString(), b.AsString(), p_RozmLiter, p_LocaleID);
            return PorownajTeksty(a.AsString(), b.AsString(), p_RozmLiter, p_LocaleID);
        }
    }
    switch (VarCompareValue(a, b)) {
    case TVariantRelationship::vrEqual: return 0;
    case TVariantRelationship::vrGreaterThan: return 1;
    // Takes in every relationship other than equal and greater, not just less.
    default: return -1;
    }
}
