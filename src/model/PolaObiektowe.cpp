/*
 * Implements two kinds of link to an object that the field does not own: a plain pointer, and a
 * reference that also keeps itself in its target's register. Variants and text carry the target's
 * address as an integer, which is checked against the live objects on the way in. Setting or
 * clearing a reference locks the targets concerned, while copying and re-pointing do not lock.
 * When a reference loses its target through the target's notice, it also clears its has-value mark
 * in the holder.
 */
#include "PolaObiektowe.h"

#include "Obiekt.h"

QV_DEFINICJA_KLASY(TPoleWskObiektu, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TPoleRefObiektu, "TypyPolBazowe");

// ---- pointer

Variant TPoleWskObiektu::PustyVariant() { return Variant(QString()); }

// The virtual call reaches the reference's override, which takes the field out of its target's
// register; otherwise the target would keep a pointer to a freed field.
void TPoleWskObiektu::BeforeDestruction() { ZerujDane(); }

Variant TPoleWskObiektu::GetJakoVariant() const
{
    return Variant(static_cast<int64_t>(reinterpret_cast<intptr_t>(Wartosc)));
}

void TPoleWskObiektu::SetJakoVariant(const Variant& p_Wartosc) { UstawIdentyfikator(p_Wartosc.AsInt64()); }

QString TPoleWskObiektu::GetJakoString() const
{
    return QString::number(static_cast<int64_t>(reinterpret_cast<intptr_t>(Wartosc)));
}

void TPoleWskObiektu::SetJakoString(const QString& p_Wartosc) { UstawIdentyfikator(StrToInt64(p_Wartosc)); }

void TPoleWskObiektu::UstawIdentyfikator(int64_t p_Id)
{
    // An identity may come from data (a path setter, a text): only a live
    // object is taken, never an arbitrary address.
    const void* adres = reinterpret_cast<const void*>(static_cast<intptr_t>(p_Id));
    // Zero means no target and skips the check.
    if (p_Id != 0 && !qv::JestZywymObiektem(adres))
        throw QVException(QStringLiteral("%1: nieznany identyfikator obiektu %2").arg(ClassName()).arg(p_Id));
    // Set through the virtual method, so that a reference registers on the new target.
    UstawWartosc(static_cast<TObiektBazowy*>(const_cast<void*>(adres)));
}

void TPoleWskObiektu::ZerujDane() { Wartosc = nullptr; }

QString TPoleWskObiektu::WartWgMaski(const QString& p_Maska, const TFormatSettings* p_FS) const
{
    return Wartosc ? Wartosc->WartWgMaski(p_Maska, p_FS) : QString();
}

void TPoleWskObiektu::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    Wartosc = ZrodloKopii<TPoleWskObiektu>(Pole, this).GetWartosc();
}

void TPoleWskObiektu::PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy)
{
    if (Wartosc == Stary) Wartosc = Nowy;
}

void TPoleWskObiektu::UstawWartosc(TObiektBazowy* p_Wartosc) { Wartosc = p_Wartosc; }

int16_t TPoleWskObiektu::Porownaj(const TPole* p_Pole, TPorownywaczDanych* p_Porownywacz) const
{
    // Returns before p_Pole is checked or read.
    if (p_Porownywacz && p_Porownywacz->TrybPorownRef == tprIgnorujRef) return 0;
    SprawdzPorownanie(p_Pole, p_Porownywacz, "Porownaj");
    if (p_Pole == this) return 0;
    const TObiektBazowy* inny = static_cast<const TPoleWskObiektu*>(p_Pole)->Wartosc;
    if (p_Porownywacz && p_Porownywacz->TrybPorownRef == tprRefJakoSciezki) {
        // Each path is taken against its own side's object, so links at matching places in two
        // trees can be equal although the addresses differ. A missing target gives an empty path.
        const QString a = Wartosc ? Wartosc->DajSciezkeDoSiebie(p_Porownywacz->ObiektCo) : QString();
        const QString b = inny ? inny->DajSciezkeDoSiebie(p_Porownywacz->ObiektZCzym) : QString();
        const int r = a.compare(b);
        // Reduced to -1, 0 or 1 first, because a plain cast to 16 bits could lose the sign: 65536
        // would become 0.
        return static_cast<int16_t>((r > 0) - (r < 0));
    }
    if (Wartosc == inny) return 0;
    // Links may form a cycle, and the content comparison below could then come back to this same
    // pair without end.
    if (p_Porownywacz && p_Porownywacz->TrwaPorownanie(this, p_Pole)) return 0;
    // A field without a target sorts before one that has a target.
    if (!Wartosc) return -1;
    if (!inny) return 1;
    return Wartosc->Porownaj(inny, p_Porownywacz);
}

// ---- reference

void TPoleRefObiektu::UstawWartosc(TObiektBazowy* p_Wartosc)
{
    // Each lock ends with its block, so this method does not hold both targets at once, and two
    // threads swapping targets in opposite directions do not block each other here.
    if (Wartosc) {
        qv::Blokada b(Wartosc);
        Wartosc->UsunReferencje(this);
    }
    Wartosc = p_Wartosc;
    if (p_Wartosc) {
        qv::Blokada b(p_Wartosc);
        p_Wartosc->DodajReferencje(this);
    }
}

// Leaves the holder's has-value mark alone, unlike ZerujRefDo.
void TPoleRefObiektu::ZerujDane()
{
    if (Wartosc) {
        qv::Blokada b(Wartosc);
        Wartosc->UsunReferencje(this);
    }
    Wartosc = nullptr;
}

void TPoleRefObiektu::ZerujRefDo(TObiektBazowy* Obiekt)
{
    // A notice about some other object changes nothing.
    if (Wartosc != Obiekt) return;
    Wartosc = nullptr;
    if (!FRodzic) return;
    const int16_t n = FRodzic->NrTegoPola(this);
    QV_ASSERT(n >= 0, QStringLiteral("Błąd w %1.ZerujRefDo: pola nie ma w %2").arg(ClassName(), FRodzic->ClassName()));
    FRodzic->UstawMaWartoscNr(n, false);
}

void TPoleRefObiektu::Przepnij(TObiektBazowy* p_Nowy)
{
    // Leave the old target's register whether or not it still holds this
    // field: a field left there would be written to after its own free.
    if (Wartosc) Wartosc->UsunReferencje(this);
    Wartosc = p_Nowy;
    if (p_Nowy) p_Nowy->DodajReferencje(this);
}

void TPoleRefObiektu::PrzepnijRef(TObiektBazowy* Stary, TObiektBazowy* Nowy)
{
    if (Wartosc != Stary) return;
    Przepnij(Nowy);
    // The mark is cleared only when the link ends up empty; with a new target the field still has
    // a value.
    if (!Nowy && FRodzic) {
        const int16_t n = FRodzic->NrTegoPola(this);
        if (n >= 0) FRodzic->UstawMaWartoscNr(n, false);
    }
}

void TPoleRefObiektu::KopiujDane(const TPole* Pole, TKopierDanych* Kopier)
{
    TPole::KopiujDane(Pole, Kopier);
    TObiektBazowy* cel = ZrodloKopii<TPoleWskObiektu>(Pole, this).GetWartosc();
    // With an equal target the field keeps its registration. Przepnij takes no lock, so the caller
    // of a copy must hold them.
    if (cel != Wartosc) Przepnij(cel);
}
