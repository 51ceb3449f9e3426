/*
 * Creates model objects through their class descriptor, where the factory call is followed by
 * AfterConstruction, and ends scope-owned ones through Free in the deleter of qv::Wlasny.
 */
#include "KlasyModelu.h"
#include "Pole.h"

#include <cstdio>

bool TKlasaPola::InheritsFrom(const TKlasaPola* p_Klasa) const
{
    if (!p_Klasa) return false;
    // Climbs from this class to the root and compares descriptor addresses, which works because
    // each class has a single descriptor.
    for (const TKlasaPola* k = this; k; k = k->FPrzodek)
        if (k == p_Klasa) return true;
    return false;
}

TPole* TKlasaPola::Create(TObiektBazowy* p_ObiektRodzic) const
{
    QV_ASSERT(FFabryka, QStringLiteral("Nie można utworzyć obiektu klasy abstrakcyjnej %1").arg(ClassName()));
    TPole* obj = FFabryka(p_ObiektRodzic);
    try {
        obj->AfterConstruction();
    } catch (...) {
        // As the platform destroys an object whose construction failed.
        try {
            // An exception from here is swallowed so that the rethrow below still carries the
            // first one.
            obj->BeforeDestruction();
        } catch (...) {
        }
        obj->Zniszcz();
        throw;
    }
    return obj;
}

Variant TKlasaPola::PustyVariant() const { return FPustyVariant(); }

namespace qv {

void Zwalniacz::operator()(TPole* p_Pole) const noexcept
{
    if (!p_Pole) return;
    try {
        p_Pole->Free();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", e.ClassName(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
}

}  // namespace qv
