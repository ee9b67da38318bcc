#include "yaml_words.h"

#include <string_view>
#include <utility>
#include <yaml-cpp/exceptions.h>

#include "byte_escape.h"
#include "language.h"
#include "suite_texts.h"

namespace vaultcheck {

std::string YamlWords(const std::string& parserSaid)
{
    namespace e = YAML::ErrorMsg;
    static const std::pair<std::string_view, std::string_view> kChinese[] = {
        {e::YAML_DIRECTIVE_ARGS, "YAML 指令必须正好有一个参数"},
        {e::YAML_VERSION, "YAML 版本无效："},
        {e::YAML_MAJOR_VERSION, "YAML 主版本号太大"},
        {e::REPEATED_YAML_DIRECTIVE, "YAML 指令重复"},
        {e::TAG_DIRECTIVE_ARGS, "TAG 指令必须正好有两个参数"},
        {e::REPEATED_TAG_DIRECTIVE, "TAG 指令重复"},
        {e::CHAR_IN_TAG_HANDLE, "标签句柄中有非法字符"},
        {e::TAG_WITH_NO_SUFFIX, "标签句柄没有后缀"},
        {e::END_OF_VERBATIM_TAG, "找不到逐字标签的结尾"},
        {e::END_OF_MAP, "找不到映射的结尾"},
        {e::END_OF_MAP_FLOW, "找不到 { } 映射的结尾"},
        {e::END_OF_SEQ, "找不到列表的结尾"},
        {e::END_OF_SEQ_FLOW, "找不到 [ ] 列表的结尾"},
        {e::MULTIPLE_TAGS, "同一个节点不能有多个标签"},
        {e::MULTIPLE_ANCHORS, "同一个节点不能有多个锚点"},
        {e::MULTIPLE_ALIASES, "同一个节点不能有多个别名"},
        {e::ALIAS_CONTENT, "别名不能有任何内容，标签也不能"},
        {e::INVALID_HEX, "十六进制数中有无效字符"},
        {e::INVALID_UNICODE, "无效的 Unicode："},
        {e::INVALID_ESCAPE, "未知的转义字符："},
        {e::UNKNOWN_TOKEN, "未知的记号"},
        {e::DOC_IN_SCALAR, "标量中有非法的文档标记"},
        {e::EOF_IN_SCALAR, "标量没有结束就到了文件末尾"},
        {e::CHAR_IN_SCALAR, "标量中有非法字符"},
        {e::TAB_IN_INDENTATION, "缩进中有非法的制表符"},
        {e::FLOW_END, "非法的 } 或 ]"},
        {e::BLOCK_ENTRY, "非法的列表项"},
        {e::MAP_KEY, "非法的映射键"},
        {e::MAP_VALUE, "非法的映射值"},
        {e::ALIAS_NOT_FOUND, "* 后面没有别名"},
        {e::ANCHOR_NOT_FOUND, "& 后面没有锚点"},
        {e::CHAR_IN_ALIAS, "别名中有非法字符"},
        {e::CHAR_IN_ANCHOR, "锚点中有非法字符"},
        {e::ZERO_INDENT_IN_BLOCK, "块标量的缩进不能为零"},
        {e::CHAR_IN_BLOCK, "块标量中有意外的字符"},
        {e::AMBIGUOUS_ANCHOR, "同一个别名不能给多个节点"},
        {e::UNKNOWN_ANCHOR, "引用的锚点没有定义"},
        {e::INVALID_NODE, "节点无效"},
        {e::INVALID_SCALAR, "标量无效"},
        {e::KEY_NOT_FOUND, "找不到键"},
        {e::BAD_CONVERSION, "无法转换"},
        {e::BAD_DEREFERENCE, "无效的取值"},
        {e::BAD_SUBSCRIPT, "对标量取下标"},
        {e::BAD_PUSHBACK, "向不是列表的节点追加"},
        {e::BAD_INSERT, "向不能成为映射的节点插入"},
        {e::SINGLE_QUOTED_CHAR, "单引号字符串中有无效字符"},
    };
    // Text handed to the parser (never a file it opens) meets "bad file"
    // only at its nesting limit.
    if (parserSaid == e::BAD_FILE) {
        return std::string(Say(texts::suite::kNestedTooDeeply));
    }
    const Language language = ProcessLanguage();
    // The longest of the parser's texts that starts what it said: some
    // carry a particular after them, a byte of the file, shown escaped.
    std::string_view best;
    std::string_view said;
    for (const auto& [english, words] : kChinese) {
        if (std::string_view(parserSaid).starts_with(english) && english.size() > best.size()) {
            best = english;
            said = In(language, {words, english});
        }
    }
    std::string out(said);
    for (const char c : std::string_view(parserSaid).substr(best.size())) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) {
            AppendByteEscape(out, byte, HexCase::Upper);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace vaultcheck
