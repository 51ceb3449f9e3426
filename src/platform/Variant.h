// The platform's tagged variant value. Kind numbers are the platform's own,
// because messages and stored forms show them.
#pragma once

#include "Currency.h"
#include "DateTime.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

using TVarType = uint16_t;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varDispatch = 0x0009;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varUnknown = 0x000D;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varStrArg = 0x0048;
constexpr TVarType varUStrArg = 0x0049;
constexpr TVarType varString = 0x0100;
constexpr TVarType varAny = 0x0101;
constexpr TVarType varUString = 0x0102;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
constexpr TVarType varByRef = 0x4000;

// The error code a variant carries to mark a parameter left out.
constexpr int32_t VAR_PARAMNOTFOUND = static_cast<int32_t>(0x80020004u);

enum class TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
public:
    Variant() = default;  // Empty
    Variant(bool v);
    Variant(int8_t v);              // ShortInt
    Variant(uint8_t v);             // Byte
    Variant(int16_t v);             // Smallint
    Variant(uint16_t v);            // Word
    Variant(int32_t v);             // Integer
    Variant(uint32_t v);            // LongWord
    Variant(long v);                // Int64
    Variant(long long v);           // Int64
    Variant(unsigned long v);       // UInt64
    Variant(unsigned long long v);  // UInt64
    Variant(float v);               // Single
    Variant(double v);              // Double
    Variant(Currency v);            // Currency
    Variant(const QString& v);      // UnicodeString
    Variant(const char16_t* v);     // UnicodeString
    Variant(const char* utf8);      // UnicodeString (keeps a literal from turning Boolean)

    static Variant Null();
    static Variant FromDate(TDateTime value);
    static Variant FromOleStr(const QString& value);
    static Variant FromAnsi(const QByteArray& bytes, uint16_t codePage = 1250);
    static Variant FromError(int32_t code);
    // The variant that marks a parameter left out.
    static Variant EmptyParam();
    static Variant FromArray(std::vector<Variant> items);
    // A reference to another variant, which must outlive this one.
    static Variant ByRef(Variant* target);

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    TVarType VarType() const { return FType; }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsNull() const { return FType == varNull; }
    bool IsArray() const { return (FType & varArray) != 0; }
    bool IsByRef() const { return (FType & varByRef) != 0; }
    void Clear();

    // Conversions. Null and kinds that cannot be converted raise
    // EVariantTypeCastError; values out of the target's range raise
    // EVariantOverflowError.
    int8_t AsShortInt() const;
    uint8_t AsByte() const;
    int16_t AsSmallint() const;
    uint16_t AsWord() const;
    int32_t AsInteger() const;
    uint32_t AsLongWord() const;
    int64_t AsInt64() const;
    uint64_t AsUInt64() const;
    float AsSingle() const;
    double AsDouble() const;
    Currency AsCurrency() const;
    TDateTime AsDate() const;
    bool AsBoolean() const;
    QString AsString() const;
    QByteArray AsAnsiString() const;  // in code page 1250, "?" for what it lacks
    // The value converted to another kind (VarAsType).
    Variant AsType(TVarType type) const;

    // Raw access to the stored value of a kind (no conversion).
    int32_t ErrorCode() const;
    uint16_t AnsiCodePage() const;
    const std::vector<Variant>& ArrayItems() const;  // EVariantInvalidOpError unless an array
    Variant* RefTarget() const;                      // nullptr unless a reference
    // The referenced variant for a reference, else this one.
    const Variant& Deref() const;

private:
    [[noreturn]] void CastError(TVarType target) const;
    [[noreturn]] void OverflowError(TVarType target) const;
    __int128 ToOrdinal(TVarType target, __int128 lo, __int128 hi) const;

    TVarType FType = varEmpty;
    union {
        int64_t i;
        uint64_t u;
        double d;
        float f;
        bool b;
        Variant* ref;
    } FV{};
    uint16_t FCodePage = 1250;
    QString FStr;
    QByteArray FAnsi;
    std::unique_ptr<std::vector<Variant>> FArray;

    friend TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
};

// The platform's name of a kind: "Integer", "UnicodeString", "Array Variant" ...
QString VarTypeAsText(TVarType type);

bool VarIsEmpty(const Variant& v);
bool VarIsNull(const Variant& v);
bool VarIsClear(const Variant& v);
bool VarIsStr(const Variant& v);      // OleStr, String, UnicodeString and the argument kinds
bool VarIsOrdinal(const Variant& v);  // integers of every width and Boolean
bool VarIsFloat(const Variant& v);    // Single, Double, Currency, Date
bool VarIsNumeric(const Variant& v);  // ordinal or floating
bool VarIsArray(const Variant& v);

// The text of a variant; Null gives nullText instead of an error.
QString VarToStr(const Variant& v);
QString VarToStrDef(const Variant& v, const QString& nullText);

// Compares two values by the platform's rules (see docs/platform.md).
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
// Equal kinds of emptiness, or values that compare equal; never raises.
bool VarSameValue(const Variant& a, const Variant& b);

inline bool operator==(const Variant& a, const Variant& b) { return VarSameValue(a, b); }
