// The library's push button, bitmap button and group box. The buttons move
// the focus to their neighbours by the arrow keys (Gora, Lewo, Prawo, Dol),
// and a button with a popup menu and no click handler of its own offers the
// menu: one visible item runs at once, several are shown below the button.
#pragma once

#include "Buttons.h"
#include "Menus.h"
#include "QVFunGUISasiedzi.h"
#include "StdCtrls.h"

namespace qv {

// Whether a button's hint goes into the stored form: not the hints that a
// framework window gives its OK and cancel buttons itself ("butOk" with
// "Shift+Enter", "butAnuluj" with "Esc"; names and hints in any case, the
// blanks of the hint left out), when the button stands on such a window.
bool CzyZapisacHintPrzycisku(const QString& Nazwa, const QString& Hint, bool NaOknieQVForm);

// The popup-menu behaviour of a button: one with a popup menu and neither
// a click nor a mouse-down handler.
bool CzyPrzyciskZMenu(const TControl* Przycisk, const TPopupMenu* Menu);

}  // namespace qv

// What TQVButton and TQVBitBtn share.
template <class Base>
class TQVPrzyciskBazowy : public Base, public IQVKontrolka {
public:
    TQVPrzyciskBazowy(TComponent* AOwner, TControl* AParent = nullptr);

    TControl* GetSasiad(int Index) const override { return GetByIndex(Index); }
    void SetSasiad(int Index, TControl* Value) override { SetByIndex(Index, Value); }

    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool v) { FNoParentHint = v; }
    bool HidesParentHint() const override { return FNoParentHint && this->GetHint().isEmpty(); }
    // Whether the hint is written to the stored form.
    bool IsHintStored() const;

    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* v);

    // Clicks only an enabled button.
    void ClickIfEnabled();
    // A popup-menu button offers its menu; any other clicks as it would.
    void Click() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    // The arrow keys are the button's.
    uint32_t DlgCode() const override { return DLGC_WANTARROWS; }
    bool HandleEvent(QEvent* e) override;

protected:
    virtual TControl* GetByIndex(int Index) const;
    virtual void SetByIndex(int Index, TControl* Value);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    qv::NeighbourLinks Sasiedzi{4};
    bool FNoParentHint = false;

private:
    TPopupMenu* FPopupMenu = nullptr;
    bool FMenuPoNacisnieciu = false;  // the press showed the menu
};

extern template class TQVPrzyciskBazowy<TButton>;
extern template class TQVPrzyciskBazowy<TBitBtn>;

class TQVButton : public TQVPrzyciskBazowy<TButton> {
    Q_OBJECT
public:
    using TQVPrzyciskBazowy<TButton>::TQVPrzyciskBazowy;
};

class TQVBitBtn : public TQVPrzyciskBazowy<TBitBtn> {
    Q_OBJECT
public:
    using TQVPrzyciskBazowy<TBitBtn>::TQVPrzyciskBazowy;
};

// A group box in predefined font 1 (navy bold Tahoma) whose caption is
// always drawn in the box's own font colour.
class TQVGroupBox : public TGroupBox {
    Q_OBJECT
public:
    explicit TQVGroupBox(TComponent* AOwner, TControl* AParent = nullptr);
    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool v) { FNoParentHint = v; }
    bool HidesParentHint() const override { return FNoParentHint && GetHint().isEmpty(); }
    // The font is written only when it is not predefined font 1.
    bool IsFontStored() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool FNoParentHint = false;
};
