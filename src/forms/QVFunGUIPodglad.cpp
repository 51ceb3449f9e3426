/*
 * Gives the different edit controls one set of accessors for selection, text, read-only state and
 * length, and switches controls or whole windows between preview and edit mode. AsEdit maps a
 * control to the Qt widget behind it as an EditFace, and the accessors and mode switches work on
 * that face. UstawTrybPodgladuOkna walks a window's components and hands them to
 * UstawTrybPodgladuKontrolki, which picks a treatment by class and calls the window routine again
 * for a frame. The caption and colour rules are plain functions in qv, apart from the controls
 * they are applied to.
 */
#include "QVFunGUIPodglad.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "Mask.h"
#include "Obiekt.h"
#include "PolaTekstowe.h"
#include "QVFunGUI.h"
#include "QVFunGUISasiedzi.h"
#include "QVFunUzytkowe.h"
#include "Spin.h"
#include "StdCtrls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

namespace {

// These texts are searched for inside captions, case-sensitively, so they must match the wording
// used on the forms.
const QString sEdycja = u"Edycja"_qs;
const QString sPodglad = u"Podgląd"_qs;
const QString sEdytuj = u"Edytuj"_qs;
const QString sZamknij = u"Zamknij"_qs;

// The edit face of a control: one of the layer's edits, seen through the
// Qt widget that holds its text.
struct EditFace {
    // At most one of Line, Plain and Rich is set; the helpers below test them in turn.
    QLineEdit* Line = nullptr;
    QPlainTextEdit* Plain = nullptr;
    QTextEdit* Rich = nullptr;
    // Set together with Line for a spin edit: read-only state goes through the spin box, text and
    // selection through its inner line.
    QAbstractSpinBox* Spin = nullptr;
    // Spin is not counted, so a spin edit without an inner line is no edit, and a true face has a
    // widget to read text from.
    explicit operator bool() const { return Line || Plain || Rich; }
};

// A null control or one of another class gives an empty face. Callers must test it before using
// the helpers below, which dereference Rich when nothing else is set.
EditFace AsEdit(TControl* c)
{
    EditFace f;
    if (auto* e = dynamic_cast<TEdit*>(c))
        f.Line = e;
    else if (auto* m = dynamic_cast<TMaskEdit*>(c))
        f.Line = m;
    else if (auto* p = dynamic_cast<TMemo*>(c))
        f.Plain = p;
    else if (auto* r = dynamic_cast<TRichEdit*>(c))
        f.Rich = r;
    else if (auto* s = dynamic_cast<TSpinEdit*>(c)) {
        f.Spin = s;
        f.Line = s->findChild<QLineEdit*>();
    }
    return f;
}

// Accepts null, in which case the message carries no class name.
[[noreturn]] void WrongClass(const char* routine, const TControl* c)
{
    throw Exception(QString::fromUtf8(routine) + u": błędna klasa"_qs + (c ? c->ClassName() : QString()));
}

EditFace EditOrRaise(const char* routine, TControl* c)
{
    EditFace f = AsEdit(c);
    if (!f) WrongClass(routine, c);
    return f;
}

// For faces without Line only. Qt hands out a copy of the cursor, so a moved position or selection
// shows in the widget only after SetCursorOf.
QTextCursor CursorOf(const EditFace& f) { return f.Plain ? f.Plain->textCursor() : f.Rich->textCursor(); }

void SetCursorOf(const EditFace& f, const QTextCursor& cur)
{
    if (f.Plain)
        f.Plain->setTextCursor(cur);
    else
        f.Rich->setTextCursor(cur);
}

int SelStart(const EditFace& f)
{
    // QLineEdit reports -1 as the selection start when nothing is selected; the cursor position
    // stands in for it.
    if (f.Line) return f.Line->hasSelectedText() ? f.Line->selectionStart() : f.Line->cursorPosition();
    return CursorOf(f).selectionStart();
}

int SelLength(const EditFace& f)
{
    if (f.Line) return f.Line->hasSelectedText() ? f.Line->selectionLength() : 0;
    const QTextCursor cur = CursorOf(f);
    return cur.selectionEnd() - cur.selectionStart();
}

bool ReadOnly(const EditFace& f)
{
    // Spin must be tested before Line, since a spin edit has both and its state is kept on the
    // spin box.
    if (f.Spin) return f.Spin->isReadOnly();
    if (f.Line) return f.Line->isReadOnly();
    return f.Plain ? f.Plain->isReadOnly() : f.Rich->isReadOnly();
}

void SetReadOnly(const EditFace& f, bool v)
{
    if (f.Spin)
        f.Spin->setReadOnly(v);
    else if (f.Line)
        f.Line->setReadOnly(v);
    else if (f.Plain)
        f.Plain->setReadOnly(v);
    else
        f.Rich->setReadOnly(v);
}

bool Excluded(const std::vector<TControl*>& list, const TControl* c)
{
    return std::find(list.begin(), list.end(), c) != list.end();
}

bool IsNamed(const TControl* c, const char* name) { return c->ClassName() == QLatin1String(name); }

bool DescendsFrom(const TControl* c, const char* name)
{
    // Uses the run-time class and a name, so the class itself need not be included here; c must
    // not be null.
    return CzyKlasaPochodnaONazwie(typeid(*c), QString::fromLatin1(name));
}

// A maker's button that preview mode may recaption: a bitmap button without
// an action, or a TQVButton without one or with one that has no update
// handler.
bool PreviewableButton(TControl* c)
{
    if (!dynamic_cast<TButton*>(c)) return false;
    TAction* action = c->GetAction();
    if (DescendsFrom(c, "TQVButton")) return !action || !action->OnUpdate;
    return dynamic_cast<TBitBtn*>(c) && !action;
}

void SetCaptionColour(TControl* c, TColor (*rule)(TColor)) { c->Font().SetColor(rule(c->Font().GetColor())); }

bool IsCaptionContainer(TControl* c)
{
    // A panel counts only while it has no child controls, as one that merely shows a caption; a
    // group box counts with or without them.
    return dynamic_cast<TGroupBox*>(c) || (dynamic_cast<TPanel*>(c) && c->Controls().empty());
}

// Positions are relative to the parent, hence the demand for a common one. Only the label's top
// left corner is tested, with the right and bottom edges outside: for a header from 0 to 50 in
// height, a label at 49 is under it and one at 50 is not.
bool UnderHeader(TControl* label, TControl* header)
{
    if (!header || header->GetParent() != label->GetParent()) return false;
    const TRect r = header->GetBoundsRect();
    const int x = label->GetLeft(), y = label->GetTop();
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

IQVKontrolka* LinksOf(TComponent* c) { return dynamic_cast<IQVKontrolka*>(c); }

}  // namespace

namespace qv {

// "Edytuj" in the caption becomes "Podgląd", so "&Edytuj" gives "&Podgląd". When a shortcut mark
// splits the word, as in "E&dytuj", it is found in the stripped caption and the mark moves to the
// front of the new word. Any other caption is kept and the button is to be disabled.
PreviewButton PreviewButtonCaption(const QString& Caption)
{
    if (Caption.contains(sEdytuj)) {
        QString c = Caption;
        c.replace(c.indexOf(sEdytuj), sEdytuj.size(), sPodglad);
        return {c, false};
    }
    const QString stripped = UsunZnakiSkrotu(Caption);
    if (stripped.contains(sEdytuj)) {
        QString c = stripped;
        c.replace(c.indexOf(sEdytuj), sEdytuj.size(), u'&' + sPodglad);
        return {c, false};
    }
    // A button already reading "Podgląd" is not disabled, so a second pass over the same window
    // leaves it working.
    return {Caption, stripped != sPodglad};
}

QString EditButtonCaption(const QString& Caption)
{
    QString c = Caption;
    if (const qsizetype at = c.indexOf(sPodglad); at >= 0) c.replace(at, sPodglad.size(), sEdytuj);
    return c;
}

// Works as a pair with EditCaptionColour: navy goes to black and back to navy, black to gray and
// back to black. Maroon also goes to black, so it returns as navy.
TColor PreviewCaptionColour(TColor Colour) { return Colour == clMaroon || Colour == clNavy ? clBlack : clGray; }

TColor EditCaptionColour(TColor Colour) { return Colour == clGray ? clBlack : clNavy; }

// Red is let through on a read-only edit so that a rejected entry stays visible.
TColor FontColourRule(bool ReadOnlyEdit, TColor Asked) { return ReadOnlyEdit && Asked != clRed ? clGreen : Asked; }

QString PreviewWindowCaption(const QString& Caption)
{
    // Only the first occurrence is replaced, and a caption without the word comes back unchanged.
    QString c = Caption;
    if (const qsizetype at = c.indexOf(sEdycja); at >= 0) c.replace(at, sEdycja.size(), sPodglad);
    return c;
}

}  // namespace qv

TColor DajKolorWymaganegoCiemny()
{
    // Computed once, on the first call, and kept for the life of the process.
    static const TColor dark = ZmienJasnoscKoloru(KolorWymaganego, -64);
    return dark;
}

// ---- accessors

int QVGetSelStart(TControl* Kontrolka) { return SelStart(EditOrRaise("QVGetSelStart", Kontrolka)); }

void QVSetSelStart(TControl* Kontrolka, int Wartosc)
{
    const EditFace f = EditOrRaise("QVSetSelStart", Kontrolka);
    if (f.Line) {
        f.Line->setCursorPosition(Wartosc);
        return;
    }
    QTextCursor cur = CursorOf(f);
    // The character count includes the closing paragraph separator, so the last valid position is
    // one less: "abc" counts 4 and allows 0 to 3. Setting the position without KeepAnchor also
    // drops the selection.
    cur.setPosition(std::clamp(Wartosc, 0, static_cast<int>(cur.document()->characterCount()) - 1));
    SetCursorOf(f, cur);
}

int QVGetSelLength(TControl* Kontrolka) { return SelLength(EditOrRaise("QVGetSelLength", Kontrolka)); }

void QVSetSelLength(TControl* Kontrolka, int Wartosc)
{
    const EditFace f = EditOrRaise("QVSetSelLength", Kontrolka);
    const int start = SelStart(f);
    if (f.Line) {
        f.Line->setSelection(start, std::max(0, Wartosc));
        return;
    }
    QTextCursor cur = CursorOf(f);
    const int last = static_cast<int>(cur.document()->characterCount()) - 1;
    // The first call places the anchor and the second stretches the selection from it. In "abcde"
    // with start 2 and a length of 10 the end is cut to 5, selecting "cde".
    cur.setPosition(start);
    cur.setPosition(std::clamp(start + Wartosc, 0, last), QTextCursor::KeepAnchor);
    SetCursorOf(f, cur);
}

QString QVGetSelText(TControl* Kontrolka)
{
    const EditFace f = EditOrRaise("QVGetSelText", Kontrolka);
    if (f.Line) return f.Line->selectedText();
    // The document's paragraph separators as the line breaks the text has.
    return CursorOf(f).selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void QVSetSelText(TControl* Kontrolka, const QString& Wartosc)
{
    const EditFace f = EditOrRaise("QVSetSelText", Kontrolka);
    if (f.Line) {
        // Both this and insertText below replace the selected text, or insert at the cursor when
        // nothing is selected.
        f.Line->insert(Wartosc);
        return;
    }
    QTextCursor cur = CursorOf(f);
    cur.insertText(Wartosc);
    SetCursorOf(f, cur);
}

bool QVGetReadonly(TControl* Kontrolka) { return ReadOnly(EditOrRaise("QVGetReadonly", Kontrolka)); }

void QVSetReadonly(TControl* Kontrolka, bool Wartosc) { SetReadOnly(EditOrRaise("QVSetReadonly", Kontrolka), Wartosc); }

QString DajTekstKontrolki(TControl* Kontrolka) { return Kontrolka->GetText(); }

void UstawTekstKontrolki(TControl* Kontrolka, const QString& Tekst) { Kontrolka->SetText(Tekst); }

namespace {
// Null fails the cast like a control without the interface, so both raise and the result is never
// null.
IKontrolkaWymagalnosc* RequirednessOrRaise(TControl* c)
{
    auto* w = dynamic_cast<IKontrolkaWymagalnosc*>(c);
    if (!w) throw Exception(u"Kontrolka %1 bez wymagalności"_qs.arg(c ? c->ClassName() : QString()));
    return w;
}
}  // namespace

TOpcjaWymagalnosci DajWymagalnosc(TControl* Kontrolka) { return RequirednessOrRaise(Kontrolka)->GetWymagalnosc(); }

void UstawWymagalnosc(TControl* Kontrolka, TOpcjaWymagalnosci Wartosc)
{
    RequirednessOrRaise(Kontrolka)->SetWymagalnosc(Wartosc);
}

// Moves a control to another parent without shifting it on the form: its origin is taken in form
// coordinates, converted to the new parent's client area and set again after the move. A control
// at (120, 80) on the form, moved into a client area starting at (100, 50), gets (20, 30).
void ZmienRodzica(TControl* Kontrolka, TControl* NowyRodzic)
{
    QV_ASSERT(Kontrolka && NowyRodzic, u"ZmienRodzica: brak rodzica"_qs);
    TForm* form = GetParentForm(Kontrolka);
    QV_ASSERT(form && form != Kontrolka, u"ZmienRodzica: kontrolka poza formą"_qs);
    QWidget* w = Kontrolka->Widget();
    // Must be read before SetParent, after which the widget's position is relative to the new
    // parent.
    QPoint origin = w->mapTo(form, QPoint(0, 0));
    if (NowyRodzic != form) {
        QWidget* client = NowyRodzic->ClientWidget();
        // QWidget::mapFrom is valid only for an ancestor, so a client area outside this form is
        // reached through global coordinates.
        origin = form->isAncestorOf(client) ? client->mapFrom(form, origin)
                                            : client->mapFromGlobal(form->mapToGlobal(origin));
    }
    const int width = Kontrolka->GetWidth(), height = Kontrolka->GetHeight();
    Kontrolka->SetParent(NowyRodzic);
    Kontrolka->SetBounds(origin.x(), origin.y(), width, height);
}

void UstawMaxLength(TControl* Edycja, int Dlugosc)
{
    if (auto* e = dynamic_cast<TEdit*>(Edycja))
        e->SetMaxLength(Dlugosc);
    else if (auto* m = dynamic_cast<TMemo*>(Edycja))
        m->SetMaxLength(Dlugosc);
    else if (auto* k = dynamic_cast<TMaskEdit*>(Edycja))
        k->SetMaxLength(Dlugosc);
    else if (!AsEdit(Edycja))
        WrongClass("UstawMaxLength", Edycja);
    // A rich edit and a spin edit have no length limit to set.
}

void UstawDlugoscEdycji(TObiekt* Obiekt, TControl* Edycja, int16_t NrPola)
{
    if (!AsEdit(Edycja)) WrongClass("UstawDlugoscEdycji", Edycja);
    const int32_t size = Obiekt->ClassType()->RozmPolaNr(NrPola, Obiekt);
    // A field without a positive size leaves the edit's present limit alone.
    if (size > 0) UstawMaxLength(Edycja, size);
}

void WpiszPoleDoEdycji(TObiekt* Obiekt, TControl* Edycja, int16_t NrPola, int Dlugosc)
{
    if (!AsEdit(Edycja)) WrongClass("WpiszPoleDoEdycji", Edycja);
    // A length of 1 or more overrides the field's own size; 0 or less asks for that size.
    if (Dlugosc >= 1)
        UstawMaxLength(Edycja, Dlugosc);
    else
        UstawDlugoscEdycji(Obiekt, Edycja, NrPola);
    // The wide text is fetched only when the field has a value; an unset one goes through
    // GetTekstowo whatever its type.
    const bool wide = Obiekt->MaWartoscNr(NrPola) &&
                      Obiekt->ClassType()->PoleNrJestTypu(NrPola, &TPoleWideString::Klasa);
    Edycja->SetText(wide ? Obiekt->GetWartWideString(NrPola) : Obiekt->GetTekstowo(NrPola));
}

void UstawKolorCzcionki(TControl* Kontrolka, TColor Kolor)
{
    const EditFace f = AsEdit(Kontrolka);
    // The face is tested first because ReadOnly needs a real one; a control that is not an edit
    // takes Kolor unchanged.
    Kontrolka->Font().SetColor(qv::FontColourRule(f && ReadOnly(f), Kolor));
}

// ---- preview and edit mode

void UstawTrybPodgladuKontrolki(TControl* Kontrolka, const std::vector<TControl*>& Wykluczone, TControl* Naglowek,
                                bool Rekurencja)
{
    // An excluded control returns before the recursion, so its children are not reached through it
    // either.
    if (!Kontrolka || Excluded(Wykluczone, Kontrolka)) return;
    if (Rekurencja)
        for (TControl* child : Kontrolka->Controls()) UstawTrybPodgladuKontrolki(child, Wykluczone, Naglowek, true);

    // The first matching branch wins, so the order of the class tests matters.
    if (dynamic_cast<TLabel*>(Kontrolka)) {
        // A label lying on the header is recoloured instead of being disabled.
        if (UnderHeader(Kontrolka, Naglowek))
            Kontrolka->Font().SetColor(clSilver);
        else
            Kontrolka->SetEnabled(false);
    } else if (const EditFace f = AsEdit(Kontrolka)) {
        SetReadOnly(f, true);
        Kontrolka->Font().SetColor(clGreen);
        // A control with its own preview handling is told after the common part, and gets the same
        // exclusions and header.
        if (auto* p = dynamic_cast<IKontrolkaTrybPodgladu*>(Kontrolka)) p->WlaczTrybPodgladu(Wykluczone, Naglowek);
    } else if (PreviewableButton(Kontrolka)) {
        const qv::PreviewButton b = qv::PreviewButtonCaption(Kontrolka->GetCaption());
        if (b.Disable)
            Kontrolka->SetEnabled(false);
        else
            Kontrolka->SetCaption(b.Caption);
    } else if (dynamic_cast<TCheckBox*>(Kontrolka) || dynamic_cast<TRadioButton*>(Kontrolka) ||
               dynamic_cast<TSpinButton*>(Kontrolka)) {
        Kontrolka->SetEnabled(false);
    } else if (IsCaptionContainer(Kontrolka)) {
        SetCaptionColour(Kontrolka, qv::PreviewCaptionColour);
    } else if (dynamic_cast<TFrame*>(Kontrolka)) {
        // A frame is treated like a window: its own component list is walked, and its buttons and
        // header are looked up by name within it.
        UstawTrybPodgladuOkna(Kontrolka, Wykluczone, QString());
    } else if (IsNamed(Kontrolka, "TMultiLineEdit") || IsNamed(Kontrolka, "TMultiLineEditWide")) {
        // The class is known here only by name, so the state travels as a Qt property holding the
        // text "true", not a Boolean. Edit mode writes "false" to the same property.
        Kontrolka->Widget()->setProperty("TylkoPodglad", u"true"_qs);
        Kontrolka->Font().SetColor(clGreen);
    } else if (IsNamed(Kontrolka, "TQVFormPapier") || IsNamed(Kontrolka, "TQVListGridFilter")) {
        Kontrolka->Widget()->setProperty("TrybPodgladu", u"true"_qs);
    } else if (auto* pages = dynamic_cast<TPageControl*>(Kontrolka)) {
        // The pages are handed on even when Rekurencja is false.
        for (int i = 0; i < pages->PageCount(); ++i)
            UstawTrybPodgladuKontrolki(pages->Pages(i), Wykluczone, Naglowek, Rekurencja);
    } else if (DescendsFrom(Kontrolka, "TQVGradientBazowy")) {
        Kontrolka->SetColor(clBlack);
        Kontrolka->Widget()->setProperty("EndColor", 10526880);
    }
}

// Takes no exclusion list, so controls spared by the preview are switched as well when they are
// reached.
void UstawTrybEdycjiKontrolki(TControl* Kontrolka, bool Rekurencja)
{
    if (!Kontrolka) return;
    if (Rekurencja)
        for (TControl* child : Kontrolka->Controls()) UstawTrybEdycjiKontrolki(child, true);

    if (dynamic_cast<TLabel*>(Kontrolka)) {
        Kontrolka->SetEnabled(true);
    } else if (const EditFace f = AsEdit(Kontrolka)) {
        SetReadOnly(f, false);
        Kontrolka->Font().SetColor(clBlue);
        if (auto* p = dynamic_cast<IKontrolkaTrybPodgladu*>(Kontrolka)) p->WylaczTrybPodgladu();
    } else if (dynamic_cast<TButton*>(Kontrolka) && !Kontrolka->GetAction()) {
        // A caption with "Podgląd" gets "Edytuj" back and the enabled state is left alone; any
        // other button without an action is enabled.
        const QString caption = Kontrolka->GetCaption();
        if (caption.contains(sPodglad))
            Kontrolka->SetCaption(qv::EditButtonCaption(caption));
        else
            Kontrolka->SetEnabled(true);
    } else if (dynamic_cast<TCheckBox*>(Kontrolka) || dynamic_cast<TRadioButton*>(Kontrolka) ||
               dynamic_cast<TSpinButton*>(Kontrolka)) {
        Kontrolka->SetEnabled(true);
    } else if (IsCaptionContainer(Kontrolka)) {
        SetCaptionColour(Kontrolka, qv::EditCaptionColour);
    } else if (IsNamed(Kontrolka, "TMultiLineEdit") || IsNamed(Kontrolka, "TMultiLineEditWide")) {
        Kontrolka->Widget()->setProperty("TylkoPodglad", u"false"_qs);
        Kontrolka->Font().SetColor(clBlue);
    } else if (IsNamed(Kontrolka, "TQVFormPapier")) {
        Kontrolka->Widget()->setProperty("TrybPodgladu", u"false"_qs);
    }
}

void UstawTrybPodgladuOkna(TControl* Okno, const std::vector<TControl*>& Wykluczone, const QString& Tytul)
{
    if (!Okno) return;
    // An empty Tytul derives the title from the present one, so "Edycja klienta" becomes "Podgląd
    // klienta". Only a form has its title changed.
    if (auto* form = dynamic_cast<TForm*>(Okno))
        form->SetCaption(Tytul.isEmpty() ? qv::PreviewWindowCaption(form->GetCaption()) : Tytul);
    // Each of the three may be missing: the cast then gives null, which the later steps have to
    // allow for.
    auto* butOk = dynamic_cast<TControl*>(Okno->FindComponent(u"butOk"_qs));
    auto* butAnuluj = dynamic_cast<TControl*>(Okno->FindComponent(u"butAnuluj"_qs));
    auto* naglowek = dynamic_cast<TControl*>(Okno->FindComponent(u"Naglowek"_qs));
    // True when the window has a butOk that is not excluded, that is, one the loop below passes to
    // the preview.
    const bool okWorks = butOk && !Excluded(Wykluczone, butOk);

    // A snapshot: a frame's preview or a control's own preview may add
    // components to the window.
    std::vector<TComponent*> components;
    for (int i = 0; i < Okno->ComponentCount(); ++i) components.push_back(Okno->Components(i));
    for (TComponent* c : components) {
        const QString name = c->GetName();
        // Closing buttons are left out because the preview would disable those whose caption is
        // not "Edytuj" or "Podgląd".
        if (name.compare(u"butZamknij"_qs, Qt::CaseInsensitive) == 0 ||
            name.compare(u"butKoniec"_qs, Qt::CaseInsensitive) == 0)
            continue;
        // No recursion: nested controls owned by the window are on the component list themselves.
        if (auto* control = dynamic_cast<TControl*>(c))
            UstawTrybPodgladuKontrolki(control, Wykluczone, naglowek, false);
    }
    if (okWorks) {
        // Focus moves that led to OK (disabled now) lead to the cancel button.
        for (TComponent* c : components)
            if (IQVKontrolka* links = LinksOf(c))
                for (int d : {qv::sasDol, qv::sasNastepny})
                    if (links->GetSasiad(d) == butOk) links->SetSasiad(d, butAnuluj);
    }
    // Taken when there is no butOk or it is excluded: the cancel button becomes the one that
    // closes the window, and an existing butOk is hidden.
    if (!okWorks && butAnuluj) {
        // The loop above may have disabled this button like any other, so it is enabled again
        // before it is renamed.
        butAnuluj->SetEnabled(true);
        butAnuluj->SetCaption(sZamknij);
        if (auto* b = dynamic_cast<TButton*>(butAnuluj)) b->SetCancel(true);
        if (butOk) butOk->SetVisible(false);
    }
}

void UstawTrybPodgladuOknaProsty(TControl* Okno) { UstawTrybPodgladuOkna(Okno, {}, QString()); }
