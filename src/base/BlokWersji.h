// The version block of a file of our own (the program or a library): the
// section ".qv_version" that the version reader (OdczytajVersionInfo) finds in
// the file without loading it. No Qt here: the SFTP libraries use it too.
#pragma once

#define QV_BLOK_WERSJI(produkt, wersja)                                                    \
    extern "C" __attribute__((used, section(".qv_version"))) const char QvVersionBlock[] = \
        "QVVERSIONINFO\n"                                                                  \
        "FixedFileVersion=" wersja                                                         \
        "\n"                                                                               \
        "\\VarFileInfo\\Translation=041504E2\n"                                            \
        "\\StringFileInfo\\041504E2\\ProductName=" produkt                                 \
        "\n"                                                                               \
        "\\StringFileInfo\\041504E2\\FileVersion=" wersja "\n"
