/*
 * Adapts Qt's spin box and a pair of tool buttons to the control classes. Qt's signals lead to
 * virtual methods, which fire the matching events, so a subclass can step in between.
 */
#include "Spin.h"

#include "GuardedConnect.h"

#include <climits>

namespace {
QWidget* ParentOfSpin(TControl* c) { return c ? c->Widget() : nullptr; }
}  // namespace

// ---- TSpinEdit

TSpinEdit::TSpinEdit(TComponent* AOwner, TControl* AParent) : QSpinBox(ParentOfSpin(AParent)), TControl(AOwner, this)
{
    // Replaces Qt's default range of 0 to 99 before the signal is connected.
    ApplyLimits();
    qv::Connect(this, &QSpinBox::valueChanged, this, [this] { Change(); });
}

void TSpinEdit::SetMinValue(int v)
{
    FMinValue = v;
    ApplyLimits();
}

void TSpinEdit::SetMaxValue(int v)
{
    FMaxValue = v;
    ApplyLimits();
}

// The limits may stand in either order, as happens when they are set one at a time: a minimum of 5
// while the maximum is still 0 gives the range 0 to 5.
void TSpinEdit::ApplyLimits()
{
    if (FMinValue == FMaxValue)
        setRange(INT_MIN, INT_MAX);
    else
        setRange(std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

void TSpinEdit::Change() { qv::Fire(OnChange, this); }

// ---- TSpinButton

TSpinButton::TSpinButton(TComponent* AOwner, TControl* AParent)
    : QWidget(ParentOfSpin(AParent)), TControl(AOwner, this), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    FUp->setObjectName(u"Up"_qs);
    FDown->setObjectName(u"Down"_qs);
    for (QToolButton* b : {FUp, FDown}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
    }
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    qv::Connect(FUp, &QToolButton::clicked, this, [this] { UpClick(); });
    qv::Connect(FDown, &QToolButton::clicked, this, [this] { DownClick(); });
    SetBounds(GetLeft(), GetTop(), 20, 25);
}

void TSpinButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    PlaceButtons();
}

void TSpinButton::PlaceButtons()
{
    // The lower button takes the odd pixel: a height of 25 gives 12 above and 13 below.
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}

bool TSpinButton::HandleEvent(QEvent* e)
{
    // The widget can also be resized without SetBounds, so the buttons are placed again here.
    if (e->type() == QEvent::Resize) PlaceButtons();
    return TControl::HandleEvent(e);
}

void TSpinButton::UpClick() { qv::Fire(OnUpClick, this); }
void TSpinButton::DownClick() { qv::Fire(OnDownClick, this); }
