/*
 * Reads an LMK set from text, one line at a time, and hands it on only when all the pairs are
 * present. ParseLmkText drops comments, matches the pair name, decodes the two keys into that
 * pair's slot and finally looks for slots still empty. An empty slot means "not given yet"
 * throughout, which is how both duplicates and gaps are found.
 */
#include "lmk_file.h"

#include <openssl/crypto.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "hex.h"
#include "problems.h"
#include "program_path.h"
#include "text_file.h"

namespace paycrypto {

namespace {

std::string PairName(std::size_t index)
{
    char name[8];
    // Index 2 gives "04-05". Five characters and the terminator fit in the buffer for the indexes
    // used here.
    std::snprintf(name, sizeof name, "%02zu-%02zu", index * 2, index * 2 + 1);
    return name;
}

} // namespace

LmkSet ParseLmkText(std::string_view text, std::string_view source)
{
    std::array<SecretBytes, kLmkPairs> pairs;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
        const std::string where = std::string(source) + " line " + std::to_string(number);
        const std::size_t hash = line.find('#');
        // Without a '#', hash is npos and the whole line is kept. A line with nothing before its
        // '#' yields no name and is skipped.
        std::istringstream words(line.substr(0, hash));
        std::string name, left, right, extra;
        if (!(words >> name)) {
            continue;
        }
        // The read of extra has to fail: a fourth word makes the line malformed.
        if (!(words >> left >> right) || (words >> extra)) {
            throw Error(where, Problem::Malformed, "a pair name and two keys of 16 hex digits");
        }
        // kLmkPairs is one past the last index and stands for "no such name".
        std::size_t index = kLmkPairs;
        for (std::size_t i = 0; i < kLmkPairs; ++i) {
            if (PairName(i) == name) {
                index = i;
            }
        }
        // The index is tested first, so pairs is not read past its end when the name is unknown.
        if (index == kLmkPairs || !pairs[index].empty()) {
            throw Error(where, Problem::Malformed, index == kLmkPairs ? "an unknown pair" : "a pair given twice");
        }
        // Each half is measured alone, since 15 and 17 digits would also join to 32.
        if (left.size() != 16 || right.size() != 16) {
            throw Error(where, Problem::WrongLength, "16 hex digits a key");
        }
        pairs[index] = SecretFromHex(left + right, where);
        OPENSSL_cleanse(left.data(), left.size());
        OPENSSL_cleanse(right.data(), right.size());
    }
    OPENSSL_cleanse(line.data(), line.size());
    for (std::size_t i = 0; i < kLmkPairs; ++i) {
        if (pairs[i].empty()) {
            throw Error(std::string(source), Problem::Malformed, "no pair " + PairName(i));
        }
    }
    return LmkSet(std::move(pairs));
}

LmkSet ReadLmkFile(const std::string& path)
{
    std::string text = ReadTextFile(path, 64 * 1024, "LMK file");
    LmkSet lmk = ParseLmkText(text, path);
    // The set holds its own decoded bytes, so the text can be wiped once parsing is done.
    OPENSSL_cleanse(text.data(), text.size());
    return lmk;
}

std::string DefaultLmkPath()
{
    return vaultcheck::SharedDataBesideProgram("test-lmk.txt").string();
}

} // namespace paycrypto
