// Helpers of the file-access tests: a fake clock whose pauses can act (a
// server that gets the file between two tries), and the offline answer for
// the length of a scope.
#pragma once

#include "Clock.h"
#include "InterfejsQVFTP.h"

#include <QStringList>
#include <atomic>
#include <functional>

namespace qv::test {

// The lines of a list, to compare at once.
inline QStringList Nazwy(const TStringList& lista)
{
    QStringList wynik;
    for (int i = 0; i < lista.Count(); ++i) wynik << lista[i];
    return wynik;
}

// Pauses return at once; after each one the hook runs with the number of
// pauses so far.
class ZegarPrzerw : public qv::FakeClock {
public:
    void Sleep(uint32_t ms) override
    {
        FakeClock::Sleep(ms);
        const int n = ++FPrzerwy;
        if (PoPrzerwie) PoPrzerwie(n);
    }
    int Przerwy() const { return FPrzerwy.load(); }

    std::function<void(int)> PoPrzerwie;

private:
    std::atomic<int> FPrzerwy{0};
};

// The offline check answers `offline` (and counts its questions) until the
// scope ends.
class ZakresOffline {
public:
    explicit ZakresOffline(bool offline)
    {
        qv::UstawSprawdzenieOffline([this, offline](bool komunikat) {
            ++Pytania;
            Komunikat = komunikat;
            return offline;
        });
    }
    ~ZakresOffline() { qv::UstawSprawdzenieOffline(nullptr); }
    ZakresOffline(const ZakresOffline&) = delete;
    ZakresOffline& operator=(const ZakresOffline&) = delete;

    int Pytania = 0;
    bool Komunikat = false;
};

}  // namespace qv::test
