// Files and texts in any stored form: the flags word chooses the form, the
// identifier header, zlib compression and Blowfish enciphering; the first
// character of a text chooses the form it is read in.
#include "BlowFish.h"
#include "CodePages.h"
#include "FormaTekstowa.h"
#include "QVFunUTF8.h"
#include "ZLibStreams.h"
#include "ZapisDanych.h"
#include "ZasobyProgramu.h"

#include <QFileInfo>
#include <array>
#include <mutex>

namespace {

constexpr int64_t BlokKopii = 1 << 20;
const QByteArray ZnacznikUTF8 = QByteArrayLiteral("\xEF\xBB\xBF");

// Guards FormyDokumentow: both registration and lookup take this lock.
std::mutex BlokadaForm;
// Slot 0 holds XML and slot 1 JSON. Both stay empty until RejestrujFormeDokumentu fills them, so a
// form must be registered before it can be saved or loaded.
std::array<qv::TFormaDokumentu, 2> FormyDokumentow;  // XML, JSON

// An entry counts as present only with both handlers set. If either is absent, the call is
// reported on the object under the operation's name, even when only the other direction was
// wanted.
const qv::TFormaDokumentu& FormaDokumentu(int16_t p_Forma, const TObiektBazowy& p_Obiekt, const char* p_Operacja)
{
    std::lock_guard l(BlokadaForm);
    const auto& f = FormyDokumentow[p_Forma == qv::tzXML ? 0 : 1];
    if (!f.Zapisz || !f.Wczytaj) p_Obiekt.BledneWywolanie(QString::fromLatin1(p_Operacja));
    return f;
}

// Copies what is left of the source into the target in blocks of 1 MiB.
void KopiujReszte(TStream& p_Cel, TStream& p_Zrodlo)
{
    std::vector<char> bufor(BlokKopii);
    for (;;) {
        // A read may return less than a full block, so only the n bytes received are written.
        // Copying starts at the source's current position, so callers must rewind a stream they
        // have just filled.
        const int64_t n = p_Zrodlo.Read(bufor.data(), BlokKopii);
        if (n <= 0) return;
        p_Cel.WriteBuffer(bufor.data(), n);
    }
}

// ---- the resource header of form 3: an empty entry, then one RCDATA entry
// named by the identifier (UTF-16, upper case), each aligned to 4 bytes.

void Dopisz16(QByteArray& b, uint16_t w) { b.append(char(w & 0xFF)).append(char(w >> 8)); }
// Low word first, then high, each low byte first: 0x0000FFFF becomes FF FF 00 00.
void Dopisz32(QByteArray& b, uint32_t w)
{
    Dopisz16(b, uint16_t(w));
    Dopisz16(b, uint16_t(w >> 16));
}
void Wyrownaj(QByteArray& b)
{
    while (b.size() % 4) b.append('\0');
}

// The length depends on the name alone, never on p_RozmiarDanych, and the reader relies on this.
// For "AB" the first 32 bytes are the empty entry, then come two size fields (8) and 28 bytes of
// header, 68 in all.
QByteArray NaglowekZasobu(const QString& p_Nazwa, uint32_t p_RozmiarDanych)
{
    QByteArray b;
    // The empty entry that opens every resource file.
    Dopisz32(b, 0);
    Dopisz32(b, 32);
    Dopisz32(b, 0x0000FFFF);
    Dopisz32(b, 0x0000FFFF);
    b.append(16, '\0');
    // Built apart from b because its length has to be written in front of it. The 40 bytes that
    // precede it are a multiple of 4, so padding counted from its own start also aligns the whole.
    QByteArray naglowek;
    Dopisz16(naglowek, 0xFFFF);  // type by number: RCDATA
    Dopisz16(naglowek, 10);
    for (QChar c : p_Nazwa.toUpper()) Dopisz16(naglowek, c.unicode());
    Dopisz16(naglowek, 0);
    Wyrownaj(naglowek);
    Dopisz32(naglowek, 0);       // data version
    Dopisz16(naglowek, 0x0030);  // memory flags
    Dopisz16(naglowek, 0);       // language
    Dopisz32(naglowek, 0);       // version
    Dopisz32(naglowek, 0);       // characteristics
    Dopisz32(b, p_RozmiarDanych);
    // The header size counts the two size fields themselves, hence the 8. For "AB": 4 type bytes,
    // 4 name bytes and a 2-byte end make 10, padded to 12, plus 16 fixed bytes is 28, so 36 is
    // written.
    Dopisz32(b, uint32_t(naglowek.size() + 8));
    b += naglowek;
    return b;
}

// Reads and checks the header; answers the size of the data.
uint32_t CzytajNaglowekZasobu(TStream& p_Strumien, const QString& p_Nazwa)
{
    // The expected header is built with data size 0, and the comparison then leaves out bytes 32
    // to 35, where the real size stands.
    const QByteArray oczekiwany = NaglowekZasobu(p_Nazwa, 0);
    const QByteArray b = qv::CzytajBajty(p_Strumien, oczekiwany.size());
    const auto slowo32 = [&b](int i) {
        // The casts through uint8_t stop a byte such as 0x80 from being sign-extended and spoiling
        // the higher bytes.
        return uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8 | uint32_t(uint8_t(b[i + 2])) << 16 |
               uint32_t(uint8_t(b[i + 3])) << 24;
    };
    // A header cut short also fails here, because its tail from byte 36 differs. Past this check,
    // bytes 32 to 35 are sure to exist.
    if (b.left(32) != oczekiwany.left(32) || b.mid(36) != oczekiwany.mid(36))
        throw EReadError(QStringLiteral("Niewłaściwy nagłówek zasobu (spodziewany %1)").arg(p_Nazwa.toUpper()));
    return slowo32(32);
}

// A text of characters as bytes: one per character, code page 1250 above 255.
QByteArray BajtyZnakow(const QString& p_Tekst)
{
    QByteArray b;
    b.reserve(p_Tekst.size());
    for (QChar c : p_Tekst) {
        if (c.unicode() <= 0xFF) {
            b.append(char(c.unicode()));
        } else {
            // For example, U+0105 becomes 0xB9, the same byte that U+00B9 gives directly, so the
            // conversion can't be reversed. A character the code page lacks becomes a question
            // mark.
            const int k = qv::CodePageByte(c.unicode(), qv::CP_POLISH);
            b.append(k >= 0 ? char(k) : '?');
        }
    }
    return b;
}

}  // namespace

namespace qv {

// A later registration replaces the whole entry, both handlers at once.
void RejestrujFormeDokumentu(int16_t p_Forma, const TFormaDokumentu& p_Obsluga)
{
    QV_ASSERT(p_Forma == tzXML || p_Forma == tzJSON, QStringLiteral("Forma dokumentu %1?").arg(p_Forma));
    std::lock_guard l(BlokadaForm);
    FormyDokumentow[p_Forma == tzXML ? 0 : 1] = p_Obsluga;
}

}  // namespace qv

// Two lambdas share the work: tresc writes the bare body in the chosen form, and zapisz puts the
// identifier or resource header around it and applies compression and enciphering. The result goes
// to the caller's stream or, without one, to a file saved atomically.
void TObiektBazowy::ZapiszWPliku(const QString& p_NazwaPliku, const QString& p_Identyfikator, int16_t p_TypZapisu,
                                 const QString& p_SzablonXSL, const QByteArray& p_Haslo, TStream* p_Plik) const
{
    const int16_t forma = qv::FormaZapisu(p_TypZapisu);
    const QByteArray identyfikator = KonwertujNaPolskiAnsi(p_Identyfikator);
    const bool szyfruj = p_TypZapisu & qv::tzSzyfrowany;
    const bool kompresuj = p_TypZapisu & qv::tzSkompresowany;

    auto tresc = [&](TStream& p_Cel) {
        switch (forma) {
        case qv::tzBinarny: {
            TZapisywaczDanych z;
            z.ZapisWszystkichPol = p_TypZapisu & qv::tzZChwilowymi;
            z.OpcjeZapisu = static_cast<int16_t>(p_TypZapisu & qv::tzMaskaOpcji);
            ZapiszDrzewoWStrumieniu(p_Cel, z);
            break;
        }
        case qv::tzTekstowy:
        case qv::tzZasob: {
            TZapisywaczTekstu z(&p_Cel, p_TypZapisu & qv::tzZChwilowymi);
            z.OpcjeZapisu = static_cast<int16_t>(p_TypZapisu & qv::tzMaskaOpcji);
            z.ZapiszObiekt(this, {});
            // The text writer keeps its own buffer, so it is emptied before zapisz finishes the
            // compression or measures the memory stream.
            z.Oproznij();
            break;
        }
        case qv::tzXML:
            FormaDokumentu(forma, *this, "ZapiszWPlikuXML").Zapisz(*this, p_Cel, p_TypZapisu, p_SzablonXSL);
            break;
        case qv::tzJSON:
            FormaDokumentu(forma, *this, "ZapiszWPlikuJSON").Zapisz(*this, p_Cel, p_TypZapisu, p_SzablonXSL);
            break;
        default: break;  // no form: the header alone
        }
    };

    auto zapisz = [&](TStream& p_Plik) {
        try {
            // XML carries no identifier, and the resource form keeps it inside its header. An
            // empty identifier also suppresses the UTF-8 mark, so the loader must then learn the
            // string encoding from tzNapisyAnsi.
            if (forma != qv::tzXML && forma != qv::tzZasob && !identyfikator.isEmpty()) {
                if (forma == qv::tzBinarny && !(p_TypZapisu & qv::tzNapisyAnsi)) p_Plik.WriteBytes(ZnacznikUTF8);
                p_Plik.WriteBytes(identyfikator);
            }
            // The resource header needs the body's size: the body goes to memory first.
            if (!szyfruj && !kompresuj && forma != qv::tzZasob) {
                // Small binary writes gather in a buffer (the text writer has its own).
                TBuforZapisu bufor(p_Plik);
                tresc(forma == qv::tzBinarny ? static_cast<TStream&>(bufor) : p_Plik);
                // Must come before the return, so that gathered bytes reach the file while errors
                // are still caught here. For forms other than binary the buffer was bypassed.
                bufor.Flush();
                return;
            }
            TMemoryStream pamiec;
            if (kompresuj) {
                TZCompressionStream z(pamiec, zcMax);
                tresc(z);
                // Writes the end of the zlib stream. It has to precede enciphering and measuring,
                // or the stored data would be incomplete.
                z.Finish();
            } else {
                tresc(pamiec);
            }
            // Compression comes first and enciphering second; WczytajZPliku undoes them in the
            // opposite order.
            if (szyfruj) SzyfrujStrumienPamieci(pamiec, p_Haslo);
            // The recorded size is that of the stored bytes, taken after compression and
            // enciphering.
            if (forma == qv::tzZasob) p_Plik.WriteBytes(NaglowekZasobu(p_Identyfikator, uint32_t(pamiec.GetSize())));
            // Without the rewind KopiujReszte would start at the end and copy nothing.
            pamiec.SetPosition(0);
            KopiujReszte(p_Plik, pamiec);
            if (forma == qv::tzZasob)
                for (int64_t n = pamiec.GetSize(); n % 4; ++n) p_Plik.WriteBuffer("", 1);
        } catch (Exception& e) {
            e.SetMessage(QStringLiteral("Błąd zapisu pliku %1:\r%2").arg(p_NazwaPliku, e.Message()));
            // A bare throw keeps the exception's own type; only its message has changed.
            throw;
        }
    };

    // The caller's stream is written from its current position and stays the caller's. The file
    // name then serves only for error messages.
    if (p_Plik) {
        zapisz(*p_Plik);
        return;
    }
    try {
        qv::SaveFileAtomically(p_NazwaPliku, zapisz);
    } catch (EFCreateError& e) {
        const QString m = e.Message();
        const qsizetype cudzyslow = m.indexOf(QLatin1Char('"'));
        // Keeps the message from its first quotation mark on, so the file name and the reason
        // survive behind the Polish opening. A message without one is kept whole.
        e.SetMessage(QStringLiteral("Błąd utworzenia pliku ") + (cudzyslow >= 0 ? m.mid(cudzyslow) : m));
        throw;
    }
}

// Layers come off in the order identifier, enciphering, compression, with zrodlo pointing at the
// outermost stream still to be read. The flags must match those used for saving, since only the
// identifier and the string encoding are checked against the file.
bool TObiektBazowy::WczytajZPliku(const QString& p_NazwaPliku, const QString& p_Identyfikator, int16_t p_TypZapisu,
                                  const QByteArray& p_Haslo, TStream* p_Plik, TTypKodowaniaXML p_TypKodowania)
{
    const int16_t forma = qv::FormaZapisu(p_TypZapisu);
    std::unique_ptr<TFileStream> plik;
    if (!p_Plik) {
        try {
            // Opening stands outside the second try block, so its error gets the full path and is
            // not wrapped again as a read error.
            plik = std::make_unique<TFileStream>(p_NazwaPliku, fmOpenRead | fmShareDenyWrite);
        } catch (EFOpenError& e) {
            e.SetMessage(QStringLiteral("Błąd otwarcia pliku %1:\r%2")
                             .arg(QFileInfo(p_NazwaPliku).absoluteFilePath(), e.Message()));
            throw;
        }
        p_Plik = plik.get();
    }
    try {
        bool ansi = p_TypZapisu & qv::tzNapisyAnsi;
        if (forma == qv::tzZasob) {
            CzytajNaglowekZasobu(*p_Plik, p_Identyfikator);
        } else if (forma != qv::tzXML && !p_Identyfikator.isEmpty()) {
            const QByteArray oczekiwany = KonwertujNaPolskiAnsi(p_Identyfikator);
            // The byte-order mark may stand before an identifier of any
            // length; for the binary form it tells that strings are UTF-8.
            const int64_t poczatek = p_Plik->GetPosition();
            QByteArray znacznik(3, '\0');
            // Shortened to what was really read, so a file under 3 bytes can't match the mark. The
            // position is then put back, which needs a seekable stream.
            znacznik.resize(qsizetype(p_Plik->Read(znacznik.data(), 3)));
            const bool jestZnacznik = znacznik == ZnacznikUTF8;
            if (!jestZnacznik) p_Plik->SetPosition(poczatek);
            if (forma == qv::tzBinarny) ansi = !jestZnacznik;
            QByteArray odczytany(oczekiwany.size(), '\0');
            // A short read gives a shorter array, which fails the comparison below like a wrong
            // identifier.
            odczytany.resize(qsizetype(p_Plik->Read(odczytany.data(), oczekiwany.size())));
            if (odczytany != oczekiwany)
                throw EReadError(QStringLiteral("Niewłaściwy typ pliku: \"%1\" zamiast \"%2\"")
                                     .arg(KonwertujPolskiAnsiNaUnicode(odczytany), p_Identyfikator));
        }
        TStream* zrodlo = p_Plik;
        TMemoryStream pamiec;
        if (p_TypZapisu & qv::tzSzyfrowany) {
            KopiujReszte(pamiec, *p_Plik);
            OdszyfrujStrumienPamieci(pamiec, p_Haslo);
            pamiec.SetPosition(0);
            zrodlo = &pamiec;
        }
        // Declared outside the condition so that it lives through the reading, and after pamiec so
        // that it is destroyed before the stream it reads from.
        std::unique_ptr<TZDecompressionStream> z;
        if (p_TypZapisu & qv::tzSkompresowany) {
            z = std::make_unique<TZDecompressionStream>(*zrodlo);
            zrodlo = z.get();
        }
        switch (forma) {
        case qv::tzBinarny: {
            TOdczytywaczDanych o;
            o.FOdczytANSI = ansi;
            TBuforOdczytu bufor(*zrodlo);
            WczytajDrzewoZeStrumienia(bufor, o);
            return true;
        }
        case qv::tzTekstowy:
        case qv::tzZasob: {
            TOdczytywaczTekstu o(zrodlo, nullptr);
            return o.WczytajDokument(*this);
        }
        case qv::tzXML:
            return FormaDokumentu(forma, *this, "WczytajZPlikuXML")
                .Wczytaj(*this, *zrodlo, p_NazwaPliku, p_TypKodowania, nullptr);
        case qv::tzJSON:
            return FormaDokumentu(forma, *this, "WczytajZPlikuJSON")
                .Wczytaj(*this, *zrodlo, p_NazwaPliku, p_TypKodowania, nullptr);
        default: return true;
        }
    } catch (Exception& e) {
        e.SetMessage(QStringLiteral("Błąd odczytu pliku %1:\r%2").arg(p_NazwaPliku, e.Message()));
        throw;
    }
}

bool TObiektBazowy::WczytajZTekstu(const QByteArray& p_Tekst, TStringCache* p_StringCache)
{
    // Empty text is valid input: it clears the object and reports success.
    if (p_Tekst.isEmpty()) {
        qv::Blokada b(this);
        ZerujDane();
        return true;
    }
    TCustomMemoryStream s;
    s.SetPointer(const_cast<char*>(p_Tekst.constData()), p_Tekst.size());
    // Only the very first byte decides. A blank before "<" or "{" sends the text to the text-form
    // reader.
    switch (p_Tekst.front()) {
    case '<':
        return FormaDokumentu(qv::tzXML, *this, "WczytajZPlikuXML").Wczytaj(*this, s, {}, tkxDomyslny, p_StringCache);
    case '{':
        return FormaDokumentu(qv::tzJSON, *this, "WczytajZPlikuJSON").Wczytaj(*this, s, {}, tkxDomyslny, p_StringCache);
    default: {
        TOdczytywaczTekstu o(&s, p_StringCache);
        return o.WczytajDokument(*this);
    }
    }
}

bool TObiektBazowy::WczytajZTekstu(const QString& p_Tekst, TStringCache* p_StringCache)
{
    // The bytes are one per character, not UTF-8, whichever reader then receives them.
    return WczytajZTekstu(BajtyZnakow(p_Tekst), p_StringCache);
}

bool TObiektBazowy::WczytajZTekstu(const QByteArray& p_Tekst, bool p_BuforujNapisy)
{
    TStringCache cache;
    // The conditional has pointer type even when it yields null, so the call picks the
    // TStringCache overload and does not recurse into this one. The cache lives for this one call.
    return WczytajZTekstu(p_Tekst, p_BuforujNapisy ? &cache : nullptr);
}

bool TObiektBazowy::WczytajZTekstu(const QString& p_Tekst, bool p_BuforujNapisy)
{
    TStringCache cache;
    return WczytajZTekstu(p_Tekst, p_BuforujNapisy ? &cache : nullptr);
}

void TObiektBazowy::WczytajStalaRES(const QString& p_NazwaStalej)
{
    const std::optional<QByteArray> dane = DajZasobProgramu(p_NazwaStalej);
    if (!dane) throw EReadError(QStringLiteral("Resource %1 not found").arg(p_NazwaStalej));
    TCustomMemoryStream s;
    s.SetPointer(const_cast<char*>(dane->constData()), dane->size());
    // The resource must hold zlib-compressed text form with no identifier in front. The stream
    // points into dane, which therefore has to outlive both readers.
    TZDecompressionStream z(s);
    TOdczytywaczTekstu o(&z, nullptr);
    o.WczytajDokument(*this);
}
