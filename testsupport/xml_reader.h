// A small reader of the XML the command line's plots and reports write, for
// tests that read them back: elements, attributes, text, the predefined
// entities. Nothing when a document is not well-formed by its rules.
#ifndef VAULTCHECK_TESTSUPPORT_XML_READER_H
#define VAULTCHECK_TESTSUPPORT_XML_READER_H

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<Element> children;
    std::string text; // the element's own text, entities read

    std::string attribute(const std::string& key) const
    {
        const auto found = attributes.find(key);
        return found == attributes.end() ? std::string() : found->second;
    }
    double number(const std::string& key) const { return std::stod(attribute(key)); }
};

// A small reader of the XML the plot writes: elements, attributes in
// double quotes, text, the five predefined entities, one declaration
// first. Nothing when the document is not well-formed by these rules.
class XmlReader {
public:
    explicit XmlReader(const std::string& xml) : xml_(xml) { }

    std::optional<Element> document()
    {
        if (xml_.rfind("<?xml ", 0) == 0) {
            at_ = xml_.find("?>");
            if (at_ == std::string::npos) {
                return std::nullopt;
            }
            at_ += 2;
        }
        skipBlanks();
        Element root;
        if (!element(root)) {
            return std::nullopt;
        }
        skipBlanks();
        return at_ == xml_.size() ? std::optional<Element>(root) : std::nullopt;
    }

private:
    void skipBlanks()
    {
        while (at_ < xml_.size() && std::isspace(static_cast<unsigned char>(xml_[at_]))) {
            ++at_;
        }
    }

    std::string name()
    {
        const std::size_t from = at_;
        while (at_ < xml_.size() && (std::isalnum(static_cast<unsigned char>(xml_[at_])) || xml_[at_] == '-' ||
                                     xml_[at_] == ':' || xml_[at_] == '_')) {
            ++at_;
        }
        return xml_.substr(from, at_ - from);
    }

    // Text up to the next '<' or the closing quote, with its entities read.
    bool characters(char end, std::string& out)
    {
        static const std::map<std::string, char> kEntities{
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        while (at_ < xml_.size() && xml_[at_] != end) {
            const char c = xml_[at_];
            if (c == '<' || (end == '<' && c == '>')) {
                return false;
            }
            if (c == '&') {
                const std::size_t semicolon = xml_.find(';', at_);
                if (semicolon == std::string::npos) {
                    return false;
                }
                const auto entity = kEntities.find(xml_.substr(at_ + 1, semicolon - at_ - 1));
                if (entity == kEntities.end()) {
                    return false;
                }
                out += entity->second;
                at_ = semicolon + 1;
                continue;
            }
            out += c;
            ++at_;
        }
        return at_ < xml_.size();
    }

    bool element(Element& out)
    {
        if (at_ >= xml_.size() || xml_[at_] != '<') {
            return false;
        }
        ++at_;
        out.name = name();
        if (out.name.empty()) {
            return false;
        }
        for (;;) {
            skipBlanks();
            if (xml_.compare(at_, 2, "/>") == 0) {
                at_ += 2;
                return true;
            }
            if (at_ < xml_.size() && xml_[at_] == '>') {
                ++at_;
                break;
            }
            const std::string key = name();
            if (key.empty() || xml_.compare(at_, 2, "=\"") != 0 || out.attributes.count(key) > 0) {
                return false;
            }
            at_ += 2;
            std::string value;
            if (!characters('"', value)) {
                return false;
            }
            ++at_;
            out.attributes[key] = value;
        }
        for (;;) {
            if (!characters('<', out.text)) {
                return false;
            }
            if (xml_.compare(at_, 2, "</") == 0) {
                at_ += 2;
                if (name() != out.name || at_ >= xml_.size() || xml_[at_] != '>') {
                    return false;
                }
                ++at_;
                return true;
            }
            Element child;
            if (!element(child)) {
                return false;
            }
            out.children.push_back(std::move(child));
        }
    }

    const std::string& xml_;
    std::size_t at_ = 0;
};

// Every element under root in document order, root included.
inline std::vector<const Element*> all(const Element& root)
{
    std::vector<const Element*> out{&root};
    for (const Element& child : root.children) {
        const auto below = all(child);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

inline std::vector<const Element*> ofClass(const Element& root, const std::string& name, const std::string& style)
{
    std::vector<const Element*> out;
    for (const Element* e : all(root)) {
        if (e->name == name && e->attribute("class") == style) {
            out.push_back(e);
        }
    }
    return out;
}

} // namespace testsupport

#endif
