// Controls with neighbour links, as the library's controls keep them: the
// links in a qv::NeighbourLinks, cleared on removal, and the arrow keys
// moving the focus along them.
#pragma once

#include "QVFunGUISasiedzi.h"
#include "StdCtrls.h"

namespace qv::test {

template <class Base, int Count = 5>
class TLinked : public Base, public IQVKontrolka {
public:
    using Base::Base;
    TControl* GetSasiad(int Index) const override { return DajSasiada(const_cast<TLinked*>(this), FSasiedzi, Index); }
    void SetSasiad(int Index, TControl* Value) override { UstawSasiada(this, FSasiedzi, Value, Index); }
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        Base::KeyDown(Key, Shift);
        if (std::optional<int> d = qv::DirectionOfKey(Key, FSasiedzi.Count() == 5)) {
            PrzejdzDoSasiada(this, *d);
            Key = 0;
        }
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        Base::Notification(AComponent, Operation);
        ZerujUsunietegoSasiada(AComponent, Operation, FSasiedzi);
    }

private:
    qv::NeighbourLinks FSasiedzi{Count};
};

using TLinkedEdit = TLinked<TEdit>;
using TLinkedButton = TLinked<TButton, 4>;

}  // namespace qv::test
