/*
 * Keeps one map from control kind to class record and serves registration, lookup and removal from
 * it. Registration must come before lookup, because a lookup of an absent kind throws. The map has
 * no lock, so threads must not change it at the same time.
 */
#include "TypyEdycjiObiektu.h"

#include <map>

namespace {

// Built on the first call, so a registration made during static initialisation still finds a ready
// map.
std::map<TTypKontrolkiEdycji, TKlasaKontrolkiEdycji>& Rejestr()
{
    static std::map<TTypKontrolkiEdycji, TKlasaKontrolkiEdycji> rejestr;
    return rejestr;
}

}  // namespace

QString NazwaTypuKontrolkiEdycji(TTypKontrolkiEdycji p_Typ)
{
    switch (p_Typ) {
    case tkeQVMemo: return QStringLiteral("tkeQVMemo");
    case tkeQVExtEditFirma: return QStringLiteral("tkeQVExtEditFirma");
    case tkeQVExtEditTaryfa: return QStringLiteral("tkeQVExtEditTaryfa");
    }
    // Reached only by a value outside the enumeration, which is shown as its number.
    return QString::number(static_cast<int>(p_Typ));
}

void TRejestratorKontrolekEdycji::RejestrujKontrolkeEdycji(TTypKontrolkiEdycji p_TypKontrolkiEdycji,
                                                           const TKlasaKontrolkiEdycji& p_KlasaKontrolki)
{
    // emplace leaves an existing entry untouched and reports false, which is what turns a repeated
    // kind into an error.
    if (!Rejestr().emplace(p_TypKontrolkiEdycji, p_KlasaKontrolki).second)
        throw Exception(QStringLiteral("Klasa kontrolki jest już zarejestrowana: ") + p_KlasaKontrolki.NazwaKlasy);
}

TKlasaKontrolkiEdycji TRejestratorKontrolekEdycji::DajKlaseKontrolkiEdycji(TTypKontrolkiEdycji p_TypKontrolkiEdycji)
{
    const auto it = Rejestr().find(p_TypKontrolkiEdycji);
    if (it == Rejestr().end())
        throw Exception(QStringLiteral("Brak zarejestrowanej klasy kontrolki: ") +
                        NazwaTypuKontrolkiEdycji(p_TypKontrolkiEdycji));
    return it->second;
}

bool TRejestratorKontrolekEdycji::KontrolkaKlasyQVExtEdit(TTypKontrolkiEdycji p_TypKontrolkiEdycji)
{
    return p_TypKontrolkiEdycji == tkeQVExtEditFirma || p_TypKontrolkiEdycji == tkeQVExtEditTaryfa;
}

void TRejestratorKontrolekEdycji::WyrejestrujKontrolkeEdycji(TTypKontrolkiEdycji p_TypKontrolkiEdycji)
{
    Rejestr().erase(p_TypKontrolkiEdycji);
}

void TRejestratorKontrolekEdycji::Wyczysc() { Rejestr().clear(); }
