// The engine's inner steps for tests, the engine probe and the benchmark:
// an engine made without starting it, one cycle run on a thread of the
// caller's, the threads and options of a running engine. The program itself
// goes through TObslugaFTP's public face only.
#pragma once

#include "UslugiKlientaFTP.h"

struct TDostepTestowyObslugiFTP {
    // An engine with the configuration read from the file, or with the given
    // one; no thread runs until UruchomWatki.
    static std::unique_ptr<TObslugaFTP> Utworz(const QString& p_PlikKonfig)
    {
        return TObslugaFTP::Utworz(p_PlikKonfig);
    }
    static std::unique_ptr<TObslugaFTP> Utworz(qv::Wlasny<TOpcjeGlowneDalkom> p_Opcje)
    {
        return TObslugaFTP::Utworz(std::move(p_Opcje));
    }
    static void UruchomWatki(TObslugaFTP& p_Obsluga) { p_Obsluga.UruchomWatki(); }
    // One cycle of the configuration on the thread.
    static void WymienPliki(TObslugaFTP& p_Obsluga, IWatekZadan& p_Watek, TKonfigDalkom* p_Konf)
    {
        p_Obsluga.WymienPliki(p_Watek, p_Konf);
    }
    static TOpcjeGlowneDalkom* GetOpcje(const TObslugaFTP& p_Obsluga) { return p_Obsluga.FOpcje.get(); }
    static int IleWatkow(const TObslugaFTP& p_Obsluga) { return static_cast<int>(p_Obsluga.FWatki.size()); }
    static TWatekZadan* GetWatek(const TObslugaFTP& p_Obsluga, int p_Nr)
    {
        return p_Obsluga.FWatki[static_cast<std::size_t>(p_Nr)].get();
    }
    // The task the engine plans on a thread, as the thread knows it, and its
    // parameter for a configuration.
    static TMetodaObiektu ZadanieWymiany(TObslugaFTP* p_Obsluga)
    {
        return Metoda<&TObslugaFTP::ZadanieWymiany>(p_Obsluga);
    }
    static Variant ParametrKonfiguracji(TKonfigDalkom* p_Konf) { return TObslugaFTP::ParametrKonfiguracji(p_Konf); }
    // Called with every step of every file (nullptr: none); set while no
    // cycle runs.
    static void UstawSlad(qv::TSladKrokow p_Slad) { TObslugaFTP::UstawSlad(std::move(p_Slad)); }
};
