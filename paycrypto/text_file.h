// A small text file read whole, or a refusal naming it and why.
#ifndef PAYCRYPTO_TEXT_FILE_H
#define PAYCRYPTO_TEXT_FILE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace paycrypto {

std::string ReadTextFile(const std::string& path, std::size_t maxBytes, std::string_view field);

} // namespace paycrypto

#endif
