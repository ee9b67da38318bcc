/*
 * Decides whether two replies to one request are the same and, if not, where and in which fields
 * they part. Equal bytes end the comparison at once, and a side without a decoded form leaves only
 * the byte offset to report. Otherwise both replies are cut into pieces, which are compared by
 * position, and a difference is first put to the tolerance rules before it counts. Replies whose
 * bytes differ can therefore still come out as the same, with the passed-over fields listed.
 */
#include "reply_comparison.h"

#include <algorithm>

#include "field_check.h"

namespace vaultcheck {

namespace {

// A decoded reply as the pieces its bytes are made of, in order.
struct Piece {
    ReplyPart part;
    std::string name;
    std::string value;
};

// The two codes come first even when empty, so code is compared with code at positions 0 and 1 and
// fields start at position 2. Codes have an empty name.
std::vector<Piece> piecesOf(const DecodedReply& reply)
{
    std::vector<Piece> pieces{{ReplyPart::ResponseCode, {}, reply.responseCode}, {ReplyPart::ErrorCode, {}, reply.errorCode}};
    for (const auto& [name, value] : reply.fields) {
        pieces.push_back({ReplyPart::Field, name, value});
    }
    return pieces;
}

// Looks only at the length both share. When one text begins the other, the result is the shorter
// length: "AB" and "ABC" part at 2.
std::size_t firstMismatch(const std::string& a, const std::string& b)
{
    const auto parted = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin());
    return static_cast<std::size_t>(parted.first - a.begin());
}

const ReplyField* fieldNamed(const std::vector<ReplyField>* layout, const std::string& name)
{
    return layout == nullptr ? nullptr : FieldNamed(*layout, name);
}

// The value of the check-value field the layout gives, or null.
const std::string* checkValueOf(const std::vector<Piece>& pieces, const std::vector<ReplyField>* layout)
{
    for (const Piece& piece : pieces) {
        const ReplyField* field = piece.part == ReplyPart::Field ? fieldNamed(layout, piece.name) : nullptr;
        // An empty check value is passed over, because two empty ones would agree and make
        // different keys look like the same key.
        if (field != nullptr && field->checkValue && !piece.value.empty()) {
            return &piece.value;
        }
    }
    return nullptr;
}

// Answers which differences may be passed over. It keeps the layout pointer and a reference to the
// volatile names without copying them, so both must outlive it.
class Tolerance {
public:
    Tolerance(const std::vector<Piece>& a, const std::vector<Piece>& b, const std::vector<ReplyField>* layout,
              const std::vector<std::string>& volatileFields)
        : layout_(layout), volatile_(volatileFields)
    {
        const std::string* kcvA = checkValueOf(a, layout);
        const std::string* kcvB = checkValueOf(b, layout);
        sameKey_ = kcvA != nullptr && kcvB != nullptr && *kcvA == *kcvB;
    }

    // Whether two values of one field that differ are taken as the same.
    bool tolerates(const Piece& a, const Piece& b) const
    {
        const ReplyField* field = a.part == ReplyPart::Field ? fieldNamed(layout_, a.name) : nullptr;
        // Without a layout entry nothing is tolerated, which covers the two codes, unknown fields
        // and a null layout. Even a volatile field must keep its length and hold characters of its
        // kind on both sides, so a truncated or malformed value still shows up as a difference.
        if (field == nullptr || !SameFieldName(a.name, b.name) || a.value.size() != b.value.size() ||
            !FitsFieldKind(*field, a.value) || !FitsFieldKind(*field, b.value)) {
            return false;
        }
        const bool named = std::any_of(volatile_.begin(), volatile_.end(),
                                       [&](const std::string& name) { return SameFieldName(name, a.name); });
        // The check values vouch for fields of kind Key alone; other fields have to be named
        // volatile.
        return named || (field->kind == FieldKind::Key && sameKey_);
    }

private:
    const std::vector<ReplyField>* layout_;
    const std::vector<std::string>& volatile_;
    bool sameKey_ = false;
};

} // namespace

ReplyComparison CompareReplies(const ComparedReply& a, const ComparedReply& b, const std::vector<ReplyField>* layout,
                               const std::vector<std::string>& volatileFields)
{
    ReplyComparison out;
    if (a.bytes == b.bytes) {
        return out;
    }
    const std::size_t plain = firstMismatch(a.bytes, b.bytes);
    if (a.decoded == nullptr || b.decoded == nullptr) {
        out.same = false;
        out.firstDifference = plain;
        return out;
    }
    const std::vector<Piece> piecesA = piecesOf(*a.decoded);
    const std::vector<Piece> piecesB = piecesOf(*b.decoded);
    const Tolerance tolerance(piecesA, piecesB, layout, volatileFields);
    // Offsets by A's pieces hold while they make up A's bytes.
    std::string made;
    for (const Piece& piece : piecesA) {
        made += piece.value;
    }
    const bool placed = made == a.bytes;
    std::size_t offset = 0;
    // Pieces are paired by position and not searched by name. If A has a field that B lacks, the
    // fields after it are paired with differently named ones and are reported too.
    for (std::size_t i = 0; i < std::max(piecesA.size(), piecesB.size()); ++i) {
        const Piece* pa = i < piecesA.size() ? &piecesA[i] : nullptr;
        const Piece* pb = i < piecesB.size() ? &piecesB[i] : nullptr;
        const std::string valueA = pa != nullptr ? pa->value : std::string();
        if (pa != nullptr && pb != nullptr && pa->value == pb->value && SameFieldName(pa->name, pb->name)) {
            // The offset moves on by A's value in every branch, since firstDifference is counted
            // in A's bytes.
            offset += valueA.size();
            continue;
        }
        if (pa != nullptr && pb != nullptr && tolerance.tolerates(*pa, *pb)) {
            out.tolerated.push_back(pa->name);
            offset += valueA.size();
            continue;
        }
        const Piece& named = pa != nullptr ? *pa : *pb;
        // B's value is put beside A's only when the names match. Otherwise B's piece gets an entry
        // of its own below, with A's side empty.
        out.fields.push_back({named.part, named.name, valueA, pb != nullptr && SameFieldName(pb->name, named.name) ? pb->value : std::string()});
        if (pa != nullptr && pb != nullptr && !SameFieldName(pa->name, pb->name)) {
            out.fields.push_back({pb->part, pb->name, std::string(), pb->value});
        }
        if (!out.firstDifference) {
            // A tolerated field may hold the first differing byte, so the plain offset would point
            // at the wrong place. Say A is "A1", "00", "1111", "55" and B is "A1", "00", "2222",
            // "56", with the third piece volatile: the bytes part at 4, but the offset is 8 and
            // the mismatch in the last piece 1, which gives 9.
            out.firstDifference = placed ? offset + firstMismatch(valueA, pb != nullptr ? pb->value : std::string()) : plain;
        }
        offset += valueA.size();
    }
    out.same = out.fields.empty();
    if (out.same) {
        out.firstDifference.reset();
    }
    return out;
}

} // namespace vaultcheck
