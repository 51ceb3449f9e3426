// Fixture L: an object with value-list fields beside plain ones, shaped like
// a connection configuration with its masks. Shared by the value-list tests.
#pragma once

#include "ObiektyTestowe.h"

#include <initializer_list>
#include <vector>

#define TTestListy_POLA(P, O)      \
    P(0, Maski, StrList)           \
    P(1, Linie, WideStrList)       \
    P(2, Nazwa, String)            \
    P(3, Nr, Integer)              \
    O(4, Pod, TTestPod)            \
    P(5, Kwota, Double)            \
    P(6, Numery, IntList)          \
    P(7, Duza, Int64)              \
    P(8, Bez, Cardinal)            \
    O(9, Liczby64, TPoleInt64List) \
    O(10, Ulamki, TPoleDoubleList) \
    O(11, Dokladne, TPoleExtendedList)

class TTestListy : public TObiekt {
    QV_KLASA(TTestListy, TObiekt)
public:
    QV_POLA(TTestListy_POLA)
};

namespace qv::test {

// A number list holding the values (a root owned by the caller).
template <class L = TPoleIntList>
qv::Wlasny<L> Lista(std::initializer_list<typename L::TElement> p_Wartosci)
{
    return qv::Wlasny<L>(L::CreateAs(p_Wartosci));
}

template <class L>
std::vector<typename L::TElement> Wartosci(const L& p_Lista)
{
    return {p_Lista.Wartosci().begin(), p_Lista.Wartosci().end()};
}

}  // namespace qv::test
