// A packer for tests only: builds ".qvz" packages and their part files in
// memory, so that each test can bend one field of an otherwise good package.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace qv::test {

struct PlikWPakiecie {
    PlikWPakiecie(QByteArray n, QByteArray d) : nazwa(std::move(n)), dane(std::move(d)) {}
    QByteArray nazwa;  // bytes as stored (UTF-8, or code page 1250 in the old form)
    QByteArray dane;
    uint32_t dataDos = 0x5A3F6C2E;    // 2025-01-31 13:33:28
    std::optional<uint32_t> rozmiar;  // unpacked size, else the data's
    QByteArray strumien;              // the stored stream; null: zlib of the data
};

QByteArray Zlib(const QByteArray& dane);
void DopiszU32(QByteArray& b, uint32_t v);
// The package; the old form writes 56-byte entries.
QByteArray Pakiet(const std::vector<PlikWPakiecie>& pliki, bool staraForma = false);

// Part files of a package: number k (1-based) is element k-1.
std::vector<QByteArray> Czesci(const QByteArray& pakiet, uint32_t rozmiarKawalka, double stempel = 45000.5);
QByteArray NaglowekCzesci(uint32_t rozmiarCalosci, uint32_t nr, uint32_t ile, uint32_t kawalek, double stempel);

}  // namespace qv::test
