/*
 * Checks how a form is switched between editing and preview, from the bottom up: first the caption
 * and colour rules on plain values, then the functions that read or write one control, then both
 * modes over a whole form. In the last part a shared fixture fills a form with controls that the
 * modes treat differently. A test then calls a mode function and compares named controls with a
 * table of expected states. Names are looked up through the owner of a control, so its owner
 * matters as much as its parent. The model class and the edit subclasses supply the field size and
 * the interfaces that the functions look for.
 */
#include "QVFunGUIPodglad.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "LinkedControls.h"
#include "Mask.h"
#include "Spin.h"
#include "TypyPolBazowe.h"
#include "UiTest.h"

// A model object with a text field of 6 characters, a wide text and a number.
#define TObiektDoEdycji_POLA(P, O) \
    P(0, Kod, String)              \
    P(1, Opis, WideString)         \
    P(2, Ile, Integer)

class TObiektDoEdycji : public TObiekt {
public:
    // Field sizes are asked of the class object, not of an instance, so the override sits in a
    // nested class that takes over the base constructors.
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        // Field 0 gives 6 and the other numbers go on to the base class. For field 2 a test
        // further down relies on that answer meaning that there is no size to apply.
        int32_t RozmPolaNr(int16_t NrPola) const override
        {
            return NrPola == 0 ? 6 : TObiekt::TKlasa::RozmPolaNr(NrPola);
        }
    };
    QV_KLASA(TObiektDoEdycji, TObiekt)
public:
    // The field list is expanded here and once more for the field table in the class definition,
    // so numbers, names and types agree in both.
    QV_POLA(TObiektDoEdycji_POLA)
};
QV_DEFINICJA_KLASY(TObiektDoEdycji, "TestyForm", QV_TABELA_POL(TObiektDoEdycji_POLA));

namespace {

using qv::test::TLinkedEdit;
using TLinkedBitBtn = qv::test::TLinked<TBitBtn, 4>;

// ---- the rules on plain values

TEST(PreviewRulesTest, ButtonCaptions)
{
    // Preview has two roles: it is the expected result in preview mode and the input for the way
    // back. The round trip need not restore the start: "E&dytuj" gives "&Podgląd", which gives
    // "&Edytuj". "P&odgląd", with its mark inside the word, matches in neither direction and stays
    // as it is.
    const struct {
        const char* Caption;
        const char* Preview;
        bool Disabled;
        const char* BackInEdit;  // the preview caption in edit mode again
    } cases[] = {
        // clang-format off
        {"&Edytuj", "&Podgląd", false, "&Edytuj"},
        {"Edytuj dane", "Podgląd dane", false, "Edytuj dane"},
        {"E&dytuj", "&Podgląd", false, "&Edytuj"},  // the mark is lost, one comes in front
        {"Zapisz", "Zapisz", true, "Zapisz"},
        {"Podgląd", "Podgląd", false, "Edytuj"},
        {"P&odgląd", "P&odgląd", false, "P&odgląd"},
        {"&&Edytuj", "&&Podgląd", false, "&&Edytuj"},
        // clang-format on
    };
    for (const auto& c : cases) {
        const qv::PreviewButton b = qv::PreviewButtonCaption(QString::fromUtf8(c.Caption));
        EXPECT_EQ(b.Disable, c.Disabled) << c.Caption;
        // For a button to be disabled only the flag is compared; the caption in the answer is left
        // unchecked.
        if (!b.Disable) {
            EXPECT_EQ(b.Caption, QString::fromUtf8(c.Preview)) << c.Caption;
        }
        // The input is the table's text, not b.Caption, so the disabled row is covered too:
        // "Zapisz" has nothing to turn back and stays.
        EXPECT_EQ(qv::EditButtonCaption(QString::fromUtf8(c.Preview)), QString::fromUtf8(c.BackInEdit)) << c.Caption;
    }
}

TEST(PreviewRulesTest, ColoursAndWindowCaptions)
{
    const struct {
        // Each colour is derived from the one before it. Two colours can share a preview colour,
        // so the way back may end elsewhere: clMaroon becomes clBlack and returns as clNavy, just
        // as clNavy does.
        TColor Before, Preview, Edit;
    } captions[] = {
        {clBlack, clGray, clBlack},
        {clWindowText, clGray, clBlack},
        {clNavy, clBlack, clNavy},
        {clMaroon, clBlack, clNavy},
    };
    for (const auto& c : captions) {
        EXPECT_EQ(qv::PreviewCaptionColour(c.Before), c.Preview) << c.Before;
        EXPECT_EQ(qv::EditCaptionColour(qv::PreviewCaptionColour(c.Before)), c.Edit) << c.Before;
    }
    // The flag says whether the edit is read-only. With it set, blue gives way to green but red
    // stays; without it the colour asked for is used.
    EXPECT_EQ(qv::FontColourRule(true, clRed), clRed);
    EXPECT_EQ(qv::FontColourRule(true, clBlue), clGreen);
    EXPECT_EQ(qv::FontColourRule(false, clBlue), clBlue);
    EXPECT_EQ(qv::PreviewWindowCaption(u"Edycja konfiguracji"_qs), u"Podgląd konfiguracji"_qs);
    // One occurrence is replaced, not all: the second "Edycja" stays. A caption without the word
    // comes back unchanged.
    EXPECT_EQ(qv::PreviewWindowCaption(u"Edycja: Edycja"_qs), u"Podgląd: Edycja"_qs);
    EXPECT_EQ(qv::PreviewWindowCaption(u"Konfiguracja"_qs), u"Konfiguracja"_qs);
    // Each part is lowered by 64, so the expected colour is RGB(191, 126, 126).
    EXPECT_EQ(DajKolorWymaganegoCiemny(), RGB(255 - 64, 190 - 64, 190 - 64));
}

// ---- accessors

class PodgladTest : public qv::test::FormUiTest {};

TEST_F(PodgladTest, AccessorsServeEveryKindOfEdit)
{
    // Held as plain TControl pointers, so the accessors have to find out the real class of the
    // edit themselves.
    std::vector<TControl*> edits = {
        qv::Create<TEdit>(form.get(), form.get()),
        qv::Create<TMaskEdit>(form.get(), form.get()),
        qv::Create<TMemo>(form.get(), form.get()),
        qv::Create<TRichEdit>(form.get(), form.get()),
    };
    for (TControl* e : edits) {
        // The same checks run for four classes; the trace tells which one failed.
        SCOPED_TRACE(e->ClassName().toStdString());
        UstawTekstKontrolki(e, u"Ala ma kota"_qs);
        EXPECT_EQ(DajTekstKontrolki(e), u"Ala ma kota"_qs);
        // Positions count from 0, so 4 is the "m" of "ma". Setting the start leaves an empty
        // selection, which is why the start has to be set before the length.
        QVSetSelStart(e, 4);
        EXPECT_EQ(QVGetSelStart(e), 4);
        EXPECT_EQ(QVGetSelLength(e), 0);
        QVSetSelLength(e, 2);
        EXPECT_EQ(QVGetSelStart(e), 4);
        EXPECT_EQ(QVGetSelLength(e), 2);
        EXPECT_EQ(QVGetSelText(e), u"ma"_qs);
        // The new text replaces the selected two characters: "Ala " + "nie ma" + " kota".
        QVSetSelText(e, u"nie ma"_qs);
        EXPECT_EQ(DajTekstKontrolki(e), u"Ala nie ma kota"_qs);
        EXPECT_FALSE(QVGetReadonly(e));
        QVSetReadonly(e, true);
        EXPECT_TRUE(QVGetReadonly(e));
    }
}

TEST_F(PodgladTest, AccessorsRefuseAControlOfAnotherKind)
{
    auto* label = qv::Create<TLabel>(form.get(), form.get());
    // Runs one call and wants an Exception with exactly this text. A call that returns normally is
    // reported as a failure, and an exception of another type is not caught here.
    auto expectMessage = [](const std::function<void()>& call, const QString& message) {
        try {
            call();
            ADD_FAILURE() << "no exception: " << message.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    };
    expectMessage([&] { QVGetSelStart(label); }, u"QVGetSelStart: błędna klasaTLabel"_qs);
    expectMessage([&] { QVSetSelStart(label, 1); }, u"QVSetSelStart: błędna klasaTLabel"_qs);
    expectMessage([&] { QVGetSelLength(label); }, u"QVGetSelLength: błędna klasaTLabel"_qs);
    expectMessage([&] { QVSetSelLength(label, 1); }, u"QVSetSelLength: błędna klasaTLabel"_qs);
    expectMessage([&] { QVGetSelText(label); }, u"QVGetSelText: błędna klasaTLabel"_qs);
    expectMessage([&] { QVSetSelText(label, {}); }, u"QVSetSelText: błędna klasaTLabel"_qs);
    expectMessage([&] { QVGetReadonly(label); }, u"QVGetReadonly: błędna klasaTLabel"_qs);
    expectMessage([&] { QVSetReadonly(label, true); }, u"QVSetReadonly: błędna klasaTLabel"_qs);
    expectMessage([&] { UstawMaxLength(label, 3); }, u"UstawMaxLength: błędna klasaTLabel"_qs);
    // Reading and writing share one message, which names the class of the control but not the
    // function.
    expectMessage([&] { DajWymagalnosc(label); }, u"Kontrolka TLabel bez wymagalności"_qs);
    expectMessage([&] { UstawWymagalnosc(label, wWymagane); }, u"Kontrolka TLabel bez wymagalności"_qs);
    // The label is untouched and still a label.
    label->SetCaption(u"x"_qs);
    // The text accessor, unlike those above, does accept a label and reads its caption.
    EXPECT_EQ(DajTekstKontrolki(label), u"x"_qs);
}

// An edit that offers requiredness through the interface alone. The value lives in a field that
// starts at wBrak, so a test can tell a stored value from the initial one.
class TEditWithRequiredness : public TEdit, public IKontrolkaWymagalnosc {
public:
    using TEdit::TEdit;
    TOpcjaWymagalnosci GetWymagalnosc() const override { return FValue; }
    void SetWymagalnosc(TOpcjaWymagalnosci v) override { FValue = v; }
    TOpcjaWymagalnosci FValue = wBrak;
};

TEST_F(PodgladTest, RequirednessGoesThroughItsInterface)
{
    auto* e = qv::Create<TEditWithRequiredness>(form.get(), form.get());
    EXPECT_EQ(DajWymagalnosc(e), wBrak);
    UstawWymagalnosc(e, wZabronione);
    EXPECT_EQ(DajWymagalnosc(e), wZabronione);
}

TEST_F(PodgladTest, AReadOnlyEditStaysGreenUnlessRed)
{
    auto* e = qv::Create<TEdit>(form.get(), form.get());
    auto* label = qv::Create<TLabel>(form.get(), form.get());
    UstawKolorCzcionki(e, clBlue);
    EXPECT_EQ(e->Font().GetColor(), clBlue);
    e->SetReadOnly(true);
    // The same request as before now ends in green, because the read-only state is looked at when
    // the colour is set. After a change of that state the colour has to be set again.
    UstawKolorCzcionki(e, clBlue);
    EXPECT_EQ(e->Font().GetColor(), clGreen);
    UstawKolorCzcionki(e, clRed);
    EXPECT_EQ(e->Font().GetColor(), clRed);
    // A label has no read-only state; here this is no error and the colour goes in as asked.
    UstawKolorCzcionki(label, clBlue);
    EXPECT_EQ(label->Font().GetColor(), clBlue);
}

TEST_F(PodgladTest, ANewParentKeepsThePlaceOnTheForm)
{
    auto* a = qv::Create<TPanel>(form.get(), form.get());
    a->SetBounds(50, 60, 200, 100);
    auto* b = qv::Create<TPanel>(form.get(), form.get());
    b->SetBounds(20, 30, 300, 250);
    auto* e = qv::Create<TEdit>(form.get(), a);
    e->SetBounds(10, 15, 80, 20);

    // The position is converted through the old parent: panel a is at (50, 60) and the edit at
    // (10, 15) inside it, which makes (60, 75) on the form. The size stays 80 by 20.
    ZmienRodzica(e, form.get());
    EXPECT_EQ(e->GetParent(), form.get());
    EXPECT_EQ(e->GetBoundsRect(), Bounds(60, 75, 80, 20));
    // The other way round the new parent's origin is taken off: (60, 75) less (20, 30) gives (40,
    // 45), so the edit does not move on the form.
    ZmienRodzica(e, b);
    EXPECT_EQ(e->GetParent(), b);
    EXPECT_EQ(e->GetBoundsRect(), Bounds(40, 45, 80, 20));

    // A null parent is refused by an assertion, so the function can't be used to take a control
    // off the form.
    EXPECT_THROW(ZmienRodzica(e, nullptr), EAssertionFailed);
    // This panel has neither owner nor parent, so the smart pointer has to free it. The edit on it
    // shares no form with b, and without a common form there is no place to keep.
    qv::Owned<TPanel> loose(qv::Create<TPanel>(nullptr));
    auto* outside = qv::Create<TEdit>(loose.get(), loose.get());
    EXPECT_THROW(ZmienRodzica(outside, b), EAssertionFailed);
}

TEST_F(PodgladTest, AModelFieldGoesIntoAnEdit)
{
    auto o = qv::Utworz<TObiektDoEdycji>();
    o->SetKod(u"abc"_qs);
    o->SetOpis(u"zażółć"_qs);
    o->SetIle(12);
    auto* e = qv::Create<TEdit>(form.get(), form.get());

    WpiszPoleDoEdycji(o.get(), e, 0, 0);  // the field's size
    EXPECT_EQ(e->GetText(), u"abc"_qs);
    EXPECT_EQ(e->GetMaxLength(), 6);
    // The limit also cuts the text being put in, not just later typing: "zażółć" has 6 characters
    // and 3 are left.
    WpiszPoleDoEdycji(o.get(), e, 1, 3);  // the length given
    EXPECT_EQ(e->GetText(), u"zaż"_qs);
    EXPECT_EQ(e->GetMaxLength(), 3);
    WpiszPoleDoEdycji(o.get(), e, 2, 10);
    EXPECT_EQ(e->GetText(), u"12"_qs);
    // Field 1 loses its value while the edit still shows "12" from the step before. The edit has
    // to be emptied, not left with the old text.
    o->UstawMaWartoscNr(1, false);
    WpiszPoleDoEdycji(o.get(), e, 1, 10);
    EXPECT_EQ(e->GetText(), QString());

    auto* memo = qv::Create<TMemo>(form.get(), form.get());
    // This function sets the limit alone and writes no text. A memo is used to show that the limit
    // is not tied to single-line edits.
    UstawDlugoscEdycji(o.get(), memo, 0);
    EXPECT_EQ(memo->GetMaxLength(), 6);
    UstawDlugoscEdycji(o.get(), memo, 2);  // no size: unchanged
    EXPECT_EQ(memo->GetMaxLength(), 6);
    auto* check = qv::Create<TCheckBox>(form.get(), form.get());
    // A check box is no text edit, so the call must throw and not pass over it silently.
    EXPECT_THROW(WpiszPoleDoEdycji(o.get(), check, 0, 0), Exception);
}

// ---- preview over a form

class TPreviewAware : public TEdit, public IKontrolkaTrybPodgladu {
public:
    using TEdit::TEdit;
    // Only records what it is given: the list as a count, so nothing refers to the caller's vector
    // later, and the header as a pointer. The preview table still expects this edit to be
    // read-only and green, which therefore has to be done from outside.
    void WlaczTrybPodgladu(const std::vector<TControl*>& Wykluczone, TControl* Naglowek) override
    {
        excluded = Wykluczone.size();
        header = Naglowek;
        inPreview = true;
    }
    // The count and the header keep the values of the last switch to preview.
    void WylaczTrybPodgladu() override { inPreview = false; }
    size_t excluded = 0;
    TControl* header = nullptr;
    bool inPreview = false;
};

class PreviewFormTest : public qv::test::FormUiTest {
protected:
    // Owner and parent fall back to the form separately. The parent decides where the control
    // sits, the owner decides which FindComponent call will find it.
    template <class T>
    T* Make(const char* name, TControl* parent = nullptr, TComponent* owner = nullptr)
    {
        T* c = qv::Create<T>(owner ? owner : form.get(), parent ? parent : form.get());
        c->SetName(QString::fromLatin1(name));
        return c;
    }
    // FindComponent searches what one component owns, so the frame's controls need the second
    // lookup. That lookup uses frame, so BuildForm must have run. The result is null for an
    // unknown name or a component that is not a control.
    TControl* Find(const char* name)
    {
        if (auto* c = dynamic_cast<TControl*>(form->FindComponent(QString::fromLatin1(name)))) return c;
        return dynamic_cast<TControl*>(frame->FindComponent(QString::fromLatin1(name)));
    }
    // One of each kind the modes handle.
    void BuildForm()
    {
        form->SetCaption(u"Edycja konfiguracji"_qs);
        auto* header = Make<TPanel>("Naglowek");
        // The header covers 400 by 40. The first label lies within that area and the second, at y
        // 60, below it, yet both are children of the form. In preview the first turns silver and
        // stays enabled while the second is disabled.
        header->SetBounds(0, 0, 400, 40);
        Make<TLabel>("labNaglowka")->SetBounds(10, 10, 50, 15);
        Make<TLabel>("labPola")->SetBounds(10, 60, 50, 15);
        Make<TEdit>("edNazwa");
        Make<TMemo>("memUwagi");
        Make<TPreviewAware>("edWlasny");
        Make<TCheckBox>("chkAktywny");
        Make<TRadioButton>("rbJeden");
        Make<TSpinButton>("spbIle");
        Make<TBitBtn>("butEdytuj")->SetCaption(u"&Edytuj"_qs);
        Make<TBitBtn>("butEdytuj2")->SetCaption(u"E&dytuj"_qs);
        Make<TBitBtn>("butZapisz")->SetCaption(u"Zapisz"_qs);
        Make<TBitBtn>("butPodglad")->SetCaption(u"Podgląd"_qs);
        Make<TButton>("butZwykly")->SetCaption(u"Zapisz"_qs);
        auto* withAction = Make<TBitBtn>("butAkcja");
        auto* action = qv::Create<TAction>(form.get());
        action->SetCaption(u"Usuń"_qs);
        action->OnExecute = [](TObject*) {};
        // The caption comes from the action, as none is set on the button; the preview table
        // expects "Usuń" and an enabled button.
        withAction->SetAction(action);
        Make<TBitBtn>("butZamknij")->SetCaption(u"Zamknij"_qs);
        Make<TGroupBox>("gbDane")->Font().SetColor(clNavy);
        Make<TPanel>("pnPusty");
        // Differs from the panel above in having a child control, which is what decides whether
        // its caption colour is changed. The navy set here would turn black if it were treated
        // like the group box.
        auto* full = Make<TPanel>("pnPelny");
        full->Font().SetColor(clNavy);
        Make<TEdit>("edNaPanelu", full);
        // Stored before the next two lines use it as both owner and parent. Controls owned by the
        // frame show whether the modes go down into nested containers.
        frame = Make<TFrame>("ramka");
        Make<TEdit>("edWRamce", frame, frame);
        Make<TLabel>("labWRamce", frame, frame);
    }
    // Null until BuildForm sets it. The form owns the frame, so nothing here frees it.
    TFrame* frame = nullptr;

    struct State {
        const char* Name;
        bool Enabled;
        int ReadOnly;  // -1: not an edit
        // clNone: not checked.
        TColor Colour;
        const char* Caption;  // nullptr: not checked
    };
    void Expect(const std::vector<State>& states, const char* phase)
    {
        for (const State& s : states) {
            TControl* c = Find(s.Name);
            // A failed ASSERT leaves this function only; the rest of the table is skipped but the
            // calling test goes on.
            ASSERT_NE(c, nullptr) << s.Name;
            SCOPED_TRACE(std::string(phase) + ": " + s.Name);
            EXPECT_EQ(c->GetEnabled(), s.Enabled);
            // QVGetReadonly throws for a control that is not an edit, so -1 has to prevent the
            // call itself and not just the comparison.
            if (s.ReadOnly >= 0) {
                EXPECT_EQ(QVGetReadonly(c), s.ReadOnly == 1);
            }
            if (s.Colour != clNone) {
                EXPECT_EQ(c->Font().GetColor(), s.Colour);
            }
            if (s.Caption) {
                EXPECT_EQ(c->GetCaption(), QString::fromUtf8(s.Caption));
            }
        }
    }
};

TEST_F(PreviewFormTest, PreviewAndBackToEditing)
{
    BuildForm();
    const TColor any = clNone;
    UstawTrybPodgladuOknaProsty(form.get());
    EXPECT_EQ(form->GetCaption(), u"Podgląd konfiguracji"_qs);
    Expect(
        {
            {"labNaglowka", true, -1, clSilver, nullptr},  // under the header: silver
            {"labPola", false, -1, any, nullptr},
            {"edNazwa", true, 1, clGreen, nullptr},
            {"memUwagi", true, 1, clGreen, nullptr},
            {"edWlasny", true, 1, clGreen, nullptr},
            {"chkAktywny", false, -1, any, nullptr},
            {"rbJeden", false, -1, any, nullptr},
            {"spbIle", false, -1, any, nullptr},
            {"butEdytuj", true, -1, any, "&Podgląd"},
            {"butEdytuj2", true, -1, any, "&Podgląd"},
            {"butZapisz", false, -1, any, "Zapisz"},
            {"butPodglad", true, -1, any, "Podgląd"},
            {"butZwykly", true, -1, any, "Zapisz"},  // a plain button keeps its state
            {"butAkcja", true, -1, any, "Usuń"},     // so does one driven by an action
            {"butZamknij", true, -1, any, "Zamknij"},
            {"gbDane", true, -1, clBlack, nullptr},  // navy: black
            {"pnPusty", true, -1, clGray, nullptr},
            {"pnPelny", true, -1, clNavy, nullptr},  // a panel with controls keeps its caption
            {"edNaPanelu", true, 1, clGreen, nullptr},
            {"edWRamce", true, 1, clGreen, nullptr},  // the frame's own controls
            {"labWRamce", false, -1, any, nullptr},
        },
        "preview");
    auto* own = static_cast<TPreviewAware*>(Find("edWlasny"));
    EXPECT_TRUE(own->inPreview);
    // The simple variant is given nothing but the form, so it has to find the header panel itself
    // before handing it on.
    EXPECT_EQ(own->header, Find("Naglowek"));

    // Starts from what preview left behind, not from a fresh form. Hence "Podgląd", the caption
    // from the start, ends as "Edytuj", and "E&dytuj" comes back with its mark in front.
    UstawTrybEdycjiKontrolki(form.get(), true);
    Expect(
        {
            {"labNaglowka", true, -1, clSilver, nullptr},
            {"labPola", true, -1, any, nullptr},
            {"edNazwa", true, 0, clBlue, nullptr},
            {"memUwagi", true, 0, clBlue, nullptr},
            {"chkAktywny", true, -1, any, nullptr},
            {"rbJeden", true, -1, any, nullptr},
            {"spbIle", true, -1, any, nullptr},
            {"butEdytuj", true, -1, any, "&Edytuj"},
            {"butEdytuj2", true, -1, any, "&Edytuj"},
            {"butZapisz", true, -1, any, "Zapisz"},
            {"butPodglad", true, -1, any, "Edytuj"},
            {"gbDane", true, -1, clNavy, nullptr},
            {"pnPusty", true, -1, clBlack, nullptr},
            {"edNaPanelu", true, 0, clBlue, nullptr},
            {"edWRamce", true, 0, clBlue, nullptr},
            {"labWRamce", true, -1, any, nullptr},
        },
        "edit");
    EXPECT_FALSE(own->inPreview);
}

TEST_F(PreviewFormTest, ExclusionsAndTheGivenCaption)
{
    BuildForm();
    TControl* nazwa = Find("edNazwa");
    TControl* zapisz = Find("butZapisz");
    // Left off the list, the edit would be read-only and the button disabled, as the test above
    // shows. The given caption is used in place of the one derived from "Edycja konfiguracji".
    UstawTrybPodgladuOkna(form.get(), {nazwa, zapisz}, u"Konfiguracja (podgląd)"_qs);
    EXPECT_EQ(form->GetCaption(), u"Konfiguracja (podgląd)"_qs);
    EXPECT_FALSE(QVGetReadonly(nazwa));
    EXPECT_TRUE(zapisz->GetEnabled());
    // The control receives the full exclusion list, so it can respect it for parts of its own.
    EXPECT_EQ(static_cast<TPreviewAware*>(Find("edWlasny"))->excluded, 2u);
}

TEST_F(PreviewFormTest, AnExcludedOkButtonLeavesTheCancelButtonToClose)
{
    auto* ok = Make<TBitBtn>("butOk");
    ok->SetCaption(u"OK"_qs);
    auto* cancel = Make<TBitBtn>("butAnuluj");
    cancel->SetCaption(u"Anuluj"_qs);
    // An excluded OK button is hidden, and closing passes to the cancel button: it stays enabled,
    // is renamed and answers the Esc key through its Cancel property. When OK is not excluded, as
    // in the next test, it stays visible but disabled.
    UstawTrybPodgladuOkna(form.get(), {ok}, QString());
    EXPECT_FALSE(ok->GetVisible());
    EXPECT_TRUE(cancel->GetEnabled());
    EXPECT_EQ(cancel->GetCaption(), u"Zamknij"_qs);
    EXPECT_TRUE(cancel->GetCancel());
}

TEST_F(PreviewFormTest, LinksToTheOkButtonLeadToTheCancelButton)
{
    auto* ok = Make<TLinkedBitBtn>("butOk");
    ok->SetCaption(u"OK"_qs);
    auto* cancel = Make<TLinkedBitBtn>("butAnuluj");
    cancel->SetCaption(u"Anuluj"_qs);
    auto* a = Make<TLinkedEdit>("edA");
    auto* b = Make<TLinkedEdit>("edB");
    a->SetSasiad(qv::sasDol, ok);
    b->SetSasiad(qv::sasNastepny, ok);
    b->SetSasiad(qv::sasPrawo, ok);
    // The OK button gets disabled and can't take the focus, so keyboard links that end there would
    // lead nowhere. Links down and next are moved to the cancel button, whichever control they
    // start from.
    UstawTrybPodgladuOknaProsty(form.get());
    EXPECT_EQ(a->GetSasiad(qv::sasDol), cancel);
    EXPECT_EQ(b->GetSasiad(qv::sasNastepny), cancel);
    EXPECT_EQ(b->GetSasiad(qv::sasPrawo), ok);  // only the ways down and next
    EXPECT_FALSE(ok->GetEnabled());
    EXPECT_TRUE(ok->GetVisible());
}

}  // namespace
