/*
 * Builds the speed button so that Qt's click signal reaches Click() without moving the focus.
 */
#include "Buttons.h"

#include "GuardedConnect.h"

TSpeedButton::TSpeedButton(TComponent* AOwner, TControl* AParent)
    : QToolButton(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    qv::Connect(this, &QToolButton::clicked, this, [this] { Click(); });
}
