/*
 * Locks, unlocks and tries locks for two kinds of object: one works on its own mutex, the other
 * hands each call to its parent, which may pass it on further up.
 */
#include "ObiektyTS.h"

#include "QVFunBazowe.h"

#include <exception>

QV_DEFINICJA_KLASY(TObiektTS, "TypyPolBazowe");
QV_DEFINICJA_KLASY(TObiektITS, "TypyPolBazowe");

void TObiektTS::ZablokujObiekt() const
{
    try {
        FSekcjaObiektu.lock();
    } catch (const std::exception& e) {
        throw QVException(ClassName() + QStringLiteral(" -> ") + QString::fromUtf8(e.what()));
    }
}

void TObiektTS::OdblokujObiekt() const { FSekcjaObiektu.unlock(); }

bool TObiektTS::SprobujZablokowacObiekt() const { return FSekcjaObiektu.try_lock(); }

int64_t TObiektTS::ZajmowanaPamiec() const
{
    return RozmiarPamieciObiektu(&FSekcjaObiektu) + TObiekt::ZajmowanaPamiec();
}

const TObiektBazowy* TObiektITS::ObiektBlokady() const
{
    const TObiektBazowy* r = GetRodzic();
    return r ? r->ObiektBlokady() : nullptr;
}

void TObiektITS::ZablokujObiekt() const
{
    // The parent is looked up anew in each call, so it must not change between a lock and its
    // unlock.
    if (const TObiektBazowy* r = GetRodzic()) r->ZablokujObiekt();
}

void TObiektITS::OdblokujObiekt() const
{
    if (const TObiektBazowy* r = GetRodzic()) r->OdblokujObiekt();
}

bool TObiektITS::SprobujZablokowacObiekt() const
{
    const TObiektBazowy* r = GetRodzic();
    // No parent means nothing to take, which counts as success.
    return !r || r->SprobujZablokowacObiekt();
}
