/*
 * Makes the overlay through its class descriptor, stores the host pointer without owning it, and
 * asks the host for IQVDostep afresh on each call.
 */
#include "NakladkaObiekt.h"

QV_DEFINICJA_KLASY(TNakladkaObiekt, "NakladkaObiekt");

TNakladkaObiekt* TNakladkaObiekt::Create(TObject* p_QVDostep)
{
    auto* o = static_cast<TNakladkaObiekt*>(Klasa.Create(nullptr));
    o->FQVDostep = p_QVDostep;
    return o;
}

std::shared_ptr<IQVDostep> TNakladkaObiekt::QVDostep() const
{
    QV_ASSERT(FQVDostep, QStringLiteral("Brak uchwytu do QVDostep"));
    return qv::DostepObiektu(FQVDostep);
}
