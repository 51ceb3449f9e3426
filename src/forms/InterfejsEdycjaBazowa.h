// What every editing face offers: it is told that its data changed, as a
// whole or in some fields.
#pragma once

#include "Variant.h"

#include <QUuid>
#include <vector>

// {3ACE7B0E-DDF4-4125-8A99-E19E7F59A15F}
inline constexpr QUuid IID_IEdycjaBazowa{0x3ACE7B0E, 0xDDF4, 0x4125, 0x8A, 0x99, 0xE1, 0x9E, 0x7F, 0x59, 0xA1, 0x5F};

class IEdycjaBazowa {
public:
    virtual void ZmienionoDane() = 0;
    // p_Pola: the numbers of the fields that changed.
    virtual void ZmienionoDanePol(const std::vector<Variant>& p_Pola) = 0;

protected:
    ~IEdycjaBazowa() = default;
};
