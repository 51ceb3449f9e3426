/*
 * Holds a value under a kind tag, converts it to other kinds and compares it with another value.
 * Constructors and factories set the tag and fill the one storage member that belongs to it, so
 * each reader must pick its member by the tag. Conversions first follow references, then switch on
 * the kind; the integer targets share ToOrdinal, which also checks the range. Failures leave
 * through CastError or OverflowError. Comparison is built on the same conversions, and
 * VarSameValue turns the errors it raises into a plain false.
 */
#include "Variant.h"
#include "CodePages.h"
#include "Collation.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <cmath>
#include <limits>

namespace {

// Tests the whole tag, so a kind with the array or reference bit set does not count as text.
bool IsStringKind(TVarType t)
{
    return t == varOleStr || t == varString || t == varUString || t == varStrArg || t == varUStrArg;
}

// Boolean belongs here because it converts to a whole number, -1 or 0.
bool IsOrdinalKind(TVarType t)
{
    switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
    case varBoolean: return true;
    default: return false;
    }
}

// Currency is listed although it is stored as a scaled integer in FV.i; code that needs exact
// amounts must test for varCurrency before treating it as a float.
bool IsFloatKind(TVarType t) { return t == varSingle || t == varDouble || t == varCurrency || t == varDate; }

QString CastMessage(TVarType from, TVarType to)
{
    return QStringLiteral("Could not convert variant of type (%1) into type (%2)")
        .arg(VarTypeAsText(from), VarTypeAsText(to));
}

// Rounds half to even, the platform's rounding of floats to integers.
double RoundEven(double v) { return std::nearbyint(v); }

}  // namespace

// ---------------------------------------------------------------- construction

Variant::Variant(bool v) : FType(varBoolean) { FV.b = v; }
// Every integer kind but UInt64 is widened into FV.i, LongWord included, so readers can handle
// them in one case.
Variant::Variant(int8_t v) : FType(varShortInt) { FV.i = v; }
Variant::Variant(uint8_t v) : FType(varByte) { FV.i = v; }
Variant::Variant(int16_t v) : FType(varSmallint) { FV.i = v; }
Variant::Variant(uint16_t v) : FType(varWord) { FV.i = v; }
Variant::Variant(int32_t v) : FType(varInteger) { FV.i = v; }
Variant::Variant(uint32_t v) : FType(varLongWord) { FV.i = v; }
Variant::Variant(long v) : FType(varInt64) { FV.i = v; }
Variant::Variant(long long v) : FType(varInt64) { FV.i = v; }
// Needs FV.u, because values above INT64_MAX would read as negative through FV.i.
Variant::Variant(unsigned long v) : FType(varUInt64) { FV.u = v; }
Variant::Variant(unsigned long long v) : FType(varUInt64) { FV.u = v; }
Variant::Variant(float v) : FType(varSingle) { FV.f = v; }
Variant::Variant(double v) : FType(varDouble) { FV.d = v; }
Variant::Variant(Currency v) : FType(varCurrency) { FV.i = v.Raw; }
Variant::Variant(const QString& v) : FType(varUString), FStr(v) {}
Variant::Variant(const char16_t* v) : FType(varUString), FStr(QString::fromUtf16(v)) {}
Variant::Variant(const char* utf8) : FType(varUString), FStr(QString::fromUtf8(utf8)) {}

Variant Variant::Null()
{
    Variant v;
    v.FType = varNull;
    return v;
}

// A date sits in FV.d just like a Double; only the tag makes it print and convert as a date.
Variant Variant::FromDate(TDateTime value)
{
    Variant v;
    v.FType = varDate;
    v.FV.d = value;
    return v;
}

Variant Variant::FromOleStr(const QString& value)
{
    Variant v(value);
    v.FType = varOleStr;
    return v;
}

// The bytes are kept undecoded together with their code page, and AsString decodes them on demand.
Variant Variant::FromAnsi(const QByteArray& bytes, uint16_t codePage)
{
    Variant v;
    v.FType = varString;
    v.FAnsi = bytes;
    v.FCodePage = codePage;
    return v;
}

Variant Variant::FromError(int32_t code)
{
    Variant v;
    v.FType = varError;
    v.FV.i = code;
    return v;
}

Variant Variant::EmptyParam() { return FromError(VAR_PARAMNOTFOUND); }

// The items are moved into heap storage that this variant alone owns.
Variant Variant::FromArray(std::vector<Variant> items)
{
    Variant v;
    v.FType = varArray | varVariant;
    v.FArray = std::make_unique<std::vector<Variant>>(std::move(items));
    return v;
}

// Stores the bare pointer. A null target is allowed: Deref then stops at the reference itself, and
// conversions raise a cast error.
Variant Variant::ByRef(Variant* target)
{
    Variant v;
    v.FType = varByRef | varVariant;
    v.FV.ref = target;
    return v;
}

// An array is copied in depth, item by item, while a reference copies only its pointer, so both
// variants then refer to the same target.
Variant::Variant(const Variant& other)
    : FType(other.FType), FV(other.FV), FCodePage(other.FCodePage), FStr(other.FStr), FAnsi(other.FAnsi),
      FArray(other.FArray ? std::make_unique<std::vector<Variant>>(*other.FArray) : nullptr)
{
}

Variant::Variant(Variant&& other) noexcept
    : FType(other.FType), FV(other.FV), FCodePage(other.FCodePage), FStr(std::move(other.FStr)),
      FAnsi(std::move(other.FAnsi)), FArray(std::move(other.FArray))
{
    // Makes the source read as Empty, although FV still holds its old bits.
    other.FType = varEmpty;
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        // The full copy comes first for two reasons: a failed allocation leaves this variant
        // unchanged, and the source may be an item of this variant's own array, which the move
        // then releases.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    // Without this test a self-move would end by marking the value Empty.
    if (this != &other) {
        FType = other.FType;
        FV = other.FV;
        FCodePage = other.FCodePage;
        FStr = std::move(other.FStr);
        FAnsi = std::move(other.FAnsi);
        FArray = std::move(other.FArray);
        other.FType = varEmpty;
    }
    return *this;
}

Variant::~Variant() = default;

// Releases text, bytes and array and resets the code page. On a reference it drops the link and
// leaves the target untouched.
void Variant::Clear() { *this = Variant(); }

// ---------------------------------------------------------------- raw access

int32_t Variant::ErrorCode() const { return FType == varError ? static_cast<int32_t>(FV.i) : 0; }
uint16_t Variant::AnsiCodePage() const { return FCodePage; }

const std::vector<Variant>& Variant::ArrayItems() const
{
    // Looks at this variant alone, so a reference to an array must go through Deref first.
    if (!FArray) throw EVariantInvalidOpError(QStringLiteral("Invalid variant operation"));
    return *FArray;
}

Variant* Variant::RefTarget() const { return (FType & varByRef) ? FV.ref : nullptr; }

// Follows a chain of references to its last variant, so references must not form a ring. The
// result is not owned and lives only as long as that variant.
const Variant& Variant::Deref() const
{
    const Variant* v = this;
    while ((v->FType & varByRef) && v->FV.ref) v = v->FV.ref;
    return *v;
}

// ---------------------------------------------------------------- conversions

void Variant::CastError(TVarType target) const { throw EVariantTypeCastError(CastMessage(FType, target)); }

// The source kind named is that of the object the call is made on, which is why conversions
// restart on the referenced variant before they can fail.
void Variant::OverflowError(TVarType target) const
{
    throw EVariantOverflowError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                                    .arg(VarTypeAsText(FType), VarTypeAsText(target)));
}

// Common path of the integer conversions, with lo and hi both allowed values. The 128-bit result
// spans Int64 and UInt64 together, so one check at the end serves every target: AsByte on 300
// reaches it with r = 300 and hi = 255 and overflows.
__int128 Variant::ToOrdinal(TVarType target, __int128 lo, __int128 hi) const
{
    const Variant& v = Deref();
    // Starts again on the target, so that FType and FV below, and the kind shown in errors, are
    // those of the referenced value.
    if (&v != this) return v.ToOrdinal(target, lo, hi);
    __int128 r = 0;
    auto fromFloat = [&](double d) {
        // NaN and the infinities have no integer value, and converting them would be undefined.
        if (!std::isfinite(d)) OverflowError(target);
        // Halves go to the even neighbour under the default rounding mode, which nearbyint
        // follows: 2.5 gives 2 and 3.5 gives 4.
        const long double rd = RoundEven(d);
        // The limits are plus and minus 2 to the power 64, far inside what __int128 holds. The
        // value 2^64 itself passes here and is stopped by the final range check.
        if (rd < -1.8446744073709551616e19L || rd > 1.8446744073709551616e19L) OverflowError(target);
        return static_cast<__int128>(rd);
    };
    switch (FType) {
    case varEmpty: r = 0; break;
    // True is -1, so it fits the signed targets and overflows the unsigned ones.
    case varBoolean: r = FV.b ? -1 : 0; break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: r = FV.i; break;
    case varUInt64: r = FV.u; break;
    case varSingle: r = fromFloat(FV.f); break;
    case varDouble:
    case varDate: r = fromFloat(FV.d); break;
    case varCurrency: {
        // exact: the amount rounded half to even
        const __int128 raw = FV.i;
        // Division truncates toward zero and rem takes the sign of raw, hence the absolute value
        // in the next step.
        __int128 q = raw / Currency::Scale, rem = raw % Currency::Scale;
        const __int128 twice = 2 * (rem < 0 ? -rem : rem);
        // Doubling the remainder tests for a half without fractions. An amount of 2.5 has q = 2,
        // even, and stays 2; 3.5 has q = 3 and becomes 4. The direction comes from raw because q
        // can be 0: -0.7 must become -1.
        if (twice > Currency::Scale || (twice == Currency::Scale && (q & 1))) q += raw < 0 ? -1 : 1;
        r = q;
        break;
    }
    default:
        if (IsStringKind(FType)) {
            const QString s = AsString();
            int64_t i64;
            uint64_t u64;
            double d;
            // Whole numbers are tried before floating point to keep every digit: 9007199254740993
            // read as a double would end in 2. Text that only reads as a float is rounded like a
            // Double.
            if (TryStrToInt64(s, i64))
                r = i64;
            else if (TryStrToUInt64(s, u64))
                r = u64;
            else if (TryStrToFloat(s, d))
                r = fromFloat(d);
            else
                CastError(target);
            break;
        }
        CastError(target);
    }
    // Text lands here too, so a readable number that is too large raises an overflow, not a cast
    // error.
    if (r < lo || r > hi) OverflowError(target);
    return r;
}

// In this group the casts lose nothing, since ToOrdinal has already held the value to the bounds
// passed.
int8_t Variant::AsShortInt() const { return static_cast<int8_t>(ToOrdinal(varShortInt, INT8_MIN, INT8_MAX)); }
uint8_t Variant::AsByte() const { return static_cast<uint8_t>(ToOrdinal(varByte, 0, UINT8_MAX)); }
int16_t Variant::AsSmallint() const { return static_cast<int16_t>(ToOrdinal(varSmallint, INT16_MIN, INT16_MAX)); }
uint16_t Variant::AsWord() const { return static_cast<uint16_t>(ToOrdinal(varWord, 0, UINT16_MAX)); }
int32_t Variant::AsInteger() const { return static_cast<int32_t>(ToOrdinal(varInteger, INT32_MIN, INT32_MAX)); }
uint32_t Variant::AsLongWord() const { return static_cast<uint32_t>(ToOrdinal(varLongWord, 0, UINT32_MAX)); }
int64_t Variant::AsInt64() const { return static_cast<int64_t>(ToOrdinal(varInt64, INT64_MIN, INT64_MAX)); }
uint64_t Variant::AsUInt64() const { return static_cast<uint64_t>(ToOrdinal(varUInt64, 0, UINT64_MAX)); }

// Integers beyond 2^53 may lose their last digits here, which is why VarCompareValue compares
// whole numbers through ToOrdinal instead.
double Variant::AsDouble() const
{
    const Variant& v = Deref();
    if (&v != this) return v.AsDouble();
    switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FV.b ? -1 : 0;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return static_cast<double>(FV.i);
    case varUInt64: return static_cast<double>(FV.u);
    case varSingle: return FV.f;
    case varDouble:
    case varDate: return FV.d;
    case varCurrency: return Currency::FromRaw(FV.i).ToDouble();
    default:
        if (IsStringKind(FType)) {
            double d;
            if (TryStrToFloat(AsString(), d)) return d;
        }
        // Reached by unreadable text as well as by Null, errors and arrays.
        CastError(varDouble);
    }
}

float Variant::AsSingle() const
{
    if (Deref().FType == varSingle) return Deref().FV.f;
    double d;
    try {
        d = AsDouble();
    } catch (const EVariantTypeCastError&) {
        // Raised anew so that the message names Single as the target, not the Double used on the
        // way.
        CastError(varSingle);
    }
    // Only finite values can overflow, such as 1e39; NaN and the infinities exist in float and
    // pass through.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) OverflowError(varSingle);
    return static_cast<float>(d);
}

Currency Variant::AsCurrency() const
{
    const Variant& v = Deref();
    if (&v != this) return v.AsCurrency();
    Currency c;
    switch (FType) {
    case varCurrency: return Currency::FromRaw(FV.i);
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varBoolean:
    case varEmpty:
        // Boolean fills only FV.b and Empty fills nothing, so both are mapped to a number here
        // instead of being read from FV.i. A whole number that fits Int64 can still be too large
        // once scaled.
        if (!Currency::TryFromInt64(FType == varBoolean ? (FV.b ? -1 : 0) : (FType == varEmpty ? 0 : FV.i), c))
            OverflowError(varCurrency);
        return c;
    case varUInt64:
        // The limit is tested before the cast, since 18446744073709551615 would otherwise turn
        // into -1 and be accepted.
        if (FV.u > static_cast<uint64_t>(INT64_MAX) || !Currency::TryFromInt64(static_cast<int64_t>(FV.u), c))
            OverflowError(varCurrency);
        return c;
    case varSingle:
    case varDouble:
    case varDate:
        if (!Currency::TryFromDouble(FType == varSingle ? FV.f : FV.d, c)) OverflowError(varCurrency);
        return c;
    default:
        if (IsStringKind(FType)) {
            if (TryStrToCurr(AsString(), c)) return c;
            double d;
            // This parse only chooses the error: text that is a number but not a valid amount
            // overflows, other text is a failed cast.
            if (TryStrToFloat(AsString(), d)) OverflowError(varCurrency);
        }
        CastError(varCurrency);
    }
}

TDateTime Variant::AsDate() const
{
    const Variant& v = Deref();
    if (&v != this) return v.AsDate();
    // Text is handled before the numeric path because AsDouble knows nothing of dates. A date
    // reading wins, and a plain number is then taken as the date's numeric value.
    if (IsStringKind(FType)) {
        TDateTime dt;
        if (TryStrToDateTime(AsString(), dt)) return dt;
        double d;
        if (TryStrToFloat(AsString(), d)) return d;
        CastError(varDate);
    }
    try {
        return AsDouble();
    } catch (const EVariantTypeCastError&) {
        CastError(varDate);
    }
}

// Tests numbers for nonzero without rounding, so 0.3 is true although AsInteger gives 0 for it.
// Text must be accepted by TryStrToBool.
bool Variant::AsBoolean() const
{
    const Variant& v = Deref();
    if (&v != this) return v.AsBoolean();
    switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FV.b;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return FV.i != 0;
    case varUInt64: return FV.u != 0;
    case varSingle: return FV.f != 0;
    case varDouble:
    case varDate: return FV.d != 0;
    case varCurrency: return FV.i != 0;
    default:
        if (IsStringKind(FType)) {
            bool b;
            if (TryStrToBool(AsString(), b)) return b;
        }
        CastError(varBoolean);
    }
}

// Null has no text and ends in the cast error, while Empty gives an empty string; VarToStrDef
// relies on this split.
QString Variant::AsString() const
{
    const Variant& v = Deref();
    if (&v != this) return v.AsString();
    switch (FType) {
    case varEmpty: return QString();
    case varBoolean: return BoolToStr(FV.b, true);
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return IntToStr(FV.i);
    case varUInt64: return UIntToStr(FV.u);
    case varSingle: return SingleToStr(FV.f);
    case varDouble: return FloatToStr(FV.d);
    case varCurrency: return CurrToStr(Currency::FromRaw(FV.i));
    case varDate: return DateTimeToStr(FV.d);
    case varOleStr:
    case varUString:
    case varStrArg:
    case varUStrArg: return FStr;
    case varString: return qv::DecodeCodePage(FAnsi, FCodePage);
    default: CastError(varUString);
    }
}

QByteArray Variant::AsAnsiString() const
{
    const Variant& v = Deref();
    if (&v != this) return v.AsAnsiString();
    // Bytes already in the target code page go back as stored, which avoids a decode and encode
    // that could replace characters. Other pages pass through UTF-16.
    if (FType == varString && FCodePage == qv::CP_POLISH) return FAnsi;
    try {
        return qv::EncodeCodePage(AsString(), qv::CP_POLISH, '?');
    } catch (const EVariantTypeCastError&) {
        CastError(varString);
    }
}

// The targets Empty and Null drop the value without reading it, so they succeed for any source.
Variant Variant::AsType(TVarType type) const
{
    switch (type) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint: return Variant(AsSmallint());
    case varInteger: return Variant(AsInteger());
    case varSingle: return Variant(AsSingle());
    case varDouble: return Variant(AsDouble());
    case varCurrency: return Variant(AsCurrency());
    case varDate: return FromDate(AsDate());
    case varOleStr: return FromOleStr(AsString());
    case varBoolean: return Variant(AsBoolean());
    case varShortInt: return Variant(AsShortInt());
    case varByte: return Variant(AsByte());
    case varWord: return Variant(AsWord());
    case varLongWord: return Variant(AsLongWord());
    case varInt64: return Variant(static_cast<long long>(AsInt64()));
    case varUInt64: return Variant(static_cast<unsigned long long>(AsUInt64()));
    case varString: return FromAnsi(AsAnsiString(), qv::CP_POLISH);
    case varUString: return Variant(AsString());
    default:
        // Kinds with no conversion, such as errors and arrays, can only be asked for as what they
        // already are; the result is then a copy.
        if (type == Deref().FType) return Deref();
        CastError(type);
    }
}

// ---------------------------------------------------------------- names and tests

QString VarTypeAsText(TVarType type)
{
    // Indexed by kind number, so the order must match the constants, and the "$000F" entry fills a
    // gap to keep ShortInt at 16.
    static const char* const names[] = {"Empty",    "Null",     "Smallint", "Integer",  "Single",   "Double",
                                        "Currency", "Date",     "OleStr",   "Dispatch", "Error",    "Boolean",
                                        "Variant",  "Unknown",  "Decimal",  "$000F",    "ShortInt", "Byte",
                                        "Word",     "LongWord", "Int64",    "UInt64"};
    // The array and reference bits are cut off for the lookup and return as prefixes: 0x200C has
    // base 0x000C and gives "Array Variant".
    const TVarType base = type & varTypeMask;
    QString name;
    if (base < sizeof names / sizeof names[0])
        name = QString::fromLatin1(names[base]);
    else if (base == varStrArg)
        name = QStringLiteral("StrArg");
    else if (base == varUStrArg)
        name = QStringLiteral("UStrArg");
    else if (base == varString)
        name = QStringLiteral("String");
    else if (base == varAny)
        name = QStringLiteral("Any");
    else if (base == varUString)
        name = QStringLiteral("UnicodeString");
    else
        name = QStringLiteral("$%1").arg(base, 4, 16, QChar(u'0')).toUpper();
    if (type & varArray) name = QStringLiteral("Array ") + name;
    if (type & varByRef) name = QStringLiteral("ByRef ") + name;
    return name;
}

// Unlike the members IsEmpty and IsNull, these tests look through references.
bool VarIsEmpty(const Variant& v) { return v.Deref().VarType() == varEmpty; }
bool VarIsNull(const Variant& v) { return v.Deref().VarType() == varNull; }
bool VarIsClear(const Variant& v) { return VarIsEmpty(v); }
bool VarIsStr(const Variant& v) { return IsStringKind(v.Deref().VarType()); }
bool VarIsOrdinal(const Variant& v) { return IsOrdinalKind(v.Deref().VarType()); }
bool VarIsFloat(const Variant& v) { return IsFloatKind(v.Deref().VarType()); }
bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsArray(const Variant& v) { return v.Deref().IsArray(); }

QString VarToStr(const Variant& v) { return VarToStrDef(v, QString()); }

QString VarToStrDef(const Variant& v, const QString& nullText)
{
    // Only Null is replaced; arrays and errors still raise from AsString.
    if (VarIsNull(v)) return nullText;
    return v.AsString();
}

// ---------------------------------------------------------------- comparison

namespace {
// Whatever is neither equal nor less counts as greater, so NaN must be filtered out before the
// call.
template <class T>
TVariantRelationship Rel(const T& a, const T& b)
{
    if (a == b) return TVariantRelationship::vrEqual;
    return a < b ? TVariantRelationship::vrLessThan : TVariantRelationship::vrGreaterThan;
}

TVariantRelationship RelInt(int r)
{
    if (r == 0) return TVariantRelationship::vrEqual;
    return r < 0 ? TVariantRelationship::vrLessThan : TVariantRelationship::vrGreaterThan;
}
}  // namespace

// The order of the tests matters: Null, arrays and errors are settled before any conversion could
// raise on them, then text, Booleans and numbers follow from the narrowest rule to the widest.
TVariantRelationship VarCompareValue(const Variant& ra, const Variant& rb)
{
    const Variant& a = ra.Deref();
    const Variant& b = rb.Deref();
    const TVarType ta = a.VarType(), tb = b.VarType();
    using R = TVariantRelationship;

    // Null equals only Null and has no order against other values. Coming first, it also answers
    // Null against an array without an error.
    if (ta == varNull || tb == varNull) return ta == tb ? R::vrEqual : R::vrNotEqual;
    if (ta == varEmpty && tb == varEmpty) return R::vrEqual;
    if (a.IsArray() || b.IsArray()) throw EVariantInvalidOpError(QStringLiteral("Invalid variant operation"));
    if (ta == varError || tb == varError) {
        if (ta == tb) return a.ErrorCode() == b.ErrorCode() ? R::vrEqual : R::vrNotEqual;
        return R::vrNotEqual;
    }

    // Empty takes part as text here and as zero further down, depending on the other side.
    const bool sa = IsStringKind(ta) || ta == varEmpty;
    const bool sb = IsStringKind(tb) || tb == varEmpty;
    if (sa && sb) return RelInt(qv::CompareStrPolish(a.AsString(), b.AsString()));

    // Booleans order False before True; an empty value or a text stands for one.
    const bool boolA = ta == varBoolean, boolB = tb == varBoolean;
    // Maps True to 1 to place it after False. A Boolean against a number skips this and goes on as
    // -1 or 0, so True equals the Integer -1 and is less than 1.
    if ((boolA || boolB) && (boolA || sa) && (boolB || sb)) return Rel(a.AsBoolean() ? 1 : 0, b.AsBoolean() ? 1 : 0);

    // Numbers: exact for integers and amounts, else as doubles. A text
    // against a number must read as a number.
    const bool ordA = IsOrdinalKind(ta) || ta == varEmpty, ordB = IsOrdinalKind(tb) || tb == varEmpty;
    // The bounds of 2^100 are wider than any stored integer, so the range check cannot raise, and
    // a large UInt64 compares correctly with a negative Int64.
    if (ordA && ordB)
        return Rel(a.ToOrdinal(varInt64, -(static_cast<__int128>(1) << 100), static_cast<__int128>(1) << 100),
                   b.ToOrdinal(varInt64, -(static_cast<__int128>(1) << 100), static_cast<__int128>(1) << 100));
    if ((ta == varCurrency || ordA) && (tb == varCurrency || ordB)) return Rel(a.AsCurrency(), b.AsCurrency());
    const double da = a.AsDouble(), db = b.AsDouble();
    // NaN is unordered, even against itself, and Rel would report it as greater.
    if (std::isnan(da) || std::isnan(db)) return R::vrNotEqual;
    return Rel(da, db);
}

bool VarSameValue(const Variant& a, const Variant& b)
{
    const TVarType ta = a.Deref().VarType(), tb = b.Deref().VarType();
    // Stricter than VarCompareValue: Empty and the Integer 0 compare equal there but are not the
    // same value here.
    if (ta == varEmpty || tb == varEmpty || ta == varNull || tb == varNull) return ta == tb;
    try {
        return VarCompareValue(a, b) == TVariantRelationship::vrEqual;
    } catch (const Exception&) {
        // Values that cannot be compared, such as two arrays, count as different.
        return false;
    }
}
