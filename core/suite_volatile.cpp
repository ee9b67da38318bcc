/*
 * Checks the volatile field names of a suite's steps against the reply layouts in the command
 * table. StepCommandCode finds the code a step sends, ReplyLayoutOf looks up its layout, and
 * FieldNamed looks for the name there. A null layout stands both for an unknown command and for
 * one without reply fields.
 */
#include "suite_volatile.h"

#include <algorithm>

#include "field_check.h"
#include "field_rules.h"
#include "suite_texts.h"

namespace vaultcheck {

namespace {

constexpr std::size_t kCodeLength = 2;

} // namespace

const std::vector<TableField>* ReplyLayoutOf(const CommandTable& table, std::string_view request)
{
    const HostCommand* command = table.command(std::string(request.substr(0, std::min(request.size(), kCodeLength))));
    // The pointer leads into the command's own entry and copies nothing, so it must not outlive
    // that entry.
    return command != nullptr && command->fields ? &*command->fields : nullptr;
}

std::string StepCommandCode(const SuiteStep& step)
{
    const std::string code = !step.command.empty() ? step.command : step.request.substr(0, kCodeLength);
    // A request "${x}01" is cut to "${", which holds a '$', so its code is empty.
    return code.find('$') == std::string::npos ? code : std::string();
}

std::optional<SuiteError> CheckVolatileFields(const Suite& suite, const CommandTable& table)
{
    for (const SuiteStep& step : suite.steps) {
        const std::string code = StepCommandCode(step);
        const std::vector<TableField>* layout = ReplyLayoutOf(table, code);
        for (std::size_t i = 0; i < step.volatileFields.size(); ++i) {
            const std::string& name = step.volatileFields[i];
            // Without a layout no name can match, so a volatile field is then refused too.
            if (layout != nullptr && FieldNamed(*layout, name) != nullptr) {
                continue;
            }
            std::string fields;
            for (const TableField& field : layout != nullptr ? *layout : std::vector<TableField>{}) {
                fields += (fields.empty() ? "" : ", ") + field.name;
            }
            const std::string detail =
                layout != nullptr ? vaultcheck::SayFilled(texts::suite::kNotAReplyField, {name, code, fields})
                                  : vaultcheck::SayFilled(texts::suite::kNoReplyFieldsKnown, {name, code.empty() ? "?" : code});
            // A name with no place of its own is reported at its step's line, column 0.
            const FilePlace at = i < step.volatileAt.size() ? step.volatileAt[i] : FilePlace{step.line, 0};
            return SuiteError{SuiteProblem::UnknownField, detail, at.line, at.column};
        }
    }
    return std::nullopt;
}

bool AnyReplyHas(const Suite& suite, const CommandTable& table, std::string_view name)
{
    // A step without a layout counts as no match, and a suite without steps gives false.
    return std::any_of(suite.steps.begin(), suite.steps.end(), [&](const SuiteStep& step) {
        const std::vector<TableField>* layout = ReplyLayoutOf(table, StepCommandCode(step));
        return layout != nullptr && FieldNamed(*layout, name) != nullptr;
    });
}

} // namespace vaultcheck
