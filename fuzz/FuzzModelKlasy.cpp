#include "FuzzModelKlasy.h"

QV_DEFINICJA_KLASY(TFuzzPod, "Fuzz", QV_TABELA_POL(TFuzzPod_POLA));
QV_DEFINICJA_KLASY(TFuzzDrzewa, "Fuzz", QV_TABELA_POL(TFuzzDrzewa_POLA));
QV_DEFINICJA_KLASY(TFuzzWezly, "Fuzz", &TFuzzDrzewa::Klasa);
QV_DEFINICJA_KLASY(TFuzzLista, "Fuzz", &TFuzzPod::Klasa);
QV_DEFINICJA_KLASY(TFuzzObiekt, "Fuzz", QV_TABELA_POL(TFuzzObiekt_POLA));

namespace qv::fuzz {

void RejestrujKlasyFuzz()
{
    static const bool zrobione = [] {
        DajJadroKlas()->RejestrujKlasy({&TObiektBazowy::Klasa, &TObiekt::Klasa, &TFuzzPod::Klasa, &TFuzzDrzewa::Klasa,
                                        &TFuzzWezly::Klasa, &TFuzzLista::Klasa, &TFuzzObiekt::Klasa});
        return true;
    }();
    (void)zrobione;
}

}  // namespace qv::fuzz
