/*
 * Works out a field's colours from its requiredness, and routes date picking through one shared
 * function installed from outside. Nothing is painted here; a caller applies the colours it gets.
 */
#include "QVPolaWieloliniowe.h"

#include "QVFunGUIPodglad.h"

namespace qv {

QString WielkieLitery(const QString& Tekst)
{
    // Letter by letter: a letter whose capital is two letters stays as it is.
    QString w = Tekst;
    for (QChar& c : w) c = c.toUpper();
    return w;
}

std::optional<KoloryPola> KoloryWymagalnosci(TOpcjaWymagalnosci Wymagalnosc, bool TylkoDoOdczytu, bool Pusto,
                                             const KoloryPola& Domyslne)
{
    // A read-only required field still gets colours while CzyPokazywacWymagalnosc() holds; a
    // read-only forbidden one is left alone.
    if (TylkoDoOdczytu && !(Wymagalnosc == wWymagane && CzyPokazywacWymagalnosc())) return std::nullopt;
    switch (Wymagalnosc) {
    case wWymagane: return KoloryPola{Pusto ? KolorWymaganego : Domyslne.Tlo, Domyslne.Czcionka};
    case wZabronione: return KoloryPola{cl3DLight, clGray};
    case wBrak: break;
    }
    return Domyslne;
}

namespace {
TWyborDaty& Wybor()
{
    static TWyborDaty wybor;
    return wybor;
}
}  // namespace

void UstawWyborDaty(TWyborDaty Wybor_) { Wybor() = std::move(Wybor_); }

std::optional<QString> WybierzDatePola(TControl* Pole)
{
    // Calling an empty std::function would throw.
    if (!Wybor()) return std::nullopt;
    return Wybor()(Pole);
}

}  // namespace qv
