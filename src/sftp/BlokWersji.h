// The version block of a library of our own: the section ".qv_version" that
// the program's version reader finds in the file without loading it.
#pragma once

#define QV_BLOK_WERSJI(produkt, wersja)                                                       \
    extern "C" __attribute__((used, section(".qv_version"))) const char QvVersionBlock[] =   \
        "QVVERSIONINFO\n"                                                                     \
        "FixedFileVersion=" wersja "\n"                                                       \
        "\\VarFileInfo\\Translation=041504E2\n"                                              \
        "\\StringFileInfo\\041504E2\\ProductName=" produkt "\n"                              \
        "\\StringFileInfo\\041504E2\\FileVersion=" wersja "\n"
