// The spin edit (a number stepped with arrows) and the spin button (two
// arrow buttons, up and down, that a field of ours steps with).
#pragma once

#include "Controls.h"

#include <QSpinBox>
#include <QToolButton>

// Value between MinValue and MaxValue; equal limits (0 and 0 by default)
// set no limit. Increment is the step of the arrows and the arrow keys.
// OnChange fires on every change of the value, by the user or by code.
class TSpinEdit : public QSpinBox, public TControl {
    Q_OBJECT
public:
    explicit TSpinEdit(TComponent* AOwner, TControl* AParent = nullptr);
    int GetValue() const { return value(); }
    void SetValue(int v) { setValue(v); }
    int GetMinValue() const { return FMinValue; }
    void SetMinValue(int v);
    int GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(int v);
    int GetIncrement() const { return singleStep(); }
    void SetIncrement(int v) { setSingleStep(v); }
    QString GetText() const override { return text(); }
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    void ApplyLimits();
    int FMinValue = 0;
    int FMaxValue = 0;
};

// Two arrow buttons one above the other, filling the control; each click
// (and each repeat while held) fires OnUpClick or OnDownClick. It takes no
// focus: the field beside it keeps it.
class TSpinButton : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TSpinButton(TComponent* AOwner, TControl* AParent = nullptr);
    QToolButton* UpButton() const { return FUp; }
    QToolButton* DownButton() const { return FDown; }
    TNotifyEvent OnUpClick;
    TNotifyEvent OnDownClick;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    bool HandleEvent(QEvent* e) override;

protected:
    virtual void UpClick();
    virtual void DownClick();

private:
    void PlaceButtons();
    QToolButton* FUp;
    QToolButton* FDown;
};
