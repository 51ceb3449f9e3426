// The page control with its tab sheets, and the rich edit. A sheet made
// with the page control as its parent becomes its last page.
#pragma once

#include "Controls.h"

#include <QTabWidget>
#include <QTextEdit>

class TPageControl;

class TTabSheet : public QWidget, public TControl {
    Q_OBJECT
public:
    TTabSheet(TComponent* AOwner, TPageControl* APageControl);
    QString GetText() const override { return FCaption; }
    void SetText(const QString& v) override;
    TPageControl* GetPageControl() const { return FPageControl; }
    int GetPageIndex() const;
    // A hidden sheet leaves the tabs and comes back at its place.
    bool GetTabVisible() const;
    void SetTabVisible(bool v);

private:
    TPageControl* FPageControl;
    QString FCaption;
};

class TPageControl : public QTabWidget, public TControl {
    Q_OBJECT
public:
    explicit TPageControl(TComponent* AOwner, TControl* AParent = nullptr);
    // The sheets stand in the tab widget's page area.
    QWidget* ClientWidget() const override { return FPageArea ? FPageArea : Widget(); }
    int PageCount() const { return count(); }
    TTabSheet* Pages(int Index) const;
    TTabSheet* GetActivePage() const;
    void SetActivePage(TTabSheet* v);
    int GetActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int v) { setCurrentIndex(v); }
    uint32_t DlgCode() const override { return DLGC_WANTARROWS; }
    // The next (or previous) page whose tab is visible and enabled, wrapping.
    void SelectNextPage(bool GoForward);
    // Ctrl+Tab (Shift: back) turns the pages while the focus is on the
    // page control or one of its pages.
    bool DialogKey(uint16_t Key, TShiftState Shift) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    bool HandleEvent(QEvent* e) override;

    // The active page changed, by the user or by code.
    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    // The page area and the sheets take the size they will have when shown,
    // at once: anchors on a sheet record its size when its controls are made.
    void LayoutPages();
    QWidget* FPageArea;
};

// Rich text on Qt's own document: plain text in and out, or Qt's HTML
// subset. RTF, the platform's storage of rich text, is not read or written.
class TRichEdit : public QTextEdit, public TControl {
    Q_OBJECT
public:
    explicit TRichEdit(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return toPlainText(); }
    void SetText(const QString& v) override { setPlainText(v); }
    bool GetReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool v) { setReadOnly(v); }
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS; }
    TNotifyEvent OnChange;

protected:
    virtual void Change();
};
