// The YAML parser's description of what it met in text it was handed, in
// the process's language: its own words under English, ours under Chinese,
// with whatever it adds after them (a version, an escape) kept and any byte
// that is not printable ASCII shown as \xNN. Built only where yaml-cpp is.
#ifndef VAULTCHECK_YAML_WORDS_H
#define VAULTCHECK_YAML_WORDS_H

#include <string>

namespace vaultcheck {

std::string YamlWords(const std::string& parserSaid);

} // namespace vaultcheck

#endif
