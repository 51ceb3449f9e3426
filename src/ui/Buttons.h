// Buttons with a picture: the bitmap button (a button, with its modal
// result and dialog-key rules, and a glyph) and the speed button (a tool
// button that never takes the focus).
#pragma once

#include "StdCtrls.h"

#include <QToolButton>

class TBitBtn : public TButton {
    Q_OBJECT
public:
    using TButton::TButton;
    QIcon GetGlyph() const { return icon(); }
    void SetGlyph(const QIcon& v) { setIcon(v); }
};

class TSpeedButton : public QToolButton, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TSpeedButton(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return QToolButton::text(); }
    void SetText(const QString& v) override { QToolButton::setText(v); }
    QIcon GetGlyph() const { return icon(); }
    void SetGlyph(const QIcon& v) { setIcon(v); }
    bool GetFlat() const { return autoRaise(); }
    void SetFlat(bool v) { setAutoRaise(v); }
};
