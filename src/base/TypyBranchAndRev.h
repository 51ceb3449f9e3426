// Where a build came from: the source repository, branch and revision, who
// built it on which computer and when, and the same for every module that
// went into it. Error reports carry it; it is kept in the text form of the
// model's objects ("object TBranchAndRev", one line per field, "end").
#pragma once

#include <QByteArray>
#include <QString>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

class TBranchAndRevModule;

// The modules of a build, in order; the list owns them.
class TListaBranchAndRevModule {
public:
    TListaBranchAndRevModule();
    ~TListaBranchAndRevModule();
    TListaBranchAndRevModule(const TListaBranchAndRevModule& other);
    TListaBranchAndRevModule& operator=(const TListaBranchAndRevModule& other);

    int Ile() const { return int(FElementy.size()); }
    // EListError "List index out of bounds (%d)" outside the list.
    TBranchAndRevModule* GetElementy(int nrElem) const;
    // Inserts the module (a new empty one when none is given) before the
    // position; INT_MAX, or any position past the end, appends. Answers the
    // inserted module, which the list owns from now on.
    TBranchAndRevModule* Dodaj(std::unique_ptr<TBranchAndRevModule> nowyElem = nullptr, int gdzie = INT_MAX);
    void Wyczysc() { FElementy.clear(); }

    // for (TBranchAndRevModule* m : lista)
    class Iterator {
    public:
        explicit Iterator(std::vector<std::unique_ptr<TBranchAndRevModule>>::const_iterator it) : FIt(it) {}
        TBranchAndRevModule* operator*() const { return FIt->get(); }
        Iterator& operator++()
        {
            ++FIt;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return FIt != other.FIt; }

    private:
        std::vector<std::unique_ptr<TBranchAndRevModule>>::const_iterator FIt;
    };
    Iterator begin() const { return Iterator(FElementy.cbegin()); }
    Iterator end() const { return Iterator(FElementy.cend()); }

    bool operator==(const TListaBranchAndRevModule& other) const;

private:
    std::vector<std::unique_ptr<TBranchAndRevModule>> FElementy;
};

class TBranchAndRev {
public:
    enum NrPola : int {
        NrRepository = 0,
        NrBranch = 1,
        NrRevision = 2,
        NrBranchAndRevModules = 3,
        NrUzytkownik = 4,
        NrKomputer = 5,
        NrData = 6,
    };
    static constexpr int LiczbaPol = 7;

    TBranchAndRev();
    ~TBranchAndRev();
    TBranchAndRev(const TBranchAndRev& other);
    TBranchAndRev& operator=(const TBranchAndRev& other);

    static QString ClassName() { return QStringLiteral("TBranchAndRev"); }

    QString Repository() const { return Tekst(NrRepository); }
    void SetRepository(const QString& v) { UstawTekst(NrRepository, v); }
    QString Branch() const { return Tekst(NrBranch); }
    void SetBranch(const QString& v) { UstawTekst(NrBranch, v); }
    QString Revision() const { return Tekst(NrRevision); }
    void SetRevision(const QString& v) { UstawTekst(NrRevision, v); }
    QString Uzytkownik() const { return Tekst(NrUzytkownik); }
    void SetUzytkownik(const QString& v) { UstawTekst(NrUzytkownik, v); }
    QString Komputer() const { return Tekst(NrKomputer); }
    void SetKomputer(const QString& v) { UstawTekst(NrKomputer, v); }
    // The build's date and time as text.
    QString Data() const { return Tekst(NrData); }
    void SetData(const QString& v) { UstawTekst(NrData, v); }
    // Created on first access.
    TListaBranchAndRevModule& BranchAndRevModules();

    // Whether the field has a value; -1: whether any field has one. The
    // module list has a value while it holds a module.
    bool MaWartoscNr(int nrPola) const;
    // The stored name of the field and its caption for editing (-1: the
    // record's own caption); empty outside the fields.
    static QString NazwaPolaNr(int nrPola);
    static QString NazwaEdycjiPolaNr(int nrPola);
    static int NrPolaONazwie(const QString& nazwa);
    void Wyczysc();

    // The text form as a document: "object TBranchAndRev", the fields that
    // have a value, each on its own line, and "end"; texts in UTF-8 between
    // double quotes. Lines end with CR LF.
    QByteArray ZapiszTekstowo() const;
    // Clears the record and reads the document. EParserError for text that
    // does not parse or names another class (nothing more read then). False
    // when fields of unknown names were skipped.
    bool WczytajTekstowo(const QByteArray& dokument);
    // The text form as text: the document's bytes taken as code page 1250,
    // empty for a record without any value. Setting it reads it.
    QString JakoString() const;
    void SetJakoString(const QString& tekst);

    bool operator==(const TBranchAndRev& other) const;

private:
    friend class TekstBranchAndRev;
    QString Tekst(int nr) const { return FTeksty[nr].value_or(QString()); }
    void UstawTekst(int nr, const QString& v) { FTeksty[nr] = v; }

    std::optional<QString> FTeksty[LiczbaPol];  // the list's slot stays unused
    std::unique_ptr<TListaBranchAndRevModule> FModuly;
};

// One module of a build with its own record.
class TBranchAndRevModule {
public:
    enum NrPola : int { NrModuleName = 0, NrBranchAndRev = 1 };
    static constexpr int LiczbaPol = 2;

    TBranchAndRevModule();
    ~TBranchAndRevModule();
    TBranchAndRevModule(const TBranchAndRevModule& other);
    TBranchAndRevModule& operator=(const TBranchAndRevModule& other);

    static QString ClassName() { return QStringLiteral("TBranchAndRevModule"); }

    QString ModuleName() const { return FModuleName.value_or(QString()); }
    void SetModuleName(const QString& v) { FModuleName = v; }
    // Created on first access.
    TBranchAndRev& BranchAndRev();

    bool MaWartoscNr(int nrPola) const;
    static QString NazwaPolaNr(int nrPola);
    static int NrPolaONazwie(const QString& nazwa);

    bool operator==(const TBranchAndRevModule& other) const;

private:
    friend class TekstBranchAndRev;
    std::optional<QString> FModuleName;
    std::unique_ptr<TBranchAndRev> FBranchAndRev;
};
