#include "InterfejsQVFTP.h"

#include "Clock.h"

#include <exception>
#include <mutex>

namespace qv {

namespace {

std::mutex g_blokadaOffline;
TSprawdzenieOffline g_sprawdzenieOffline;

}  // namespace

void UstawSprawdzenieOffline(TSprawdzenieOffline p_Sprawdzenie)
{
    const std::lock_guard<std::mutex> blokada(g_blokadaOffline);
    g_sprawdzenieOffline = std::move(p_Sprawdzenie);
}

bool CzyTrybOfflineDostepu(bool p_Komunikat)
{
    TSprawdzenieOffline sprawdzenie;
    {
        const std::lock_guard<std::mutex> blokada(g_blokadaOffline);
        sprawdzenie = g_sprawdzenieOffline;
    }
    return sprawdzenie && sprawdzenie(p_Komunikat);
}

bool PowtarzajProby(const std::function<bool()>& p_Proba)
{
    for (int proba = 1;; ++proba) {
        if (proba == LiczbaProb) return p_Proba();
        try {
            if (p_Proba()) return true;
        } catch (const std::exception&) {
        }
        Clock().Sleep(PrzerwaMiedzyProbamiMs);
    }
}

bool CzyNazwaPlikuZListy(const QString& p_Nazwa)
{
    if (p_Nazwa.isEmpty() || p_Nazwa == u"." || p_Nazwa == u"..") return false;
    for (const QChar c : p_Nazwa)
        if (c == u'/' || c == u'\\' || c == QChar(0)) return false;
    return true;
}

}  // namespace qv
