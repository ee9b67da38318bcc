// A RACAL reply read the way an operator would read it with the manual
// open: the echoed header, the response code and whether it answers the
// command sent, the error code and its meaning, the reply's fields, and the
// header length the reply fits when the one set does not.
#ifndef VAULTCHECK_REPLY_DECODER_H
#define VAULTCHECK_REPLY_DECODER_H

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_table.h"

namespace vaultcheck {

struct DecodedReply {
    std::string header;
    std::string responseCode; // empty when the reply is too short for one
    bool answersCommand = false;
    std::string errorCode;                      // empty when the reply is too short for one
    const ErrorMeaning* errorMeaning = nullptr; // none: an unknown code
    std::vector<std::pair<std::string, std::string>> fields;
    // The smallest other header length at which the reply answers the
    // command; none when the length set fits, or when none does.
    std::optional<int> headerLengthHint;

    // Where the reply ends before what it should carry: its two codes and,
    // for a success, the command's layout (a field of the rest needs one
    // character). A short reply must not read as a whole one.
    struct Cut {
        std::string name;
        std::size_t length = 0; // the layout's; what came is the field's value
    };
    std::size_t shortBy = 0;          // characters lacking; 0: the reply is whole
    std::vector<std::string> missing; // the layout's fields after the end
    std::optional<Cut> cut;           // the field the reply ends inside, last in fields
    bool complete() const { return shortBy == 0; }
};

// request: the RACAL request text (its first two characters are the
// command code); message: the reply after its 2-byte length prefix, header
// included and trailer cut off; h: the header length set.
DecodedReply DecodeRacalReply(const CommandTable& table, std::string_view request, std::string_view message, int h);

// The decoded reply as label and value lines is DescribeDecodedReply
// (decoded_reply_messages.h), with the words.

// The command code a RACAL request starts with (less when it is shorter).
std::string_view CommandCodeOf(std::string_view request);
// Whether every byte of text is printable ASCII.
bool PrintsAsIs(std::string_view text);

// What the decoder reads of a reply as it came off the connection: the
// bytes after its 2-byte length prefix, header kept, trailer cut off.
std::string_view RacalMessageOf(std::string_view raw, int trailerLength);

// The two characters after the two-character response code, or empty.
std::string ErrorCodeOf(std::string_view body);

} // namespace vaultcheck

#endif
