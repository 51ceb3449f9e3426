/*
 * Text and bytes are converted through qv::DecodeCodePage and qv::EncodeCodePage, with thin
 * wrappers that choose the code page and the substitute. The strict Polish conversion calls the
 * lenient one and turns a reported substitution into an exception.
 */
#include "QVFunUTF8.h"

#include "CodePages.h"
#include "Exceptions.h"

#include <cstring>

QString KonwertujPCharNaUnicode(const char* bytes, uint16_t codePage)
{
    // strlen must not see a null pointer; null gives an empty text.
    if (!bytes) return QString();
    return qv::DecodeCodePage(bytes, static_cast<qsizetype>(std::strlen(bytes)), codePage);
}

QString KonwertujAnsiNaUnicode(const QByteArray& text, uint16_t codePage) { return qv::DecodeCodePage(text, codePage); }

QByteArray KonwertujUnicodeNaAnsiZKontrola(const QString& text, uint16_t codePage, const QByteArray& substitute,
                                           bool& substituted)
{
    // Set before the early return, so the caller's flag is defined for empty text too.
    substituted = false;
    if (text.isEmpty()) return QByteArray();
    const char sub = substitute.isEmpty() ? '?' : substitute[0];
    return qv::EncodeCodePage(text, codePage, sub, &substituted);
}

QByteArray KonwertujUnicodeNaAnsi(const QString& text, uint16_t codePage, const QByteArray& substitute)
{
    // Left without a value because the callee assigns it first; the report is dropped here.
    bool substituted;
    return KonwertujUnicodeNaAnsiZKontrola(text, codePage, substitute, substituted);
}

QByteArray KonwertujAnsiNaUTF8(const QByteArray& text, uint16_t codePage)
{
    return KonwertujAnsiNaUnicode(text, codePage).toUtf8();
}

QString KonwertujWideStringNaUnicode(const QString& text) { return text; }

QString KonwertujPolskiAnsiNaUnicode(const QByteArray& text) { return qv::DecodeCodePage(text, qv::CP_POLISH); }

QByteArray KonwertujNaPolskiAnsiZZamiennikiem(const QString& text, QChar substitute, bool& substituted)
{
    substituted = false;
    if (text.isEmpty()) return QByteArray();
    // the substitute is itself a character of 1250
    const int subByte = qv::CodePageByte(substitute.unicode(), qv::CP_POLISH);
    // A negative code means 1250 lacks the substitute as well, and '?' takes its place.
    const QByteArray sub(1, subByte >= 0 ? static_cast<char>(subByte) : '?');
    QByteArray result = KonwertujUnicodeNaAnsiZKontrola(text, qv::CP_POLISH, sub, substituted);
    // Empty text has returned already, so no output here counts as failure, even in the lenient
    // conversion.
    if (result.isEmpty()) throw Exception(QStringLiteral("PolskiAnsi: błąd konwersji tekstu (dl=0):\r") + text);
    // The process's default 8-bit code page is 1250 as well, so a second
    // conversion into it would give the same answer; nothing more to do.
    return result;
}

QByteArray KonwertujNaPolskiAnsi(const QString& text)
{
    bool substituted;
    QByteArray result = KonwertujNaPolskiAnsiZZamiennikiem(text, u'?', substituted);
    // The flag decides, not a search for '?', since the text may contain genuine question marks.
    if (substituted) throw Exception(QStringLiteral("PolskiAnsi: błąd konwersji tekstu (defused):\r") + text);
    return result;
}
