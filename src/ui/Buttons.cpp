#include "Buttons.h"

TSpeedButton::TSpeedButton(TComponent* AOwner, TControl* AParent)
    : QToolButton(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { qv::Guarded(this, [this] { Click(); }); });
}
