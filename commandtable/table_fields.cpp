#include "table_fields.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "command_table_texts.h"
#include "field_check.h"
#include "field_rules.h"

namespace vaultcheck::tablefields {

namespace {

using nlohmann::json;
using jsonplaces::Path;
namespace words = texts::commands;
using vaultcheck::SayFilled;

constexpr std::array<std::pair<const char*, FieldKind>, 6> kKinds{{{"digits", FieldKind::Digits},
                                                                    {"hex", FieldKind::Hex},
                                                                    {"chars", FieldKind::Chars},
                                                                    {"key", FieldKind::Key},
                                                                    {"delimiter", FieldKind::Delimiter},
                                                                    {"length", FieldKind::Length}}};

Path joined(Path path, jsonplaces::Step step)
{
    path.push_back(std::move(step));
    return path;
}

Flaw flaw(const Bilingual& rule, std::initializer_list<std::string_view> particulars, Path path)
{
    return Flaw{SayFilled(rule, particulars), std::move(path)};
}

const json* member(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// One field's entry; at names it in messages.
class FieldReader {
public:
    FieldReader(const json& entry, std::string at, Path path)
        : entry_(entry), at_(std::move(at)), path_(std::move(path)) { }

    std::variant<TableField, Flaw> read(bool request)
    {
        TableField field;
        const json* name = entry_.is_object() ? member(entry_, "name") : nullptr;
        const json* kind = entry_.is_object() ? member(entry_, "kind") : nullptr;
        if (kind != nullptr) {
            const auto found = std::find_if(kKinds.begin(), kKinds.end(), [&](const auto& k) {
                return kind->is_string() && kind->get<std::string>() == k.first;
            });
            if (found == kKinds.end()) {
                return flaw(words::kBadKind, {at_}, joined(path_, "kind"));
            }
            field.kind = found->second;
        }
        const json* text = entry_.is_object() ? member(entry_, "text") : nullptr;
        if (field.kind == FieldKind::Delimiter && (text == nullptr || !text->is_string() || text->get<std::string>().empty())) {
            return flaw(words::kNeedsText, {at_}, joined(path_, text == nullptr ? "kind" : "text"));
        }
        if (field.kind == FieldKind::Delimiter) {
            field.delimiter = text->get<std::string>();
            field.length = field.delimiter.size();
        }
        if ((name == nullptr && field.kind != FieldKind::Delimiter) || (name != nullptr && !name->is_string())) {
            return flaw(words::kMustBeText, {at_, "name"}, path_);
        }
        field.name = name != nullptr ? name->get<std::string>() : field.delimiter;
        at_ = SayFilled(words::kCoded, {at_, field.name});
        if (auto problem = extent(field, request)) {
            return *problem;
        }
        if (auto problem = details(field)) {
            return *problem;
        }
        return field;
    }

private:
    std::optional<Flaw> number(const char* key, std::size_t& target)
    {
        const json* value = member(entry_, key);
        if (value == nullptr) {
            return std::nullopt;
        }
        if (!value->is_number_unsigned()) {
            return flaw(words::kMustBeNumber, {at_, key}, joined(path_, key));
        }
        target = value->get<std::size_t>();
        return std::nullopt;
    }

    std::optional<Flaw> extent(TableField& field, bool request)
    {
        if (field.kind == FieldKind::Delimiter) {
            return std::nullopt;
        }
        if (field.kind == FieldKind::Key) {
            field.extent = Extent::ByTag;
            if (const json* untagged = member(entry_, "untagged")) {
                if (!untagged->is_number_unsigned() || (untagged->get<std::size_t>() != 16 && untagged->get<std::size_t>() != 32)) {
                    return flaw(words::kBadUntagged, {at_}, joined(path_, "untagged"));
                }
                field.untagged = untagged->get<std::size_t>();
            }
            return std::nullopt;
        }
        const json* length = member(entry_, "length");
        const json* until = request ? member(entry_, "until") : nullptr;
        if (length != nullptr && length->is_number_unsigned() && length->get<std::size_t>() > 0) {
            field.length = length->get<std::size_t>();
        } else if (length != nullptr && length->is_string() && length->get<std::string>() == "rest" &&
                   field.kind != FieldKind::Length) {
            field.extent = Extent::Rest;
        } else if (length == nullptr && until != nullptr && until->is_string() && !until->get<std::string>().empty() &&
                   field.kind != FieldKind::Length) {
            field.extent = Extent::UpTo;
            field.delimiter = until->get<std::string>();
        } else if (length == nullptr && request && field.kind != FieldKind::Length) {
            field.extent = Extent::Counted; // the loader checks that a length field counts it
        } else {
            return request ? flaw(words::kBadExtent, {at_}, length != nullptr ? joined(path_, "length") : path_)
                           : flaw(words::kBadLength, {at_}, joined(path_, "length"));
        }
        if (auto problem = number("min", field.min)) {
            return problem;
        }
        if (auto problem = number("max", field.max)) {
            return problem;
        }
        if (field.kind == FieldKind::Length) {
            const json* counts = member(entry_, "counts");
            const json* base = member(entry_, "base");
            if (counts == nullptr || !counts->is_string()) {
                return flaw(words::kBadCounts, {at_}, counts == nullptr ? path_ : joined(path_, "counts"));
            }
            field.counts = counts->get<std::string>();
            if (base != nullptr && (!base->is_number_unsigned() || (base->get<int>() != 10 && base->get<int>() != 16))) {
                return flaw(words::kBadBase, {at_}, joined(path_, "base"));
            }
            field.base = base != nullptr ? base->get<int>() : 10;
        }
        return std::nullopt;
    }

    std::optional<Flaw> details(TableField& field)
    {
        if (const json* error = member(entry_, "error")) {
            if (!error->is_string() || error->get<std::string>().size() != 2) {
                return flaw(words::kMustBeTwoCharacters, {at_, "error"}, joined(path_, "error"));
            }
            field.error = error->get<std::string>();
        }
        if (const json* optional = member(entry_, "optional")) {
            if (!optional->is_boolean()) {
                return flaw(words::kMustBeFlag, {at_, "optional"}, joined(path_, "optional"));
            }
            field.optional = optional->get<bool>();
        }
        if (const json* kcv = member(entry_, "kcv")) {
            if (!kcv->is_boolean()) {
                return flaw(words::kMustBeFlag, {at_, "kcv"}, joined(path_, "kcv"));
            }
            field.checkValue = kcv->get<bool>();
        }
        if (const json* values = member(entry_, "values")) {
            if (!values->is_array()) {
                return flaw(words::kBadValues, {at_}, joined(path_, "values"));
            }
            for (std::size_t i = 0; i < values->size(); ++i) {
                const json& v = (*values)[i];
                const json* value = v.is_object() ? member(v, "value") : &v;
                const json* meaning = v.is_object() ? member(v, "meaning") : nullptr;
                if (value == nullptr || !value->is_string() || (meaning != nullptr && !meaning->is_string())) {
                    return flaw(words::kBadValues, {at_}, joined(joined(path_, "values"), i));
                }
                field.values.push_back({value->get<std::string>(), meaning != nullptr ? meaning->get<std::string>() : ""});
            }
            // Each listed value must fit the field as the rest of it says.
            const std::vector<AllowedValue> listed = std::exchange(field.values, {});
            for (std::size_t i = 0; i < listed.size(); ++i) {
                if (CheckFieldValue(field, listed[i].value)) {
                    return flaw(words::kValueDoesNotFit, {at_, listed[i].value}, joined(joined(path_, "values"), i));
                }
            }
            field.values = listed;
        }
        if (const json* byDefault = member(entry_, "default")) {
            if (!byDefault->is_string() || (field.extent != Extent::Counted && CheckFieldValue(field, byDefault->get<std::string>()))) {
                return flaw(words::kValueDoesNotFit, {at_, byDefault->is_string() ? byDefault->get<std::string>() : byDefault->dump()},
                            joined(path_, "default"));
            }
            field.byDefault = byDefault->get<std::string>();
        }
        return std::nullopt;
    }

    const json& entry_;
    std::string at_;
    Path path_;
};

// A "when" entry, naming a field among those before it.
std::variant<std::optional<Condition>, Flaw> conditionOf(const json& entry, const std::string& at, const Path& path,
                                                        const std::vector<std::string>& earlier)
{
    const json* when = member(entry, "when");
    if (when == nullptr) {
        return std::optional<Condition>{};
    }
    const json* field = when->is_object() ? member(*when, "field") : nullptr;
    const json* values = when->is_object() ? member(*when, "values") : nullptr;
    const bool named = field != nullptr && field->is_string() &&
        std::any_of(earlier.begin(), earlier.end(), [&](const std::string& n) { return SameFieldName(n, field->get<std::string>()); });
    if (!named || values == nullptr || !values->is_array() || values->empty() ||
        !std::all_of(values->begin(), values->end(), [](const json& v) { return v.is_string(); })) {
        return flaw(words::kBadWhen, {at}, joined(path, "when"));
    }
    Condition condition{field->get<std::string>(), {}};
    for (const json& v : *values) {
        condition.values.push_back(v.get<std::string>());
    }
    return std::optional<Condition>(std::move(condition));
}

struct Listed {
    TableField* field;
    Path path;
    std::string at;
};

// The checks that span a layout: names told apart, length fields and what
// they count, a value to the end followed by fixed fields only.
std::optional<Flaw> checkLayout(std::vector<Listed>& all)
{
    for (std::size_t i = 0; i < all.size(); ++i) {
        TableField& field = *all[i].field;
        for (std::size_t j = 0; j < i; ++j) {
            if (all[j].field->kind != FieldKind::Delimiter && field.kind != FieldKind::Delimiter &&
                SameFieldName(all[j].field->name, field.name)) {
                return flaw(words::kSameName, {all[i].at}, joined(all[i].path, "name"));
            }
        }
        if (field.kind == FieldKind::Length) {
            const auto counted = std::find_if(all.begin() + static_cast<std::ptrdiff_t>(i) + 1, all.end(), [&](const Listed& l) {
                return SameFieldName(l.field->name, field.counts);
            });
            if (counted == all.end() || counted->field->extent != Extent::Counted || !counted->field->counts.empty()) {
                return flaw(words::kBadCounts, {all[i].at}, joined(all[i].path, "counts"));
            }
            counted->field->counts = field.name;
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TableField& field = *all[i].field;
        if (field.extent == Extent::Counted && field.counts.empty()) {
            return flaw(words::kBadExtent, {all[i].at}, all[i].path);
        }
        if (field.extent == Extent::Rest &&
            std::any_of(all.begin() + static_cast<std::ptrdiff_t>(i) + 1, all.end(), [](const Listed& l) {
                return l.field->extent != Extent::Fixed || l.field->optional || l.field->when;
            })) {
            return flaw(words::kRestNotLast, {all[i].at}, all[i].path);
        }
    }
    return std::nullopt;
}

} // namespace

std::variant<std::vector<LayoutItem>, Flaw> RequestLayout(const json& list, const std::string& where, const Path& path)
{
    if (!list.is_array()) {
        return flaw(words::kRequestNotList, {where}, path);
    }
    std::vector<LayoutItem> items;
    std::vector<std::string> earlier;
    std::vector<std::pair<Path, std::string>> places;
    std::size_t number = 0;
    const auto readField = [&](const json& entry, const Path& at) -> std::variant<TableField, Flaw> {
        const std::string named = SayFilled(words::kRequestField, {where, std::to_string(++number)});
        auto read = FieldReader(entry, named, at).read(true);
        if (auto* field = std::get_if<TableField>(&read)) {
            auto when = conditionOf(entry, SayFilled(words::kCoded, {named, field->name}), at, earlier);
            if (auto* problem = std::get_if<Flaw>(&when)) {
                return *problem;
            }
            field->when = std::get<std::optional<Condition>>(when);
            earlier.push_back(field->name);
            places.emplace_back(at, SayFilled(words::kCoded, {named, field->name}));
        }
        return read;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const Path at = joined(path, i);
        const json* group = entry.is_object() ? member(entry, "group") : nullptr;
        if (group == nullptr) {
            auto field = readField(entry, at);
            if (auto* problem = std::get_if<Flaw>(&field)) {
                return *problem;
            }
            items.emplace_back(std::get<TableField>(std::move(field)));
            continue;
        }
        const json* fields = member(entry, "fields");
        const std::string named = SayFilled(words::kRequestField, {where, std::to_string(number + 1)});
        if (!group->is_string() || group->get<std::string>().empty() || fields == nullptr || !fields->is_array() ||
            fields->empty()) {
            return flaw(words::kBadGroup, {named}, at);
        }
        auto when = conditionOf(entry, named, at, earlier);
        if (auto* problem = std::get_if<Flaw>(&when)) {
            return *problem;
        }
        FieldGroup made{group->get<std::string>(), std::get<std::optional<Condition>>(when), {}};
        for (std::size_t f = 0; f < fields->size(); ++f) {
            if ((*fields)[f].is_object() && member((*fields)[f], "group") != nullptr) {
                return flaw(words::kBadGroup, {named}, joined(joined(at, "fields"), f));
            }
            auto field = readField((*fields)[f], joined(joined(at, "fields"), f));
            if (auto* problem = std::get_if<Flaw>(&field)) {
                return *problem;
            }
            made.fields.push_back(std::get<TableField>(std::move(field)));
        }
        items.emplace_back(std::move(made));
    }
    std::vector<Listed> all;
    for (LayoutItem& item : items) {
        if (auto* field = std::get_if<TableField>(&item)) {
            all.push_back({field, places[all.size()].first, places[all.size()].second});
        } else {
            for (TableField& member : std::get<FieldGroup>(item).fields) {
                all.push_back({&member, places[all.size()].first, places[all.size()].second});
            }
        }
    }
    if (auto problem = checkLayout(all)) {
        return *problem;
    }
    return items;
}

std::variant<std::vector<TableField>, Flaw> ReplyLayout(const json& list, const std::string& where, const Path& path)
{
    if (!list.is_array()) {
        return flaw(words::kFieldsNotList, {where}, path);
    }
    std::vector<TableField> fields;
    std::vector<std::pair<Path, std::string>> places;
    for (std::size_t f = 0; f < list.size(); ++f) {
        const std::string at = SayFilled(words::kField, {where, std::to_string(f + 1)});
        auto read = FieldReader(list[f], at, joined(path, f)).read(false);
        if (auto* problem = std::get_if<Flaw>(&read)) {
            return *problem;
        }
        fields.push_back(std::get<TableField>(std::move(read)));
        places.emplace_back(joined(path, f), SayFilled(words::kCoded, {at, fields.back().name}));
    }
    std::vector<Listed> all;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        all.push_back({&fields[f], places[f].first, places[f].second});
    }
    // A reply may name a field twice (the firmware's manual does); only the
    // rest-field rule matters to reading it.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (fields[i].extent == Extent::Rest &&
            std::any_of(fields.begin() + static_cast<std::ptrdiff_t>(i) + 1, fields.end(),
                        [](const TableField& f) { return f.extent != Extent::Fixed || f.optional; })) {
            return flaw(words::kRestNotLast, {all[i].at}, all[i].path);
        }
    }
    return fields;
}

} // namespace vaultcheck::tablefields
