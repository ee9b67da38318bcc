/*
 * Fields go out in layout order through ByLayout; when that fails, LayReply cuts out back to its
 * starting length and appends the fields in the order given.
 */
#include "reply_layout.h"

#include "command_context.h"

namespace hsmsim::commands {

namespace {

// The reply by the layout, or false when a field of it does not fit.
bool ByLayout(const std::vector<vaultcheck::ReplyField>& layout, const vaultcheck::FieldValues& fields,
              std::string& out)
{
    std::size_t placed = 0;
    for (const vaultcheck::ReplyField& field : layout) {
        const std::string* value = FieldNamed(fields, field.name);
        if (value == nullptr) {
            if (field.optional) {
                continue;
            }
            return false;
        }
        // A fixed field of length 0 goes unchecked, as does one that is not fixed.
        if (field.extent == vaultcheck::Extent::Fixed && field.length != 0 && value->size() != field.length) {
            return false;
        }
        out += *value;
        ++placed;
    }
    // A given field the layout does not name leaves the count short: three fields with two placed
    // gives false.
    return placed == fields.size();
}

} // namespace

void LayReply(const vaultcheck::HostCommand& command, const vaultcheck::FieldValues& fields, std::string& out)
{
    const std::size_t start = out.size();
    if (command.fields && ByLayout(*command.fields, fields, out)) {
        return;
    }
    out.resize(start);
    for (const auto& [name, value] : fields) {
        out += value;
    }
}

} // namespace hsmsim::commands
