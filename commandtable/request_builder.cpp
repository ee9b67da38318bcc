/*
 * Builds the text of a host command from named values, in the order of the command's layout and
 * not in the order given. Builder first refuses names that are unknown or given twice, then walks
 * the layout, and place() settles each field from the given value, a default or a computed length.
 * Each value placed is also recorded in out_.fields, which later conditions are tested against, so
 * the walk must keep to layout order. The first problem ends the build with a FieldRefusal, and
 * the partial text is dropped.
 */
#include "request_builder.h"

#include <algorithm>

#include "field_rules.h"
#include "request_texts.h"

namespace vaultcheck {

namespace {

namespace words = texts::request;
using vaultcheck::SayFilled;

FieldRefusal refusal(const TableField& field, FieldProblem problem, std::string detail = {})
{
    return FieldRefusal{field.name, problem, std::move(detail), DescribeKind(field), field.error};
}

// The count as a length field writes it: base 10 or 16, zero-filled, or
// nothing when it needs more digits than the field has.
std::optional<std::string> countText(std::size_t count, const TableField& field)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t n = count; n > 0; n /= static_cast<std::size_t>(field.base)) {
        text.insert(text.begin(), kDigits[n % static_cast<std::size_t>(field.base)]);
    }
    if (text.size() > field.length) {
        return std::nullopt;
    }
    return std::string(field.length - text.size(), '0') + text;
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return text;
}

// Serves one build() only: out_.text is set afresh there, but out_.fields just grows. It holds
// references, so the command and the given values must outlive it.
class Builder {
public:
    Builder(const HostCommand& command, const FieldValues& given) : command_(command), given_(given) { }

    std::variant<BuiltRequest, FieldRefusal> build()
    {
        if (!command_.request) {
            return FieldRefusal{command_.code, FieldProblem::NoLayout, {}, {}, "68"};
        }
        const std::vector<const TableField*> fields = GivableFields(command_);
        for (std::size_t i = 0; i < given_.size(); ++i) {
            const std::string& name = given_[i].first;
            // Names are checked before anything is placed, since the walk over the layout looks up
            // only the names it knows and would pass over a misspelt one in silence.
            if (std::none_of(fields.begin(), fields.end(), [&](const TableField* f) { return SameFieldName(f->name, name); })) {
                return FieldRefusal{name, FieldProblem::Unknown, command_.code, {}, "15"};
            }
            // Compares with earlier entries only, so the later of two is the one refused. "Key
            // Type" and "key_type" count as the same name.
            for (std::size_t j = 0; j < i; ++j) {
                if (SameFieldName(given_[j].first, name)) {
                    return FieldRefusal{name, FieldProblem::Twice, {}, {}, "15"};
                }
            }
        }
        out_.text = command_.code;
        for (const LayoutItem& item : *command_.request) {
            if (const auto* field = std::get_if<TableField>(&item)) {
                if (auto problem = place(*field)) {
                    return *problem;
                }
                continue;
            }
            const auto& group = std::get<FieldGroup>(item);
            const bool anyGiven = std::any_of(group.fields.begin(), group.fields.end(),
                                              [&](const TableField& f) { return ValueOf(given_, f.name) != nullptr; });
            // A condition alone decides when there is one: if it holds, the group is opened even
            // with none of its fields given, and place() then refuses a required one as missing.
            // Without a condition, one given field brings in the whole group.
            const bool present = group.when ? Holds(*group.when, out_.fields) : anyGiven;
            if (!present) {
                // Reached only when the group has a condition, because otherwise present equals
                // anyGiven; that is what makes *group.when valid below.
                if (anyGiven) {
                    const auto first = std::find_if(group.fields.begin(), group.fields.end(),
                                                    [&](const TableField& f) { return ValueOf(given_, f.name) != nullptr; });
                    return refusal(*first, FieldProblem::NotApplicable, DescribeCondition(*group.when));
                }
                continue;
            }
            out_.text += group.delimiter;
            for (const TableField& field : group.fields) {
                if (auto problem = place(field)) {
                    return *problem;
                }
            }
        }
        return out_;
    }

private:
    // Appends one field to the request, or returns why it cannot. No refusal also covers a field
    // that was rightly left off.
    std::optional<FieldRefusal> place(const TableField& field)
    {
        const std::string* given = field.kind == FieldKind::Delimiter ? nullptr : ValueOf(given_, field.name);
        // Tested against the values placed so far and not those given, so defaults and computed
        // lengths count too. A field whose condition fails is skipped quietly unless the caller
        // gave it.
        if (field.when && !Holds(*field.when, out_.fields)) {
            return given != nullptr ? std::optional(refusal(field, FieldProblem::NotApplicable, DescribeCondition(*field.when)))
                                    : std::nullopt;
        }
        if (field.kind == FieldKind::Delimiter) {
            out_.text += field.delimiter;
            return std::nullopt;
        }
        std::optional<std::string> value = given != nullptr ? std::optional(*given) : field.byDefault;
        // A length is computed even when one is given, so that the two can be compared. The given
        // one is checked for form first: "1A" in a three-digit hex field is refused for its
        // length, while "01a" goes on to match "01A".
        if (field.kind == FieldKind::Length) {
            auto counted = countedValue(field);
            if (auto* problem = std::get_if<FieldRefusal>(&counted)) {
                return *problem;
            }
            const std::string& computed = std::get<std::string>(counted);
            if (given != nullptr) {
                if (auto problem = CheckFieldValue(field, *given)) {
                    return problem;
                }
                if (upper(*given) != computed) {
                    FieldRefusal mismatch = refusal(field, FieldProblem::CountMismatch, *given);
                    // Replaces the field's description with the count that was expected, which is
                    // what DescribeRefusal shows for this problem.
                    mismatch.takes = computed;
                    return mismatch;
                }
            }
            // What was typed stands, in its own case, once it counts right.
            value = given != nullptr ? *given : computed;
        }
        if (!value) {
            return field.optional ? std::nullopt : std::optional(refusal(field, FieldProblem::Missing));
        }
        // Defaults and computed lengths pass the same check as given values, so a default outside
        // the listed values is refused as well.
        if (auto problem = CheckFieldValue(field, *value)) {
            return problem;
        }
        out_.text += *value;
        out_.fields.emplace_back(field.name, *value);
        return std::nullopt;
    }

    // What the length field must say of the field it counts.
    std::variant<std::string, FieldRefusal> countedValue(const TableField& length)
    {
        const auto fields = GivableFields(command_);
        const auto counted = std::find_if(fields.begin(), fields.end(), [&](const TableField* f) { return SameFieldName(f->name, length.counts); });
        const std::string* value = counted == fields.end() ? nullptr : ValueOf(given_, (*counted)->name);
        if (value == nullptr && counted != fields.end() && (*counted)->byDefault) {
            value = &*(*counted)->byDefault;
        }
        if (value == nullptr) {
            // The blame goes to the counted field when it has no value, since that is what the
            // caller has to supply; the length field is named only if the layout has no such
            // field.
            return counted == fields.end() ? refusal(length, FieldProblem::Missing) : refusal(**counted, FieldProblem::Missing);
        }
        const auto text = countText(value->size(), length);
        if (!text) {
            // The value is too long for its length field to express, so the counted field is
            // refused, with its size as the detail.
            return refusal(**counted, FieldProblem::WrongLength, std::to_string(value->size()));
        }
        return *text;
    }

    const HostCommand& command_;
    const FieldValues& given_;
    BuiltRequest out_;
};

} // namespace

std::variant<BuiltRequest, FieldRefusal> BuildRequest(const HostCommand& command, const FieldValues& given)
{
    return Builder(command, given).build();
}

// Looks the code up in the table first; a code that is not there is refused under its own name,
// before any value is looked at.
std::variant<BuiltRequest, FieldRefusal> BuildRequest(const CommandTable& table, const std::string& code,
                                                      const FieldValues& given)
{
    const HostCommand* command = table.command(code);
    if (command == nullptr) {
        return FieldRefusal{code, FieldProblem::UnknownCommand, {}, {}, "68"};
    }
    return BuildRequest(*command, given);
}

// Names the field as the table spells it and joins the values with the language's word for "or".
std::string DescribeCondition(const Condition& condition)
{
    std::string values;
    for (const std::string& value : condition.values) {
        values += (values.empty() ? "" : std::string(Say(words::kOr))) + value;
    }
    return SayFilled(words::kConditionIs, {condition.field, values});
}

// Lists fields in layout order, members of groups included, whether or not their conditions hold.
// The pointers lead into command, which must outlive the list and stay unchanged. Without a
// request layout the list is empty.
std::vector<const TableField*> GivableFields(const HostCommand& command)
{
    std::vector<const TableField*> out;
    if (!command.request) {
        return out;
    }
    const auto add = [&](const TableField& field) {
        if (field.kind != FieldKind::Delimiter) {
            out.push_back(&field);
        }
    };
    for (const LayoutItem& item : *command.request) {
        if (const auto* field = std::get_if<TableField>(&item)) {
            add(*field);
        } else {
            for (const TableField& member : std::get<FieldGroup>(item).fields) {
                add(member);
            }
        }
    }
    return out;
}

} // namespace vaultcheck
