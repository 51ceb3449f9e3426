// The small interfaces of a control with an editing face, kept apart from
// the face itself so that control headers need not see Variant.
#pragma once

#include <functional>

class IQVKontrolkaEdycji;
class TExtButton;
class TWalidacja;

// The check a field runs after its type's (QVPolaWieloliniowe.h names it too).
using TGdySprawdzPoprawnosc = std::function<void(bool& Poprawne)>;

// The check box's third state.
class IQVKontrolkaEdycjiCheckBox {
public:
    virtual bool GetAllowGrayed() const = 0;

protected:
    ~IQVKontrolkaEdycjiCheckBox() = default;
};

// Marks radio buttons.
class IQVKontrolkaEdycjiRadioButton {
protected:
    ~IQVKontrolkaEdycjiRadioButton() = default;
};

// A control that shows no hint of its parent when it has none of its own.
class IKontrolkaNoParentHint {
public:
    virtual void SetNoParentHint(bool Value) = 0;

protected:
    ~IKontrolkaNoParentHint() = default;
};

// What the extended edit offers its adapter; the extended edit implements
// it (a field without it makes every access raise EInvalidCast). Its
// description is reached through IKontrolkaZOpisem.
class IQVExtEditAdaptera {
public:
    virtual TWalidacja& DajOpcjeWalidacji() = 0;
    // The action button option (opPrzyciskAkcji) is set; setting it makes
    // the button.
    virtual bool MaOpcjePrzyciskuAkcji() const = 0;
    virtual void DodajOpcjePrzyciskuAkcji() = 0;
    // The action button, nullptr without one.
    virtual TExtButton* DajPrzyciskAkcji() const = 0;
    virtual void SetGdySprawdzPoprawnosc(TGdySprawdzPoprawnosc p_Gdy) = 0;

protected:
    ~IQVExtEditAdaptera() = default;
};

namespace qv {

// A control with an editing face: its adapter, made on the first call and
// freed with the control; never more than one.
class IZKontrolkaEdycji {
public:
    virtual IQVKontrolkaEdycji* KontrolkaEdycji() = 0;

protected:
    ~IZKontrolkaEdycji() = default;
};

}  // namespace qv
