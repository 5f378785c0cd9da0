// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// add_root_ca.exe FILE.der: puts one certificate into the local machine's
// Root store, where schannel looks for the authorities it trusts. The Wine
// tests trust their own certificate authority with it.
#include <windows.h>
// after <windows.h>, which it needs
#include <wincrypt.h>

#include <stdio.h>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        fwprintf(stderr, L"usage: add_root_ca FILE.der\n");
        return 2;
    }
    FILE *file = _wfopen(argv[1], L"rb");
    if (!file) {
        fwprintf(stderr, L"add_root_ca: cannot open %ls\n", argv[1]);
        return 1;
    }
    static BYTE der[65536];
    const size_t size = fread(der, 1, sizeof der, file);
    fclose(file);
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (!store) {
        fwprintf(stderr, L"add_root_ca: cannot open the Root store (%lu)\n", GetLastError());
        return 1;
    }
    const BOOL added = CertAddEncodedCertificateToStore(
        store, X509_ASN_ENCODING, der, (DWORD)size, CERT_STORE_ADD_REPLACE_EXISTING, NULL);
    if (!added) {
        fwprintf(stderr, L"add_root_ca: the certificate was refused (%lu)\n", GetLastError());
    }
    CertCloseStore(store, 0);
    return added ? 0 : 1;
}
