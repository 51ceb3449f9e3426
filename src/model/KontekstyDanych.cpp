#include "KontekstyDanych.h"

TPorownywaczDanych::TPorownywaczDanych(TObiektBazowy* Co, TObiektBazowy* ZCzym, TRodzajPorownPol p_RodzPorownPol,
                                       TRozmiarLiter p_RozmLiter, uint32_t p_LocaleID,
                                       TTrybPorownRef p_TrybPorownRef)
    : ObiektCo(Co), ObiektZCzym(ZCzym), PominChwilowe(p_RodzPorownPol == rpBezChwilowych),
      TrybPorownRef(p_TrybPorownRef), RozmLiter(p_RozmLiter), LocaleID(p_LocaleID)
{
}

void TKopierDanych::KopiowanoDane(const TPole*, TPole*)
{
    // Plain values need no record; composites and pointers do (deep copy).
}
