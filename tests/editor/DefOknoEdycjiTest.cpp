// The generic object-editing window: its rules without a display (which
// control a field gets, the layout, the window's size, the columns, the
// move buttons) and the window itself on a small model class, offscreen.
#include "DefOknoEdycji.h"

#include "ExtCtrls.h"
#include "MiaryTestowe.h"
#include "Parametry.h"
#include "QVButtons.h"
#include "QVCheckBox.h"
#include "QVFunGUI.h"
#include "QVListaGrid.h"
#include "QVMemo.h"
#include "QVStdCtrls.h"
#include "QVUnicodeCtrls.h"
#include "UiTest.h"
#include "UkladDefOknaEdycji.h"

#include <QClipboard>
#include <QGuiApplication>
#include <optional>

// ---- the fixture classes

#define TAdresEd_POLA(P, O) \
    P(0, Miasto, String)    \
    P(1, Pin, String)

// The sub-object of the contact below. It has one open and one secret field, so a test can see
// which of them reaches the description on its button.
class TAdresEd : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        // Fields are told apart by their number in the table above: 1 is Pin. Renumbering the
        // table means changing this too.
        bool PoleTajne(int16_t n) const override { return n == 1; }
    };
    QV_KLASA(TAdresEd, TObiekt)
public:
    QV_POLA(TAdresEd_POLA)
};

// One table serves both the class body and the class definition further down, which keeps the two
// in step. The numbers are the ones used by the overrides below, by MaWartoscNr and
// GetWartStrList, and in the list window, where field n sits in column n + 1.
#define TKontaktEd_POLA(P, O) \
    P(0, Nazwa, String)       \
    P(1, Kod, String)         \
    P(2, Ilosc, Integer)      \
    P(3, Uwagi, StrList)      \
    O(4, Adres, TAdresEd)     \
    P(5, Aktywny, Boolean)    \
    P(6, Haslo, String)       \
    P(7, Chwilowe, String)

// Brings together the kinds of row the window makes: plain edits, a memo, a sub-object's button, a
// check box, a secret and a field that is not saved.
class TKontaktEd : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        // The sizes set the expected widths of the edits: Nazwa with 100 characters reaches the
        // limit of 480 pixels, Kod with 10 gets 78.
        int32_t RozmPolaNr(int16_t n) const override
        {
            switch (n) {
            case 0: return 100;
            case 1: return 10;
            case 6: return 20;
            default: return TObiekt::TKlasa::RozmPolaNr(n);
            }
        }
        // Chwilowe is the transient field: it gets no row in the object window and only a hidden
        // column in the list.
        bool PoleZapisywane(int16_t n) const override { return n != 7; }
        bool PoleTajne(int16_t n) const override { return n == 6; }
    };
    QV_KLASA(TKontaktEd, TObiekt)
public:
    QV_POLA(TKontaktEd_POLA)
};

// A field whose values have names.
#define TPrzesylkaEd_POLA(P, O) \
    P(0, Rodzaj, Smallint)      \
    P(1, Opis, String)

class TPrzesylkaEd : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        // The position of a name is the value it stands for: 0 is "list", 1 "paczka", 2 "paleta".
        // Opis gets an empty list, as it has no named values.
        QStringList NazwyWartosciPolaNr(int16_t n) const override
        {
            return n == 0 ? QStringList{u"list"_qs, u"paczka"_qs, u"paleta"_qs} : QStringList();
        }
    };
    QV_KLASA(TPrzesylkaEd, TObiekt)
public:
    QV_POLA(TPrzesylkaEd_POLA)
};

class TListaKontaktowEd : public TListaObiektow {
    QV_KLASA(TListaKontaktowEd, TListaObiektow)
};

QV_DEFINICJA_KLASY(TAdresEd, "Testy", QV_TABELA_POL(TAdresEd_POLA));
QV_DEFINICJA_KLASY(TKontaktEd, "Testy", QV_TABELA_POL(TKontaktEd_POLA));
// A list class gives the class of its elements here instead of a field table; that is how
// DodajObiekt(nullptr) can make contacts by itself.
QV_DEFINICJA_KLASY(TListaKontaktowEd, "Testy", &TKontaktEd::Klasa);
QV_DEFINICJA_KLASY(TPrzesylkaEd, "Testy", QV_TABELA_POL(TPrzesylkaEd_POLA));

namespace {

using namespace qv::edycja;

// ---- rules without a display

TEST(DefOknoEdycjiRegulyTest, EachFieldClassGetsItsControl)
{
    struct Przypadek {
        const TKlasaPola* Klasa;
        // The declared size in characters; 0 stands for none.
        int Rozmiar;
        TKontrolkaPola Kontrolka;
        TRodzajWiersza Rodzaj;
        int MaxDlugosc;
        int Szerokosc;
        bool Etykieta;
    };
    // An edit is 7 pixels a character plus 8, at most 480: 10 characters give 78, 67 give 477, and
    // 100 would give 708 and are cut to 480. Numbers and dates bring a length of their own, such
    // as 3 for a byte; where no length is known (a string of size 0, an Int64) the width is 100.
    const Przypadek przypadki[] = {
        {&TPoleString::Klasa, 100, TKontrolkaPola::Edit, rwJednoliniowy, 100, 480, true},
        {&TPoleString::Klasa, 10, TKontrolkaPola::Edit, rwJednoliniowy, 10, 78, true},
        {&TPoleString::Klasa, 67, TKontrolkaPola::Edit, rwJednoliniowy, 67, 477, true},
        {&TPoleString::Klasa, 0, TKontrolkaPola::Edit, rwJednoliniowy, 0, 100, true},
        {&TPoleWideString::Klasa, 30, TKontrolkaPola::Edit, rwJednoliniowy, 30, 218, true},
        {&TPoleInteger::Klasa, 0, TKontrolkaPola::Edit, rwJednoliniowy, 10, 78, true},
        {&TPoleByte::Klasa, 0, TKontrolkaPola::Edit, rwJednoliniowy, 3, 29, true},
        {&TPoleSmallint::Klasa, 0, TKontrolkaPola::Edit, rwJednoliniowy, 5, 43, true},
        {&TPoleDouble::Klasa, 0, TKontrolkaPola::Edit, rwJednoliniowy, 15, 113, true},
        {&TPoleDateTime::Klasa, 0, TKontrolkaPola::Edit, rwJednoliniowy, 10, 78, true},
        {&TPoleInt64::Klasa, 0, TKontrolkaPola::Edit, rwJednoliniowy, 0, 100, true},
        {&TPoleBoolean::Klasa, 0, TKontrolkaPola::CheckBox, rwJednoliniowy, 0, 0, false},
        {&TPoleStrList::Klasa, 0, TKontrolkaPola::Memo, rwWieloliniowy, 0, 0, true},
        {&TPoleWideStrList::Klasa, 0, TKontrolkaPola::RichEdit, rwWieloliniowy, 0, 0, true},
        {&TAdresEd::Klasa, 0, TKontrolkaPola::Przycisk, rwPrzycisk, 0, 0, false},
        {&TListaKontaktowEd::Klasa, 0, TKontrolkaPola::Przycisk, rwPrzycisk, 0, 0, false},
        {&TPoleRefObiektu::Klasa, 0, TKontrolkaPola::Brak, rwJednoliniowy, 0, 0, false},
        {&TListaWskObiektow::Klasa, 0, TKontrolkaPola::Brak, rwJednoliniowy, 0, 0, false},
    };
    for (const Przypadek& p : przypadki) {
        // Names the class and size in a failure, since all the cases share the same checks.
        SCOPED_TRACE((p.Klasa->ClassName() + u" "_qs + QString::number(p.Rozmiar)).toStdString());
        const TOpisPola o = OpiszPole(p.Klasa, p.Rozmiar);
        EXPECT_EQ(o.Kontrolka, p.Kontrolka);
        EXPECT_EQ(o.Rodzaj, p.Rodzaj);
        EXPECT_EQ(o.MaxDlugosc, p.MaxDlugosc);
        EXPECT_EQ(o.Szerokosc, p.Szerokosc);
        EXPECT_EQ(o.Etykieta, p.Etykieta);
    }
}

// An enumerated field is a choice of its values' names; a value outside
// them stays, shown as its number.
TEST(DefOknoEdycjiRegulyTest, AnEnumeratedFieldIsAChoice)
{
    // The last argument says that the values have names. Without it the same class gets a plain
    // edit, as the table of the test above expects.
    const TOpisPola o = OpiszPole(&TPoleSmallint::Klasa, 0, true);
    EXPECT_EQ(o.Kontrolka, TKontrolkaPola::Wybor);
    EXPECT_EQ(o.Rodzaj, rwJednoliniowy);
    EXPECT_TRUE(o.Etykieta);
    const QStringList nazwy{u"a"_qs, u"b"_qs, u"c"_qs};
    struct Przypadek {
        std::optional<int> Wartosc;
        QStringList Pozycje;
        std::vector<int> Wartosci;
        // Index of the current line in Pozycje, not the value itself; -1 when there is no value.
        int Biezaca;
    };
    // Value 7 lies outside the three names, so it is added as a fourth line and chosen at index 3.
    // The value -1 is treated the same way and must not be mistaken for "no value", whose index is
    // -1.
    const Przypadek przypadki[] = {
        {std::nullopt, nazwy, {0, 1, 2}, -1},
        {0, nazwy, {0, 1, 2}, 0},
        {2, nazwy, {0, 1, 2}, 2},
        {7, nazwy + QStringList{u"7"_qs}, {0, 1, 2, 7}, 3},
        {-1, nazwy + QStringList{u"-1"_qs}, {0, 1, 2, -1}, 3},
    };
    for (const Przypadek& p : przypadki) {
        // -1 is itself one of the cases, so the trace marks the missing value with another number.
        SCOPED_TRACE(p.Wartosc ? *p.Wartosc : -99);
        const TWyborWartosci w = WyborWartosci(nazwy, p.Wartosc);
        EXPECT_EQ(w.Pozycje, p.Pozycje);
        EXPECT_EQ(w.Wartosci, p.Wartosci);
        EXPECT_EQ(w.Biezaca, p.Biezaca);
    }
}

// Three edits (480, 78, 78) with 13-pixel labels, a memo, a check box and
// a button, on paper 518 wide.
TEST(DefOknoEdycjiRegulyTest, RowsFlowIntoLinesByKind)
{
    // Each row gives its kind, whether it has a label, the label's width and height, and the
    // control's width and height.
    const std::vector<TWierszUkladu> wiersze = {
        {rwJednoliniowy, true, 40, 13, 480, 21}, {rwJednoliniowy, true, 30, 13, 78, 21},
        {rwJednoliniowy, true, 100, 13, 78, 21}, {rwJednoliniowy, false, 0, 0, 90, 17},
        {rwWieloliniowy, true, 50, 13, 100, 46}, {rwPrzycisk, false, 0, 0, 60, 25},
    };
    const TWynikUkladu u = UlozWiersze(wiersze, 518);
    ASSERT_EQ(u.Kontrolki.size(), 6u);
    // The wide edit fills the first line; the next does not fit beside it.
    EXPECT_EQ(u.Etykiety[0], Bounds(15, 10, 40, 13));
    // The first line starts at 10. The control follows its label after a gap of 2: 10 + 13 + 2 =
    // 25. It ends at 46, and the next line starts 10 lower, at 56.
    EXPECT_EQ(u.Kontrolki[0], Bounds(15, 25, 480, 21));
    // Second line: the two short edits (the wider label sets the row's
    // width) and the check box (no label: the control at the line's top).
    EXPECT_EQ(u.Etykiety[1], Bounds(15, 56, 30, 13));
    EXPECT_EQ(u.Kontrolki[1], Bounds(15, 71, 78, 21));
    // The first edit ends at 15 + 78 = 93, and a gap of 15 gives 108.
    EXPECT_EQ(u.Kontrolki[2], Bounds(108, 71, 78, 21));
    // The label of 100 is wider than its edit of 78, so the next row starts at 108 + 100 + 15 =
    // 223.
    EXPECT_EQ(u.Kontrolki[3], Bounds(223, 56, 90, 17));
    EXPECT_TRUE(u.Etykiety[3].IsEmpty());
    // The memo on a line of its own, as wide as the paper less 46.
    EXPECT_EQ(u.Etykiety[4], Bounds(15, 102, 50, 13));
    // The memo's label starts at 92 + 10 = 102, its control at 102 + 13 + 2 = 117; the width is
    // 518 - 46 = 472.
    EXPECT_EQ(u.Kontrolki[4], Bounds(15, 117, 472, 46));
    // The button last.
    EXPECT_EQ(u.Kontrolki[5], Bounds(15, 173, 60, 25));
    // The content's extent includes a margin of 15: below the button, which ends at 173 + 25 =
    // 198, and to the right of the widest edit, which ends at 15 + 480 = 495.
    EXPECT_EQ(u.Dol, 198 + 15);
    EXPECT_EQ(u.Prawo, 495 + 15);
    // A paper with a memo keeps its width: laying out again on the size
    // the window took changes nothing.
    const std::vector<TWierszUkladu> zMemo = {{rwJednoliniowy, true, 40, 13, 78, 21},
                                              {rwWieloliniowy, true, 50, 13, 100, 46}};
    const TWynikUkladu m = UlozWiersze(zMemo, 518);
    EXPECT_EQ(m.Kontrolki[1].Width(), 472);
    // The paper's height given here is the content's own, so there is no height to correct and the
    // check is about the width.
    EXPECT_EQ(NowyRozmiarOkna({532, 397}, {518, m.Dol}, m, 1000), (TRozmiar{532, 397}));
}

TEST(DefOknoEdycjiRegulyTest, TheWindowFitsItsContent)
{
    struct Przypadek {
        // The right and bottom edges of the content, margins included. The width only shrinks, and
        // only when the right edge is below 518 - 15 = 503: with 200 the window loses 303 and
        // becomes 229 wide.
        int Prawo, Dol;
        // The height follows the content both ways: 400 needs 80 more than the paper's 320, so 397
        // becomes 477. For 900 the result would be 977, which the limit cuts to 600.
        TRozmiar Oczekiwany;
    };
    // Window 532 x 397 whose paper is 518 x 320; at most 600 high.
    const Przypadek przypadki[] = {
        {200, 100, {532 - (503 - 200), 397 - 220}},  // narrower and shorter
        {503, 320, {532, 397}},                      // exactly fits
        {600, 400, {532, 477}},                      // taller, never wider
        {300, 900, {532 - 203, 600}},                // taller up to the screen
    };
    for (const Przypadek& p : przypadki) {
        TWynikUkladu u;
        u.Prawo = p.Prawo;
        u.Dol = p.Dol;
        EXPECT_EQ(NowyRozmiarOkna({532, 397}, {518, 320}, u, 600), p.Oczekiwany) << p.Prawo << " " << p.Dol;
    }
}

TEST(DefOknoEdycjiRegulyTest, ColumnsAndMoveButtons)
{
    struct Kolumna {
        const char16_t* Klasa;
        int Rozmiar, SzerTytulu, Szerokosc;
        TAlignment Wyrownanie;
    };
    // A column takes the larger of 7 pixels a character and the title's width plus 8. A string of
    // 30 gives 210; a string of 2 would give 14, so its title decides with 40 + 8 = 48. A byte's 3
    // characters give 21, more than its title's 18.
    const Kolumna kolumny[] = {
        {u"TPoleString", 30, 40, 210, taLeftJustify},  {u"TPoleString", 2, 40, 48, taLeftJustify},
        {u"TPoleByte", 0, 10, 21, taRightJustify},     {u"TPoleWord", 0, 10, 35, taRightJustify},
        {u"TPoleCardinal", 0, 10, 70, taRightJustify}, {u"TPoleInt64", 0, 10, 105, taRightJustify},
        {u"TPoleDateTime", 0, 10, 70, taCenter},       {u"TPoleBoolean", 0, 30, 38, taCenter},
    };
    for (const Kolumna& k : kolumny) {
        // The column rules take the class by its name as text, unlike OpiszPole, which takes the
        // class object.
        const QString n = QString::fromUtf16(k.Klasa);
        EXPECT_EQ(SzerokoscKolumny(ZnakiKolumny(n, k.Rozmiar), k.SzerTytulu), k.Szerokosc) << n.toStdString();
        EXPECT_EQ(WyrownanieKolumny(n), k.Wyrownanie) << n.toStdString();
    }
    struct Przesuwanie {
        bool Podglad, Sort, Grupy;
        int Wiersz, Ile;
        TStanPrzesuwania Stan;
    };
    // The expected pair is "can move up, can move down", with rows counted from 1. Preview,
    // sorting and grouping each switch both off, even for the middle row of three; an empty list
    // still reports row 1 and allows neither.
    const Przesuwanie stany[] = {
        {false, false, false, 1, 3, {false, true}}, {false, false, false, 2, 3, {true, true}},
        {false, false, false, 3, 3, {true, false}}, {false, false, false, 1, 1, {false, false}},
        {false, true, false, 2, 3, {false, false}}, {false, false, true, 2, 3, {false, false}},
        {true, false, false, 2, 3, {false, false}}, {false, false, false, 1, 0, {false, false}},
    };
    for (const Przesuwanie& s : stany)
        EXPECT_EQ(StanPrzesuwania(s.Podglad, s.Sort, s.Grupy, s.Wiersz, s.Ile), s.Stan) << s.Wiersz << "/" << s.Ile;
}

// ---- the window

class DefOknoEdycjiTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The pixel widths expected below rest on this measurer, so it has to be in place before a
        // window is made.
        qv::SetTextMeasurer(&Miara);
        // Answers each message at once with Odpowiedz and keeps its text, so a question cannot
        // block a test. The handler holds this fixture, which is why TearDown takes it out again.
        qv::SetMessageDlgHandler([this](const TMessageDlgRequest& r) {
            Komunikaty.push_back(r.Text);
            return Odpowiedz;
        });
        // Installs the default editing routine that EdytujDane and the double click in the list
        // lead to.
        InicjujDefOknoEdycji();
        kontakt = qv::Utworz<TKontaktEd>();
        kontakt->SetNazwa(u"Alfa"_qs);
        kontakt->SetKod(u"K1"_qs);
        kontakt->SetIlosc(7);
        kontakt->SetHaslo(u"tajne"_qs);
        // The town should turn up in the hint of the address button, the PIN never.
        kontakt->GetAdres()->SetMiasto(u"Gdańsk"_qs);
        kontakt->GetAdres()->SetPin(u"4321"_qs);
    }
    void TearDown() override
    {
        // The window goes first, because it works on the objects released after it.
        okno.reset();
        kontakt.reset();
        lista.reset();
        // Registered editing routines belong to the class, not to the test. Clearing it here, even
        // for tests that set none, keeps one test's routine out of the next, also when an ASSERT
        // ended that test early.
        DajJadroKlas()->RejestrujFunEdycji(&TKontaktEd::Klasa, nullptr, false);
        FinalizujDefOknoEdycji();
        qv::SetMessageDlgHandler({});
        // The measurer is a member of this fixture, so the global pointer to it must not outlive
        // the test.
        qv::SetTextMeasurer(nullptr);
        UiTest::TearDown();
    }
    // Loads the object but does not show the window; a test that needs focus or key presses calls
    // Show itself. Each call replaces the window, so pointers to the controls of the former one
    // are no longer valid.
    TOknoDefEdycjiObiektu* Otworz(TPole* p_Obiekt, bool p_Podglad = false, const QString& p_Pole = {})
    {
        okno.reset(qv::Create<TOknoDefEdycjiObiektu>(nullptr));
        okno->WczytajObiekt(p_Obiekt, p_Podglad, p_Pole);
        return okno.get();
    }
    // Finds a control of the current window by name: a prefix for its kind (ed, lab, chb, mem,
    // but, cb) and the field's name. Null means either no such component or one of another class.
    template <class T>
    T* Kontrolka(const QString& p_Nazwa) const
    {
        return dynamic_cast<T*>(okno->FindComponent(p_Nazwa));
    }
    // Opens a list of contacts a, b and c in a shown window. Row n of the grid is element n - 1,
    // as row 0 holds the titles.
    void ListaTrzech()
    {
        lista = qv::Utworz<TListaKontaktowEd>();
        for (const char16_t* n : {u"a", u"b", u"c"}) {
            auto* k = static_cast<TKontaktEd*>(lista->DodajObiekt(nullptr));
            k->SetNazwa(QString::fromUtf16(n));
            // A known value in each element lets the paste test tell a kept value from a cleared
            // one.
            k->SetIlosc(1);
        }
        Otworz(lista.get());
        okno->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
    }
    // The names in list order as one string, so that a move shows as "abc" turning into "bac". An
    // element without a name adds nothing, so the count is checked separately.
    QString Nazwy() const
    {
        QString s;
        for (int i = 0; i < lista->GetIleObiektow(); ++i) s += static_cast<TKontaktEd*>(lista->Element(i))->GetNazwa();
        return s;
    }

    qv::test::SizeMeasurer Miara;
    std::vector<QString> Komunikaty;
    TModalResult Odpowiedz = mrOk;
    qv::Wlasny<TKontaktEd> kontakt;
    qv::Wlasny<TListaKontaktowEd> lista;
    qv::Owned<TOknoDefEdycjiObiektu> okno;
};

TEST_F(DefOknoEdycjiTest, RowsAreMadeFromTheFieldsAndOrderedByKind)
{
    Otworz(kontakt.get());
    // Edits and the check box first (field order), the memo, the button;
    // the transient field has no row.
    std::vector<int> nry;
    // The rows carry field numbers: 0, 1, 2, 5 and 6 are single-line, then comes the memo 3 and
    // the button 4. Number 7 is missing.
    for (TPoleEdycji* p : *okno->GetListaPol()) nry.push_back(p->GetIndPolaObiektu());
    EXPECT_EQ(nry, (std::vector<int>{0, 1, 2, 5, 6, 3, 4}));
    auto* edNazwa = Kontrolka<TQVEdit>(u"edNazwa"_qs);
    auto* edKod = Kontrolka<TQVEdit>(u"edKod"_qs);
    auto* edIlosc = Kontrolka<TQVEdit>(u"edIlosc"_qs);
    ASSERT_TRUE(edNazwa && edKod && edIlosc);
    EXPECT_EQ(edNazwa->GetWidth(), 480);
    EXPECT_EQ(edKod->GetWidth(), 78);
    // An Integer field declares no size; the limit of 10 comes from its class.
    EXPECT_EQ(edIlosc->maxLength(), 10);
    EXPECT_EQ(edNazwa->GetText(), u"Alfa"_qs);
    EXPECT_EQ(edIlosc->GetText(), u"7"_qs);
    // The label is tied to its edit, so that a shortcut in the label can lead there.
    EXPECT_EQ(Kontrolka<TQVLabel>(u"labNazwa"_qs)->GetFocusControl(), edNazwa);
    EXPECT_NE(Kontrolka<TQVCheckBox>(u"chbAktywny"_qs), nullptr);
    // A check box gets no separate label, as its row in the rules table says.
    EXPECT_EQ(Kontrolka<TQVLabel>(u"labAktywny"_qs), nullptr);
    auto* mem = Kontrolka<TQVMemo>(u"memUwagi"_qs);
    auto* but = Kontrolka<TQVButton>(u"butAdres"_qs);
    ASSERT_TRUE(mem && but);
    EXPECT_EQ(Kontrolka<TQVEdit>(u"edChwilowe"_qs), nullptr);
    // Lines: the edits above the memo, the memo above the button.
    EXPECT_LT(edKod->GetTop() + edKod->GetHeight(), mem->GetTop());
    EXPECT_LT(mem->GetTop() + mem->GetHeight(), but->GetTop());
    // Measured on the viewport, the visible part of the scrolled paper, with the same 46 as in the
    // layout rules.
    EXPECT_EQ(mem->GetWidth(), okno->sbxPapier->viewport()->width() - 46);
    // The sub-object's button carries its description, without its secret.
    EXPECT_TRUE(but->GetHint().contains(u"Gdańsk"_qs));
    EXPECT_FALSE(but->GetHint().contains(u"4321"_qs));
    // The secret is typed unseen.
    EXPECT_EQ(Kontrolka<TQVEdit>(u"edHaslo"_qs)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edNazwa->echoMode(), QLineEdit::Normal);
    // The arrows lead between the rows.
    EXPECT_EQ(edNazwa->GetDol(), edKod);
}

TEST_F(DefOknoEdycjiTest, TheFieldNamedGetsTheFocus)
{
    // The checks run inside the callback, so without this flag a window that never opened would
    // pass as a success.
    bool pokazane = false;
    // Set up before the call to EdytujDane, which does not return until the modal window is
    // closed.
    WithModal([&](TForm* f) {
        pokazane = true;
        auto* okienko = dynamic_cast<TOknoDefEdycjiObiektu*>(f);
        ASSERT_NE(okienko, nullptr);
        // The focus arrives through the event loop, so it is waited for rather than read once.
        EXPECT_TRUE(QTest::qWaitFor([okienko] {
            return QApplication::focusWidget() == dynamic_cast<QWidget*>(okienko->FindComponent(u"edKod"_qs));
        }));
        f->Close();
    });
    // "kod" finds the field Kod, so case does not matter in the name. Closing without OK makes the
    // call return false.
    EXPECT_FALSE(kontakt->EdytujDane(TQVParam::Create(TArrayOfConst{TVarRec(u"kod"_qs)}), false));
    EXPECT_TRUE(pokazane);
}

TEST_F(DefOknoEdycjiTest, OkWritesEveryValue)
{
    Otworz(kontakt.get());
    Kontrolka<TQVEdit>(u"edNazwa"_qs)->SetText(u"Beta"_qs);
    Kontrolka<TQVEdit>(u"edIlosc"_qs)->SetText(u"42"_qs);
    // Emptying an edit removes the value rather than storing an empty string, which MaWartoscNr(1)
    // confirms below.
    Kontrolka<TQVEdit>(u"edKod"_qs)->SetText(QString());
    Kontrolka<TQVCheckBox>(u"chbAktywny"_qs)->SetChecked(true);
    Kontrolka<TQVMemo>(u"memUwagi"_qs)->SetText(u"jeden\ndwa"_qs);
    okno->butOk->Click();
    EXPECT_EQ(okno->GetModalResult(), mrOk);
    EXPECT_TRUE(Komunikaty.empty());
    EXPECT_EQ(kontakt->GetNazwa(), u"Beta"_qs);
    EXPECT_EQ(kontakt->GetIlosc(), 42);
    EXPECT_FALSE(kontakt->MaWartoscNr(1));
    EXPECT_TRUE(kontakt->GetAktywny());
    EXPECT_EQ(kontakt->GetWartStrList(3)->Count(), 2);
    // The password was not touched: OK must write back the real text, not the marks shown in its
    // place.
    EXPECT_EQ(kontakt->GetHaslo(), u"tajne"_qs);
}

// The choice in the window: the value's name is shown, another line is
// stored as its value, no line chosen leaves no value; in preview it
// cannot be changed.
TEST_F(DefOknoEdycjiTest, AnEnumeratedFieldIsChosenByName)
{
    struct Przypadek {
        // No value here means that the field is never set, which differs from the value 0.
        std::optional<int> Przed;
        QString Widoczna;
        int Wybrana;  // -1: left as it is
        std::optional<int> Po;
    };
    const Przypadek przypadki[] = {
        {1, u"paczka"_qs, 2, 2},
        {std::nullopt, QString(), -1, std::nullopt},
        {std::nullopt, QString(), 0, 0},
        {7, u"7"_qs, -1, 7},  // written by someone else: kept
    };
    for (const Przypadek& p : przypadki) {
        SCOPED_TRACE(p.Przed ? *p.Przed : -1);
        auto przesylka = qv::Utworz<TPrzesylkaEd>();
        if (p.Przed) przesylka->SetRodzaj(int16_t(*p.Przed));
        Otworz(przesylka.get());
        auto* cb = Kontrolka<TComboBox>(u"cbRodzaj"_qs);
        ASSERT_NE(cb, nullptr);
        EXPECT_EQ(cb->GetStyle(), csDropDownList);
        // For the value 7 the text is the number itself, from the line added for it; for a missing
        // value it is empty.
        EXPECT_EQ(cb->GetText(), p.Widoczna);
        EXPECT_EQ(Kontrolka<TQVLabel>(u"labRodzaj"_qs)->GetText(), u"Rodzaj"_qs);
        // The first row: the window gives it the focus, as to an edit.
        okno->Show();
        // A widget has the application's focus only while its window is active.
        ASSERT_TRUE(WaitForActive(okno.get()));
        EXPECT_EQ(QApplication::focusWidget(), cb);
        if (p.Wybrana >= 0) cb->SetItemIndex(p.Wybrana);
        okno->butOk->Click();
        EXPECT_EQ(okno->GetModalResult(), mrOk);
        // Whether the field has a value is compared first, and its value only when one is
        // expected.
        EXPECT_EQ(przesylka->MaWartoscNr(0), p.Po.has_value());
        if (p.Po) {
            EXPECT_EQ(przesylka->GetRodzaj(), *p.Po);
        }
        // The window must go before the object it edits, which ends with this turn of the loop.
        okno.reset();
    }
    auto przesylka = qv::Utworz<TPrzesylkaEd>();
    Otworz(przesylka.get(), true);
    EXPECT_FALSE(Kontrolka<TComboBox>(u"cbRodzaj"_qs)->GetEnabled());
}

// A field that cannot take its text stops OK with nothing written, so
// Cancel after it leaves the object as it was.
TEST_F(DefOknoEdycjiTest, AFailingFieldWritesNothingAndCancelKeepsTheObject)
{
    Otworz(kontakt.get());
    Kontrolka<TQVEdit>(u"edNazwa"_qs)->SetText(u"Zmieniona"_qs);
    // "12a" is within the limit of 10 characters, so only the conversion to a number can refuse
    // it.
    Kontrolka<TQVEdit>(u"edIlosc"_qs)->setText(u"12a"_qs);
    okno->butOk->Click();
    ASSERT_EQ(Komunikaty.size(), 1u);
    EXPECT_EQ(Komunikaty[0], u"Pole Ilosc ma niewłaściwą wartość - popraw!"_qs);
    // With no modal result the window stays open for the correction.
    EXPECT_EQ(okno->GetModalResult(), mrNone);
    // Nazwa comes before Ilosc and its text is valid, so writing row by row would already have
    // changed it. The old name shows that every row is checked before any is written.
    EXPECT_EQ(kontakt->GetNazwa(), u"Alfa"_qs);
    EXPECT_EQ(kontakt->GetIlosc(), 7);
    okno->butAnuluj->Click();
    EXPECT_EQ(kontakt->GetNazwa(), u"Alfa"_qs);
    // Corrected, the same window writes.
    Kontrolka<TQVEdit>(u"edIlosc"_qs)->SetText(u"12"_qs);
    okno->butOk->Click();
    EXPECT_EQ(kontakt->GetNazwa(), u"Zmieniona"_qs);
    EXPECT_EQ(kontakt->GetIlosc(), 12);
}

TEST_F(DefOknoEdycjiTest, NothingToEditShowsAWarningRowInPreview)
{
    Otworz(nullptr);
    auto* uwaga = Kontrolka<TQVLabel>(u"labUwaga"_qs);
    ASSERT_NE(uwaga, nullptr);
    EXPECT_EQ(uwaga->GetText(), TekstBrakObiektu);
    // Otworz did not ask for preview; the window switches to it by itself when there is nothing to
    // edit.
    EXPECT_TRUE(okno->GetTrybPodgladu());
    // A plain value is no object either.
    qv::Wlasny<TPoleString> tekst = qv::Utworz<TPoleString>();
    Otworz(tekst.get());
    // The text names the class, unlike the one for a missing object.
    EXPECT_EQ(Kontrolka<TQVLabel>(u"labUwaga"_qs)->GetText(), u"Brak funkcji edycji dla typu TPoleString"_qs);
    EXPECT_TRUE(okno->GetTrybPodgladu());
    // A view of an object: edits read-only, sub-objects still open.
    Otworz(kontakt.get(), true);
    EXPECT_TRUE(Kontrolka<TQVEdit>(u"edNazwa"_qs)->isReadOnly());
    EXPECT_TRUE(Kontrolka<TQVButton>(u"butAdres"_qs)->GetEnabled());
}

TEST_F(DefOknoEdycjiTest, TheListPageAddsDeletesAndMoves)
{
    // The elements' own editing: accept or cancel as the test says.
    static bool przyjmij = false;
    // The routine captures nothing and reads the static flag instead, so the test can change its
    // answer between clicks. Returning false makes the window take the new element out again.
    DajJadroKlas()->RejestrujFunEdycji(
        &TKontaktEd::Klasa, [](TPole*, bool, TObiektBazowy*) { return przyjmij; }, false);
    ListaTrzech();
    EXPECT_EQ(okno->nbStrony->GetPageIndex(), 1);
    TQVListGrid* g = okno->lgrTabelka;
    // Column 0 is the row number, so field n is column n + 1: 3 is Ilosc, 6 Aktywny and 8
    // Chwilowe.
    ASSERT_EQ(g->Columns().Count(), 9);  // "L.p." and every field
    EXPECT_EQ(g->Columns()[0]->GetFieldName(), u"*"_qs);
    EXPECT_EQ(g->Columns()[1]->GetFieldName(), u"Nazwa"_qs);
    EXPECT_TRUE(g->Columns()[1]->GetVisible());
    EXPECT_FALSE(g->Columns()[8]->GetVisible());  // the transient field
    EXPECT_EQ(g->Columns()[6]->GetMask(), u"Tak;Nie"_qs);
    EXPECT_EQ(g->Columns()[3]->GetAlignment(), taRightJustify);

    // Add cancelled: the list as it was.
    przyjmij = false;
    okno->butDodaj->Click();
    EXPECT_EQ(lista->GetIleObiektow(), 3);
    przyjmij = true;
    okno->butDodaj->Click();
    EXPECT_EQ(lista->GetIleObiektow(), 4);
    // Delete asks first.
    g->SetRow(4);
    // Row 4 is the element just added, which has no name.
    Odpowiedz = mrNo;
    okno->butUsun->Click();
    EXPECT_EQ(lista->GetIleObiektow(), 4);
    Odpowiedz = mrYes;
    okno->butUsun->Click();
    // One question for each click on delete; adding asked nothing.
    ASSERT_EQ(Komunikaty.size(), 2u);
    EXPECT_EQ(Komunikaty[1], PytanieUsun);
    // The three named elements are left in their order, so it was the added one that went.
    EXPECT_EQ(Nazwy(), u"abc"_qs);

    // Moving: Alt+arrows and the buttons, disabled at the ends.
    g->SetFocus();
    g->SetRow(1);
    EXPECT_FALSE(okno->butWGore->GetEnabled());
    EXPECT_TRUE(okno->butWDol->GetEnabled());
    // Moves "a" from row 1 to row 2, and the current row goes with it. The click on butWDol then
    // takes the same element on to row 3, the last, where only moving up is possible.
    QTest::keyClick(g, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Nazwy(), u"bac"_qs);
    EXPECT_EQ(g->GetRow(), 2);
    okno->butWDol->Click();
    EXPECT_EQ(Nazwy(), u"bca"_qs);
    EXPECT_FALSE(okno->butWDol->GetEnabled());
    EXPECT_TRUE(okno->butWGore->GetEnabled());
    // Sorted by a column, the list has no order to move in.
    g->Columns()[1]->SetSortType(stAscending);
    g->RefreshSorting();
    EXPECT_FALSE(okno->butWGore->GetEnabled());
    EXPECT_FALSE(okno->butWDol->GetEnabled());
    // The keys do not pass through the disabled buttons, so the grid has to refuse the move
    // itself.
    QTest::keyClick(g, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Nazwy(), u"bca"_qs);
}

// A double click on a cell edits its row in the generic window with that
// cell's field focused.
TEST_F(DefOknoEdycjiTest, ADoubleClickFocusesTheClickedField)
{
    ListaTrzech();
    TQVListGrid* g = okno->lgrTabelka;
    // Row 2 is the element "b"; the column set next decides which field gets the focus.
    g->SetRow(2);
    g->SetCurGridColumn(g->ColByFieldName(u"Kod"_qs));
    QString nazwa;
    WithModal([&](TForm* f) {
        auto* w = dynamic_cast<TOknoDefEdycjiObiektu*>(f);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(QTest::qWaitFor(
            [w] { return QApplication::focusWidget() == dynamic_cast<QWidget*>(w->FindComponent(u"edKod"_qs)); }));
        // The name proves that the window was opened on the current row and not just on the right
        // field.
        nazwa = dynamic_cast<TQVEdit*>(w->FindComponent(u"edNazwa"_qs))->GetText();
        f->Close();
    });
    // Calls the handler directly instead of simulating the mouse. It returns once the callback
    // above has closed the window.
    okno->lgrTabelkaDblClick(g);
    EXPECT_EQ(nazwa, u"b"_qs);
}

TEST_F(DefOknoEdycjiTest, APasteTheFieldCannotReadKeepsTheValue)
{
    ListaTrzech();
    TQVListGrid* g = okno->lgrTabelka;
    g->SetFocus();
    g->SetRow(2);
    g->SetCurGridColumn(g->ColByFieldName(u"Ilosc"_qs));
    // The element behind row 2, whose Ilosc starts at 1.
    auto* b = static_cast<TKontaktEd*>(lista->Element(1));
    QGuiApplication::clipboard()->setText(u"abc"_qs);
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(b->GetIlosc(), 1);
    // A refused paste must not clear the field either, so its presence is checked beside its
    // number.
    EXPECT_TRUE(b->MaWartoscNr(2));
    ASSERT_EQ(Komunikaty.size(), 1u);
    EXPECT_EQ(Komunikaty[0], u"Pole Ilosc ma niewłaściwą wartość - popraw!"_qs);
    QGuiApplication::clipboard()->setText(u"55"_qs);
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    // The same cell takes a readable number, so the refusal came from the text and not from the
    // grid.
    EXPECT_EQ(b->GetIlosc(), 55);
    // An element with an editing window of its own takes no paste.
    DajJadroKlas()->RejestrujFunEdycji(
        &TKontaktEd::Klasa, [](TPole*, bool, TObiektBazowy*) { return false; }, false);
    // The routine just registered counts as a window of the element's own, so the value stays 55.
    // TearDown removes the registration.
    QGuiApplication::clipboard()->setText(u"66"_qs);
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(b->GetIlosc(), 55);
    // V alone is a letter for the grid's search.
    QTest::keyClick(g, Qt::Key_V);
    EXPECT_EQ(b->GetIlosc(), 55);
}

TEST_F(DefOknoEdycjiTest, ASecretNeverShowsInTheList)
{
    ListaTrzech();
    TQVListGrid* g = okno->lgrTabelka;
    // Only the first contact gets a password, so the rows below show both a set secret and a
    // missing one.
    static_cast<TKontaktEd*>(lista->Element(0))->SetHaslo(u"sekret"_qs);
    const int kol = g->ColIndexByFieldName(u"Haslo"_qs);
    ASSERT_GE(kol, 0);
    EXPECT_EQ(g->GetCellText(kol, 1), u"******"_qs);
    // A missing secret stays blank, so the list still tells whether one is set.
    EXPECT_EQ(g->GetCellText(kol, 2), QString());
    EXPECT_EQ(g->GetCellText(g->ColIndexByFieldName(u"Nazwa"_qs), 1), u"a"_qs);
}

TEST_F(DefOknoEdycjiTest, TheDefaultRoutineIsInstalledAndRemoved)
{
    EXPECT_EQ(DomyslnaFunEdycji, &EdytujObiektDomyslnie);
    FinalizujDefOknoEdycji();
    EXPECT_EQ(DomyslnaFunEdycji, nullptr);
    // Puts the routine back, so that TearDown finds the state SetUp left.
    InicjujDefOknoEdycji();
}

}  // namespace
