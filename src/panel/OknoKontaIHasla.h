// The service-account dialog: which account the service runs under.
// edKonto and edHaslo are extended edits with their descriptions beside
// them; the password shows as "*".
#pragma once

#include "QVForm.h"

class TLabel;
class TQVButton;
class TQVExtEdit;
class TQVGroupBox;
class TQVNaglowek;
class TRadioButton;

class TOknoEdycjiKontaIHasla : public TQVForm {
    Q_OBJECT
public:
    explicit TOknoEdycjiKontaIHasla(TComponent* AOwner);
    void Build() override;

    // The accounts and password of the choice; false for none chosen, with
    // the exception "nieznany typ konta".
    void DajKonto(QString& p_Konto, QString& p_Haslo) const;

    TQVNaglowek* Naglowek = nullptr;
    TQVGroupBox* gbxDaneKonta = nullptr;
    TRadioButton* rbLocalSystem = nullptr;
    TRadioButton* rbLocalService = nullptr;
    TRadioButton* rbNetworkService = nullptr;
    TRadioButton* rbInneKonto = nullptr;
    TQVExtEdit* edKonto = nullptr;
    TQVExtEdit* edHaslo = nullptr;
    TLabel* labOpis1 = nullptr;
    TQVButton* butOk = nullptr;
    TQVButton* butAnuluj = nullptr;

    void rbLocalSystemClick(TObject* Sender);
    // The explanation under the group, wholly shown.
    void UstawOpis(const QString& p_Tekst);
};

// The dialog shown modally: true with the account and password on OK.
bool PodajKontoUslugi(QString& p_Konto, QString& p_Haslo, const QString& p_NazwaProduktu);

inline const QString OpisKontaUslugi = QStringLiteral(
    "Proszę podać nazwę i hasło dostępu do konta przewidzianego dla programu %1 (konto to powinno mieć dostęp do "
    "zasobów wymaganych przez program, w szczególności dostęp do katalogu danych).");
