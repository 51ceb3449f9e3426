// One element of an open array of constants: a value tagged with the
// platform's kind number (the numbers show in messages).
#pragma once

#include "Currency.h"
#include "Variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TObject;

enum TVarRecKind : uint8_t {
    vtInteger = 0,
    vtBoolean = 1,
    vtChar = 2,
    vtExtended = 3,
    vtString = 4,  // short 8-bit string
    vtPointer = 5,
    vtPChar = 6,  // zero-terminated 8-bit string
    vtObject = 7,
    vtClass = 8,
    vtWideChar = 9,
    vtPWideChar = 10,  // zero-terminated UTF-16 string
    vtAnsiString = 11,
    vtCurrency = 12,
    vtVariant = 13,
    vtInterface = 14,
    vtWideString = 15,
    vtInt64 = 16,
    vtUnicodeString = 17,
};

// The kind decides which field holds the value, and the other fields keep their defaults. Apart
// from AsObject the readers do not check the kind, so callers look at Kind() first: AsInteger on a
// text element just gives 0.
class TVarRec {
public:
    TVarRec() : FKind(vtInteger) {}
    TVarRec(int v) : FKind(vtInteger), FInt(v) {}
    // Stored as 64 bits because the upper half of the range, such as 4294967295, would not survive
    // AsInteger.
    TVarRec(unsigned v) : FKind(vtInt64), FInt(v) {}
    TVarRec(long v) : FKind(vtInt64), FInt(v) {}
    TVarRec(long long v) : FKind(vtInt64), FInt(v) {}
    // Values above INT64_MAX keep their bits, so the largest one reads back from AsInt64 as -1.
    TVarRec(unsigned long v) : FKind(vtInt64), FInt(static_cast<int64_t>(v)) {}
    TVarRec(unsigned long long v) : FKind(vtInt64), FInt(static_cast<int64_t>(v)) {}
    TVarRec(bool v) : FKind(vtBoolean), FInt(v) {}
    TVarRec(double v) : FKind(vtExtended), FExt(v) {}
    TVarRec(long double v) : FKind(vtExtended), FExt(v) {}
    // The scaled integer is kept as it is, so AsCurrency gives back the exact amount with no
    // floating-point step.
    TVarRec(Currency v) : FKind(vtCurrency), FInt(v.Raw) {}
    TVarRec(const QString& v) : FKind(vtUnicodeString), FStr(v) {}
    TVarRec(const char16_t* v) : FKind(vtUnicodeString), FStr(QString::fromUtf16(v)) {}
    // Without this overload a literal would pick the bool constructor, since pointer to bool is a
    // standard conversion and beats one through QString.
    TVarRec(const char* utf8) : FKind(vtUnicodeString), FStr(QString::fromUtf8(utf8)) {}
    TVarRec(const QByteArray& v) : FKind(vtAnsiString), FAnsi(v) {}
    // Copies of the element share this one Variant, which is only handed out as const.
    TVarRec(const Variant& v) : FKind(vtVariant), FVariant(std::make_shared<Variant>(v)) {}
    // The object is not owned and must outlive the element.
    TVarRec(TObject* v) : FKind(vtObject), FPtr(v) {}

    // A factory rather than a constructor, because a plain char argument promotes to int and would
    // be tagged vtInteger.
    static TVarRec Char(char c)
    {
        TVarRec r;
        r.FKind = vtChar;
        r.FAnsi = QByteArray(1, c);
        return r;
    }
    static TVarRec WideChar(char16_t c)
    {
        TVarRec r;
        r.FKind = vtWideChar;
        r.FStr = QString(QChar(c));
        return r;
    }
    static TVarRec ShortString(const QByteArray& s)
    {
        // Longer input is cut without an error: 300 bytes become 255.
        TVarRec r(s.left(255));
        r.FKind = vtString;
        return r;
    }
    static TVarRec PChar(const QByteArray& s)
    {
        TVarRec r(s);
        r.FKind = vtPChar;
        return r;
    }
    static TVarRec PWideChar(const QString& s)
    {
        TVarRec r(s);
        r.FKind = vtPWideChar;
        return r;
    }
    static TVarRec WideString(const QString& s)
    {
        TVarRec r(s);
        r.FKind = vtWideString;
        return r;
    }
    static TVarRec Pointer(const void* p)
    {
        TVarRec r;
        r.FKind = vtPointer;
        r.FPtr = p;
        return r;
    }
    // A class reference: the class's descriptor object.
    static TVarRec Class(const void* classRef)
    {
        TVarRec r;
        r.FKind = vtClass;
        r.FPtr = classRef;
        return r;
    }
    // Shares ownership, so the interface lives at least as long as any copy of the element.
    static TVarRec Interface(std::shared_ptr<void> intf)
    {
        TVarRec r;
        r.FKind = vtInterface;
        r.FIntf = std::move(intf);
        return r;
    }

    TVarRecKind Kind() const { return FKind; }
    bool IsTextKind() const;  // any kind that carries text
    // Keeps the low 32 bits only: an element holding 5000000000 reads as 705032704.
    int32_t AsInteger() const { return static_cast<int32_t>(FInt); }
    int64_t AsInt64() const { return FInt; }
    bool AsBoolean() const { return FInt != 0; }
    long double AsExtended() const { return FExt; }
    Currency AsCurrency() const { return Currency::FromRaw(FInt); }
    const QString& Utf16() const { return FStr; }      // vtWideChar, vtPWideChar, vtWideString, vtUnicodeString
    const QByteArray& Bytes() const { return FAnsi; }  // vtChar, vtString, vtPChar, vtAnsiString
    const Variant& AsVariant() const;
    const void* AsPointer() const { return FPtr; }  // vtPointer, vtClass, vtObject
    // The kind test makes the casts valid, since only the TObject* constructor sets vtObject and
    // its pointer was not const.
    TObject* AsObject() const { return FKind == vtObject ? static_cast<TObject*>(const_cast<void*>(FPtr)) : nullptr; }
    const std::shared_ptr<void>& AsInterface() const { return FIntf; }

private:
    TVarRecKind FKind;
    // Holds integers, Booleans as 0 or 1, and the raw value of a Currency.
    int64_t FInt = 0;
    long double FExt = 0;
    const void* FPtr = nullptr;
    QString FStr;
    QByteArray FAnsi;
    std::shared_ptr<Variant> FVariant;
    std::shared_ptr<void> FIntf;
};

// An open array of constants: Format(u"%s: %d"_qs, {name, count}).
using TArrayOfConst = std::vector<TVarRec>;
// The platform's dynamic array of variants.
using TArrayOfVariant = std::vector<Variant>;
