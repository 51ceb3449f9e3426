#include "RejestrFunkcjiPol.h"

namespace qv {

TRejestrFunkcjiPol<TFunkcjaWalidacji>& FunkcjeWalidacji()
{
    static TRejestrFunkcjiPol<TFunkcjaWalidacji> rejestr(QStringLiteral("funkcja walidacji"));
    return rejestr;
}

}  // namespace qv
