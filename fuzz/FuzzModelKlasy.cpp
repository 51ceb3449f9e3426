/*
 * Defines the two fuzz model classes and registers them after their bases, inside a static's
 * initializer so that repeated calls do nothing.
 */
#include "FuzzModelKlasy.h"

QV_DEFINICJA_KLASY(TFuzzPod, "Fuzz", QV_TABELA_POL(TFuzzPod_POLA));
QV_DEFINICJA_KLASY(TFuzzObiekt, "Fuzz", QV_TABELA_POL(TFuzzObiekt_POLA));

namespace qv::fuzz {

void RejestrujKlasyFuzz()
{
    static const bool zrobione = [] {
        DajJadroKlas()->RejestrujKlasy({&TObiektBazowy::Klasa, &TObiekt::Klasa, &TFuzzPod::Klasa, &TFuzzObiekt::Klasa});
        return true;
    }();
    (void)zrobione;
}

}  // namespace qv::fuzz
