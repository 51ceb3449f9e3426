/*
 * Holds the two process-wide registries as function-local statics, each built on first use and
 * labelled for its error texts.
 */
#include "RejestrFunkcjiPol.h"

namespace qv {

TRejestrFunkcjiPol<TFunkcjaWalidacji>& FunkcjeWalidacji()
{
    static TRejestrFunkcjiPol<TFunkcjaWalidacji> rejestr(QStringLiteral("funkcja walidacji"));
    return rejestr;
}

TRejestrFunkcjiPol<TFunkcjaAkcji>& FunkcjeAkcji()
{
    static TRejestrFunkcjiPol<TFunkcjaAkcji> rejestr(QStringLiteral("funkcja akcji"));
    return rejestr;
}

}  // namespace qv
