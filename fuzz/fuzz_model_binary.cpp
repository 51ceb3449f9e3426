// The compact binary reader. The first byte chooses the string kind (bit 0:
// code page 1250) and whether the body is zlib-compressed (bit 1); the rest
// is the body. A body that reads must write back to the same bytes after a
// second read (the form keeps everything it reads).
#include "KlasyForm.h"
#include "ZLibStreams.h"
#include "ZapisDanych.h"

#include <cstdlib>

namespace {

QByteArray Zapisz(const TObiektBazowy& o, bool p_Ansi)
{
    TMemoryStream s;
    TZapisywaczDanych z;
    z.OpcjeZapisu = p_Ansi ? qv::tzNapisyAnsi : 0;
    o.ZapiszDrzewoWStrumieniu(s, z);
    return s.ToBytes();
}

void Wczytaj(TObiektBazowy& o, TStream& s, bool p_Ansi)
{
    TOdczytywaczDanych r;
    r.FOdczytANSI = p_Ansi;
    o.WczytajDrzewoZeStrumienia(s, r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    qv::test::RejestrujFormyTestoweRaz();  // the kernel lives for the whole run
    const bool ansi = data[0] & 1;
    const bool zlib = data[0] & 2;
    TCustomMemoryStream s;
    s.SetPointer(const_cast<uint8_t*>(data + 1), int64_t(size - 1));
    auto o = qv::Utworz<TTestWszystko>();
    try {
        if (zlib) {
            TZDecompressionStream z(s);
            Wczytaj(*o, z, ansi);
        } else {
            Wczytaj(*o, s, ansi);
        }
    } catch (const Exception&) {
        return 0;
    }
    // What was read writes, reads back and writes the same bytes again.
    try {
        const QByteArray raz = Zapisz(*o, false);
        TCustomMemoryStream s2;
        s2.SetPointer(const_cast<char*>(raz.constData()), raz.size());
        auto w = qv::Utworz<TTestWszystko>();
        Wczytaj(*w, s2, false);
        if (Zapisz(*w, false) != raz) std::abort();
    } catch (const Exception&) {
        std::abort();
    }
    return 0;
}
