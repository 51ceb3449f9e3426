// The stock controls: buttons (with the default, cancel and modal-result
// rules), a one-line edit, a label, a panel, a check box, a memo, radio buttons, a group box and
// a list box.
// Change events fire on changes made by code too.
#pragma once

#include "Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

class TButton : public QPushButton, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TButton(TComponent* AOwner, TControl* AParent = nullptr);

    QString GetText() const override { return QPushButton::text(); }
    void SetText(const QString& v) override { QPushButton::setText(v); }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool v) { FDefault = v; }
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool v) { FCancel = v; }
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v) { FModalResult = v; }

    // Sets the form's modal result to the button's, then fires OnClick.
    void Click() override;
    // Enter clicks the focused button, or the default one while no button
    // has the focus; Esc clicks the cancel button; no shift keys held.
    bool DialogKey(uint16_t Key, TShiftState Shift) override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

class TEdit : public QLineEdit, public TControl {
    Q_OBJECT
public:
    explicit TEdit(TComponent* AOwner, TControl* AParent = nullptr);

    QString GetText() const override { return QLineEdit::text(); }
    void SetText(const QString& v) override { QLineEdit::setText(v); }
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int v);
    bool GetReadOnly() const { return QLineEdit::isReadOnly(); }
    void SetReadOnly(bool v) { QLineEdit::setReadOnly(v); }
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    int FMaxLength = 0;
};

// A caption. With ShowAccelChar (the default) "&" underlines the next
// character ("&&" shows one ampersand), and Alt with that character focuses
// the FocusControl.
class TLabel : public QLabel, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TLabel(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return QLabel::text(); }
    void SetText(const QString& v) override { QLabel::setText(v); }
    TControl* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(TControl* v);
    bool GetShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool v);
    bool DialogChar(QChar Key, TShiftState Shift) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TControl* FFocusControl = nullptr;
    bool FShowAccelChar = true;
};

// The caption is drawn on one line, centred vertically, placed across by
// Alignment (centred by default), "&" marking the accelerator.
class TPanel : public QFrame, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TPanel(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return FCaption; }
    void SetText(const QString& v) override;
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString FCaption;
    TAlignment FAlignment = taCenter;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// OnClick fires on every change of the state, by the user or by code.
class TCheckBox : public QCheckBox, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TCheckBox(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return QCheckBox::text(); }
    void SetText(const QString& v) override { QCheckBox::setText(v); }
    bool GetChecked() const { return GetState() == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    TCheckBoxState GetState() const;
    void SetState(TCheckBoxState v);
    // The user may reach the grayed state (unchecked, grayed, checked).
    bool GetAllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool v) { setTristate(v); }
    // The action's Checked sets the box without a click (the click would
    // run the action again).
    QVariant ActionClientValue(TActionProperty p) const override;
    void SetActionClientValue(TActionProperty p, const QVariant& v) override;

private:
    bool FClicksDisabled = false;
};

// A text of several lines; MaxLength (0: none) holds for every road by
// which text enters it.
class TMemo : public QPlainTextEdit, public TControl {
    Q_OBJECT
public:
    explicit TMemo(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return toPlainText(); }
    void SetText(const QString& v) override { setPlainText(v); }
    int GetMaxLength() const { return FMaxLength; }
    // A shorter limit cuts the text that is there already.
    void SetMaxLength(int v);
    bool GetReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool v) { setReadOnly(v); }
    bool GetWordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool v) { setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
    QStringList Lines() const { return toPlainText().split(u'\n'); }
    // Enter makes a new line; Esc is left to the window (its cancel button).
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTRETURN; }

    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    void Limit(int start, int end);
    int FMaxLength = 0;
    bool FLimiting = false;
    int FChangeStart = -1;
    int FChangeEnd = 0;
};

// Checking it (by the user or by code) unchecks the other radio buttons of
// its parent and fires OnClick.
class TRadioButton : public QRadioButton, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TRadioButton(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return QRadioButton::text(); }
    void SetText(const QString& v) override { QRadioButton::setText(v); }
    bool GetChecked() const { return isChecked(); }
    // Unchecking by code works in a group too (Qt keeps one checked).
    void SetChecked(bool v);
    QVariant ActionClientValue(TActionProperty p) const override;
    void SetActionClientValue(TActionProperty p, const QVariant& v) override;

private:
    bool FClicksDisabled = false;
};

class TGroupBox : public QGroupBox, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
public:
    explicit TGroupBox(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return title(); }
    void SetText(const QString& v) override { setTitle(v); }
};

// A list of lines; OnClick fires when the selected line changes.
class TListBox : public QListWidget, public TControl {
    Q_OBJECT
public:
    explicit TListBox(TComponent* AOwner, TControl* AParent = nullptr);
    QStringList GetItems() const;
    void SetItems(const QStringList& v);
    int Count() const { return count(); }
    // -1: none.
    int GetItemIndex() const { return currentRow(); }
    void SetItemIndex(int v) { setCurrentRow(v); }
    uint32_t DlgCode() const override { return DLGC_WANTARROWS; }
};

enum TComboBoxStyle { csDropDown, csDropDownList };

// A line with a list to pick from: typed freely (csDropDown, the default) or
// only picked (csDropDownList). OnChange fires whenever the text changes, by
// the user or by code; OnSelect when the user picks a line of the list.
class TComboBox : public QComboBox, public TControl {
    Q_OBJECT
public:
    explicit TComboBox(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return currentText(); }
    // In a drop-down list only a line of the list can be chosen: another
    // text leaves it without a choice.
    void SetText(const QString& v) override;
    TComboBoxStyle GetStyle() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboBoxStyle v);
    QStringList GetItems() const;
    void SetItems(const QStringList& v);
    int Count() const { return count(); }
    // -1: none.
    int GetItemIndex() const { return currentIndex(); }
    void SetItemIndex(int v) { setCurrentIndex(v < count() ? v : -1); }
    // The arrows step through the list.
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;

protected:
    virtual void Change();
    virtual void Select();

private:
    QString FLastText;
    bool FQuiet = false;
};
