// A decoded RACAL reply in the operator's words: the lines the command
// line prints and the dialog's decode window shows.
#ifndef VAULTCHECK_DECODED_REPLY_MESSAGES_H
#define VAULTCHECK_DECODED_REPLY_MESSAGES_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language.h"
#include "reply_decoder.h"

namespace vaultcheck {

// The decoded reply as label and value lines in language; request and h as
// the decoder took them.
std::vector<std::pair<std::string, std::string>> DescribeDecodedReply(const DecodedReply& reply,
                                                                      std::string_view request, int h,
                                                                      Language language);

// The echoed header as a window shows it: as it is when every byte prints,
// else as hex digits, marked so, since a font draws zero bytes as boxes.
std::string ShownHeader(const std::string& header, Language language);

} // namespace vaultcheck

#endif
