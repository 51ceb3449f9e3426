// The page control with its tab sheets, and the rich edit. A sheet made
// with the page control as its parent becomes its last page.
#pragma once

#include "Controls.h"
#include "CustomControls.h"
#include "DateTime.h"

#include <QDateTimeEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <vector>

class TImageList;

class TPageControl;

class TTabSheet : public QWidget, public TControl {
    Q_OBJECT
    // Read and set by name (the control report reads the caption so).
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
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

QV_DECLARE_EXCEPTION(EPrinter, Exception);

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
    // Enter makes a new line; Esc is left to the window (its cancel button).
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTRETURN; }
    // Prints the text, as a PDF file named after the caption in the print
    // folder (qv::PrintFolder). Raises EPrinter when the file cannot be
    // written.
    virtual void Print(const QString& Caption);
    TNotifyEvent OnChange;

protected:
    virtual void Change();
};

namespace qv {
// Where printing puts its PDF files: the folder set, else the temporary one.
QString PrintFolder();
void SetPrintFolder(const QString& Folder);
// The file a print job of that caption goes to: the caption with "/" and
// control characters made "_" ("Wydruk" for none), ".pdf", in the folder.
QString PrintFileName(const QString& Caption);
}  // namespace qv

// ---- date and time

enum TDateTimeKind { dtkDate, dtkTime };

// A date or a time of day typed part by part, shown in the system's fixed
// forms ("yyyy-mm-dd", "hh:nn:ss"). OnChange fires on every change, by the
// user or by code.
class TDateTimePicker : public QDateTimeEdit, public TControl {
    Q_OBJECT
public:
    explicit TDateTimePicker(TComponent* AOwner, TControl* AParent = nullptr);
    TDateTimeKind GetKind() const { return FKind; }
    void SetKind(TDateTimeKind v);
    // The day (no time) and the time of day (no day).
    TDateTime GetDate() const;
    void SetDate(TDateTime v);
    TDateTime GetTime() const;
    void SetTime(TDateTime v);
    TDateTime GetDateTime() const { return GetDate() + GetTime(); }
    void SetDateTime(TDateTime v);
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    TDateTimeKind FKind = dtkDate;
};

// ---- status bar

class TStatusBar;

// One part of a status bar: its text, width and alignment.
class TStatusPanel {
public:
    QString GetText() const { return FText; }
    void SetText(const QString& v);
    int GetWidth() const { return FWidth; }
    void SetWidth(int v);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    int GetIndex() const;

private:
    friend class TStatusBar;
    explicit TStatusPanel(TStatusBar* bar) : FBar(bar) {}
    TStatusBar* FBar;
    QString FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

// A bar at the bottom of a form (alBottom, 19 pixels) showing its panels
// side by side, or one simple text across its width.
class TStatusBar : public TCustomControl {
    Q_OBJECT
public:
    explicit TStatusBar(TComponent* AOwner, TControl* AParent = nullptr);
    ~TStatusBar() override;
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    TStatusPanel* Panels(int Index) const;
    TStatusPanel* AddPanel();
    void ClearPanels();
    bool GetSimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool v);
    QString GetSimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString& v);
    // Where each panel stands in the client area.
    std::vector<TRect> PanelRects() const;

protected:
    void Paint() override;

private:
    std::vector<std::unique_ptr<TStatusPanel>> FPanels;
    bool FSimplePanel = false;
    QString FSimpleText;
};

namespace qv {
// Panels side by side from the left, each as wide as set (none below 0);
// the last reaches the right edge when that lies further.
std::vector<TRect> StatusPanelRects(const std::vector<int>& widths, int clientWidth, int clientHeight);
}  // namespace qv

// ---- tool bar

enum TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator };

class TToolBar;

// A button of a tool bar: its picture is the tool bar's image at
// ImageIndex; a check button stays down (Down) until clicked again; a
// separator is a gap.
class TToolButton : public QToolButton, public TControl {
    Q_OBJECT
public:
    TToolButton(TComponent* AOwner, TControl* AParent = nullptr);
    QString GetText() const override { return QToolButton::text(); }
    void SetText(const QString& v) override { QToolButton::setText(v); }
    void SetVisible(bool v) override;
    TToolButtonStyle GetStyle() const { return FStyle; }
    void SetStyle(TToolButtonStyle v);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v);
    bool GetDown() const { return isChecked(); }
    void SetDown(bool v) { setChecked(v); }
    TToolBar* ToolBar() const;
    // The picture from the tool bar's images.
    void UpdateImage();

private:
    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
};

// A row of tool buttons at the top of its parent (alTop), each ButtonWidth
// by ButtonHeight (a separator: its own width, 8 by default), in the order
// they were made.
class TToolBar : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TToolBar(TComponent* AOwner, TControl* AParent = nullptr);
    int GetButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int v);
    int GetButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int v);
    TImageList* GetImages() const { return FImages; }
    void SetImages(TImageList* v);
    int ButtonCount() const;
    TToolButton* Buttons(int Index) const;
    // Places the buttons again.
    void ArrangeButtons();
    bool HandleEvent(QEvent* e) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::vector<TToolButton*> ButtonList() const;
    int FButtonWidth = 23;
    int FButtonHeight = 22;
    TImageList* FImages = nullptr;
};

// ---- progress bar

// Position between Min and Max (0 and 100 by default), kept within them.
class TProgressBar : public QProgressBar, public TControl {
    Q_OBJECT
public:
    explicit TProgressBar(TComponent* AOwner, TControl* AParent = nullptr);
    int GetMin() const { return minimum(); }
    void SetMin(int v) { setMinimum(v); }
    int GetMax() const { return maximum(); }
    void SetMax(int v) { setMaximum(v); }
    int GetPosition() const { return value(); }
    void SetPosition(int v);
    // The bar's colour (clDefault: the desktop's).
    TColor GetBarColor() const { return FBarColor; }
    void SetBarColor(TColor v);

private:
    TColor FBarColor = clDefault;
};

// ---- tree view

// A node of a tree view; the view owns its nodes.
class TTreeNode : public QTreeWidgetItem {
public:
    QString GetText() const { return text(0); }
    void SetText(const QString& v) { setText(0, v); }
    // nullptr for a node at the top.
    TTreeNode* GetParent() const { return Of(parent()); }
    int Count() const { return childCount(); }
    TTreeNode* Item(int Index) const;
    // The place among its siblings; the depth (0 at the top).
    int GetIndex() const;
    int GetLevel() const;
    bool GetExpanded() const { return isExpanded(); }
    void SetExpanded(bool v) { setExpanded(v); }
    // The caller's value, not owned.
    void* Data = nullptr;
    // The node an item is, or nullptr.
    static TTreeNode* Of(QTreeWidgetItem* item)
    {
        return item && item->type() == UserType ? static_cast<TTreeNode*>(item) : nullptr;
    }

private:
    friend class TTreeView;
    explicit TTreeNode(QTreeWidgetItem* parent) : QTreeWidgetItem(parent, UserType) {}
    explicit TTreeNode(QTreeWidget* view) : QTreeWidgetItem(view, UserType) {}
};

// Nodes in a tree, one column, no header. OnChange fires when the selected
// node changes, by the user or by code.
class TTreeView : public QTreeWidget, public TControl {
    Q_OBJECT
public:
    explicit TTreeView(TComponent* AOwner, TControl* AParent = nullptr);
    // A new last child of Parent (nullptr: a new node at the top).
    TTreeNode* AddChild(TTreeNode* Parent, const QString& S);
    // A new last sibling of Sibling (nullptr: at the top).
    TTreeNode* Add(TTreeNode* Sibling, const QString& S);
    void Clear() { clear(); }
    // The nodes at the top.
    int TopCount() const { return topLevelItemCount(); }
    TTreeNode* TopItem(int Index) const;
    TTreeNode* GetSelected() const;
    void SetSelected(TTreeNode* v);
    // The node at a point of the control (its client coordinates), or nullptr.
    TTreeNode* GetNodeAt(int X, int Y) const;
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    std::function<void(TObject* Sender, TTreeNode* Node)> OnChange;

protected:
    virtual void Change(TTreeNode* Node);
};
