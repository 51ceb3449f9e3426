// The small interfaces of a control with an editing face, kept apart from
// the face itself so that control headers need not see Variant.
#pragma once

class IQVKontrolkaEdycji;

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
