// The editing faces of each kind of control: values in and out, the traits
// each kind takes, resets, change notices, and the check box and radio
// button that carry them.
#include "InterfejsCechyPola.h"
#include "MultiNotifyEvent.h"
#include "QVCheckBox.h"
#include "QVCzesciPola.h"
#include "QVExtEdit.h"
#include "QVKontrolkaEdycjiEdit.h"
#include "QVKontrolkaEdycjiExtEdit.h"
#include "QVMemo.h"
#include "QVRichEdit.h"
#include "RejestrFunkcjiPol.h"
#include "SysUtils.h"
#include "UiTest.h"

#include <QApplication>
#include <QClipboard>

namespace {

Variant Wartosc(IQVKontrolkaEdycji* k)
{
    Variant v;
    k->DajWartosc(v);
    return v;
}

// Makes the kinds distinguishable when compared as text: Null and Booleans come out bare, the rest
// in quotes. A missing value is Null, while the text "Null" would be 'Null'. A number and its text
// look the same here, as both become '42'.
QString Opis(const Variant& v)
{
    if (VarIsNull(v)) return u"Null"_qs;
    if (v.VarType() == varBoolean) return v.AsBoolean() ? u"True"_qs : u"False"_qs;
    return u"'"_qs + VarToStr(v) + u"'"_qs;
}

// Counts the change notices of a face.
class TLicznik : public IObserwatorQVKontrolkiEdycji, public IEdycjaBazowa {
public:
    // The three notices write different words, so the log shows which one came and in what order.
    // The controls' own handlers write into the same log in some tests.
    void ZmienionoDaneKontrolki(IQVKontrolkaEdycji*) override { Log.push_back(u"zmiana"_qs); }
    void ZmienionoDane() override { Log.push_back(u"dane"_qs); }
    // Field numbers are joined with commas, so {3, 7} is logged as "pola 3,7".
    void ZmienionoDanePol(const std::vector<Variant>& p) override
    {
        QStringList n;
        for (const Variant& v : p) n << VarToStr(v);
        Log.push_back(u"pola "_qs + n.join(u','));
    }
    QStringList Log;
};

// A field standing for the extended edit: what its adapter asks of it.
class TPoleRozszerzone : public TQVMaskEdit, public IQVExtEditAdaptera, public IKontrolkaZOpisem {
public:
    // The parent is kept because the action button is made later, if at all, and has to stand on
    // the same parent as the field.
    TPoleRozszerzone(TComponent* o, TControl* p) : TQVMaskEdit(o, p), FOpcje(this), FRodzic(p) {}
    TWalidacja& DajOpcjeWalidacji() override { return FOpcje; }
    bool MaOpcjePrzyciskuAkcji() const override { return FPrzycisk != nullptr; }
    void DodajOpcjePrzyciskuAkcji() override
    {
        // The field owns the button, but the button's parent is the field's parent, so the two are
        // siblings on the form.
        FPrzycisk = qv::Create<TExtButton>(this, FRodzic);
        // This handler stands for one that the field set itself. Its log entry lets a test see
        // that an action added by a trait keeps it and runs after it.
        FPrzycisk->OnClick = [this](TObject*) { Log.push_back(u"własny"_qs); };
    }
    TExtButton* DajPrzyciskAkcji() const override { return FPrzycisk; }
    // Kept in a public member so that a test can call the check itself, and can see that it is
    // empty again after the traits are reset.
    void SetGdySprawdzPoprawnosc(TGdySprawdzPoprawnosc g) override { Gdy = std::move(g); }
    TOpisPoz GetOpisPozycja() const override { return opLewo; }
    void SetOpisPozycja(TOpisPoz) override {}
    QString GetOpisTekst() const override { return FOpisTekst; }
    void SetOpisTekst(const QString& v) override { FOpisTekst = v; }

    TGdySprawdzPoprawnosc Gdy;
    QStringList Log;

protected:
    // The base class asks for its face here, so qv::DajKontrolkeEdycji on this field yields the
    // extended edit's adapter instead of the one for a mask edit.
    std::unique_ptr<qv::IAdapterEdycjiPola> UtworzAdapterEdycji() override
    {
        return std::make_unique<TQVKontrolkaEdycjiExtEdit>(this);
    }

private:
    TWalidacja FOpcje;
    TControl* FRodzic;
    TExtButton* FPrzycisk = nullptr;
    QString FOpisTekst;
};

class KontrolkaEdycjiInstancjeTest : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        // Runs before each test of the fixture, so it has to bear being called repeatedly in one
        // process.
        qv::InicjujAdapterMaskEdit();
    }
    void TearDown() override
    {
        // The function tables outlive the form, so each number handed out in a test is withdrawn
        // here. A test may already have withdrawn one itself, as the action test does, so
        // withdrawing a number twice must do no harm.
        for (int64_t id : FFunkcje) qv::FunkcjeAkcji().Wyrejestruj(id);
        for (int64_t id : FWalidacje) qv::FunkcjeWalidacji().Wyrejestruj(id);
        FormUiTest::TearDown();
    }
    template <class T>
    T* Nowa()
    {
        auto* k = qv::Create<T>(form.get(), form.get());
        // The counter gives each control of a test its own name: Pole1, Pole2 and so on. It
        // belongs to the fixture object and thus starts anew for each test.
        k->SetName(u"Pole"_qs + QString::number(++FIlePol));
        return k;
    }
    int64_t Akcja(std::function<qv::TFunkcjaAkcji> f)
    {
        // The number is remembered for TearDown and also returned, because a trait refers to a
        // function by this number. Register functions through these helpers, or the entry stays in
        // the table after the test.
        FFunkcje.push_back(qv::FunkcjeAkcji().Rejestruj(std::move(f)));
        return FFunkcje.back();
    }
    int64_t Walidacja(std::function<qv::TFunkcjaWalidacji> f)
    {
        FWalidacje.push_back(qv::FunkcjeWalidacji().Rejestruj(std::move(f)));
        return FWalidacje.back();
    }
    std::vector<int64_t> FFunkcje, FWalidacje;
    int FIlePol = 0;
};

TEST_F(KontrolkaEdycjiInstancjeTest, ValuesRoundTripThroughEachKind)
{
    auto* cb = Nowa<TQVCheckBox>();
    auto* cb3 = Nowa<TQVCheckBox>();
    cb3->SetAllowGrayed(true);
    auto* rb = Nowa<TQVRadioButton>();
    auto* me = Nowa<TQVMaskEdit>();
    auto* memo = Nowa<TQVMemo>();
    auto* re = Nowa<TQVRichEdit>();
    const Variant Null = Variant::Null();
    // The rows run from top to bottom on shared controls, so a row starts from the value that the
    // previous row for that control left. "radio Null is off" finds the button on, and "edit Null
    // empties" finds the text 42.
    const struct {
        const char* opis;
        TControl* kontrolka;
        Variant wpisz;
        // What is read back may differ from what was written: false put into a two-state box comes
        // back as Null, and Null put into a radio button comes back as false.
        Variant wynik;
        bool maWartosc;
    } cases[] = {
        {"box checked", cb, true, true, true},
        {"box unchecked is no value", cb, false, Null, false},
        {"box Null unchecks", cb, Null, Null, false},
        {"three-state unchecked", cb3, false, false, true},
        {"three-state checked", cb3, true, true, true},
        {"three-state Null is grayed", cb3, Null, Null, false},
        {"radio on", rb, true, true, true},
        {"radio Null is off", rb, Null, false, true},
        {"edit text", me, u"Łódź"_qs, u"Łódź"_qs, true},
        {"edit blank is Null", me, u"  "_qs, Null, false},
        {"edit number as text", me, 42, u"42"_qs, true},
        {"edit Null empties", me, Null, Null, false},
        {"memo lines", memo, u"a\nb"_qs, u"a\nb"_qs, true},
        {"memo blank", memo, u"\n \n"_qs, Null, false},
        {"rich edit trailing breaks go", re, u"abc\n\n"_qs, u"abc"_qs, true},
        {"rich edit inner breaks stay", re, u"a\n\nb \n"_qs, u"a\n\nb"_qs, true},
        {"rich edit blank", re, u" \n"_qs, Null, false},
        {"rich edit Null", re, Null, Null, false},
    };
    for (const auto& c : cases) {
        IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(c.kontrolka);
        // A control without a face yields nullptr, and the next lines would dereference it.
        ASSERT_NE(k, nullptr) << c.opis;
        k->UstawWartosc(c.wpisz);
        const Variant v = Wartosc(k);
        EXPECT_EQ(Opis(v), Opis(c.wynik)) << c.opis;
        // MaWartosc is reached through the base class of the faces, hence the cast. In each row it
        // agrees with the value read: true exactly when that value is not Null.
        EXPECT_EQ(static_cast<TQVKontrolkaEdycjiBazowa*>(k)->MaWartosc(), c.maWartosc) << c.opis;
    }
    // Null read back from the face could also hide an unchecked box, so the state left by the last
    // row for this box is looked at directly.
    EXPECT_EQ(cb3->GetState(), cbGrayed);

    // One face per control, the same by every road.
    std::shared_ptr<void> p;
    ASSERT_TRUE(me->GetInterface(qv::IID_KontrolkaEdycji, p));
    // The shared pointer is to void, so this cast is right only if GetInterface stored a pointer
    // to exactly this interface; a pointer to another base of the object would have a different
    // address.
    EXPECT_EQ(static_cast<IQVKontrolkaEdycji*>(p.get()), qv::DajKontrolkeEdycji(me));
    EXPECT_EQ(qv::DajKontrolkeEdycji(cb), qv::DajKontrolkeEdycji(cb));
}

TEST_F(KontrolkaEdycjiInstancjeTest, ResetsClearTheValueExceptARadioButtons)
{
    auto* cb = Nowa<TQVCheckBox>();
    auto* rb = Nowa<TQVRadioButton>();
    auto* me = Nowa<TQVMaskEdit>();
    auto* memo = Nowa<TQVMemo>();
    auto* re = Nowa<TQVRichEdit>();
    // Each of the five gets a value first, so that a reset which did nothing would be noticed on
    // the four that have to lose it.
    cb->SetChecked(true);
    rb->SetChecked(true);
    me->SetText(u"x"_qs);
    memo->SetText(u"x"_qs);
    re->SetText(u"x"_qs);
    for (TControl* c : std::initializer_list<TControl*>{cb, rb, me, memo, re}) qv::DajKontrolkeEdycji(c)->Resetuj();
    EXPECT_FALSE(cb->GetChecked());
    EXPECT_TRUE(rb->GetChecked());
    EXPECT_EQ(me->GetText(), QString());
    EXPECT_EQ(memo->GetText(), QString());
    EXPECT_EQ(re->GetText(), QString());
}

// Each control tells its face of a new value: the check box before its
// OnClick, the radio button once per value (also when its group's other
// button takes the check), the edits before their OnChange.
TEST_F(KontrolkaEdycjiInstancjeTest, ControlsTellTheirFaceOfEachNewValue)
{
    auto licznik = std::make_shared<TLicznik>();
    auto* cb = Nowa<TQVCheckBox>();
    // The control's own event writes into the observer's log, which makes the order of the two
    // notices visible.
    cb->OnClick = [&](TObject*) { licznik->Log.push_back(u"OnClick"_qs); };
    qv::DajKontrolkeEdycji(cb)->DodajObserwatora(licznik);
    cb->SetChecked(true);
    // The first change was made by code and this one by a click, and both give the same pair of
    // entries. The click also turns the checked box off again.
    cb->click();  // as the user clicks
    EXPECT_EQ(licznik->Log, (QStringList{u"zmiana"_qs, u"OnClick"_qs, u"zmiana"_qs, u"OnClick"_qs}));
    EXPECT_FALSE(cb->GetChecked());

    licznik->Log.clear();
    auto* a = Nowa<TQVRadioButton>();
    auto* b = Nowa<TQVRadioButton>();
    qv::DajKontrolkeEdycji(a)->DodajObserwatora(licznik);
    qv::DajKontrolkeEdycji(a)->UstawWartosc(true);
    // The value is already true, so this second call must add no notice.
    qv::DajKontrolkeEdycji(a)->UstawWartosc(true);
    EXPECT_EQ(licznik->Log, (QStringList{u"zmiana"_qs}));
    // Only a is observed. Checking b unchecks a within the group, and that is the second entry in
    // the log.
    b->SetChecked(true);
    EXPECT_FALSE(a->GetChecked());
    EXPECT_EQ(licznik->Log.size(), 2);
    // A checked radio button can be unchecked by its value.
    qv::DajKontrolkeEdycji(b)->UstawWartosc(Variant::Null());
    EXPECT_FALSE(b->GetChecked());

    for (TControl* c : std::initializer_list<TControl*>{Nowa<TQVMaskEdit>(), Nowa<TQVMemo>(), Nowa<TQVRichEdit>()}) {
        // The three edits share one observer, so the log is emptied for each. A new edit is blank,
        // which makes "abc" a real change that must be told exactly once.
        licznik->Log.clear();
        IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(c);
        k->DodajObserwatora(licznik);
        k->UstawWartosc(u"abc"_qs);
        EXPECT_EQ(licznik->Log, (QStringList{u"zmiana"_qs})) << c->ClassName().toStdString();
    }
}

// Size and capitals on edits and memos; capitals hold for typed, pasted
// and assigned text and go with a reset of the traits.
TEST_F(KontrolkaEdycjiInstancjeTest, SizeAndCapitalsTraits)
{
    // Typing and pasting need a control with the real focus, so the form has to be shown and
    // active first.
    ShowActive(form.get());
    auto* me = Nowa<TQVMaskEdit>();
    auto* memo = Nowa<TQVMemo>();
    for (TControl* c : std::initializer_list<TControl*>{me, memo}) {
        const std::string nazwa = c->ClassName().toStdString();
        IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(c);
        k->UstawCeche(TCechaPola(tcpRozmiar, 5));
        k->UstawCeche(TCechaPola(tcpTylkoDuze, true));
        c->SetFocus();
        // The focus may arrive only after events are processed, so the test waits for it; keys
        // sent earlier could be lost.
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->Focused(); })) << nazwa;
        QTest::keyClicks(c->Widget(), u"abc"_qs);
        QGuiApplication::clipboard()->setText(u"żxyzw"_qs);
        // Three of the five places are taken by the typed "ABC", so of the pasted "żxyzw" only the
        // first two characters fit, in capitals: "ABCŻX".
        QTest::keyClick(c->Widget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c->GetText(), u"ABCŻX"_qs) << nazwa;
        k->UstawWartosc(u"małe"_qs);
        EXPECT_EQ(c->GetText(), u"MAŁE"_qs) << nazwa;
        // The reset is followed by the same assignment as before, so the only difference between
        // "MAŁE" and "małe" is the dropped trait.
        k->ResetujCechy();
        k->UstawWartosc(u"małe"_qs);
        EXPECT_EQ(c->GetText(), u"małe"_qs) << nazwa;
    }
    // ResetujCechy was called on both controls in the loop, yet the limit of 5 is still there: a
    // reset of the traits takes back the capitals but not the size.
    EXPECT_EQ(me->GetMaxLength(), 5);
    EXPECT_EQ(memo->GetMaxLength(), 5);
    // A rich edit has no limit to set and takes the trait quietly; a memo
    // takes no data type.
    EXPECT_NO_THROW(qv::DajKontrolkeEdycji(Nowa<TQVRichEdit>())->UstawCeche(TCechaPola(tcpRozmiar, 5)));
    EXPECT_THROW(qv::DajKontrolkeEdycji(memo)->UstawCeche(TCechaPola(tcpTypDanych, int(tdInt))), Exception);
}

// A memo's validation trait checks through the registered function and
// turns invalid text red.
TEST_F(KontrolkaEdycjiInstancjeTest, MemoValidatesThroughTheRegisteredFunction)
{
    auto* memo = Nowa<TQVMemo>();
    // The memo is made in code and not read from a form, so the test calls Loaded itself before
    // any trait arrives.
    memo->Loaded();
    // A validation function returns the error text, and an empty string means that the value is
    // valid. It reads the value through the face it is given, so it works for any kind of control.
    const int64_t id = Walidacja([](IQVKontrolkaEdycji& k) {
        Variant v;
        k.DajWartosc(v);
        return VarToStr(v).contains(u'!') ? u"bez wykrzyknika"_qs : QString();
    });
    IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(memo);
    k->UstawCeche(TCechaPola(tcpFunkcjaWalidacji, Variant(id)));
    k->UstawWartosc(u"dobrze"_qs);
    EXPECT_EQ(memo->Font().GetColor(), clWindowText);
    k->UstawWartosc(u"źle!"_qs);
    EXPECT_EQ(memo->Font().GetColor(), clRed);
    // Only the end is compared, because the error comes last in the hint.
    EXPECT_TRUE(memo->GetHint().endsWith(u"bez wykrzyknika"_qs));
}

TEST_F(KontrolkaEdycjiInstancjeTest, ExtendedEditWritesDatesByItsType)
{
    auto* pole = Nowa<TPoleRozszerzone>();
    IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(pole);
    // One value is a bare date and the other has a time of day, so the rows show which part each
    // type writes: tdGodzina drops the date, and tdDataCzas adds 00:00:00 to a bare date.
    const Variant data = Variant::FromDate(EncodeDate(2024, 3, 1));
    const Variant chwila = Variant::FromDate(EncodeDateTime(2024, 3, 1, 7, 5, 9, 0));
    const struct {
        TTypDanych typ;
        Variant wartosc;
        const char* tekst;  // nullptr: an error
    } cases[] = {
        {tdData, data, "2024-03-01"},
        {tdGodzina, chwila, "07:05:09"},
        {tdDataCzas, data, "2024-03-01 00:00:00"},
        {tdDataCzas, chwila, "2024-03-01 07:05:09"},
        {tdBrak, u"tekst"_qs, "tekst"},
        {tdInt, data, nullptr},
    };
    for (const auto& c : cases) {
        // The type has to be set before the value, because it decides how a date is turned into
        // text.
        pole->DajOpcjeWalidacji().SetTypDanych(c.typ);
        if (!c.tekst) {
            try {
                k->UstawWartosc(c.wartosc);
                // Reached only when no exception came. EXPECT_THROW would not give access to the
                // message, which is compared below.
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), u"niepoprawny typ danych dla typu varDate: 2"_qs);
            }
            continue;
        }
        k->UstawWartosc(c.wartosc);
        EXPECT_EQ(pole->GetText(), QString::fromUtf8(c.tekst)) << c.typ;
    }
    // The type's empty text is no value; blanks elsewhere are.
    auto* b = static_cast<TQVKontrolkaEdycjiBazowa*>(k);
    pole->DajOpcjeWalidacji().SetTypDanych(tdGodzina);
    // Typed in as the bare separators of a time, with blanks where the digits belong.
    pole->SetText(u"  :  :  "_qs);
    EXPECT_FALSE(b->MaWartosc());
    // A date showing only its mask is empty too.
    pole->DajOpcjeWalidacji().SetTypDanych(tdData);
    pole->SetText(u"    -  -  "_qs);
    EXPECT_FALSE(b->MaWartosc());
    pole->SetText(u"2026-12-17"_qs);
    EXPECT_TRUE(b->MaWartosc());
    pole->DajOpcjeWalidacji().SetTypDanych(tdBrak);
    pole->SetText(u"  "_qs);
    // Without a type two blanks are a value here, whereas the plain mask edit in the round-trip
    // table reads them as Null.
    EXPECT_TRUE(b->MaWartosc());

    // A mask edit that is no extended edit cannot be served.
    TQVKontrolkaEdycjiExtEdit obcy(Nowa<TQVMaskEdit>());
    // The adapter can be built on any mask edit. The field is cast to the extended edit's
    // interface only when it is needed, so the error comes with the first value.
    EXPECT_THROW(obcy.UstawWartosc(u"x"_qs), EInvalidCast);
}

TEST_F(KontrolkaEdycjiInstancjeTest, ExtendedEditTraitsSetTheOptions)
{
    auto* pole = Nowa<TPoleRozszerzone>();
    IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(pole);
    TWalidacja& o = pole->DajOpcjeWalidacji();
    // Applied from top to bottom. The precision stands before the two range bounds, and the length
    // expected further down counts its two decimals as well as the digits of 500.
    const TCechaPola cechy[] = {
        {tcpNazwa, u"Kwota"_qs},
        {tcpTypDanych, int(tdFloat)},
        {tcpUjemneTez, true},
        {tcpCyfry, false},
        {tcpZnaki, false},
        {tcpPolskieTez, true},
        {tcpMaxLiczbaCyfr, 9},
        {tcpPrecyzja, 2},
        {tcpZnakiDodatkowe, u"#"_qs},
        {tcpMinWartosc, -5},
        {tcpMaxWartosc, 500},
        {tcpMinLength, 2},
        {tcpWiekszeOd, 1.5},
        {tcpMniejszeOd, 9.5},
        {tcpTylkoDuze, true},
    };
    for (const auto& c : cechy) k->UstawCeche(c);
    // The caption gets a colon that the trait does not contain.
    EXPECT_EQ(pole->GetOpisTekst(), u"Kwota:"_qs);
    EXPECT_EQ(o.GetTypDanych(), tdFloat);
    EXPECT_TRUE(o.GetUjemneTez());
    EXPECT_FALSE(o.GetCyfry());
    EXPECT_FALSE(o.GetZnaki());
    EXPECT_TRUE(o.GetPolskieTez());
    EXPECT_EQ(o.GetMaxLiczbaCyfr(), 9);
    EXPECT_EQ(o.GetPrecyzja(), 2);
    EXPECT_EQ(o.GetZnakiDodatkowe(), u"#"_qs);
    EXPECT_EQ(o.GetMinWartosc(), -5);
    EXPECT_EQ(o.GetMaxWartosc(), 500);
    EXPECT_EQ(pole->GetMaxLength(), 7);  // the range set it: 2 decimals, 3 digits, sign, comma
    EXPECT_EQ(o.GetMinLength(), 2);
    // These two bounds are optional, so an unset bound is different from a bound of 0; a Null
    // trait takes the bound away again.
    EXPECT_EQ(o.WiekszeOd, std::optional<double>(1.5));
    EXPECT_EQ(o.MniejszeOd, std::optional<double>(9.5));
    EXPECT_TRUE(o.GetTylkoDuze());
    // The capitals trait has to reach both the validation options and the edit's own character
    // case, or typed text and checked text would follow different rules.
    EXPECT_EQ(pole->GetCharCase(), ecUpperCase);
    k->UstawCeche(TCechaPola(tcpWiekszeOd, Variant::Null()));
    EXPECT_FALSE(o.WiekszeOd);
    // 51 lies outside the data types, so the number is refused instead of being cast blindly.
    EXPECT_THROW(k->UstawCeche(TCechaPola(tcpTypDanych, 51)), ERangeError);

    const int64_t id = Walidacja([](IQVKontrolkaEdycji&) { return u"zawsze źle"_qs; });
    k->UstawCeche(TCechaPola(tcpFunkcjaWalidacji, Variant(id)));
    // Calling an empty std::function would throw, so the test stops here if the trait installed
    // nothing.
    ASSERT_TRUE(pole->Gdy);
    // The field gets some text first: as KontrolkaEdycjiTest shows for the base face, an empty
    // field that is not required passes without its function being called.
    pole->SetText(u"1"_qs);
    // Starts as true, so the false seen afterwards can only come from the check.
    bool poprawne = true;
    pole->Gdy(poprawne);
    EXPECT_FALSE(poprawne);

    k->ResetujCechy();
    EXPECT_FALSE(pole->Gdy);
    EXPECT_FALSE(o.GetTylkoDuze());
    EXPECT_EQ(pole->GetCharCase(), ecNormal);
}

// The action button runs the registered action after its own handler: the
// action may change the value and names the fields it changed.
TEST_F(KontrolkaEdycjiInstancjeTest, ActionButtonRunsTheRegisteredAction)
{
    auto* pole = Nowa<TPoleRozszerzone>();
    pole->SetText(u"ab"_qs);
    IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(pole);
    auto licznik = std::make_shared<TLicznik>();
    k->DodajObserwatora(licznik);
    // The action gets the value by reference and may replace it. Its result lists the numbers of
    // the fields it changed, which observers are then told.
    const int64_t dopisz = Akcja([&](Variant& v) {
        pole->Log.push_back(u"akcja "_qs + VarToStr(v));
        v = VarToStr(v) + u"c"_qs;
        return std::vector<Variant>{3, 7};
    });
    // In this field the button does not exist at first. The hint trait has it made, so this comes
    // before the button is fetched.
    k->UstawCeche(TCechaPola(tcpPrzyciskAkcjiHint, u"Słownik"_qs));
    TExtButton* b = pole->DajPrzyciskAkcji();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetIkonka(), ikKsiazka);
    EXPECT_EQ(b->GetHint(), u"Słownik"_qs);
    k->UstawCeche(TCechaPola(tcpPrzyciskAkcjiOnClick, Variant(dopisz)));
    // Drops whatever was logged while the traits were set, so that only the click is judged.
    licznik->Log.clear();
    b->Click();
    EXPECT_EQ(pole->Log, (QStringList{u"własny"_qs, u"akcja ab"_qs}));
    EXPECT_EQ(pole->GetText(), u"abc"_qs);
    // The new value is written back first, which gives "zmiana"; the notice naming the fields
    // follows, so its receivers already find "abc" in the control.
    EXPECT_EQ(licznik->Log, (QStringList{u"zmiana"_qs, u"pola 3,7"_qs}));

    // A new action replaces the old one; -1 first: everything changed.
    const int64_t wszystko = Akcja([](Variant&) { return std::vector<Variant>{-1}; });
    k->UstawCeche(TCechaPola(tcpPrzyciskAkcjiOnClick, Variant(wszystko)));
    pole->Log.clear();
    licznik->Log.clear();
    b->Click();
    EXPECT_EQ(pole->Log, (QStringList{u"własny"_qs}));
    // This action leaves the value alone, so there is no "zmiana". The leading -1 turns the notice
    // about fields into the one about all data.
    EXPECT_EQ(licznik->Log, (QStringList{u"dane"_qs}));

    // The trait holds a number of the table, never an address: an address
    // is an unknown number, a text no number.
    k->UstawCeche(TCechaPola(tcpPrzyciskAkcjiOnClick, u"0x4012a0"_qs));
    // The text reads as a hexadecimal number, so the lookup fails and not the conversion. Setting
    // the trait raised nothing; the number is checked at the click.
    EXPECT_THROW(b->Click(), Exception);
    k->UstawCeche(TCechaPola(tcpPrzyciskAkcjiOnClick, u"akcja"_qs));
    EXPECT_THROW(b->Click(), EConvertError);
    qv::FunkcjeAkcji().Wyrejestruj(wszystko);
    k->UstawCeche(TCechaPola(tcpPrzyciskAkcjiOnClick, Variant(wszystko)));
    // The number was valid until it was withdrawn just above, so the table is asked at each click
    // and no function is kept from earlier.
    EXPECT_THROW(b->Click(), Exception);
}

// The extended edit itself makes and serves this face: traits reshape the
// field, values go in by its type, the date range and the registered check
// decide its validity, and the action button runs the registered action.
TEST_F(KontrolkaEdycjiInstancjeTest, TheExtendedEditRoundTripsThroughItsFace)
{
    auto* data = Nowa<TQVExtEdit>();
    IQVKontrolkaEdycji* k = qv::DajKontrolkeEdycji(data);
    // Proves that the real field makes the extended face by itself and does not fall back on the
    // one for mask edits.
    ASSERT_NE(dynamic_cast<TQVKontrolkaEdycjiExtEdit*>(k), nullptr);
    EXPECT_TRUE(data->Zwiazane());
    k->UstawCeche(TCechaPola(tcpNazwa, u"Od dnia"_qs));
    k->UstawCeche(TCechaPola(tcpTypDanych, int(tdData)));
    k->UstawCeche(TCechaPola(tcpWiekszeOd, EncodeDate(2024, 1, 31)));
    EXPECT_EQ(data->GetOpisTekst(), u"Od dnia:"_qs);
    EXPECT_EQ(data->GetEditMask(), u"!0000-90-90;1;"_qs);
    ASSERT_NE(data->GetPrzyciskAkcji(), nullptr);
    // No button trait was set: the date type alone brings the calendar button.
    EXPECT_EQ(data->GetPrzyciskAkcji()->GetIkonka(), ikKalendarz);

    const struct {
        Variant wpisz;
        const char* tekst;
        bool poprawne;
    } cases[] = {
        {Variant::FromDate(EncodeDate(2024, 3, 1)), "2024-03-01", true},
        {Variant::FromDate(EncodeDate(2024, 1, 31)), "2024-01-31", false},  // the bound is exclusive
        {u"2024-02-29"_qs, "2024-02-29", true},
    };
    for (const auto& c : cases) {
        k->UstawWartosc(c.wpisz);
        EXPECT_EQ(data->GetText(), QString::fromUtf8(c.tekst));
        // The first two values go in as dates and the third as text, but what is read back shows
        // the same text in each case.
        EXPECT_EQ(Opis(Wartosc(k)), u"'"_qs + QString::fromUtf8(c.tekst) + u"'"_qs);
        EXPECT_EQ(data->GetPoprawneDane(), c.poprawne) << c.tekst;
    }

    // The registered check runs after the type's and makes a valid date red.
    data->SetText(u"2024-02-29"_qs);
    const int64_t zle = Walidacja([](IQVKontrolkaEdycji&) { return u"zawsze źle"_qs; });
    k->UstawCeche(TCechaPola(tcpFunkcjaWalidacji, Variant(zle)));
    EXPECT_FALSE(data->GetPoprawneDane());
    EXPECT_EQ(data->Font().GetColor(), clRed);
    k->ResetujCechy();
    EXPECT_TRUE(data->GetPoprawneDane());

    // A range trait sets the length; the hint trait brings the book button.
    auto* kod = Nowa<TQVExtEdit>();
    IQVKontrolkaEdycji* kk = qv::DajKontrolkeEdycji(kod);
    kk->UstawCeche(TCechaPola(tcpTypDanych, int(tdInt)));
    kk->UstawCeche(TCechaPola(tcpMinWartosc, 1));
    kk->UstawCeche(TCechaPola(tcpMaxWartosc, 9999));
    // The range 1 to 9999 needs four digits and, with no negative bound, no place for a sign.
    EXPECT_EQ(kod->GetMaxLength(), 4);
    kk->UstawCeche(TCechaPola(tcpPrzyciskAkcjiHint, u"Słownik"_qs));
    TExtButton* b = kod->GetPrzyciskAkcji();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetIkonka(), ikKsiazka);
    EXPECT_EQ(b->GetHint(), u"Słownik"_qs);
    const int64_t dopisz = Akcja([](Variant& v) {
        v = VarToStr(v) + u"7"_qs;
        // An empty list names no changed fields, yet the altered value still has to reach the
        // control.
        return std::vector<Variant>{};
    });
    kk->UstawCeche(TCechaPola(tcpPrzyciskAkcjiOnClick, Variant(dopisz)));
    kk->UstawWartosc(12);
    // The value is extended as text: 12 becomes "12" and then "127".
    b->Click();
    EXPECT_EQ(kod->GetText(), u"127"_qs);
}

class TQVCheckBoxTest : public qv::test::FormUiTest {};

// The user's OnKeyDown first; Enter and the arrows go to the neighbours.
TEST_F(TQVCheckBoxTest, KeysLeadToTheNeighbours)
{
    auto* cb = qv::Create<TQVCheckBox>(form.get(), form.get());
    cb->SetBounds(10, 10, 100, 20);
    std::vector<TQVMaskEdit*> cele;
    for (int i = 0; i < 5; ++i) {
        cele.push_back(qv::Create<TQVMaskEdit>(form.get(), form.get()));
        // All five edits stand below the box, at heights 40, 65, 90, 115 and 140. Focus that
        // reaches the first on Up or the second on Left therefore follows the assigned neighbours
        // and not the layout.
        cele.back()->SetBounds(10, 40 + 25 * i, 100, 21);
    }
    cb->SetGora(cele[0]);
    cb->SetLewo(cele[1]);
    cb->SetPrawo(cele[2]);
    cb->SetDol(cele[3]);
    cb->SetNastepny(cele[4]);
    QStringList klawisze;
    // Only records the key and leaves it unchanged, so the box goes on to handle it. The count at
    // the end shows that each key came here exactly once.
    cb->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) { klawisze << QString::number(Key); };
    ShowActive(form.get());
    const struct {
        Qt::Key klawisz;
        int cel;
    } cases[] = {{Qt::Key_Up, 0}, {Qt::Key_Left, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 3}, {Qt::Key_Return, 4}};
    for (const auto& c : cases) {
        // The previous key moved the focus away, so each round has to start from the box again.
        cb->SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([cb] { return cb->Focused(); }));
        QTest::keyClick(cb, c.klawisz);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cele[size_t(c.cel)]->Focused(); })) << c.cel;
    }
    EXPECT_EQ(klawisze.size(), 5);
    // None of the keys used for moving may toggle the box.
    EXPECT_FALSE(cb->GetChecked());
}

// The caption's ground by requiredness: light red for a required grayed
// box only, cl3DLight when forbidden.
TEST_F(TQVCheckBoxTest, RequirednessColoursTheCaption)
{
    const struct {
        TOpcjaWymagalnosci w;
        TCheckBoxState stan;
        TColor tlo, czcionka;
    } cases[] = {
        {wWymagane, cbGrayed, KolorWymaganego, clNone},
        {wWymagane, cbUnchecked, clNone, clNone},
        {wWymagane, cbChecked, clNone, clNone},
        {wZabronione, cbChecked, cl3DLight, clGray},
        {wBrak, cbGrayed, clNone, clNone},
    };
    for (const auto& c : cases) {
        // The colours are a function of requiredness and state alone, so the table needs no
        // control. clNone stands where the box sets no colour of its own.
        const TQVCheckBox::KoloryEtykiety k = TQVCheckBox::KoloryWgWymagalnosci(c.w, c.stan);
        EXPECT_EQ(k.Tlo, c.tlo) << c.w << " " << c.stan;
        EXPECT_EQ(k.Czcionka, c.czcionka) << c.w << " " << c.stan;
    }
    // From here a real box is drawn, to show that the colours reach the screen. The form gets a
    // known ground that differs from the light red.
    form->SetColor(clBtnFace);
    auto* cb = qv::Create<TQVCheckBox>(form.get(), form.get());
    cb->SetBounds(10, 10, 150, 20);
    cb->SetCaption(u"Zgoda"_qs);
    cb->SetAllowGrayed(true);
    cb->SetWymagalnosc(wWymagane);
    cb->SetState(cbGrayed);
    ShowActive(form.get());
    // A point three pixels from the right edge at half height, where the short caption on a box
    // 150 wide leaves only the ground.
    const QPoint prawy(cb->width() - 3, cb->height() / 2);
    EXPECT_EQ(cb->grab().toImage().pixelColor(prawy), ColorToQColor(KolorWymaganego));
    cb->SetState(cbChecked);
    // Checking the box satisfies the requirement, so the same point has to lose the light red;
    // which colour replaces it is left open.
    EXPECT_NE(cb->grab().toImage().pixelColor(prawy), ColorToQColor(KolorWymaganego));
}

}  // namespace
