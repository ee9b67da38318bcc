/*
 * Looks up request fields by name and settles what an absent one means: a refusal, a fallback or
 * false.
 */
#include "command_context.h"

namespace hsmsim::commands {

const std::string* FieldNamed(const vaultcheck::FieldValues& values, std::string_view name)
{
    for (const auto& [given, value] : values) {
        if (given == name) {
            return &value;
        }
    }
    // Reached only when no name matched exactly, so the exact spelling wins over a similar one
    // earlier in the list.
    return vaultcheck::ValueOf(values, name);
}

const std::string& RequestFields::operator[](std::string_view name) const
{
    if (const std::string* value = FieldNamed(values_, name)) {
        return *value;
    }
    throw Refusal(HostError::InvalidInput);
}

std::string_view RequestFields::valueOr(std::string_view name, std::string_view fallback) const
{
    const std::string* value = FieldNamed(values_, name);
    // The view owns nothing: it lasts only as long as the request's values or the caller's
    // fallback.
    return value != nullptr ? std::string_view(*value) : fallback;
}

bool RequestFields::has(std::string_view name) const
{
    return FieldNamed(values_, name) != nullptr;
}

} // namespace hsmsim::commands
