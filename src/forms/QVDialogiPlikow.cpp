/*
 * Shows Qt's file dialog for opening or saving and, for a dialog with a data type, widens its
 * filter with formats that others offer. Execute refills the format list from the caller's filter,
 * then sends a message naming itself as sender; answers come back through OdbierzWiadomosc, which
 * adds to the same list. The list becomes one filter text for ExecutePlatformy, and the 1-based
 * index that comes back is read as a position in the list, so both must keep the same order. The
 * list stays after the run, and DefEksportDanych looks in it for the exporter's identifier.
 */
#include "QVDialogiPlikow.h"

#include "JadroKlas.h"
#include "QVFunGUI.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

QV_DEFINICJA_KLASY(TFormatZapisu, "QVDialogiPlikow", QV_TABELA_POL(TFormatZapisu_POLA));
QV_DEFINICJA_KLASY(TListaFormatowZapisu, "QVDialogiPlikow", &TFormatZapisu::Klasa);
QV_DEFINICJA_KLASY(TDaneZapisu, "QVDialogiPlikow", QV_TABELA_POL(TDaneZapisu_POLA));

namespace {

// The extension with its dot, as the platform gives it (".xml"), or none.
QString RozszerzeniePliku(const QString& p_Plik)
{
    // Taking the file name first keeps a dot in a folder name out of it: "/a.b/plik" has no
    // extension. The last dot counts, so "x.tar.gz" gives ".gz".
    const QString nazwa = QFileInfo(p_Plik).fileName();
    const qsizetype kropka = nazwa.lastIndexOf(u'.');
    return kropka < 0 ? QString() : nazwa.mid(kropka);
}

// Compares one mask with the sought one, letting a closing "*" in the mask stand for the rest:
// "*.xm*" against "*.XML" agrees over four characters and is accepted at the fifth. The walk
// lower-cases only p_Szukana, so the caller must pass p_Maska in lower case.
bool MaskaPasuje(const QString& p_Maska, const QString& p_Szukana)
{
    if (p_Maska.compare(p_Szukana, Qt::CaseInsensitive) == 0) return true;
    // Without this line the walk would reach the final "*" after two characters and take "*.xml"
    // or any other extension as fitting.
    if (p_Maska == u"*.*") return false;
    for (qsizetype i = 0; i <= p_Maska.size(); ++i) {
        if (QStringView(p_Maska).mid(i) == u"*") return true;
        if (i >= p_Maska.size() || i >= p_Szukana.size() || p_Maska[i] != p_Szukana[i].toLower()) return false;
    }
    return false;
}

}  // namespace

// ---- formats

bool TFormatZapisu::ZawieraMaske(const QString& p_Maska) const
{
    const QStringList maski = GetMaskaPliku().toLower().split(u';');
    for (const QString& m : maski)
        if (MaskaPasuje(m, p_Maska)) return true;
    return false;
}

TFormatZapisu* TListaFormatowZapisu::DodajFormat(TFormatZapisu* NowyElem, int32_t Gdzie)
{
    return static_cast<TFormatZapisu*>(DodajObiekt(NowyElem, Gdzie));
}

void TListaFormatowZapisu::DodajTypyPlikow(const QString& p_Filtr)
{
    const QStringList czesci = p_Filtr.split(u'|');
    // A last piece without a partner is dropped: "a|*.a|b" gives one format. An empty text splits
    // into one empty piece and so adds none.
    for (qsizetype i = 0; i + 1 < czesci.size(); i += 2) {
        TFormatZapisu* f = DodajFormat();
        f->SetOpisFormatu(czesci[i]);
        f->SetMaskaPliku(czesci[i + 1]);
        f->SetIDFormatu(czesci[i]);
    }
}

void TListaFormatowZapisu::Uporzadkuj()
{
    // The last place needs no look, and a list of one or none skips the loop. Masks "*.*", "*.a",
    // "*.b" become "*.a", "*.b", "*.*".
    for (int32_t i = IleFormatow() - 2; i >= 0; --i) {
        if (Format(i)->GetMaskaPliku() == u"*.*") {
            TObiektBazowy* f = UsunObiekt(i, false);
            DodajObiekt(f);
            return;
        }
    }
}

QString TListaFormatowZapisu::OpisTekstowy() const
{
    QStringList czesci;
    for (int32_t i = 0; i < IleFormatow(); ++i) czesci << Format(i)->GetOpisFormatu() << Format(i)->GetMaskaPliku();
    return czesci.join(u'|');
}

bool TListaFormatowZapisu::WyznaczFilterIndex(int& p_FilterIndex, const QString& p_DefaultExt,
                                              const QString& p_DefIDFormatu) const
{
    // An identifier rules out the extension: an unknown one gives false with no second try. The
    // comparison is case-sensitive, and p_FilterIndex stays untouched when the answer is false.
    if (!p_DefIDFormatu.isEmpty()) {
        for (int32_t i = 0; i < IleFormatow(); ++i)
            if (Format(i)->GetIDFormatu() == p_DefIDFormatu) {
                p_FilterIndex = i + 1;
                return true;
            }
        return false;
    }
    if (p_DefaultExt.isEmpty()) return false;
    const QString maska = p_DefaultExt.startsWith(u'*')   ? p_DefaultExt
                          : p_DefaultExt.startsWith(u'.') ? u'*' + p_DefaultExt
                                                          : u"*."_qs + p_DefaultExt;
    // Going backwards lets formats gathered from the centre win over the caller's, which Execute
    // adds first. A "*.*" moved to the end is not in the way, as it holds no other mask.
    for (int32_t i = IleFormatow() - 1; i >= 0; --i)
        if (Format(i)->ZawieraMaske(maska)) {
            p_FilterIndex = i + 1;
            return true;
        }
    return false;
}

// ---- the dialogs

TQVDialogPliku::TQVDialogPliku(TComponent* AOwner, bool p_Zapis) : TComponent(AOwner), FZapis(p_Zapis) {}

TQVDialogPliku::~TQVDialogPliku() = default;

std::function<void(QFileDialog&)>& TQVDialogPliku::PrzyOtwarciu()
{
    static std::function<void(QFileDialog&)> hak;
    return hak;
}

TListaFormatowZapisu* TQVDialogPliku::ListaFormatow()
{
    if (!FListaFormatow) FListaFormatow = qv::Utworz<TListaFormatowZapisu>();
    return FListaFormatow.get();
}

std::shared_ptr<ICentrumWiadomosci> TQVDialogPliku::Centrum() const
{
    std::shared_ptr<ICentrumWiadomosci> centrum;
    if (!DajJadroKlas()->DajInterfejs(IID_ICentrumWiadomosci, centrum)) return nullptr;
    return centrum;
}

QString TQVDialogPliku::Przedrostek() const { return FZapis ? u"EksportDanych"_qs : u"ImportDanych"_qs; }

bool TQVDialogPliku::ExecutePlatformy()
{
    if (qv::DialogsAnswerAtOnce()) return false;
    QFileDialog d(QApplication::activeWindow());
    d.setObjectName(FZapis ? u"TQVSaveDialog"_qs : u"TQVOpenDialog"_qs);
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    if (FZapis) {
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setOption(QFileDialog::DontConfirmOverwrite, !(FOptions & ofOverwritePrompt));
    } else {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode((FOptions & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (!FTitle.isEmpty()) d.setWindowTitle(FTitle);
    if (!FDefaultExt.isEmpty()) d.setDefaultSuffix(FDefaultExt.startsWith(u'.') ? FDefaultExt.mid(1) : FDefaultExt);
    if (!FInitialDir.isEmpty()) d.setDirectory(FInitialDir);
    const QStringList filtry = qv::QtFileFilters(FFilter);
    if (!filtry.isEmpty()) {
        d.setNameFilters(filtry);
        if (FFilterIndex >= 1 && FFilterIndex <= filtry.size()) d.selectNameFilter(filtry[FFilterIndex - 1]);
    }
    if (!FFileName.isEmpty()) d.selectFile(FFileName);
    // The zero timer fires once exec runs its event loop. With &d as context it is dropped if the
    // dialog goes first, and the hook is copied so that a later reassignment does not touch this
    // run.
    if (const auto& hak = PrzyOtwarciu()) QTimer::singleShot(0, &d, [&d, hak] { hak(d); });
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    FFiles = d.selectedFiles();
    FFileName = FFiles.constFirst();
    // A filter that is not found gives -1 + 1 = 0, which Execute takes as no format chosen.
    if (!filtry.isEmpty()) FFilterIndex = int(filtry.indexOf(d.selectedNameFilter())) + 1;
    return true;
}

bool TQVDialogPliku::Execute()
{
    const std::shared_ptr<ICentrumWiadomosci> centrum = FIDTypuDanych.isEmpty() ? nullptr : Centrum();
    if (!centrum) return ExecutePlatformy();

    TListaFormatowZapisu* lista = ListaFormatow();
    // The list is kept between runs; without emptying it, each run would add the same formats
    // again.
    lista->SkrocListe(0);
    lista->DodajTypyPlikow(FFilter);
    // The list is used right after this call, so only formats answered before it returns get into
    // the dialog.
    centrum->WyslijWiadomosc(Przedrostek() + u'.' + FIDTypuDanych + u".DajTypyPlikow"_qs, QString(), this);
    lista->Uporzadkuj();

    // FFilter is lent to the gathered formats for one run and given back on both ways out;
    // otherwise the next run would take them for the caller's own.
    const QString filtrWywolujacego = FFilter;
    FFilter = lista->OpisTekstowy();
    int indeks = 0;
    if (lista->WyznaczFilterIndex(indeks, FDefaultExt, FDefIDFormatu)) FFilterIndex = indeks;
    bool wynik = false;
    try {
        wynik = ExecutePlatformy();
    } catch (...) {
        FFilter = filtrWywolujacego;
        throw;
    }
    FFilter = filtrWywolujacego;
    if (wynik && FFilterIndex > 0 && FFilterIndex <= lista->IleFormatow()) {
        const TFormatZapisu* wybrany = lista->Format(FFilterIndex - 1);
        FDefIDFormatu = wybrany->GetIDFormatu();
        const QString rozsz = RozszerzeniePliku(FFileName);
        // A typed extension that does not fit the chosen format moves the index to one that holds
        // it: with "*.xml" chosen and "a.csv" typed, the index goes to a "*.csv" format if there
        // is one. FDefIDFormatu keeps the format picked in the dialog.
        if (!rozsz.isEmpty() && !wybrany->ZawieraMaske(u'*' + rozsz))
            if (lista->WyznaczFilterIndex(indeks, u'*' + rozsz, QString())) FFilterIndex = indeks;
    }
    return wynik;
}

int TQVDialogPliku::OdbierzWiadomosc(const QString& p_Nazwa, const QString& p_Dane)
{
    // The type name must not hold a dot, since it is compared with one piece of the split name.
    // Pieces after the third are ignored.
    const QStringList czesci = p_Nazwa.split(u'.');
    if (FIDTypuDanych.isEmpty() || czesci.size() < 3 || czesci[0] != Przedrostek() ||
        czesci[1].compare(FIDTypuDanych, Qt::CaseInsensitive) != 0)
        return 0;
    const QString& co = czesci[2];
    if (co != u"TypyPlikow" && co != u"FormatZapisu" && co != u"Dane") return 0;
    try {
        if (co == u"TypyPlikow") {
            ListaFormatow()->DodajTypyPlikow(p_Dane);
        } else if (co == u"FormatZapisu") {
            // The format is owned here until release, so it is freed if SetJakoString throws on a
            // text it cannot take.
            auto format = qv::Utworz<TFormatZapisu>();
            format->SetJakoString(p_Dane);
            ListaFormatow()->DodajFormat(format.release());
        } else if (OnDaneGotowe) {
            OnDaneGotowe(this, p_Dane);
        }
    } catch (const std::exception&) {
        return 2;
    }
    return 1;
}

int TQVOpenDialog::IleDefFormatow() const
{
    const QStringList czesci = GetFilter().split(u'|');
    int pary = int(czesci.size() / 2);
    // Index 3 is the mask of the second pair. "a|*.a|all|*.*" has 2 pairs, less one for the "*.*"
    // found there, so 1.
    for (qsizetype i = 3; i < czesci.size(); i += 2)
        if (czesci[i] == u"*.*") {
            --pary;
            break;
        }
    return pary;
}

void TQVOpenDialog::DefImportDanych(const QString& NazwaPliku)
{
    const auto centrum = Centrum();
    if (!centrum || FIDTypuDanych.isEmpty()) return;
    centrum->WyslijWiadomosc(u"ImportDanych."_qs + FIDTypuDanych + u".ImportujDane"_qs + RozszerzeniePliku(NazwaPliku),
                             NazwaPliku, this);
}

TQVSaveDialog::TQVSaveDialog(TComponent* AOwner) : TQVDialogPliku(AOwner, true)
{
    SetOptions(GetOptions() | ofOverwritePrompt | ofPathMustExist);
}

void TQVSaveDialog::DefEksportDanych(const QString& NazwaPliku, const QString& Dane)
{
    const auto centrum = Centrum();
    if (!centrum || FIDTypuDanych.isEmpty()) return;
    TListaFormatowZapisu* lista = ListaFormatow();
    const QString maska = u'*' + RozszerzeniePliku(NazwaPliku);
    const TFormatZapisu* format = nullptr;
    const int i = GetFilterIndex();
    if (i >= 1 && i <= lista->IleFormatow()) {
        const TFormatZapisu* f = lista->Format(i - 1);
        if (!f->GetIDFormatu().isEmpty() && f->ZawieraMaske(maska)) format = f;
    }
    for (int32_t n = lista->IleFormatow() - 1; !format && n >= 0; --n) {
        const TFormatZapisu* f = lista->Format(n);
        // This fallback wants the whole mask text equal, so a format with several masks, such as
        // "*.a;*.b", is found only through the filter index above.
        if (!f->GetIDFormatu().isEmpty() && f->GetMaskaPliku().compare(maska, Qt::CaseInsensitive) == 0) format = f;
    }
    if (!format) return;
    auto dane = qv::Utworz<TDaneZapisu>();
    dane->SetNazwaPliku(NazwaPliku);
    dane->SetDane(Dane);
    centrum->WyslijWiadomosc(u"EksportDanych."_qs + FIDTypuDanych + u'.' + format->GetIDFormatu(),
                             dane->GetJakoString(), this);
}

void RejestrujDialogiPlikow()
{
    DajJadroKlas()->RejestrujKlasy({&TFormatZapisu::Klasa, &TListaFormatowZapisu::Klasa, &TDaneZapisu::Klasa});
    // The file-choosing routines show the same dialog as these classes.
    auto fabryka = [](bool zapis) {
        return [zapis] {
            auto d = std::make_unique<QFileDialog>(QApplication::activeWindow());
            d->setObjectName(zapis ? u"TQVSaveDialog"_qs : u"TQVOpenDialog"_qs);
            d->setOption(QFileDialog::DontUseNativeDialog, true);
            return d;
        };
    };
    qv::RejestrujDialogOtwarcia(fabryka(false));
    qv::RejestrujDialogZapisu(fabryka(true));
}
