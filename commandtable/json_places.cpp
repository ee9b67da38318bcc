/*
 * Finds the line and column of a value in JSON text by walking the text again along a path of keys
 * and indices. PlaceOf lets a Scanner enter one step at a time, skipping the values that stand
 * before the wanted one, and PlaceAt turns the offset reached into a place. The scanner does not
 * validate: it relies on text that is already known to be valid JSON.
 */
#include "json_places.h"

#include <algorithm>

namespace vaultcheck::jsonplaces {

namespace {

// A cursor over the text. at_ can end up past the end after an unclosed string, so reads are
// guarded by a comparison with the size, not by a test for equality.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) { }

    std::size_t at() const { return at_; }

    void blanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // Blanks are skipped even when c is not there, so a failed take can still move the cursor.
    bool take(char c)
    {
        blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // A string's raw characters between its quotes (escapes left as they are).
    std::string_view string()
    {
        blanks();
        if (at_ >= text_.size() || text_[at_] != '"') {
            return {};
        }
        const std::size_t start = ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. At the end of the text this can overshoot, hence the min below.
            at_ += text_[at_] == '\\' ? 2 : 1;
        }
        const std::string_view inside = text_.substr(start, std::min(at_, text_.size()) - start);
        ++at_;
        return inside;
    }

    // Skips one value of any type, calling itself for nested ones. Objects and arrays share a
    // loop; an object's members just have a key and a colon to pass first.
    void value()
    {
        blanks();
        if (at_ >= text_.size()) {
            return;
        }
        const char c = text_[at_];
        if (c == '"') {
            string();
        } else if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++at_;
            if (take(close)) {
                return;
            }
            do {
                if (c == '{') {
                    string();
                    take(':');
                }
                value();
            } while (take(','));
            take(close);
        } else {
            // Numbers, true, false and null have no closing mark, so they run to the next comma,
            // bracket, brace or blank.
            while (at_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[at_]) == std::string_view::npos) {
                ++at_;
            }
        }
    }

    // Moves to the value of step inside the object or array here; false
    // (staying put) when there is none.
    bool enter(const Step& step)
    {
        blanks();
        const std::size_t start = at_;
        if (const auto* key = std::get_if<std::string>(&step)) {
            if (!take('{')) {
                return false;
            }
            do {
                blanks();
                if (at_ < text_.size() && text_[at_] == '}') {
                    break;
                }
                const std::string_view name = string();
                take(':');
                if (name == *key) {
                    blanks();
                    return true;
                }
                value();
            } while (take(','));
        } else if (take('[')) {
            const std::size_t index = std::get<std::size_t>(step);
            // For index 2 in "[10, 20, 30]", 10 and 20 are skipped and the cursor stops at offset
            // 9, where 30 starts.
            for (std::size_t i = 0;; ++i) {
                blanks();
                if (at_ >= text_.size() || text_[at_] == ']') {
                    break;
                }
                if (i == index) {
                    return true;
                }
                value();
                if (!take(',')) {
                    break;
                }
            }
        }
        // Going back to the start of the container lets PlaceOf report the deepest value it did
        // find.
        at_ = start;
        return false;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

Place PlaceAt(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const std::size_t lastNewline = before.rfind('\n');
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t column = lastNewline == std::string_view::npos ? offset + 1 : offset - lastNewline;
    return Place{line, column};
}

Place PlaceOf(std::string_view text, const Path& path)
{
    Scanner scanner(text);
    scanner.blanks();
    for (const Step& step : path) {
        if (!scanner.enter(step)) {
            break;
        }
    }
    return PlaceAt(text, scanner.at());
}

} // namespace vaultcheck::jsonplaces
