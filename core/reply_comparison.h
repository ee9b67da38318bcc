// Two HSMs' replies to one request set side by side: equal, or where they
// part (the first byte, and by the command table the fields with each
// side's value). A field the suite calls volatile differs as it likes
// within its kind and length; a key differs as it likes while the check
// value beside it agrees (two encryptions of one key).
#ifndef VAULTCHECK_REPLY_COMPARISON_H
#define VAULTCHECK_REPLY_COMPARISON_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "command_table.h"
#include "reply_decoder.h"

namespace vaultcheck {

// What of a decoded reply a difference is in.
enum class ReplyPart { ResponseCode, ErrorCode, Field };

struct FieldDifference {
    ReplyPart part = ReplyPart::Field;
    std::string name; // a field's, as the table (or the decoder) names it
    std::string a;    // empty: the reply has no such field
    std::string b;
};

// One side's reply: its bytes as its text shows them (ReplyBytesOf: a RACAL
// header left off), and its fields where the table knows the command.
struct ComparedReply {
    std::string bytes;
    const DecodedReply* decoded = nullptr;
};

struct ReplyComparison {
    bool same = true;
    // Where they differ: the first differing byte of bytes, counted from 0
    // (a field taken as the same is passed over); none when they are the same.
    std::optional<std::size_t> firstDifference;
    std::vector<FieldDifference> fields;
    // Fields that differ but are taken as the same: volatile ones, and keys
    // whose check values agree.
    std::vector<std::string> tolerated;
};

// layout: the command's reply fields from the table, or null; volatileFields:
// the step's volatile names. Fields are compared only where both replies
// were decoded.
ReplyComparison CompareReplies(const ComparedReply& a, const ComparedReply& b, const std::vector<ReplyField>* layout,
                               const std::vector<std::string>& volatileFields);

} // namespace vaultcheck

#endif
