/*
 * Builds test packages in memory: two marks and the entry count, then the entry table, then the
 * streams back to back. Pakiet compresses an entry's data unless it brings a ready stream, and
 * Czesci cuts the finished bytes into parts, each behind a 32-byte header. DopiszU32 writes every
 * 32-bit field low byte first.
 */
#include "PakietTestowy.h"

#include <cstring>
#include <zlib.h>

namespace qv::test {

QByteArray Zlib(const QByteArray& dane)
{
    // Worst-case room going in; compress overwrites it with the real length, which the resize then
    // trims to.
    uLongf rozmiar = compressBound(uLong(dane.size()));
    QByteArray wynik(qsizetype(rozmiar), '\0');
    compress(reinterpret_cast<Bytef*>(wynik.data()), &rozmiar, reinterpret_cast<const Bytef*>(dane.constData()),
             uLong(dane.size()));
    wynik.resize(qsizetype(rozmiar));
    return wynik;
}

void DopiszU32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray Pakiet(const std::vector<PlikWPakiecie>& pliki, bool staraForma)
{
    QByteArray b;
    DopiszU32(b, staraForma ? 0x23FD6790 : 0x32FD6710);
    DopiszU32(b, 0x18630935);
    DopiszU32(b, uint32_t(pliki.size()));
    QByteArray dane;
    for (const PlikWPakiecie& p : pliki) {
        // Null, not empty: an empty but non-null stream is stored as zero bytes.
        const QByteArray s = p.strumien.isNull() ? Zlib(p.dane) : p.strumien;
        if (staraForma) {
            // A length byte and 43 name bytes, zero padded; three 32-bit fields make it 56.
            QByteArray nazwa(44, '\0');
            nazwa[0] = char(p.nazwa.size());
            std::memcpy(nazwa.data() + 1, p.nazwa.constData(), size_t(std::min<qsizetype>(p.nazwa.size(), 43)));
            b += nazwa;
        } else {
            b.append(char(p.nazwa.size() & 0xFF)).append(char(p.nazwa.size() >> 8));
            b += p.nazwa;
        }
        DopiszU32(b, p.dataDos);
        DopiszU32(b, p.rozmiar.value_or(uint32_t(p.dane.size())));
        DopiszU32(b, uint32_t(s.size()));
        // Entries hold no offsets, so streams must follow in entry order.
        dane += s;
    }
    return b + dane;
}

QByteArray NaglowekCzesci(uint32_t rozmiarCalosci, uint32_t nr, uint32_t ile, uint32_t kawalek, double stempel)
{
    QByteArray b;
    DopiszU32(b, 0x12983F24);
    DopiszU32(b, rozmiarCalosci);
    DopiszU32(b, nr);
    DopiszU32(b, ile);
    DopiszU32(b, kawalek);
    DopiszU32(b, 0);
    uint64_t bity;
    std::memcpy(&bity, &stempel, 8);
    DopiszU32(b, uint32_t(bity));
    DopiszU32(b, uint32_t(bity >> 32));
    return b;
}

std::vector<QByteArray> Czesci(const QByteArray& pakiet, uint32_t rozmiarKawalka, double stempel)
{
    // Rounds up: 2500 bytes in pieces of 1000 give 3 parts, the last holding 500. The piece size
    // must not be zero.
    const uint32_t ile = uint32_t((pakiet.size() + rozmiarKawalka - 1) / rozmiarKawalka);
    std::vector<QByteArray> wynik;
    for (uint32_t k = 1; k <= ile; ++k)
        wynik.push_back(NaglowekCzesci(uint32_t(pakiet.size()), k, ile, rozmiarKawalka, stempel) +
                        pakiet.mid((k - 1) * rozmiarKawalka, rozmiarKawalka));
    return wynik;
}

}  // namespace qv::test
