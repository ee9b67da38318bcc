/*
 * Reads a file through ReadRegularFile with a size limit and turns a refusal into an Error that
 * carries the field, the path and the cause.
 */
#include "text_file.h"

#include "problems.h"
#include "regular_file.h"
#include "system_error_text.h"

namespace paycrypto {

std::string ReadTextFile(const std::string& path, std::size_t maxBytes, std::string_view field)
{
    auto read = vaultcheck::ReadRegularFile(path, maxBytes);
    if (const auto* refusal = std::get_if<vaultcheck::FileRefusal>(&read)) {
        using Kind = vaultcheck::FileRefusal::Kind;
        // Only an Unreadable refusal uses the system error; the other kinds get fixed wording.
        const std::string why = refusal->kind == Kind::Unreadable ? vaultcheck::SystemErrorText(refusal->systemError)
            : refusal->kind == Kind::NotRegular                   ? "not a regular file"
                                                                  : "too large";
        throw Error(std::string(field) + " " + path, Problem::Unreadable, why);
    }
    return std::move(std::get<std::string>(read));
}

} // namespace paycrypto
