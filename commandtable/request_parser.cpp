#include "request_parser.h"

#include <algorithm>

#include "field_rules.h"
#include "hex_text.h"
#include "request_builder.h"
#include "request_texts.h"

namespace vaultcheck {

namespace {

// What an HSM answers to a request shorter than its own length field says.
constexpr const char* kDataLengthError = "80";

FieldRefusal refusal(const TableField& field, FieldProblem problem, std::string detail = {})
{
    return FieldRefusal{field.name, problem, std::move(detail), DescribeKind(field), field.error};
}

// The characters the fixed fields after a value to the end take.
std::size_t fixedAfter(std::vector<LayoutItem>::const_iterator next, std::vector<LayoutItem>::const_iterator end)
{
    std::size_t total = 0;
    for (; next != end; ++next) {
        if (const auto* field = std::get_if<TableField>(&*next)) {
            total += field->length;
        }
    }
    return total;
}

// The count a length field's digits say, no more than limit (the digits
// were checked against the field's base).
std::size_t countOf(std::string_view digits, int base, std::size_t limit)
{
    std::size_t count = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        count = std::min(limit, count * static_cast<std::size_t>(base) + static_cast<std::size_t>(digit));
    }
    return count;
}

class Parser {
public:
    Parser(const HostCommand& command, std::string_view text) : command_(command), text_(text) { }

    std::variant<FieldValues, FieldRefusal> parse()
    {
        if (!command_.request) {
            return FieldRefusal{command_.code, FieldProblem::NoLayout, {}, {}, "68"};
        }
        const auto& items = *command_.request;
        for (auto item = items.begin(); item != items.end(); ++item) {
            if (const auto* field = std::get_if<TableField>(&*item)) {
                if (auto problem = read(*field, fixedAfter(item + 1, items.end()))) {
                    return *problem;
                }
                continue;
            }
            const auto& group = std::get<FieldGroup>(*item);
            const bool opens = rest().starts_with(group.delimiter);
            if (group.when ? !Holds(*group.when, fields_) : !opens) {
                continue;
            }
            if (!opens) {
                return refusal(last_ != nullptr ? *last_ : group.fields.front(), FieldProblem::NoDelimiter, group.delimiter);
            }
            at_ += group.delimiter.size();
            for (auto field = group.fields.begin(); field != group.fields.end(); ++field) {
                if (auto problem = read(*field, 0)) {
                    return *problem;
                }
            }
        }
        if (at_ < text_.size()) {
            FieldRefusal extra = last_ != nullptr ? refusal(*last_, FieldProblem::Extra, std::string(rest()))
                                                  : FieldRefusal{command_.code, FieldProblem::Extra, std::string(rest()), {}, "15"};
            extra.errorCode = "15";
            return extra;
        }
        return fields_;
    }

private:
    std::string_view rest() const { return text_.substr(std::min(at_, text_.size())); }

    std::optional<FieldRefusal> read(const TableField& field, std::size_t tail)
    {
        if ((field.when && !Holds(*field.when, fields_)) || (field.optional && rest().empty())) {
            return std::nullopt;
        }
        if (field.kind == FieldKind::Delimiter) {
            if (!rest().starts_with(field.delimiter)) {
                return refusal(last_ != nullptr ? *last_ : field, FieldProblem::NoDelimiter, field.delimiter);
            }
            at_ += field.delimiter.size();
            return std::nullopt;
        }
        std::size_t take = 0;
        switch (field.extent) {
        case Extent::Fixed:
            take = field.length;
            break;
        case Extent::ByTag:
            take = KeyLengthAt(field, rest());
            if (take == 0) {
                return refusal(field, FieldProblem::KeyForm);
            }
            break;
        case Extent::UpTo:
            take = rest().find(field.delimiter);
            if (take == std::string_view::npos) {
                return refusal(field, FieldProblem::NoDelimiter, field.delimiter);
            }
            break;
        case Extent::Rest:
            take = rest().size() > tail ? rest().size() - tail : 0;
            break;
        case Extent::Counted: {
            const std::string* count = ValueOf(fields_, field.counts);
            take = count == nullptr ? 0 : countOf(*count, countBase(field), text_.size() + 1);
            if (rest().size() < take) {
                FieldRefusal shortOf = refusal(field, FieldProblem::ShortOfCount, std::to_string(take));
                shortOf.errorCode = kDataLengthError;
                return shortOf;
            }
            break;
        }
        }
        const std::string_view value = rest().substr(0, take);
        if (auto problem = CheckFieldValue(field, value)) {
            return problem;
        }
        at_ += value.size();
        fields_.emplace_back(field.name, std::string(value));
        last_ = &field;
        return std::nullopt;
    }

    // The base of the length field that counts field.
    int countBase(const TableField& field) const
    {
        const auto fields = GivableFields(command_);
        const auto length = std::find_if(fields.begin(), fields.end(), [&](const TableField* f) { return SameFieldName(f->name, field.counts); });
        return length == fields.end() ? 10 : (*length)->base;
    }

    const HostCommand& command_;
    std::string_view text_;
    std::size_t at_ = 0;
    FieldValues fields_;
    const TableField* last_ = nullptr;
};

} // namespace

std::variant<FieldValues, FieldRefusal> ParseRequestFields(const HostCommand& command, std::string_view fields)
{
    return Parser(command, fields).parse();
}

std::variant<ParsedRequest, FieldRefusal> ParseRequest(const CommandTable& table, std::string_view request)
{
    const std::string code(request.substr(0, std::min<std::size_t>(request.size(), 2)));
    const HostCommand* command = table.command(code);
    if (command == nullptr) {
        return FieldRefusal{code, FieldProblem::UnknownCommand, {}, {}, "68"};
    }
    auto fields = ParseRequestFields(*command, request.substr(code.size()));
    if (auto* problem = std::get_if<FieldRefusal>(&fields)) {
        return *problem;
    }
    return ParsedRequest{command, std::get<FieldValues>(std::move(fields))};
}

} // namespace vaultcheck
