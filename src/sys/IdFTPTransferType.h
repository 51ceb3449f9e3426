// The transfer type of a file over FTP. It belongs to the FTP client, but the
// file-access interface names it in its signatures for every protocol: kept
// here, beneath both, so that the interface's users (the SFTP layer, the
// configuration) never compile against the client.
#pragma once

enum TIdFTPTransferType { ftASCII, ftBinary };
