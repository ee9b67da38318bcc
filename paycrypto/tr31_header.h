// TR-31 (ANSI X9.143) key block structure: the 16-character header, its
// optional blocks, the encrypted key field and the MAC, read and checked
// without any key. Every length is checked against the text before use.
#ifndef PAYCRYPTO_TR31_HEADER_H
#define PAYCRYPTO_TR31_HEADER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "secret.h"

namespace paycrypto {

struct Tr31OptionalBlock {
    std::string id;   // 2 characters
    std::string data; // printable ASCII
};

struct Tr31Header {
    char version = 'B';     // A, B, C, D
    std::size_t length = 0; // the block length field as read
    std::string usage;      // 2
    char algorithm = 'T';   // T TDES, A AES, D DES
    char modeOfUse = 'E';
    std::string keyVersion = "00";
    char exportability = 'E';
    std::vector<Tr31OptionalBlock> optional;
    std::string reserved = "00";

    // The header as sent, with length in its field.
    std::string text(std::size_t blockLength) const;
};

struct Tr31Parts {
    Tr31Header header;
    std::string headerText; // as sent: the MAC covers it
    Bytes keyField;         // still encrypted
    Bytes mac;
};

// Version facts, one row each.
struct Tr31VersionRow {
    char version;
    bool derived;          // B, D: keys derived by CMAC; A, C: variants of the KBPK
    std::size_t blockSize; // of the cipher
    std::size_t macBytes;  // as sent
};
const Tr31VersionRow& Tr31Version(char version, std::string_view field);

// A header on its own (its length field is not checked: wrap fills it).
Tr31Header ParseTr31Header(std::string_view text, std::string_view field, std::size_t* consumed = nullptr);
// A whole key block; its length field must match its length.
Tr31Parts ParseTr31(std::string_view block, std::string_view field);

} // namespace paycrypto

#endif
