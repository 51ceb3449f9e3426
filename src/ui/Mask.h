// The masked edit: a one-line edit whose text follows an edit mask
// ("!0000-90-90;1;"), on the mask engine of the platform layer. Every road
// by which text enters it (typing, paste by key, the context menu, the
// middle button, a drop, an input method) passes the same engine, and what
// it refuses leaves the text as it was.
#pragma once

#include "Controls.h"
#include "EditMask.h"

#include <QLineEdit>

class QMenu;

class TMaskEdit : public QLineEdit, public TControl {
    Q_OBJECT
public:
    explicit TMaskEdit(TComponent* AOwner, TControl* AParent = nullptr);

    QString GetEditMask() const { return FEngine.Mask().Definition(); }
    void SetEditMask(const QString& v);
    // The text as stored (literals left out when the mask says so).
    QString GetText() const override;
    void SetText(const QString& v) override;
    // The text as shown, blanks and literals included.
    QString GetEditText() const { return QLineEdit::text(); }
    bool GetReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool v) { setReadOnly(v); }
    // The longest text (0: no limit). A mask sets the length of its own
    // text, so the limit holds only while there is none.
    int GetMaxLength() const { return FMaxLength; }
    virtual void SetMaxLength(int v);
    uint32_t DlgCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    // The text as if typed at the caret; false (and nothing changed) when
    // the mask refuses it. Every paste comes here: Ctrl+V, Shift+Insert,
    // the context menu, the middle button and a drop.
    virtual bool PasteText(const QString& text);
    // The edit's context menu, its paste, cut and delete through the mask.
    QMenu* CreateContextMenu();

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool Masked() const { return !FEngine.Mask().IsEmpty(); }
    // The engine takes the widget's caret and selection, and gives back its text.
    void FromWidget();
    void ToWidget();
    void CutSelection(bool copy);

    void ApplyMaxLength();

    qv::MaskedEdit FEngine;
    int FMaxLength = 0;
};
