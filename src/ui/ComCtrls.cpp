/*
 * Fits Qt widgets into the component model: tab pages, rich text, a date and time picker, a status
 * bar, a toolbar, a progress bar and a tree. Constructors connect Qt's signals to Change or Click
 * methods, and Change fires OnChange. Sizes are worked out here at once and not left to Qt's
 * layouts: the page control sizes its sheets, the toolbar sets its buttons in a row, and the
 * status bar computes its panels when it paints. The toolbar and its image list are tied by free
 * notifications, so the list may go first.
 */
#include "ComCtrls.h"

#include "GuardedConnect.h"
#include "ImgList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <algorithm>

TTabSheet::TTabSheet(TComponent* AOwner, TPageControl* APageControl)
    : QWidget(nullptr), TControl(AOwner, this), FPageControl(APageControl)
{
    // Made without a parent; addTab moves the sheet into the page control and, through
    // tabInserted, gives it its size.
    if (FPageControl) FPageControl->addTab(this, QString());
}

void TTabSheet::SetText(const QString& v)
{
    // Kept here as well, since a sheet without a page control has no tab to hold it.
    FCaption = v;
    if (FPageControl) FPageControl->setTabText(GetPageIndex(), v);
}

int TTabSheet::GetPageIndex() const { return FPageControl ? FPageControl->indexOf(this) : -1; }

bool TTabSheet::GetTabVisible() const { return FPageControl && FPageControl->isTabVisible(GetPageIndex()); }

void TTabSheet::SetTabVisible(bool v)
{
    if (FPageControl) FPageControl->setTabVisible(GetPageIndex(), v);
}

TPageControl::TPageControl(TComponent* AOwner, TControl* AParent)
    : QTabWidget(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this),
      FPageArea(findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
{
    // Connected before any page exists, so the first page added, which becomes current, already
    // calls Change.
    qv::Connect(this, &QTabWidget::currentChanged, this, [this] { Change(); });
    LayoutPages();
}

// QTabWidget puts off its layout while hidden, and its stack sizes just the current page. Taking
// the contents rectangle from the style and setting it on every sheet gives the hidden ones their
// real size too.
void TPageControl::LayoutPages()
{
    // Pages that leave during the teardown come here through tabRemoved, when there is nothing
    // left to lay out.
    if (!FPageArea || IsDestroying()) return;
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect area = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    if (FPageArea->geometry() != area) FPageArea->setGeometry(area);
    for (int i = 0; i < count(); ++i)
        if (auto* sheet = dynamic_cast<TTabSheet*>(widget(i)); sheet && sheet->size() != area.size())
            sheet->SetBounds(0, 0, area.width(), area.height());
}

void TPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // A hidden widget gets its resize event only when it is shown, so the pages are sized here as
    // well as in HandleEvent.
    LayoutPages();
}

bool TPageControl::HandleEvent(QEvent* e)
{
    if (e->type() == QEvent::Resize) LayoutPages();
    return TControl::HandleEvent(e);
}

void TPageControl::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    // A new tab can change the size of the tab bar, and with it the page area.
    qv::Guarded(this, [this] { LayoutPages(); });
}

void TPageControl::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    qv::Guarded(this, [this] { LayoutPages(); });
}

void TPageControl::SelectNextPage(bool GoForward)
{
    const int n = count();
    for (int step = 1; step < n; ++step) {
        // Adding n keeps the index from going negative: with three pages, going back from page 0,
        // step 1 gives (-1 + 3) % 3 = 2. Hidden and disabled tabs are passed over; when no other
        // page qualifies, the current one stays.
        const int i = ((currentIndex() + (GoForward ? step : -step)) % n + n) % n;
        if (isTabVisible(i) && isTabEnabled(i)) {
            setCurrentIndex(i);
            return;
        }
    }
}

bool TPageControl::DialogKey(uint16_t Key, TShiftState Shift)
{
    // Ctrl+Tab goes forward and Ctrl+Shift+Tab back, while the focus is on this control or inside
    // it. The key counts as used even when no other page can be shown.
    if (Key == VK_TAB && (Shift & ssCtrl) && !(Shift & ssAlt)) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == this || isAncestorOf(focus))) {
            SelectNextPage(!(Shift & ssShift));
            return true;
        }
    }
    return TControl::DialogKey(Key, Shift);
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= count()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    // The cast is not checked at run time, so the pages must be TTabSheet objects, as those added
    // by its constructor are.
    return static_cast<TTabSheet*>(widget(Index));
}

TTabSheet* TPageControl::GetActivePage() const
{
    return currentIndex() < 0 ? nullptr : static_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* v)
{
    // A null sheet or one of another page control is ignored.
    if (v && v->GetPageControl() == this) setCurrentWidget(v);
}

void TPageControl::Change() { qv::Fire(OnChange, this); }

TRichEdit::TRichEdit(TComponent* AOwner, TControl* AParent)
    : QTextEdit(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    // textChanged also comes when code sets the text, so OnChange fires then too.
    qv::Connect(this, &QTextEdit::textChanged, this, [this] { Change(); });
}

void TRichEdit::Change() { qv::Fire(OnChange, this); }

void TRichEdit::Print(const QString& Caption)
{
    // The output is a PDF file in the print folder, named after the caption; no printer device
    // takes part.
    const QString file = qv::PrintFileName(Caption);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(Caption);
    // A failed write is told, never left looking like a print.
    QFile::remove(file);
    document()->print(&printer);
    // Removing the earlier file before printing is what lets the isFile test tell a new output
    // from an old one.
    if (printer.printerState() == QPrinter::Error || !QFileInfo(file).isFile())
        throw EPrinter(u"Cannot print to %1"_qs.arg(file));
}

namespace qv {

namespace {
QString& PrintFolderSetting()
{
    static QString folder;
    return folder;
}
}  // namespace

// An empty setting means the system's temporary folder, asked for on each call.
QString PrintFolder() { return PrintFolderSetting().isEmpty() ? QDir::tempPath() : PrintFolderSetting(); }

void SetPrintFolder(const QString& Folder) { PrintFolderSetting() = Folder; }

QString PrintFileName(const QString& Caption)
{
    QString name = Caption;
    // A slash would point into another folder, so "Raport 1/2" becomes "Raport 1_2.pdf". An empty
    // caption and the two dot names give Wydruk.pdf.
    for (QChar& c : name)
        if (c == u'/' || c.category() == QChar::Other_Control) c = u'_';
    if (name.isEmpty() || name == u"."_qs || name == u".."_qs) name = u"Wydruk"_qs;
    return QDir(PrintFolder()).filePath(name + u".pdf"_qs);
}

}  // namespace qv

namespace {
QWidget* WidgetOf(TControl* c) { return c ? c->Widget() : nullptr; }
}  // namespace

// ---- TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* AOwner, TControl* AParent)
    : QDateTimeEdit(WidgetOf(AParent)), TControl(AOwner, this)
{
    setTimeSpec(Qt::UTC);  // a wall-clock value: no daylight-saving gaps
    setDisplayFormat(u"yyyy-MM-dd"_qs);
    qv::Connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { Change(); });
}

void TDateTimePicker::SetKind(TDateTimeKind v)
{
    FKind = v;
    // Any kind other than dtkDate shows the time, on a 24-hour clock.
    setDisplayFormat(v == dtkDate ? u"yyyy-MM-dd"_qs : u"HH:mm:ss"_qs);
}

TDateTime TDateTimePicker::GetDate() const
{
    const QDate d = date();
    return EncodeDate(d.year(), d.month(), d.day());
}

void TDateTimePicker::SetDate(TDateTime v)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(v, y, m, d);
    // Replaces the date and leaves the time of day as it was.
    setDate(QDate(y, m, d));
}

TDateTime TDateTimePicker::GetTime() const
{
    const QTime t = time();
    return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

void TDateTimePicker::SetTime(TDateTime v)
{
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(v, h, n, s, ms);
    setTime(QTime(h, n, s, ms));
}

void TDateTimePicker::SetDateTime(TDateTime v)
{
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDateTime(v, y, m, d, h, n, s, ms);
    // Built in UTC like the edit itself; a local value could fall into a daylight-saving gap and
    // shift.
    setDateTime(QDateTime(QDate(y, m, d), QTime(h, n, s, ms), Qt::UTC));
}

void TDateTimePicker::Change() { qv::Fire(OnChange, this); }

// ---- TStatusBar

void TStatusPanel::SetText(const QString& v)
{
    FText = v;
    // The bar paints the panel's text, so the panel has to ask it for a repaint.
    FBar->Invalidate();
}

void TStatusPanel::SetWidth(int v)
{
    // A negative width counts as 0.
    FWidth = std::max(0, v);
    FBar->Invalidate();
}

void TStatusPanel::SetAlignment(TAlignment v)
{
    FAlignment = v;
    FBar->Invalidate();
}

int TStatusPanel::GetIndex() const
{
    // Searched on each call, so there is no stored index to keep right when panels come and go.
    for (int i = 0; i < FBar->PanelCount(); ++i)
        if (FBar->Panels(i) == this) return i;
    return -1;
}

TStatusBar::TStatusBar(TComponent* AOwner, TControl* AParent) : TCustomControl(AOwner, AParent)
{
    setFocusPolicy(Qt::NoFocus);
    SetHeight(19);
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

TStatusPanel* TStatusBar::Panels(int Index) const
{
    if (Index < 0 || Index >= PanelCount()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return FPanels[size_t(Index)].get();
}

TStatusPanel* TStatusBar::AddPanel()
{
    FPanels.push_back(std::unique_ptr<TStatusPanel>(new TStatusPanel(this)));
    Invalidate();
    // The pointer stays valid as more panels are added, because the vector holds owning pointers
    // and not the panels themselves; ClearPanels ends its life.
    return FPanels.back().get();
}

void TStatusBar::ClearPanels()
{
    FPanels.clear();
    Invalidate();
}

void TStatusBar::SetSimplePanel(bool v)
{
    // The panels are kept while the simple text is shown and come back when this is turned off.
    FSimplePanel = v;
    Invalidate();
}

void TStatusBar::SetSimpleText(const QString& v)
{
    FSimpleText = v;
    Invalidate();
}

std::vector<TRect> TStatusBar::PanelRects() const
{
    std::vector<int> widths;
    for (const auto& p : FPanels) widths.push_back(p->GetWidth());
    return qv::StatusPanelRects(widths, width(), height());
}

void TStatusBar::Paint()
{
    TCanvas& c = Canvas();
    const auto part = [&c](TRect r, const QString& text, TAlignment alignment) {
        // A sunken frame; the text inside it, two pixels in.
        c.Pen.Color = clBtnShadow;
        // Right and Bottom lie just outside the rectangle, so the last column and row drawn are
        // Right - 1 and Bottom - 1.
        c.MoveTo(r.Left, r.Bottom - 1);
        c.LineTo(r.Left, r.Top);
        c.LineTo(r.Right - 1, r.Top);
        c.Pen.Color = clBtnHighlight;
        c.LineTo(r.Right - 1, r.Bottom - 1);
        c.LineTo(r.Left, r.Bottom - 1);
        TRect t = Rect(r.Left + 2, r.Top + 1, r.Right - 2, r.Bottom - 1);
        const uint32_t across = alignment == taCenter ? DT_CENTER : alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
        // The brush is clear for the text alone and goes back to solid for what is drawn next.
        c.Brush.Style = bsClear;
        // Ampersands show as they are, and a text too long for its panel ends in an ellipsis.
        c.DrawText(text, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | across);
        c.Brush.Style = bsSolid;
    };
    if (FSimplePanel) {
        part(Rect(0, 0, width(), height()), FSimpleText, taLeftJustify);
        return;
    }
    const std::vector<TRect> rects = PanelRects();
    for (size_t i = 0; i < rects.size(); ++i) part(rects[i], FPanels[i]->GetText(), FPanels[i]->GetAlignment());
}

namespace qv {

std::vector<TRect> StatusPanelRects(const std::vector<int>& widths, int clientWidth, int clientHeight)
{
    std::vector<TRect> out;
    int x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        int right = x + std::max(0, widths[i]);
        // The last panel stretches to the edge but never gets narrower than its own width. Widths
        // 50 and 100 in a client width of 400 give 0 to 50 and 50 to 400; in a client width of 120
        // the second runs from 50 to 150, past the edge.
        if (i + 1 == widths.size()) right = std::max(right, clientWidth);
        out.push_back(Rect(x, 0, right, clientHeight));
        x = right;
    }
    return out;
}

}  // namespace qv

// ---- TToolBar, TToolButton

TToolButton::TToolButton(TComponent* AOwner, TControl* AParent) : QToolButton(WidgetOf(AParent)), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    qv::Connect(this, &QToolButton::clicked, this, [this] { Click(); });
    // In the constructor body the object already counts as a TToolButton, so the bar's
    // dynamic_cast finds it and can place it.
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

// Null unless the direct parent is a toolbar; the button then keeps the bounds it is given.
TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(parentWidget()); }

void TToolButton::SetVisible(bool v)
{
    TControl::SetVisible(v);
    // Hidden buttons take no room, so the ones after it move up or make way.
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetStyle(TToolButtonStyle v)
{
    FStyle = v;
    setCheckable(v == tbsCheck);
    // Set before the arranging below, which keeps a separator's own width and gives other buttons
    // the common one.
    if (v == tbsSeparator) SetWidth(8);
    UpdateImage();
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetImageIndex(int v)
{
    FImageIndex = v;
    UpdateImage();
}

void TToolButton::UpdateImage()
{
    TToolBar* bar = ToolBar();
    TImageList* images = bar ? bar->GetImages() : nullptr;
    // A separator or a missing image list sets an empty icon, which also clears an earlier one.
    setIcon(images && FStyle != tbsSeparator ? images->GetIcon(FImageIndex) : QIcon());
}

TToolBar::TToolBar(TComponent* AOwner, TControl* AParent) : QWidget(WidgetOf(AParent)), TControl(AOwner, this)
{
    setFocusPolicy(Qt::NoFocus);
    SetHeight(29);
    SetAlign(alTop);
}

std::vector<TToolButton*> TToolBar::ButtonList() const
{
    // Read from Qt's child list on each call, so buttons need no registering; their order there is
    // their order in the bar.
    std::vector<TToolButton*> out;
    for (QObject* o : children())
        if (auto* b = dynamic_cast<TToolButton*>(o)) out.push_back(b);
    return out;
}

int TToolBar::ButtonCount() const { return static_cast<int>(ButtonList().size()); }

TToolButton* TToolBar::Buttons(int Index) const
{
    const std::vector<TToolButton*> list = ButtonList();
    if (Index < 0 || Index >= static_cast<int>(list.size()))
        throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return list[size_t(Index)];
}

void TToolBar::ArrangeButtons()
{
    int x = 0;
    for (TToolButton* b : ButtonList()) {
        if (!b->GetVisible()) continue;
        // With a button width of 23, a button, an 8 wide separator and another button start at 0,
        // 23 and 31.
        const int w = b->GetStyle() == tbsSeparator ? b->GetWidth() : FButtonWidth;
        b->SetBounds(x, 2, w, FButtonHeight);
        x += w;
    }
}

void TToolBar::SetButtonWidth(int v)
{
    FButtonWidth = std::max(0, v);
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int v)
{
    FButtonHeight = std::max(0, v);
    ArrangeButtons();
}

void TToolBar::SetImages(TImageList* v)
{
    // The old list is let go first; given the same list again, the link is cut and then made anew.
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = v;
    if (v) v->FreeNotification(this);
    for (TToolButton* b : ButtonList()) b->UpdateImage();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation)
{
    TControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) {
        // Cleared before the buttons update, so that UpdateImage no longer asks the list being
        // freed for icons.
        FImages = nullptr;
        for (TToolButton* b : ButtonList()) b->UpdateImage();
    }
}

bool TToolBar::HandleEvent(QEvent* e)
{
    // A button that left closes the gap.
    if (e->type() == QEvent::ChildRemoved) ArrangeButtons();
    return TControl::HandleEvent(e);
}

// ---- TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner, TControl* AParent)
    : QProgressBar(WidgetOf(AParent)), TControl(AOwner, this)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

// Qt ignores a value outside the range, so it is pinned to the nearest end: 150 in the range 0 to
// 100 gives 100. The inner max keeps the bounds in the order std::clamp requires.
void TProgressBar::SetPosition(int v) { setValue(std::clamp(v, minimum(), std::max(minimum(), maximum()))); }

void TProgressBar::SetBarColor(TColor v)
{
    FBarColor = v;
    QPalette pal = palette();
    // clDefault takes the application's highlight colour, which undoes a colour set earlier.
    pal.setColor(QPalette::Highlight,
                 v == clDefault ? QApplication::palette().color(QPalette::Highlight) : ColorToQColor(v));
    setPalette(pal);
}

// ---- TTreeView

TTreeNode* TTreeNode::Item(int Index) const
{
    if (Index < 0 || Index >= childCount()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return Of(child(Index));
}

int TTreeNode::GetIndex() const
{
    // A top-level node has no parent item, so the tree is asked instead; a node outside any tree
    // gives -1. The const_cast is there because Qt's lookups take a non-const pointer.
    if (QTreeWidgetItem* p = parent()) return p->indexOfChild(const_cast<TTreeNode*>(this));
    return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TTreeNode*>(this)) : -1;
}

int TTreeNode::GetLevel() const
{
    // Counts the parents, so a top-level node is at level 0 and its child at level 1.
    int level = 0;
    for (QTreeWidgetItem* p = parent(); p; p = p->parent()) ++level;
    return level;
}

TTreeView::TTreeView(TComponent* AOwner, TControl* AParent) : QTreeWidget(WidgetOf(AParent)), TControl(AOwner, this)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // Follows the current item, so the mouse, the keyboard and SetSelected all lead to OnChange.
    qv::Connect(this, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* current) { Change(TTreeNode::Of(current)); });
}

TTreeNode* TTreeView::AddChild(TTreeNode* Parent, const QString& S)
{
    // Without a Parent the node goes to the top level. The cast picks the constructor that takes a
    // parent item.
    TTreeNode* n = Parent ? new TTreeNode(static_cast<QTreeWidgetItem*>(Parent)) : new TTreeNode(this);
    n->SetText(S);
    return n;
}

TTreeNode* TTreeView::Add(TTreeNode* Sibling, const QString& S)
{
    // The new node shares the parent of Sibling; with no Sibling it goes to the top level.
    return AddChild(Sibling ? Sibling->GetParent() : nullptr, S);
}

TTreeNode* TTreeView::TopItem(int Index) const
{
    if (Index < 0 || Index >= topLevelItemCount()) throw EListError(u"List index out of bounds (%1)"_qs.arg(Index));
    return TTreeNode::Of(topLevelItem(Index));
}

TTreeNode* TTreeView::GetSelected() const { return TTreeNode::Of(currentItem()); }

void TTreeView::SetSelected(TTreeNode* v) { setCurrentItem(v); }

TTreeNode* TTreeView::GetNodeAt(int X, int Y) const
{
    // X and Y count from the control's corner, while itemAt counts from the viewport's, which lies
    // inside the frame: with a frame one pixel wide, 10,10 becomes 9,9.
    return TTreeNode::Of(itemAt(viewport()->mapFrom(this, QPoint(X, Y))));
}

void TTreeView::Change(TTreeNode* Node) { qv::Fire(OnChange, this, Node); }
