/*
 * Checks the file dialogs' format lists and their talk with a message centre. A filter text
 * becomes a list of formats that can be searched, ordered and written back. An open dialog asks
 * the centre for more formats before it shows, and a save dialog hands its data to the format that
 * fits the file. The PrzyOtwarciu hook plays the user: it gets the Qt dialog, chooses and accepts.
 * The hook and the registered centre outlive a test, so TearDown removes both.
 */
#include "QVDialogiPlikow.h"

#include "JadroKlas.h"
#include "ObslugaInterfejsow.h"
#include "UiTest.h"

#include <QFileDialog>
#include <QTemporaryDir>

namespace {

// Makes a fresh list from "description|mask" pairs and passes its ownership to the caller.
qv::Wlasny<TListaFormatowZapisu> Lista(const QString& filtr)
{
    auto l = qv::Utworz<TListaFormatowZapisu>();
    l->DodajTypyPlikow(filtr);
    return l;
}

TEST(FormatListTest, MasksMatchWithoutCaseAndUpToATrailingStar)
{
    auto f = qv::Utworz<TFormatZapisu>();
    // A star at the end of a mask matches by the beginning, so "*.x*" takes "*.xml" but not
    // "*.txt", and a lone "*" takes anything. "*.*" is an exception and matches only itself.
    const struct {
        const char* Maski;
        const char* Szukana;
        bool Pasuje;
    } cases[] = {
        {"*.xml;*.XML", "*.xml", true},
        {"*.XML", "*.Xml", true},
        {"*.x*", "*.xml", true},
        {"*.x*", "*.txt", false},
        {"*", "*.csv", true},
        {"*.*", "*.xml", false},
        {"*.*", "*.*", true},
        {"*.xml", "*.xm", false},
        {"*.xm", "*.xml", false},
        {"*.txt; *.xml", "*.xml", false},  // split strictly at ";": " *.xml" is another mask
    };
    for (const auto& c : cases) {
        f->SetMaskaPliku(QString::fromUtf8(c.Maski));
        EXPECT_EQ(f->ZawieraMaske(QString::fromUtf8(c.Szukana)), c.Pasuje) << c.Maski << " / " << c.Szukana;
    }
}

TEST(FormatListTest, FilterTextRoundTripsAndOrders)
{
    const QString filtr = u"pliki XML|*.xml|wszystkie pliki|*.*"_qs;
    auto l = Lista(filtr);
    // Stops here on a wrong count, because the lines below reach for the second format.
    ASSERT_EQ(l->IleFormatow(), 2);
    // A format made from a filter text gets its description as its identifier.
    EXPECT_EQ(l->Format(0)->GetIDFormatu(), u"pliki XML"_qs);
    EXPECT_EQ(l->Format(1)->GetMaskaPliku(), u"*.*"_qs);
    EXPECT_EQ(l->OpisTekstowy(), filtr);

    auto u = Lista(u"wszystko|*.*|A|*.a|B|*.b"_qs);
    // Moves the "*.*" format to the end and leaves the order of the others alone.
    u->Uporzadkuj();
    EXPECT_EQ(u->OpisTekstowy(), u"A|*.a|B|*.b|wszystko|*.*"_qs);
    u->Uporzadkuj();  // already last: stays
    EXPECT_EQ(u->OpisTekstowy(), u"A|*.a|B|*.b|wszystko|*.*"_qs);

    // Filter indexes count from 1: XML is 2 and "inny XML" is 3. The extension may come bare, with
    // a dot or as a mask.
    auto x = Lista(u"A|*.a|XML|*.xml|inny XML|*.XML;*.xsd|C|*.c"_qs);
    for (const QString& ext : {u"xml"_qs, u".xml"_qs, u"*.xml"_qs}) {
        int indeks = 0;
        EXPECT_TRUE(x->WyznaczFilterIndex(indeks, ext, QString())) << ext.toStdString();
        EXPECT_EQ(indeks, 3) << ext.toStdString();  // the last format holding the mask
    }
    int indeks = 7;
    // The identifier narrows the search to the format called XML, so the answer is 2 instead of 3.
    EXPECT_TRUE(x->WyznaczFilterIndex(indeks, u"xml"_qs, u"XML"_qs));
    EXPECT_EQ(indeks, 2);
    // A failed search must leave the index as it was, hence the odd starting value of 7.
    indeks = 7;
    EXPECT_FALSE(x->WyznaczFilterIndex(indeks, u"pdf"_qs, QString()));
    EXPECT_FALSE(x->WyznaczFilterIndex(indeks, u"xml"_qs, u"brak"_qs));
    EXPECT_EQ(indeks, 7);

    auto* d = qv::Create<TQVOpenDialog>(nullptr);
    // A "*.*" at the end is not counted, but one at the front is: the same kind of pair gives 1 or
    // 2 by its order alone.
    const struct {
        const char* Filtr;
        int Ile;
    } ile[] = {{"pliki XML|*.xml|wszystkie pliki|*.*", 1}, {"wszystkie|*.*|XML|*.xml", 2}, {"A|*.a|B|*.b", 2}, {"", 0}};
    for (const auto& c : ile) {
        d->SetFilter(QString::fromUtf8(c.Filtr));
        EXPECT_EQ(d->IleDefFormatow(), c.Ile) << c.Filtr;
    }
    // Created without an owner, so it has to be freed by hand.
    d->Free();
}

// A message centre whose participant adds a CSV format and takes exports.
class TCentrum : public ICentrumWiadomosci, public IQVUsluga {
public:
    // Answers while the question is still being sent, so the dialog has the formats before it
    // opens. It replies once as import and once as export, and keeps the dialog's return codes.
    void WyslijWiadomosc(const QString& nazwa, const QString& dane, IOdbiorcaWiad* nadawca) override
    {
        Wyslane.push_back(nazwa);
        Dane.push_back(dane);
        if (nazwa.endsWith(u".DajTypyPlikow"_qs)) {
            Odpowiedzi.push_back(nadawca->OdbierzWiadomosc(u"ImportDanych.faktury.TypyPlikow"_qs, u"CSV|*.csv"_qs));
            Odpowiedzi.push_back(nadawca->OdbierzWiadomosc(u"EksportDanych.faktury.TypyPlikow"_qs, u"X|*.x"_qs));
        }
    }
    // The pointer handed out leads to this very object, which the fixture's FCentrum keeps alive.
    std::shared_ptr<void> DajInterfejs(const QUuid& iid) override
    {
        return iid == IID_ICentrumWiadomosci ? qv::Niezliczany<ICentrumWiadomosci>(this) : nullptr;
    }
    std::vector<QString> Wyslane, Dane;
    std::vector<int> Odpowiedzi;
};

class DialogiPlikowTest : public qv::test::UiTest {
protected:
    void TearDown() override
    {
        // The hook is shared by the dialogs, and its lambda may point at variables of a finished
        // test.
        TQVDialogPliku::PrzyOtwarciu() = nullptr;
        if (FCentrum) DajJadroKlas()->WyrejestrujInterfejs(FCentrum);
        UiTest::TearDown();
    }
    TCentrum* ZarejestrujCentrum()
    {
        auto c = std::make_shared<TCentrum>();
        FCentrum = c;
        DajJadroKlas()->RejestrujInterfejs(FCentrum);
        // The plain pointer is for reading the records; it stays good as long as FCentrum holds
        // the object.
        return c.get();
    }
    // While the dialog is up: what it shows, then a file and a filter chosen.
    void Wybierz(const QString& plik, int filtr, QStringList* filtry = nullptr, QString* tytul = nullptr)
    {
        // Captures by value, because the hook runs after this method has returned. What filtry and
        // tytul point at must live until Execute ends.
        TQVDialogPliku::PrzyOtwarciu() = [=](QFileDialog& d) {
            EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
            if (filtry) *filtry = d.nameFilters();
            if (tytul) *tytul = d.windowTitle();
            // The caller counts filters from 1 and the list from 0.
            d.selectNameFilter(d.nameFilters().value(filtr - 1));
            d.selectFile(plik);
            // accept is protected in QFileDialog but public in QDialog, hence the cast.
            static_cast<QDialog&>(d).accept();
        };
    }
    std::shared_ptr<IQVUsluga> FCentrum;
    QTemporaryDir FKatalog;
};

TEST_F(DialogiPlikowTest, WithoutACentreTheDialogIsThePlatformsOne)
{
    const QString plik = FKatalog.filePath(u"dane.xml"_qs);
    // An open dialog wants a file that exists. The temporary QFile closes it at the end of the
    // statement.
    QFile(plik).open(QIODevice::WriteOnly);
    qv::Owned<TQVOpenDialog> d(qv::Create<TQVOpenDialog>(nullptr));
    const QString filtr = u"pliki XML|*.xml|wszystkie pliki|*.*"_qs;
    d->SetFilter(filtr);
    d->SetTitle(u"Wczytaj"_qs);
    d->SetIDTypuDanych(u"faktury"_qs);  // named, but nobody answers
    QStringList filtry;
    QString tytul;
    Wybierz(plik, 2, &filtry, &tytul);
    ASSERT_TRUE(d->Execute());
    EXPECT_EQ(filtry, (QStringList{u"pliki XML (*.xml)"_qs, u"wszystkie pliki (*.*)"_qs}));
    EXPECT_EQ(tytul, u"Wczytaj"_qs);
    // Compared as files, so a different spelling of the same path does not matter.
    EXPECT_EQ(QFileInfo(d->GetFileName()), QFileInfo(plik));
    EXPECT_EQ(d->GetFilterIndex(), 2);
    EXPECT_EQ(d->GetFilter(), filtr);
    EXPECT_EQ(d->GetDefIDFormatu(), QString());

    // A cancelled dialog returns false and keeps the file name chosen before.
    TQVDialogPliku::PrzyOtwarciu() = [](QFileDialog& d) { d.reject(); };
    EXPECT_FALSE(d->Execute());
    EXPECT_EQ(QFileInfo(d->GetFileName()), QFileInfo(plik));
}

TEST_F(DialogiPlikowTest, SaveDialogPromptsBeforeOverwriting)
{
    qv::Owned<TQVSaveDialog> d(qv::Create<TQVSaveDialog>(nullptr));
    EXPECT_TRUE(d->GetOptions() & ofOverwritePrompt);
    EXPECT_TRUE(d->GetOptions() & ofPathMustExist);
    EXPECT_TRUE(d->IsSaveDlg());
    d->SetFilter(u"pliki XML|*.xml"_qs);
    d->SetDefaultExt(u"xml"_qs);
    bool pyta = false;
    TQVDialogPliku::PrzyOtwarciu() = [&](QFileDialog& f) {
        // The Qt option is a negative one, so its absence means that the user is asked.
        pyta = !f.testOption(QFileDialog::DontConfirmOverwrite);
        EXPECT_EQ(f.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(f.defaultSuffix(), u"xml"_qs);
        f.selectFile(FKatalog.filePath(u"nowy"_qs));
        static_cast<QDialog&>(f).accept();
    };
    ASSERT_TRUE(d->Execute());
    EXPECT_TRUE(pyta);
    // The name was given without an extension, and the default one was added to it.
    EXPECT_EQ(QFileInfo(d->GetFileName()).fileName(), u"nowy.xml"_qs);
}

TEST_F(DialogiPlikowTest, TheCentreAddsFormatsForTheTimeOfTheDialog)
{
    TCentrum* centrum = ZarejestrujCentrum();
    qv::Owned<TQVOpenDialog> d(qv::Create<TQVOpenDialog>(nullptr));
    const QString filtr = u"wszystkie pliki|*.*|pliki XML|*.xml"_qs;
    d->SetFilter(filtr);
    d->SetIDTypuDanych(u"Faktury"_qs);
    d->SetDefaultExt(u"csv"_qs);
    QStringList filtry;
    // the file's extension belongs to another format than the one chosen
    const QString plik = FKatalog.filePath(u"a.csv"_qs);
    QFile(plik).open(QIODevice::WriteOnly);
    TQVDialogPliku::PrzyOtwarciu() = [&](QFileDialog& f) {
        filtry = f.nameFilters();
        // The preselected format is one that only the centre supplied, so its answer must have
        // arrived by now.
        EXPECT_EQ(f.selectedNameFilter(), u"CSV (*.csv)"_qs) << "the default extension's format";
        f.selectNameFilter(filtry[0]);
        f.selectFile(plik);
        static_cast<QDialog&>(f).accept();
    };
    ASSERT_TRUE(d->Execute());
    EXPECT_EQ(centrum->Wyslane, (std::vector<QString>{u"ImportDanych.Faktury.DajTypyPlikow"_qs}));
    // The centre wrote "faktury" and the dialog holds "Faktury": the names match regardless of
    // case. 1 means taken, 0 not meant for this dialog.
    EXPECT_EQ(centrum->Odpowiedzi, (std::vector<int>{1, 0})) << "an export message is not for an open dialog";
    // The added format goes before "*.*", which moves to the end although the caller put it first.
    EXPECT_EQ(filtry, (QStringList{u"pliki XML (*.xml)"_qs, u"CSV (*.csv)"_qs, u"wszystkie pliki (*.*)"_qs}));
    EXPECT_EQ(d->GetFilter(), filtr) << "the caller's filter comes back";
    EXPECT_EQ(d->GetDefIDFormatu(), u"pliki XML"_qs);
    // The two results differ on purpose: the identifier is that of the filter picked, XML, while
    // index 2 is CSV, from a.csv.
    EXPECT_EQ(d->GetFilterIndex(), 2) << "the index follows the file's extension";

    // a format in its text form, data for the caller, and a broken format
    QString odebrane;
    d->OnDaneGotowe = [&](TObject*, const QString& dane) { odebrane = dane; };
    auto f = qv::Utworz<TFormatZapisu>();
    f->SetOpisFormatu(u"JSON"_qs);
    f->SetMaskaPliku(u"*.json"_qs);
    f->SetIDFormatu(u"json"_qs);
    // A whole format travels as text and is added at the end of the list.
    EXPECT_EQ(d->OdbierzWiadomosc(u"ImportDanych.faktury.FormatZapisu"_qs, f->GetJakoString()), 1);
    EXPECT_EQ(d->ListaFormatow()->OpisTekstowy().endsWith(u"JSON|*.json"_qs), true);
    EXPECT_EQ(d->OdbierzWiadomosc(u"ImportDanych.faktury.Dane"_qs, u"treść"_qs), 1);
    EXPECT_EQ(odebrane, u"treść"_qs);
    // 2 reports a message meant for this dialog whose text cannot be read as a format; another
    // data type, below, gives 0.
    EXPECT_EQ(d->OdbierzWiadomosc(u"ImportDanych.faktury.FormatZapisu"_qs, u"\x01nie obiekt"_qs), 2);
    EXPECT_EQ(d->OdbierzWiadomosc(u"ImportDanych.inne.Dane"_qs, u"x"_qs), 0);

    d->DefImportDanych(u"/tmp/x.csv"_qs);
    // The file's extension becomes the last part of the message name, and the path travels as the
    // data.
    EXPECT_EQ(centrum->Wyslane.back(), u"ImportDanych.Faktury.ImportujDane.csv"_qs);
    EXPECT_EQ(centrum->Dane.back(), u"/tmp/x.csv"_qs);
}

TEST_F(DialogiPlikowTest, ExportGoesToTheFormatOfTheFile)
{
    TCentrum* centrum = ZarejestrujCentrum();
    qv::Owned<TQVSaveDialog> d(qv::Create<TQVSaveDialog>(nullptr));
    d->SetIDTypuDanych(u"faktury"_qs);
    d->ListaFormatow()->DodajTypyPlikow(u"XML|*.xml|CSV|*.csv|bez id|*.txt"_qs);
    // The third format keeps its mask but loses its identifier, so there is no name to address an
    // export to.
    d->ListaFormatow()->Format(2)->SetIDFormatu(QString());
    d->SetFilterIndex(1);

    d->DefEksportDanych(u"/tmp/a.csv"_qs, u"1;2"_qs);  // the chosen XML does not fit a .csv
    ASSERT_EQ(centrum->Wyslane.size(), 1u);
    EXPECT_EQ(centrum->Wyslane.back(), u"EksportDanych.faktury.CSV"_qs);
    // The message carries the file name and the data packed into one text, so it is unpacked the
    // way a receiver would do it.
    auto dane = qv::Utworz<TDaneZapisu>();
    dane->SetJakoString(centrum->Dane.back());
    EXPECT_EQ(dane->GetNazwaPliku(), u"/tmp/a.csv"_qs);
    EXPECT_EQ(dane->GetDane(), u"1;2"_qs);

    d->DefEksportDanych(u"/tmp/a.txt"_qs, u"x"_qs);  // its format has no identifier
    d->DefEksportDanych(u"/tmp/a.pdf"_qs, u"x"_qs);
    // Neither call sent anything: .txt finds a format without an identifier, and .pdf finds no
    // format.
    EXPECT_EQ(centrum->Wyslane.size(), 1u);
}

}  // namespace
