// Functions of the caller's field-description layer that a trait names by
// a number (the validation function of tcpFunkcjaWalidacji, the action of
// tcpPrzyciskAkcjiOnClick). A trait holds the number a registration gave,
// never an address: the number is looked up here, and a number that was
// never given or was withdrawn is an error, not a call. Numbers are not
// reused.
#pragma once

#include "Exceptions.h"
#include "Variant.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

class IQVKontrolkaEdycji;

namespace qv {

template <class Sygnatura>
class TRejestrFunkcjiPol {
public:
    using TFunkcja = std::function<Sygnatura>;

    explicit TRejestrFunkcjiPol(QString p_Rodzaj) : FRodzaj(std::move(p_Rodzaj)) {}

    // The number the trait carries (from 1 up).
    int64_t Rejestruj(TFunkcja p_Funkcja)
    {
        if (!p_Funkcja) throw EArgumentException(FRodzaj + QStringLiteral(": brak funkcji"));
        std::lock_guard lock(FLock);
        const int64_t id = ++FOstatni;
        FFunkcje.emplace(id, std::move(p_Funkcja));
        return id;
    }
    void Wyrejestruj(int64_t p_Id)
    {
        std::lock_guard lock(FLock);
        FFunkcje.erase(p_Id);
    }
    bool Istnieje(int64_t p_Id) const
    {
        std::lock_guard lock(FLock);
        return FFunkcje.count(p_Id) != 0;
    }
    // The function of the number; an unknown number raises Exception
    // "<kind>: nieznany numer funkcji <n>".
    TFunkcja Daj(int64_t p_Id) const
    {
        std::lock_guard lock(FLock);
        const auto it = FFunkcje.find(p_Id);
        if (it == FFunkcje.end())
            throw Exception(FRodzaj + QStringLiteral(": nieznany numer funkcji ") + QString::number(p_Id));
        return it->second;
    }

private:
    const QString FRodzaj;
    mutable std::mutex FLock;
    std::map<int64_t, TFunkcja> FFunkcje;
    int64_t FOstatni = 0;
};

// A validation function: the error text for the control's contents, empty
// when they are valid.
using TFunkcjaWalidacji = QString(IQVKontrolkaEdycji& p_Kontrolka);
TRejestrFunkcjiPol<TFunkcjaWalidacji>& FunkcjeWalidacji();

// An action of a field's action button: it gets the field's value (which it
// may change) and gives the numbers of the fields it changed; a first
// number -1 means everything changed.
using TFunkcjaAkcji = std::vector<Variant>(Variant& p_Wartosc);
TRejestrFunkcjiPol<TFunkcjaAkcji>& FunkcjeAkcji();

}  // namespace qv
