/*
 * Makes a line edit whose text, once a mask is set, belongs to FEngine, with the widget as its
 * display. An edit takes three steps: FromWidget() hands the caret or selection to the engine, the
 * engine changes its text, and ToWidget() puts the result back. Keys, input methods, the menu, the
 * middle button and drops are all caught here, because Qt's own editing would change the widget
 * without the engine. Without a mask, most work goes straight to QLineEdit.
 */
#include "Mask.h"

#include "GuardedConnect.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>

TMaskEdit::TMaskEdit(TComponent* AOwner, TControl* AParent)
    : QLineEdit(AParent ? AParent->Widget() : nullptr), TControl(AOwner, this)
{
    // textChanged, unlike textEdited, also comes for text set by code, so ToWidget() and SetText()
    // reach OnChange too.
    qv::Connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TMaskEdit::Change() { qv::Fire(OnChange, this); }

void TMaskEdit::SetEditMask(const QString& v)
{
    FEngine.SetText(QLineEdit::text());
    FEngine.SetMask(v);
    // The limit is lifted before ToWidget() writes: with a MaxLength of 5, a mask text of 10
    // characters would be cut to 5.
    ApplyMaxLength();
    ToWidget();
}

void TMaskEdit::SetMaxLength(int v)
{
    // Negative values become 0, which means no limit. The value is kept while a mask is set and
    // applies again without one.
    FMaxLength = std::max(v, 0);
    ApplyMaxLength();
}

void TMaskEdit::ApplyMaxLength()
{
    // Qt's limit would cut the mask's text in the widget behind the engine's back.
    setMaxLength(!Masked() && FMaxLength > 0 ? FMaxLength : 32767);
}

QString TMaskEdit::GetText() const { return Masked() ? FEngine.Text() : QLineEdit::text(); }

void TMaskEdit::SetText(const QString& v)
{
    if (!Masked()) {
        QLineEdit::setText(v);
        return;
    }
    FEngine.SetText(v);
    ToWidget();
}

void TMaskEdit::FromWidget()
{
    if (hasSelectedText())
        FEngine.SetSelection(selectionStart(), int(selectedText().size()));
    else
        FEngine.SetCursorPosition(cursorPosition());
}

void TMaskEdit::ToWidget()
{
    // setText() moves the caret to the end, so the caret or selection is set after it. It also
    // emits textChanged, so OnChange runs before the caret is in place.
    if (QLineEdit::text() != FEngine.EditText()) QLineEdit::setText(FEngine.EditText());
    if (FEngine.SelLength() > 0)
        setSelection(FEngine.SelStart(), FEngine.SelLength());
    else
        setCursorPosition(FEngine.CursorPosition());
}

// The shared way in for pasted and dropped text. False means that nothing was taken: the edit is
// read-only or the engine refused the text.
bool TMaskEdit::PasteText(const QString& text)
{
    if (isReadOnly()) return false;
    if (!Masked()) {
        insert(text);
        return true;
    }
    FromWidget();
    const bool ok = FEngine.Paste(text);
    ToWidget();
    return ok;
}

void TMaskEdit::CutSelection(bool copy)
{
    if (!hasSelectedText() || isReadOnly()) return;
    // Copied first, while the selection still exists; what goes to the clipboard is the text as
    // the widget shows it.
    if (copy) QGuiApplication::clipboard()->setText(selectedText());
    FromWidget();
    FEngine.Delete();
    ToWidget();
}

void TMaskEdit::keyPressEvent(QKeyEvent* e)
{
    qv::Guarded(this, [&] {
        if (e == QKeySequence::Paste) {
            PasteText(QGuiApplication::clipboard()->text());
            return;
        }
        if (!Masked()) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        if (e == QKeySequence::Cut) return CutSelection(true);
        // Swallowed, since Qt's undo history would bring back text the engine does not hold.
        if (e == QKeySequence::Undo || e == QKeySequence::Redo) return;
        if (isReadOnly()) {
            QLineEdit::keyPressEvent(e);
            return;
        }
        if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
            FromWidget();
            e->key() == Qt::Key_Backspace ? FEngine.Backspace() : FEngine.Delete();
            ToWidget();
            return;
        }
        const QString text = e->text();
        // Only plain typing goes to the engine, one character at a time; Ctrl and Alt combinations
        // fall through to Qt's handling below.
        if (!text.isEmpty() && text[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            FromWidget();
            for (QChar c : text) FEngine.TypeChar(c);
            ToWidget();
            return;
        }
        // Qt's own keys move the caret, select and copy. One that would edit
        // the text past the engine (Ctrl+K, Ctrl+U, a character typed with
        // Alt) leaves the text as the engine has it, and nothing is told.
        FromWidget();
        // The engine has just been given the caret, so if Qt's handler edits the text, ToWidget()
        // restores both the text and the caret from before the key.
        const QString before = QLineEdit::text();
        {
            const QSignalBlocker quiet(this);
            QLineEdit::keyPressEvent(e);
        }
        if (QLineEdit::text() != before) {
            const QSignalBlocker quiet(this);
            ToWidget();
        }
    });
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (!Masked()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    // Only committed text counts; the composition is not shown inside a mask.
    qv::Guarded(this, [&] {
        if (e->commitString().isEmpty() || isReadOnly()) return;
        FromWidget();
        for (QChar c : e->commitString()) FEngine.TypeChar(c);
        ToWidget();
    });
    e->accept();
}

QMenu* TMaskEdit::CreateContextMenu()
{
    // Our own menu: Qt's would paste and cut past the mask.
    auto* m = new QMenu(this);
    // The enabled states are worked out once, here, so the menu has to be made anew each time it
    // is shown.
    const bool editable = !isReadOnly();
    auto add = [&](const QString& name, const QString& caption, const QKeySequence& keys, bool enabled,
                   std::function<void()> call) {
        QAction* a = m->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setEnabled(enabled);
        qv::Connect(a, &QAction::triggered, this, [call = std::move(call)] { call(); });
    };
    // Not offered with a mask, for the same reason that the undo keys are swallowed.
    add(u"edit-undo"_qs, u"&Cofnij"_qs, QKeySequence::Undo, editable && !Masked() && isUndoAvailable(),
        [this] { undo(); });
    m->addSeparator();
    add(u"edit-cut"_qs, u"Wy&tnij"_qs, QKeySequence::Cut, editable && hasSelectedText(), [this] {
        if (Masked())
            CutSelection(true);
        else
            cut();
    });
    add(u"edit-copy"_qs, u"&Kopiuj"_qs, QKeySequence::Copy, hasSelectedText(), [this] { copy(); });
    add(u"edit-paste"_qs, u"&Wklej"_qs, QKeySequence::Paste, editable,
        [this] { PasteText(QGuiApplication::clipboard()->text()); });
    add(u"delete"_qs, u"&Usuń"_qs, QKeySequence(), editable && hasSelectedText(), [this] {
        // Removes the selection through the engine and leaves the clipboard alone.
        if (Masked())
            CutSelection(false);
        else
            del();
    });
    m->addSeparator();
    add(u"select-all"_qs, u"Zaznacz &wszystko"_qs, QKeySequence::SelectAll, !QLineEdit::text().isEmpty(),
        [this] { selectAll(); });
    return m;
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* m = CreateContextMenu();
    // popup() returns at once, so the menu deletes itself on closing; otherwise each one would
    // stay as a child until the edit is destroyed.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(e->globalPos());
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The middle button pastes the selection where the system keeps one.
    if (e->button() == Qt::MiddleButton) {
        QClipboard* c = QGuiApplication::clipboard();
        if (c->supportsSelection()) {
            qv::Guarded(this, [&] {
                // Moves the caret to the click and drops any selection, so the text goes in there
                // instead of replacing what was selected.
                setCursorPosition(cursorPositionAt(e->position().toPoint()));
                PasteText(c->text(QClipboard::Selection));
            });
        }
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TMaskEdit::dragEnterEvent(QDragEnterEvent* e)
{
    if (!isReadOnly() && e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TMaskEdit::dragMoveEvent(QDragMoveEvent* e)
{
    if (!isReadOnly() && e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TMaskEdit::dropEvent(QDropEvent* e)
{
    if (isReadOnly() || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    qv::Guarded(this, [&] {
        // As with the middle button, the caret goes to the drop point first, and PasteText() works
        // from there. The proposed action is accepted only if the text was taken.
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        if (PasteText(e->mimeData()->text())) e->acceptProposedAction();
    });
}
